/*
 * Builds the main screen's top bar from a shop button, a clerk label, a tile switch and a
 * HeaderActionRow. The mode button does not redraw itself: it writes to the controller's state,
 * and the listeners on that state call refresh(), which redraws shop, clerk and mode together.
 * With no controller the bar still appears, with fallback text and a mode button that does
 * nothing.
 */
#include "components/shared/headers/page_header.h"
#include "common/app_info.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/headers/header_action_row.h"
#include "controller/cashier/main_controller.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

PageHeader::PageHeader(HeaderSources sources, QWidget* parent) : QWidget(parent), m_controller(MainController::find()), m_src(std::move(sources))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Scale::wi(20), Scale::wi(10), Scale::wi(20), 0);
    row->setSpacing(Scale::wi(20));
    const QFont f = MyThemeData::font(Scale::w(26), 400, QStringLiteral("AimamaPuHuiTi"));
    m_shop = new QToolButton(this);
    m_shop->setObjectName(QStringLiteral("shop"));
    m_shop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_shop->setIcon(QIcon(Utils::cashFontIcon(0xE6E1, Qt::white, Scale::w(32))));
    m_shop->setIconSize(QSize(Scale::wi(32), Scale::wi(32)));
    m_shop->setFont(f);
    m_shop->setFixedHeight(Scale::wi(46));
    m_shop->setStyleSheet(QStringLiteral("QToolButton { color: white; background: rgba(255,255,255,77); border: none; border-radius: %1px; padding: 0 %2px; }")
                              .arg(Scale::wi(23)).arg(Scale::wi(14)));
    row->addWidget(m_shop);
    m_clerk = new QLabel(this);
    m_clerk->setObjectName(QStringLiteral("clerk"));
    m_clerk->setFont(f);
    m_clerk->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    row->addWidget(m_clerk);
    // Takes a copy of the sources, since this header keeps its own for the shop dialog.
    m_actions = new HeaderActionRow(m_controller, m_src, Scale::w(50), this);
    // Created with this header as parent, then reparented when it goes into the action row's
    // layout at index 1, right after the clock at index 0. The cast below relies on
    // HeaderActionRow using a QHBoxLayout.
    m_mode = HeaderActionRow::roundButton(0xE6E8, QStringLiteral("goodsMode"), this);
    row->addWidget(m_actions, 1);
    // the tile switch stands between the clock and the shared actions
    static_cast<QHBoxLayout*>(m_actions->layout())->insertWidget(1, m_mode);
    // The 50 px row plus the 10 px top margin, 60 px at scale 1.
    setFixedHeight(Scale::wi(50) + Scale::wi(10));

    connect(m_shop, &QToolButton::clicked, this, [this] {
        if (m_src.shopInfoDialog)
            m_src.shopInfoDialog(this);
    });
    connect(m_mode, &QToolButton::clicked, this, [this] {
        if (!m_controller)
            return;
        // Any value other than "image" switches to "image", so an unset mode becomes the picture
        // view on the first click.
        m_controller->setGoodsShowMode(m_controller->state.goodsShowMode.get() == QLatin1String("image") ? QStringLiteral("text") : QStringLiteral("image"));
    });
    if (m_controller) {
        m_controller->state.shopInfo.listen(this, [this] { refresh(); });
        m_controller->state.cashierInfo.listen(this, [this] { refresh(); });
        m_controller->state.goodsShowMode.listen(this, [this] { refresh(); });
    }
    refresh();
}

QString PageHeader::shopText() const { return m_shop->text(); }
QString PageHeader::clerkText() const { return m_clerk->text(); }

void PageHeader::refresh()
{
    const MainState* s = m_controller ? &m_controller->state : nullptr;
    // A missing controller and a missing shop name both end in the same fallback text.
    m_shop->setText(QStringLiteral(" ") + (s ? s->shopName() : std::nullopt).value_or(QStringLiteral("未知店铺")));
    m_clerk->setText(QStringLiteral("收银员: ") + (s ? s->cashierName() : std::nullopt).value_or(QString()) + QStringLiteral(" | v") + AppInfo::version);
    const bool image = s && s->goodsShowMode.get() == QLatin1String("image");
    m_modeGlyph = image ? 0xE6EF : 0xE6E8;
    m_mode->setIcon(QIcon(Utils::cashFontIcon(m_modeGlyph, Qt::white, Scale::w(28))));
}
