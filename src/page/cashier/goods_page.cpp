/*
 * Shows the selling page: the current order with its cart, totals and actions on the left, and
 * category tabs, search and the goods grid on the right. Taps and clicks go to the MainController,
 * which owns the state; the page does not keep a copy. State changes come back through listeners
 * that call the refresh methods, and these repaint the badges, tabs and buttons. The panels must
 * be built before any refresh runs, because the refresh methods use the widget pointers that the
 * builders store.
 */
#include "page/cashier/goods_page.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/order_cart_list.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/flow_layout.h"
#include "components/shared/message_popup_menu.h"
#include "components/shared/message_popup_menu_controller.h"
#include "components/shared/rounded_panel.h"
#include "controller/cashier/main_controller.h"
#include "page/cashier/selling_page_parts.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SellingPageParts;

namespace {
const QColor kPrimary(0xFF187EAD);
} // namespace

// Builds both panels, then subscribes to the state, then fills the widgets once. The order panel
// has a fixed width and the goods panel takes the rest through its stretch of 1.
GoodsPage::GoodsPage(QWidget* parent) : QWidget(parent), m_controller(MainController::find())
{
    QHBoxLayout* row = pageRow(this, true);
    // Without a controller the page stays an empty row: no panels, no listeners, and the widget
    // pointers must not be used.
    if (!m_controller)
        return;
    row->addWidget(buildOrderPanel());
    row->addWidget(buildGoodsPanel(), 1);

    // The page's own focus: while the search box has none, a scanner's keys go to the key hub.
    setFocusPolicy(Qt::StrongFocus);
    // A hidden page ignores the request, so it does not ask for focus while another page is on
    // screen.
    connect(m_controller, &MainController::requestMainFocus, this, [this] {
        if (isVisible())
            setFocus();
    });
    MainState& s = m_controller->state;
    // Both orders lead to the same refresh, since the table badge and the action buttons depend on
    // masterOrder while the amounts and member come from actionOrder.
    s.actionOrder.listen(this, [this] { refreshOrder(); });
    s.masterOrder.listen(this, [this] { refreshOrder(); });
    s.categoryList.listen(this, [this] { refreshCategories(); });
    // Choosing another top-level category also changes which second-level tabs exist, so both bars
    // are redrawn.
    s.actionCategory.listen(this, [this] {
        refreshCategories();
        refreshSubCategories();
    });
    s.actionSubCategory.listen(this, [this] { refreshSubCategories(); });
    // The first fill from the current state; until this point the badges and tabs carry no text.
    refreshOrder();
    refreshCategories();
    refreshSubCategories();
}

// Creates the left panel from top to bottom: header, cart with line tools, totals with actions.
// Texts, colours and visibility that depend on the order are left to refreshOrder, which reaches
// the widgets through the members set here.
QWidget* GoodsPage::buildOrderPanel()
{
    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    panel->setObjectName(QStringLiteral("orderPanel"));
    panel->setFixedWidth(Scale::wi(560));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Serial or table badge, member area.
    auto* header = new QWidget(panel);
    header->setFixedHeight(Scale::hi(80));
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(Scale::wi(16), 0, Scale::wi(16), 0);
    hrow->setSpacing(Scale::wi(12));
    m_serial = new QPushButton(header);
    m_serial->setObjectName(QStringLiteral("serialBadge"));
    m_serial->setCursor(Qt::PointingHandCursor);
    // A click must not move the keyboard focus to the button, or the page would lose the focus it
    // holds for the scanner's keys. The other buttons with NoFocus keep the same rule.
    m_serial->setFocusPolicy(Qt::NoFocus);
    m_serial->setFont(MyThemeData::font(Scale::sp(30), 700, QStringLiteral("DIN")));
    // The arguments fill the placeholders in ascending order: radius 6, vertical padding 4,
    // horizontal padding 16, each scaled. The background's alpha of 26 out of 255 is about 10
    // percent.
    m_serial->setStyleSheet(QStringLiteral("QPushButton { color: #187EAD; background: rgba(24,126,173,26); border: none; border-radius: %1px; padding: %2px %3px; }")
                                .arg(Scale::wi(6)).arg(Scale::wi(4)).arg(Scale::wi(16)));
    connect(m_serial, &QPushButton::clicked, this, [this] { spawn(m_controller->updateOrderNo(), "order number"); });
    hrow->addWidget(m_serial);
    m_table = new QLabel(header);
    m_table->setObjectName(QStringLiteral("tableBadge"));
    m_table->setFont(MyThemeData::font(Scale::sp(28), 700, QStringLiteral("AimamaPuHuiTi")));
    m_table->setStyleSheet(QStringLiteral("color: white; background: #FF9E01; border-radius: %1px; padding: %2px %3px;").arg(Scale::wi(6)).arg(Scale::wi(4)).arg(Scale::wi(16)));
    hrow->addWidget(m_table);
    hrow->addStretch(1);
    // The helper builds the member row; its square and text are kept in members because
    // refreshOrder repaints them whenever the order changes.
    const MemberRow member = memberRow(m_controller, header);
    member.row->setObjectName(QStringLiteral("memberArea"));
    member.layout->setSpacing(Scale::wi(10));
    m_memberIcon = member.square;
    m_memberIcon->setObjectName(QStringLiteral("memberIcon"));
    m_memberText = member.text;
    m_memberText->setObjectName(QStringLiteral("memberText"));
    m_memberText->setFont(MyThemeData::font(Scale::sp(26), 400, QStringLiteral("AimamaPuHuiTi")));
    m_member = member.row;
    hrow->addWidget(member.row);
    col->addWidget(header);
    col->addWidget(rule(panel));

    // The cart with the line tools at its right.
    auto* cartRow = new QHBoxLayout();
    cartRow->setSpacing(0);
    m_cart = new OrderCartList(m_controller, false, QStringLiteral("请选择商品"), panel);
    cartRow->addWidget(m_cart, 1);
    auto* vrule = new QWidget(panel);
    vrule->setFixedWidth(1);
    vrule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    cartRow->addWidget(vrule);
    // The line tools (a bar of their own, placed here).
    m_toolsSlot = new QWidget(panel);
    fillLineToolsSlot(m_toolsSlot, false);
    cartRow->addWidget(m_toolsSlot);
    col->addLayout(cartRow, 1);

    // Totals and actions: the amounts beside the count; take-away first, the pre-order last.
    m_totals = totalsBar(m_controller, QStringLiteral("placeOrder"), QStringLiteral("下单"), col, panel);
    // The stretch between the two labels pushes the amounts to the left and the item count,
    // created by totalsBar, to the right.
    auto* line = new QHBoxLayout();
    m_amounts = new QLabel(panel);
    m_amounts->setObjectName(QStringLiteral("amountsLine"));
    m_amounts->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("DIN")));
    line->addWidget(m_amounts);
    line->addStretch(1);
    line->addWidget(m_totals.count);
    m_totals.bar->insertLayout(0, line);
    m_takeaway = squareButton(0xE6F3, QStringLiteral("takeaway"), panel);
    // Works as a toggle on the order's state at the moment of the click: a "takeaway" order passes
    // false, any other send type passes true. The button is not recoloured here; that happens in
    // refreshOrder.
    connect(m_takeaway, &QToolButton::clicked, this, [this] {
        m_controller->updateOrderSendType(m_controller->state.actionOrder.get().sendType != QLatin1String("takeaway"));
    });
    m_preOrder = actionButton(QStringLiteral("preOrder"), QStringLiteral("#00A833"), panel);
    connect(m_preOrder, &QPushButton::clicked, this, [this] { spawn(sendToTable(m_controller, true), "pre-order"); });
    // Index 0 puts the take-away button before the actions totalsBar has already added, while
    // addWidget puts the pre-order button after them. Its stretch of 1 lets it widen when it is
    // shown.
    m_totals.actions->insertWidget(0, m_takeaway);
    m_totals.actions->addWidget(m_preOrder, 1);
    return panel;
}

// Creates the right panel: the top-level tabs with the menu button, then the second-level tabs
// with the search box, then the grid, which takes the remaining height.
QWidget* GoodsPage::buildGoodsPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("goodsPanel"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(8));

    auto* first = new RoundedPanel(Qt::white, Scale::w(8), panel);
    auto* frow = new QHBoxLayout(first);
    frow->setContentsMargins(0, 0, 0, 0);
    m_tabs = new CategoryTabBar(CategoryTabBar::Style::underline, 80, first);
    m_tabs->setObjectName(QStringLiteral("categoryTabs"));
    // Tab 0 is "全部", so tab i stands for list[i - 1]: tab 3 picks list[2]. Tab 0 or an index past
    // the list gives a default category, whose empty id means no filter by category. The entry is
    // copied, so a later change of the list does not affect the call.
    connect(m_tabs, &CategoryTabBar::tapped, this, [this](int i) {
        const auto& list = m_controller->state.categoryList.get();
        const GoodsCategoryInfoEntity category = i == 0 || i > int(list.size()) ? GoodsCategoryInfoEntity() : list[size_t(i - 1)];
        spawn(m_controller->setCategoryActionId(category), "category");
    });
    frow->addWidget(m_tabs, 1);
    auto* button = new QToolButton(first);
    button->setObjectName(QStringLiteral("categoryButton"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(Scale::wi(80), Scale::hi(80));
    button->setIcon(QIcon(Utils::cashFontIcon(0xE6DA, QColor(0xFF555555), Scale::w(36))));
    button->setIconSize(QSize(Scale::wi(36), Scale::wi(36)));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_menu = new MessagePopupMenu(button, [this](MessagePopupMenuController* mc) {
        auto* w = buildCategoryMenu();
        // The menu's controller travels with the content widget as a property, because
        // buildCategoryMenu does not receive it. It is stored as QObject*, the type the click
        // handler reads back before casting.
        w->setProperty("menuController", QVariant::fromValue(static_cast<QObject*>(mc)));
        return w;
    }, 10, nullptr, 24, first);
    m_menu->setObjectName(QStringLiteral("categoryMenu"));
    frow->addWidget(m_menu);
    col->addWidget(first);

    auto* second = new QHBoxLayout();
    second->setSpacing(Scale::wi(10));
    m_subTabs = new CategoryTabBar(CategoryTabBar::Style::boxed, 60, panel);
    m_subTabs->setObjectName(QStringLiteral("subCategoryTabs"));
    // Uses the same offset of one as the top-level tabs, but fetches the sub-categories again at
    // the tap, so the index is checked against the current list.
    connect(m_subTabs, &CategoryTabBar::tapped, this, [this](int i) {
        const std::vector<GoodsCategoryInfoEntity> subs = m_controller->subCategories();
        const GoodsCategoryInfoEntity category = i == 0 || i > int(subs.size()) ? GoodsCategoryInfoEntity() : subs[size_t(i - 1)];
        spawn(m_controller->setSubCategoryAction(category), "sub-category");
    });
    // While the tabs are visible, spare width is split 100 to 1 in their favour. Hidden tabs drop
    // out of the layout, and the stretch of 1 below then receives all of it.
    second->addWidget(m_subTabs, 100);
    // Keeps the search box at the right while there are no second-level tabs.
    second->addStretch(1);
    auto* searchBox = new QWidget(panel);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setFixedSize(Scale::wi(570), Scale::hi(60));
    searchBox->setAttribute(Qt::WA_StyledBackground);
    // The radius of 30 is half the design height of 60, which gives the box fully rounded ends.
    searchBox->setStyleSheet(QStringLiteral("#searchBox { background: white; border-radius: %1px; }").arg(Scale::hi(30)));
    auto* srow = new QHBoxLayout(searchBox);
    srow->setContentsMargins(Scale::wi(20), 0, Scale::wi(12), 0);
    auto* icon = new QLabel(searchBox);
    icon->setPixmap(Utils::cashFontIcon(0xE6D3, QColor(0xFF9E9E9E), Scale::w(30)));
    srow->addWidget(icon);
    const SearchField search = searchField(m_controller->searchText, [c = m_controller] { c->searchGoods(); }, searchBox);
    m_search = search.field;
    m_search->setObjectName(QStringLiteral("goodsSearch"));
    m_search->setPlaceholderText(QStringLiteral("商品名称或首字母简称"));
    m_search->setFont(MyThemeData::font(Scale::sp(26)));
    // The page watches the field's focus through eventFilter, which passes each change to the
    // controller.
    m_search->installEventFilter(this);
    srow->addWidget(m_search, 1);
    search.clear->setObjectName(QStringLiteral("searchClear"));
    srow->addWidget(search.clear);
    second->addWidget(searchBox);
    col->addLayout(second);

    // The callback sets the grid's shape by display mode: 5 and 0.8 with images, 5 and 1.0
    // without.
    m_grid = goodsGrid(m_controller, panel, [](GoodsGridView* v, bool image) { v->setShape(5, image ? 0.8 : 1.0); });
    col->addWidget(m_grid, 1);
    return panel;
}

// Builds the popup's content as a snapshot: the category list and the chosen id are read once, and
// the state listeners do not update it. The widget has no parent here, so the caller has to take
// it over.
QWidget* GoodsPage::buildCategoryMenu()
{
    auto* w = new QWidget();
    w->setObjectName(QStringLiteral("categoryMenuContent"));
    w->setFixedWidth(Scale::wi(700));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#categoryMenuContent { background: white; border-radius: %1px; }").arg(Scale::wi(8)));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(Scale::wi(24), Scale::hi(20), Scale::wi(24), Scale::hi(24));
    col->setSpacing(Scale::hi(14));
    auto* title = new QLabel(QStringLiteral("全部分类"), w);
    title->setFont(MyThemeData::font(Scale::sp(28), 700, QStringLiteral("AimamaPuHuiTi")));
    col->addWidget(title);
    // This local hides the rule() helper for the rest of the method.
    auto* rule = new QWidget(w);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    col->addWidget(rule);
    auto* buttons = new QWidget(w);
    auto* flow = new FlowLayout(buttons, Scale::wi(14), Scale::hi(14));
    const auto& list = m_controller->state.categoryList.get();
    const QString chosen = m_controller->state.actionCategory.get().id;
    // Adds one button. The tab argument is the matching position in the tab bar, 0 for "全部" and
    // list index plus one otherwise, and must stay in step with the labels refreshCategories sets.
    // The category is taken by value, so the click handler holds its own copy.
    auto add = [this, buttons, flow, w](const QString& text, bool on, int tab, GoodsCategoryInfoEntity category) {
        auto* b = new QPushButton(text, buttons);
        b->setObjectName(QStringLiteral("menuCategory"));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(56));
        b->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("AimamaPuHuiTi")));
        b->setStyleSheet(on ? QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-radius: %1px; padding: 0 %2px; }").arg(Scale::wi(6)).arg(Scale::wi(22))
                            : QStringLiteral("QPushButton { background: white; color: #555555; border: 1px solid #555555; border-radius: %1px; padding: 0 %2px; }").arg(Scale::wi(6)).arg(Scale::wi(22)));
        // Moves the tab bar to the chosen tab directly, scrolls to it, then tells the controller.
        // Capturing w is sound because the button is its descendant and cannot be clicked after w
        // is gone. Hiding the menu comes last, once w has been read.
        connect(b, &QPushButton::clicked, this, [this, tab, category, w] {
            m_tabs->setCurrent(tab);
            m_tabs->showTab(tab);
            spawn(m_controller->setCategoryActionId(category), "category");
            // If the property is unset or holds another type, the cast gives null and the menu is
            // simply left open.
            if (auto* mc = qobject_cast<MessagePopupMenuController*>(w->property("menuController").value<QObject*>()))
                mc->hideMenu();
        });
        flow->addWidget(b);
    };
    // An empty chosen id highlights "全部"; the loop below tests for that too, so a category with an
    // empty id is not highlighted along with it.
    add(QStringLiteral("全部"), chosen.isEmpty(), 0, GoodsCategoryInfoEntity());
    for (size_t i = 0; i < list.size(); ++i)
        add(list[i].name, !chosen.isEmpty() && list[i].id == chosen, int(i) + 1, list[i]);
    col->addWidget(buttons);
    return w;
}

// Rebuilds the top-level tabs and selects the one matching the chosen category. With the second
// list entry chosen, i is 1 and the current tab becomes 2. An empty or unknown id leaves it at 0,
// "全部". The bar is hidden when there are no categories, since "全部" alone offers no choice.
void GoodsPage::refreshCategories()
{
    const auto& list = m_controller->state.categoryList.get();
    QStringList labels{QStringLiteral("全部")};
    for (const GoodsCategoryInfoEntity& c : list)
        labels << c.name;
    m_tabs->setTabs(labels);
    m_tabs->setVisible(!list.empty());
    const QString chosen = m_controller->state.actionCategory.get().id;
    int current = 0;
    for (size_t i = 0; i < list.size() && !chosen.isEmpty(); ++i)
        if (list[i].id == chosen)
            current = int(i) + 1;
    // Must follow setTabs, because the index refers to the new labels.
    m_tabs->setCurrent(current);
}

// Rebuilds the second-level tabs in the same way, with "全部" at 0. They are shown only when a
// top-level category is chosen and it has sub-categories; the labels and selection are set even
// while the bar is hidden.
void GoodsPage::refreshSubCategories()
{
    const std::vector<GoodsCategoryInfoEntity> subs = m_controller->subCategories();
    const bool shown = !m_controller->state.actionCategory.get().id.isEmpty() && !subs.empty();
    QStringList labels{QStringLiteral("全部")};
    for (const GoodsCategoryInfoEntity& c : subs)
        labels << c.name;
    m_subTabs->setTabs(labels);
    const QString chosen = m_controller->state.actionSubCategory.get().id;
    int current = 0;
    for (size_t i = 0; i < subs.size() && !chosen.isEmpty(); ++i)
        if (subs[i].id == chosen)
            current = int(i) + 1;
    m_subTabs->setCurrent(current);
    // The row keeps its place (the search box stays at the right) while the tabs are hidden.
    m_subTabs->setVisible(shown);
}

// Repaints everything in the left panel that depends on the order, except the cart list and line
// tools. The order being edited supplies serial number, member, amounts and send type; the master
// order decides the table badge and whether order actions apply.
void GoodsPage::refreshOrder()
{
    const OrderEntity& order = m_controller->state.actionOrder.get();
    const OrderEntity& master = m_controller->state.masterOrder.get();
    // A table id on the master order swaps the serial badge for the table badge, so exactly one of
    // the two is shown.
    const bool tableOpen = master.tableId.has_value();
    m_serial->setText(QStringLiteral("#") + order.serialNo);
    m_serial->setVisible(!tableOpen);
    // tableParty is checked separately from tableId: a table without party data shows an empty
    // badge, not a failure.
    m_table->setText(master.tableParty ? master.tableParty->tableName.value_or(QString()) : QString());
    m_table->setVisible(tableOpen);

    const bool hasMember = order.memberSnap.has_value();
    paintMemberSquare(m_memberIcon, hasMember);
    // A member without a telephone shows blank text; the login prompt is kept for an order with no
    // member at all.
    m_memberText->setText(hasMember ? order.memberSnap->telephone.value_or(QString()) : QStringLiteral("登录会员"));

    // Any non-zero discount, a negative one included, turns the whole amounts line red.
    const bool discounted = order.discountAmount != 0;
    m_amounts->setText(QStringLiteral("合计: ") + Utils::formatMoneyBySystem(order.originAmount) + QStringLiteral("  优惠: ") + Utils::formatMoneyBySystem(order.discountAmount));
    m_amounts->setStyleSheet(discounted ? QStringLiteral("color: #BA5050;") : QStringLiteral("color: #333333;"));

    const bool takeaway = order.sendType == QLatin1String("takeaway");
    const QColor tc = takeaway ? QColor(0xFF00A833) : QColor(0xFF555555);
    m_takeaway->setIcon(QIcon(Utils::cashFontIcon(0xE6F3, tc, Scale::w(34))));
    m_takeaway->setStyleSheet(QStringLiteral("QToolButton { background: white; border: 1px solid %1; border-radius: %2px; }")
                                  .arg(takeaway ? QStringLiteral("#00A833") : QStringLiteral("#BDBDBD"))
                                  .arg(Scale::wi(6)));

    // A non-empty master id means there is an order to add to. With none, both flags passed to
    // showTotals are false and the pre-order button is hidden. With one, a "subscribe" order
    // passes true and false and shows the pre-order button; any other status passes true and true
    // and hides it.
    const bool attached = !master.id.isEmpty();
    const bool subscribe = order.status == QLatin1String("subscribe");
    const QString amount = showTotals(m_totals, order, attached, attached && !subscribe);
    // The amount text comes from showTotals, so the pre-order button reuses it and does not format
    // it again.
    setActionText(m_preOrder, amount, QStringLiteral("预购下单"));
    m_preOrder->setVisible(attached && subscribe);
}

// The override draws nothing and does not call the base class; what is visible comes from the
// child panels.
void GoodsPage::paintEvent(QPaintEvent*) {}

// Reports the search box's focus changes to the controller. The event is then handed to the base
// class and not consumed, so the field still does its own focus handling, such as showing the
// cursor.
bool GoodsPage::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_search && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        m_controller->onSearchFocusChanged(e->type() == QEvent::FocusIn);
    return QWidget::eventFilter(o, e);
}
