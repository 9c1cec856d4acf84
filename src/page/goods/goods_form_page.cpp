/*
 * Lays out the add and edit goods screens as one page: a header bar over a scroll area that later
 * receives the goods form. Whichever form controller is registered decides the mode, and with it
 * the title. The controller's state drives the rest: the loaded flag leads to the form being
 * built, and the saving flag switches the save button. The controller has to be registered before
 * the page is constructed, because the constructor reads its mode at once.
 */
#include "page/goods/goods_form_page.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/goods/goods_form_widget.h"
#include "components/goods/task_result.h"
#include "components/shared/rounded_panel.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/goods/add_goods_controller.h"
#include "controller/goods/edit_goods_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The edit controller wins when both are registered; the add controller is returned only when no
// edit controller is found. An edit controller still in the registry would therefore turn the add
// page into an edit page.
GoodsFormController* routeController()
{
    auto& reg = Registry::instance();
    if (auto* edit = reg.find<EditGoodsController>())
        return edit;
    return reg.find<AddGoodsController>();
}
} // namespace

GoodsFormPage::GoodsFormPage(QWidget* parent) : QWidget(parent), m_controller(routeController())
{
    // A QWidget subclass does not paint its style sheet background by itself; without this
    // attribute the grey around the panels would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("GoodsFormPage { background: #F2F3F5; }"));
    const bool edit = m_controller->mode() == GoodsFormController::Mode::edit;
    auto* col = new QVBoxLayout(this);
    const int gap = Scale::wi(16);
    col->setContentsMargins(gap, gap, gap, gap);
    col->setSpacing(gap);
    auto* bar = new RoundedPanel(Qt::white, Scale::w(8), this);
    bar->setFixedHeight(Scale::hi(90));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(Scale::wi(16), 0, Scale::wi(24), 0);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setFocusPolicy(Qt::NoFocus);
    m_back->setIcon(QIcon(Utils::cashFontIcon(59108, QColor(0xFF333333), Scale::w(36))));
    m_back->setIconSize(QSize(Scale::wi(36), Scale::wi(36)));
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(m_back, &QToolButton::clicked, this, [] {
        if (Navigator* nav = Navigator::find())
            nav->back();
    });
    barRow->addWidget(m_back);
    m_title = new QLabel(edit ? QStringLiteral("商品编辑") : QStringLiteral("商品添加"), bar);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(MyThemeData::font(Scale::sp(30), 700));
    barRow->addWidget(m_title);
    barRow->addStretch(1);
    m_save = new QPushButton(QStringLiteral("保存"), bar);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setFocusPolicy(Qt::NoFocus);
    m_save->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #187EAD; font-size: %1px; padding: 8px 16px; }"
                                         "QPushButton:disabled { color: #9CC7DB; }")
                              .arg(int(Scale::sp(30))));
    // The click only starts the coroutine and returns; the button is disabled by the saving
    // listener below, not here.
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(withoutResult(m_controller->saveGoods()), "save goods"); });
    barRow->addWidget(m_save);
    col->addWidget(bar);

    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    auto* panelCol = new QVBoxLayout(panel);
    panelCol->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(panel);
    m_scroll->setObjectName(QStringLiteral("formScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    TouchScrollBehavior::apply(m_scroll);
    panelCol->addWidget(m_scroll);
    col->addWidget(panel, 1);

    GoodsFormState& s = m_controller->state;
    // One save at a time.
    s.saving.listen(this, [this] { m_save->setEnabled(!m_controller->state.saving.get()); });
    s.loaded.listen(this, [this] { buildForm(); });
    buildForm();
}

// Called once by the constructor and again on a change of loaded, so a controller that was filled
// before the page existed and one filled later both get their form. Once m_form is set, further
// calls do nothing.
void GoodsFormPage::buildForm()
{
    if (m_form || !m_controller->state.loaded.get())
        return;
    m_form = new GoodsFormWidget(m_controller, m_scroll);
    // The scroll area takes ownership of the form here and, being widget-resizable, fits it to the
    // viewport.
    m_scroll->setWidget(m_form);
}
