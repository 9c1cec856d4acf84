/*
 * Builds the column of tools beside the cart and keeps it in step with the cashier controller.
 * Buttons are stored by name, and that name links the three parts: the constructor creates them,
 * refresh() decides which are shown or grey, and tap() turns a click into a controller call.
 * Changes of the controller's state lead back to refresh(), which copies the selected line into
 * m_line for the next tap and then has fitTools() share out the height.
 */
#include "components/cashier/goods_expand_tools.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/main_controller.h"
#include "service/sync/sync_data_service.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The tools' own glyphs.
constexpr unsigned guideGlyph = 0xF110;
constexpr unsigned specGlyph = 0xF111;
constexpr unsigned recipeGlyph = 0xF112;
constexpr unsigned priceGlyph = 0xF113;
constexpr unsigned addOnGlyph = 0xF114;
constexpr unsigned technicianGlyph = 0xF115;
constexpr unsigned giveGlyph = 0xF116;
constexpr unsigned takeawayGlyph = 0xF117;
constexpr unsigned deleteGlyph = 0xF118;
constexpr unsigned takeBackGlyph = 0xF119;
constexpr unsigned holdGlyph = 0xF11A;
constexpr unsigned clearGlyph = 0xF11B;

// A tool's height where there is room, and the least it shrinks to before the column scrolls.
constexpr double toolHeight = 96;
constexpr double smallestToolHeight = 64;

const QColor activeColor(0xFF333333);
const QColor greyColor(0xFFBDBDBD);

// Without the sync service the mode is empty, so refresh() hides the tools that belong to one kind
// of business.
QString businessMode()
{
    auto* sync = SyncDataService::to();
    return sync ? sync->registerType : QString();
}
} // namespace

// The controller is looked up once, here. A column built without one still shows its buttons, but
// it follows no state and its taps do nothing.
GoodsExpandTools::GoodsExpandTools(bool rounded, QWidget* parent) : QWidget(parent), m_controller(MainController::find()), m_rounded(rounded)
{
    setObjectName(QStringLiteral("goodsExpandTools"));
    setFixedWidth(Scale::wi(designWidth));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    TouchScrollBehavior::apply(area);
    outer->addWidget(area);
    // Created without a parent; the scroll area takes ownership in setWidget() below, once the
    // column is filled.
    m_column = new QWidget();
    auto* col = new QVBoxLayout(m_column);
    col->setContentsMargins(Scale::wi(10), Scale::hi(16), Scale::wi(10), Scale::hi(16));
    col->setSpacing(Scale::hi(4));

    // The quantity block: minus, the quantity, plus.
    auto* quantityRow = new QHBoxLayout();
    quantityRow->setSpacing(0);
    // A glyph of 0 marks the quantity, which shows text where its two neighbours show an icon.
    for (const auto& [key, glyph] : {std::pair{QStringLiteral("minus"), KvGlyph::removeOutlined}, std::pair{QStringLiteral("quantity"), 0u},
                                      std::pair{QStringLiteral("plus"), KvGlyph::addOutlined}}) {
        // The click handler captures this copy, since the pair behind key lives only as long as
        // the loop.
        const QString name = key;
        auto* b = new QToolButton(m_column);
        b->setObjectName(name);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setFixedHeight(Scale::hi(56));
        if (glyph) {
            b->setIcon(QIcon(Utils::cashFontIcon(glyph, activeColor, Scale::w(34))));
            b->setIconSize(QSize(Scale::wi(34), Scale::wi(34)));
            // Minus and plus at 40 units each are the 80 taken off the quantity's width below; the
            // 20 there is the column's two side margins. Change them together.
            b->setFixedWidth(Scale::wi(40));
        } else {
            b->setFont(MyThemeData::font(Scale::sp(26), 500, QStringLiteral("DIN")));
            // What is left between minus and plus: a long quantity ("9999") must not widen the
            // column past the bar, which would push the tools out of its sight.
            b->setFixedWidth(Scale::wi(designWidth - 20 - 80));
        }
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: #333333; }"));
        connect(b, &QToolButton::clicked, this, [this, name] { tap(name); });
        m_tools.insert(name, b);
        quantityRow->addWidget(b);
    }
    col->addLayout(quantityRow);

    // The order of these calls is the order on the screen. Each name is also the key that
    // refresh() and tap() use, so a renamed tool must be renamed there too.
    addTool(QStringLiteral("guide"), QStringLiteral("导购"), guideGlyph);
    addTool(QStringLiteral("sku"), QStringLiteral("规格"), specGlyph);
    addTool(QStringLiteral("recipe"), QStringLiteral("做法"), recipeGlyph);
    addTool(QStringLiteral("price"), QStringLiteral("改价"), priceGlyph);
    addTool(QStringLiteral("addOn"), QStringLiteral("加项"), addOnGlyph);
    addTool(QStringLiteral("technician"), QStringLiteral("技师"), technicianGlyph);
    addTool(QStringLiteral("give"), QStringLiteral("赠送"), giveGlyph);
    addTool(QStringLiteral("takeaway"), QStringLiteral("打包"), takeawayGlyph);
    addTool(QStringLiteral("delete"), QStringLiteral("删除"), deleteGlyph);
    addTool(QStringLiteral("takeBack"), QStringLiteral("取单"), takeBackGlyph);
    addTool(QStringLiteral("hold"), QStringLiteral("挂单"), holdGlyph);
    addTool(QStringLiteral("clear"), QStringLiteral("清空"), clearGlyph);
    // Takes up the spare height, so the tools stay together at the top when they are at their full
    // size.
    col->addStretch(1);
    area->setWidget(m_column);

    // The held-order count, at the top right of "取单" and of "挂单".
    for (const QString& name : {QStringLiteral("takeBack"), QStringLiteral("hold")}) {
        // The badge is a child of its button, so it disappears with the button when refresh()
        // swaps "takeBack" and "hold".
        auto* badge = new QLabel(m_tools.value(name));
        badge->setObjectName(QStringLiteral("heldBadge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setFont(MyThemeData::font(Scale::sp(16), 700));
        badge->setMinimumSize(Scale::wi(28), Scale::wi(28));
        badge->setStyleSheet(QStringLiteral("QLabel { background: #BA5050; color: white; border-radius: %1px; padding: 0 %2px; }")
                                 .arg(Scale::wi(14))
                                 .arg(Scale::wi(6)));
        // A tap that lands on the badge goes through to the button under it.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->hide();
        m_badges.push_back(badge);
    }

    if (m_controller) {
        MainState& s = m_controller->state;
        s.actionGoods.listen(this, [this] { refresh(); });
        s.actionOrder.listen(this, [this] { refresh(); });
        s.posterOrderList.listen(this, [this] { refresh(); });
        s.masterOrder.listen(this, [this] { refresh(); });
    }
    // listen() reports only later changes, so the state that already exists is shown by this first
    // call.
    refresh();
}

QToolButton* GoodsExpandTools::addTool(const QString& name, const QString& text, unsigned glyph)
{
    auto* b = new QToolButton(m_column);
    b->setObjectName(name);
    b->setText(text);
    // Kept on the button because setGrey() has to draw the icon again in another colour.
    b->setProperty("glyph", glyph);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setIconSize(QSize(Scale::wi(40), Scale::wi(40)));
    b->setFont(MyThemeData::font(Scale::sp(20)));
    b->setFixedHeight(Scale::hi(toolHeight));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QToolButton::clicked, this, [this, name] { tap(name); });
    m_tools.insert(name, b);
    m_column->layout()->addWidget(b);
    // Gives the button its first icon and style. It reads the object name and the glyph property,
    // so both must be set before this.
    setGrey(b, false);
    return b;
}

// Grey is a look and not a disabled button: clicks still arrive in tap(), which has to make its
// own checks. The flag is stored by name for isActive().
void GoodsExpandTools::setGrey(QToolButton* b, bool grey)
{
    m_grey.insert(b->objectName(), grey);
    const QColor c = grey ? greyColor : activeColor;
    b->setIcon(QIcon(Utils::cashFontIcon(b->property("glyph").toUInt(), c, Scale::w(40))));
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }"
                                    "QToolButton:pressed { background: #F0F0F0; border-radius: %2px; }")
                         .arg(cssColor(c))
                         .arg(Scale::wi(8)));
}

bool GoodsExpandTools::isActive(const QString& name) const
{
    const QToolButton* b = tool(name);
    // isHidden() tells whether the tool itself was hidden, so the answer also holds before the
    // window is shown. A name with no grey flag, such as "plus", counts as not grey.
    return b && !b->isHidden() && !m_grey.value(name);
}

// refresh() gives both badges the same text and visibility, so the first one answers for both.
QString GoodsExpandTools::badgeText() const { return m_badges.front()->isHidden() ? QString() : m_badges.front()->text(); }

// Derives the whole column from the current state rather than from what changed, so any listener
// can call it. Without a controller it works from an empty line, an empty cart and no held orders.
void GoodsExpandTools::refresh()
{
    const QString mode = businessMode();
    const bool dining = mode == QLatin1String("restaurant") || mode == QLatin1String("munchies");
    const bool regimen = mode == QLatin1String("regimen");
    m_line = m_controller ? m_controller->state.actionGoods.get() : GoodsCartEntity();
    const bool cartEmpty = !m_controller || m_controller->state.actionOrder.get().cartList.empty();
    const size_t held = m_controller ? m_controller->state.posterOrderList.get().size() : 0;

    m_tools.value(QStringLiteral("quantity"))->setText(Utils::endInteger(m_line.number, 3));
    m_tools.value(QStringLiteral("recipe"))->setVisible(dining);
    m_tools.value(QStringLiteral("takeaway"))->setVisible(dining);
    m_tools.value(QStringLiteral("addOn"))->setVisible(regimen);
    m_tools.value(QStringLiteral("technician"))->setVisible(regimen);
    // tap() repeats this condition for "sku", so the two must stay the same.
    setGrey(m_tools.value(QStringLiteral("sku")), m_line.typeEnum != QLatin1String("sku"));
    setGrey(m_tools.value(QStringLiteral("give")), m_line.isGive == 1);
    setGrey(m_tools.value(QStringLiteral("takeaway")), m_line.isTakeaway == 1);
    // Exactly one of the two tools is shown. With 2 held orders and an empty cart it is
    // "takeBack"; once the cart has a line, or when nothing is held, it is "hold".
    const bool takeBack = held > 0 && cartEmpty;
    m_tools.value(QStringLiteral("takeBack"))->setVisible(takeBack);
    m_tools.value(QStringLiteral("hold"))->setVisible(!takeBack);

    for (QLabel* badge : m_badges) {
        badge->setVisible(held > 0);
        badge->setText(QString::number(held));
        // The size must follow the new text before the move, because the position is worked out
        // from the badge's width. The right edge thus stays put while the number grows to the
        // left.
        badge->adjustSize();
        badge->move(Scale::wi(designWidth - 20) - badge->width() - Scale::wi(26), Scale::hi(6));
    }
    // The mode and the held orders can change how many tools are shown, and so the height each may
    // have.
    fitTools();
}

void GoodsExpandTools::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitTools();
}

// Gives the shown tools one common height between the smallest and the full size. It runs after a
// resize and after each refresh().
void GoodsExpandTools::fitTools()
{
    QList<QToolButton*> shown;
    for (auto it = m_tools.cbegin(); it != m_tools.cend(); ++it)
        if (!it.value()->isHidden() && !it.value()->text().isEmpty() && it.key() != QLatin1String("quantity"))
            shown << it.value();
    // Guards the division by the number of tools below, and waits until the widget has a height.
    if (shown.isEmpty() || height() <= 0)
        return;
    const auto* col = static_cast<QVBoxLayout*>(m_column->layout());
    const QMargins m = col->contentsMargins();
    const int quantityRow = Scale::hi(56);
    // There is one gap for each tool, the first lying under the quantity row. At scale 1, a height
    // of 800 with 9 tools leaves 800 - 32 - 56 - 36 = 676, so each gets 75; a height of 500 would
    // give 41, which is raised to 64 and leaves the column to scroll.
    const int room = height() - m.top() - m.bottom() - quantityRow - col->spacing() * int(shown.size());
    const int h = std::clamp(room / int(shown.size()), Scale::hi(smallestToolHeight), Scale::hi(toolHeight));
    if (h == m_toolHeight)
        return;
    m_toolHeight = h;
    // The icon gives way first: the text under it keeps its size.
    const int icon = std::clamp(h - Scale::hi(toolHeight - 40), Scale::wi(28), Scale::wi(40));
    for (QToolButton* b : shown) {
        b->setFixedHeight(h);
        b->setIconSize(QSize(icon, icon));
    }
    for (QToolButton* b : m_tools)
        if (!b->text().isEmpty() && !shown.contains(b))
            b->setFixedHeight(h);
}

// Runs the action that belongs to a button's name on the line last shown. Actions that are tasks
// are started through spawn() with a label, the others are called directly.
void GoodsExpandTools::tap(const QString& name)
{
    MainController* c = m_controller;
    if (!c)
        return;
    // A copy, because an action may change the selected line, and the refresh() that follows would
    // overwrite m_line while the action still uses it.
    const GoodsCartEntity line = m_line;
    // An empty id means that no line is selected. Only the branches that test has are skipped
    // then; minus, plus, guide, give, takeaway and delete pass the empty line or id on to the
    // controller.
    const bool has = !line.id.isEmpty();
    if (name == QLatin1String("minus"))
        c->onSubtractGoods(line.id);
    else if (name == QLatin1String("plus"))
        spawn(c->onAddGoods(line.id), "add one");
    else if (name == QLatin1String("quantity") && has)
        spawn(c->editGoodsNumber(line), "line quantity");
    else if (name == QLatin1String("guide"))
        spawn(c->chooseSalesClerk(line), "sales guide");
    else if (name == QLatin1String("sku") && has && line.typeEnum == QLatin1String("sku"))
        spawn(c->updateGoodsExtend(line), "sku");
    else if (name == QLatin1String("recipe") && has)
        spawn(c->updateGoodsExtend(line), "recipe");
    else if (name == QLatin1String("price") && has)
        spawn(c->editGoodsPrice(line), "line price");
    else if (name == QLatin1String("technician") && has)
        spawn(c->chooseServiceUser(line), "technician");
    else if (name == QLatin1String("give"))
        spawn(c->goodsGiveByInfo(line), "gift");
    else if (name == QLatin1String("takeaway"))
        c->goodsTakeawayByInfo(line);
    else if (name == QLatin1String("delete"))
        c->delOrderByGoods(line.id);
    else if (name == QLatin1String("takeBack"))
        spawn(c->takeBackPosterOrder(), "take back");
    else if (name == QLatin1String("hold"))
        spawn(c->posterOrder(), "hold");
    else if (name == QLatin1String("clear"))
        spawn(c->clearOrder(), "clear order");
}

void GoodsExpandTools::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of 0 makes the path a plain rectangle, so one drawing serves both forms.
    const double r = m_rounded ? Scale::w(12) : 0;
    path.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(path, Qt::white);
}
