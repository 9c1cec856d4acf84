#include "page/cashier/goods_page.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_expand_tools.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/order_cart_list.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/flow_layout.h"
#include "components/shared/headers/page_header.h"
#include "components/shared/message_popup_menu.h"
#include "components/shared/message_popup_menu_controller.h"
#include "components/shared/rounded_panel.h"
#include "components/shared/tap_row.h"
#include "controller/cashier/main_controller.h"
#include "page/cashier/selling_page_parts.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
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

GoodsPage::GoodsPage(QWidget* parent) : QWidget(parent), m_controller(MainController::find())
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageHeader(HeaderSources::current(), this));
    auto* row = new QHBoxLayout();
    const int gap = Scale::wi(10);
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);
    col->addLayout(row, 1);
    if (!m_controller)
        return;
    row->addWidget(buildOrderPanel());
    row->addWidget(buildGoodsPanel(), 1);

    // The page's own focus: while the search box has none, a scanner's keys go to the key hub.
    setFocusPolicy(Qt::StrongFocus);
    connect(m_controller, &MainController::requestMainFocus, this, [this] {
        if (isVisible())
            setFocus();
    });
    MainState& s = m_controller->state;
    s.actionOrder.listen(this, [this] { refreshOrder(); });
    s.masterOrder.listen(this, [this] { refreshOrder(); });
    s.categoryList.listen(this, [this] { refreshCategories(); });
    s.actionCategory.listen(this, [this] {
        refreshCategories();
        refreshSubCategories();
    });
    s.actionSubCategory.listen(this, [this] { refreshSubCategories(); });
    m_controller->searchText.listen(this, [this] {
        if (m_search->text() != m_controller->searchText.get())
            m_search->setText(m_controller->searchText.get());
    });
    refreshOrder();
    refreshCategories();
    refreshSubCategories();
}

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
    m_serial->setFocusPolicy(Qt::NoFocus);
    m_serial->setFont(MyThemeData::font(Scale::sp(30), 700, QStringLiteral("DIN")));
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
    auto* member = new TapRow(header);
    member->setObjectName(QStringLiteral("memberArea"));
    member->setCursor(Qt::PointingHandCursor);
    auto* mrow = new QHBoxLayout(member);
    mrow->setContentsMargins(0, 0, 0, 0);
    mrow->setSpacing(Scale::wi(10));
    m_memberIcon = new QToolButton(member);
    m_memberIcon->setObjectName(QStringLiteral("memberIcon"));
    m_memberIcon->setFocusPolicy(Qt::NoFocus);
    m_memberIcon->setFixedSize(Scale::wi(44), Scale::wi(44));
    m_memberIcon->setIconSize(QSize(Scale::wi(28), Scale::wi(28)));
    connect(m_memberIcon, &QToolButton::clicked, this, [this] {
        if (m_controller->state.actionOrder.get().memberSnap)
            removeMember(m_controller);
        else
            memberTapped(m_controller, this);
    });
    mrow->addWidget(m_memberIcon);
    m_memberText = new QLabel(member);
    m_memberText->setObjectName(QStringLiteral("memberText"));
    m_memberText->setFont(MyThemeData::font(Scale::sp(26), 400, QStringLiteral("AimamaPuHuiTi")));
    mrow->addWidget(m_memberText);
    auto* arrow = new QLabel(member);
    arrow->setPixmap(Utils::cashFontIcon(0xE688, QColor(0xFF9E9E9E), Scale::w(24)));
    mrow->addWidget(arrow);
    member->setOnTap([this] { memberTapped(m_controller, this); });
    m_member = member;
    hrow->addWidget(member);
    col->addWidget(header);
    auto* rule = new QWidget(panel);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    col->addWidget(rule);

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
    m_toolsSlot->setObjectName(QStringLiteral("lineToolsSlot"));
    m_toolsSlot->setFixedWidth(Scale::wi(GoodsExpandTools::designWidth));
    new QVBoxLayout(m_toolsSlot);
    m_toolsSlot->layout()->setContentsMargins(0, 0, 0, 0);
    m_toolsSlot->layout()->addWidget(new GoodsExpandTools(false, m_toolsSlot));
    cartRow->addWidget(m_toolsSlot);
    col->addLayout(cartRow, 1);
    auto* rule2 = new QWidget(panel);
    rule2->setFixedHeight(1);
    rule2->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    col->addWidget(rule2);

    // Totals and actions.
    auto* totals = new QVBoxLayout();
    totals->setContentsMargins(Scale::wi(16), Scale::hi(12), Scale::wi(16), Scale::hi(16));
    totals->setSpacing(Scale::hi(12));
    auto* line = new QHBoxLayout();
    m_amounts = new QLabel(panel);
    m_amounts->setObjectName(QStringLiteral("amountsLine"));
    m_amounts->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("DIN")));
    line->addWidget(m_amounts);
    line->addStretch(1);
    m_count = new QLabel(panel);
    m_count->setObjectName(QStringLiteral("countLine"));
    m_count->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("AimamaPuHuiTi")));
    line->addWidget(m_count);
    totals->addLayout(line);
    auto* actions = new QHBoxLayout();
    actions->setSpacing(Scale::wi(12));
    m_takeaway = squareButton(0xE6F3, QStringLiteral("takeaway"), panel);
    connect(m_takeaway, &QToolButton::clicked, this, [this] {
        m_controller->updateOrderSendType(m_controller->state.actionOrder.get().sendType != QLatin1String("takeaway"));
    });
    m_remark = squareButton(0xE74E, QStringLiteral("remark"), panel);
    connect(m_remark, &QToolButton::clicked, this, [this] { spawn(m_controller->orderRemark(), "order remark"); });
    m_settle = actionButton(QStringLiteral("settle"), QStringLiteral("#187EAD"), panel);
    connect(m_settle, &QPushButton::clicked, this, [this] { settle(m_controller); });
    m_place = actionButton(QStringLiteral("placeOrder"), QStringLiteral("#187EAD"), panel);
    connect(m_place, &QPushButton::clicked, this, [this] { spawn(sendToTable(m_controller, false), "table order"); });
    m_preOrder = actionButton(QStringLiteral("preOrder"), QStringLiteral("#00A833"), panel);
    connect(m_preOrder, &QPushButton::clicked, this, [this] { spawn(sendToTable(m_controller, true), "pre-order"); });
    actions->addWidget(m_takeaway);
    actions->addWidget(m_remark);
    actions->addWidget(m_settle, 1);
    actions->addWidget(m_place, 1);
    actions->addWidget(m_preOrder, 1);
    totals->addLayout(actions);
    col->addLayout(totals);
    return panel;
}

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
    connect(m_subTabs, &CategoryTabBar::tapped, this, [this](int i) {
        const std::vector<GoodsCategoryInfoEntity> subs = m_controller->subCategories();
        const GoodsCategoryInfoEntity category = i == 0 || i > int(subs.size()) ? GoodsCategoryInfoEntity() : subs[size_t(i - 1)];
        spawn(m_controller->setSubCategoryAction(category), "sub-category");
    });
    second->addWidget(m_subTabs, 100);
    // Keeps the search box at the right while there are no second-level tabs.
    second->addStretch(1);
    auto* searchBox = new QWidget(panel);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setFixedSize(Scale::wi(570), Scale::hi(60));
    searchBox->setAttribute(Qt::WA_StyledBackground);
    searchBox->setStyleSheet(QStringLiteral("#searchBox { background: white; border-radius: %1px; }").arg(Scale::hi(30)));
    auto* srow = new QHBoxLayout(searchBox);
    srow->setContentsMargins(Scale::wi(20), 0, Scale::wi(12), 0);
    auto* icon = new QLabel(searchBox);
    icon->setPixmap(Utils::cashFontIcon(0xE6D3, QColor(0xFF9E9E9E), Scale::w(30)));
    srow->addWidget(icon);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("goodsSearch"));
    m_search->setPlaceholderText(QStringLiteral("商品名称或首字母简称"));
    m_search->setFont(MyThemeData::font(Scale::sp(26)));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_controller->searchText = t;
        m_controller->searchGoods();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        m_controller->searchText = m_search->text();
        m_controller->searchGoods();
    });
    srow->addWidget(m_search, 1);
    auto* clear = new QToolButton(searchBox);
    clear->setObjectName(QStringLiteral("searchClear"));
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setIcon(QIcon(Utils::cashFontIcon(0xE6D8, QColor(0xFFBDBDBD), Scale::w(30))));
    clear->setIconSize(QSize(Scale::wi(30), Scale::wi(30)));
    clear->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(clear, &QToolButton::clicked, this, [this] {
        m_search->clear();
        m_controller->searchText = QString();
        m_controller->searchGoods();
    });
    srow->addWidget(clear);
    second->addWidget(searchBox);
    col->addLayout(second);

    m_grid = goodsGrid(m_controller, panel, [](GoodsGridView* v, bool image) { v->setShape(5, image ? 0.8 : 1.0); });
    col->addWidget(m_grid, 1);
    return panel;
}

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
    auto* rule = new QWidget(w);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    col->addWidget(rule);
    auto* buttons = new QWidget(w);
    auto* flow = new FlowLayout(buttons, Scale::wi(14), Scale::hi(14));
    const auto& list = m_controller->state.categoryList.get();
    const QString chosen = m_controller->state.actionCategory.get().id;
    auto add = [this, buttons, flow, w](const QString& text, bool on, int tab, GoodsCategoryInfoEntity category) {
        auto* b = new QPushButton(text, buttons);
        b->setObjectName(QStringLiteral("menuCategory"));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(56));
        b->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("AimamaPuHuiTi")));
        b->setStyleSheet(on ? QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-radius: %1px; padding: 0 %2px; }").arg(Scale::wi(6)).arg(Scale::wi(22))
                            : QStringLiteral("QPushButton { background: white; color: #555555; border: 1px solid #555555; border-radius: %1px; padding: 0 %2px; }").arg(Scale::wi(6)).arg(Scale::wi(22)));
        connect(b, &QPushButton::clicked, this, [this, tab, category, w] {
            m_tabs->setCurrent(tab);
            m_tabs->showTab(tab);
            spawn(m_controller->setCategoryActionId(category), "category");
            if (auto* mc = qobject_cast<MessagePopupMenuController*>(w->property("menuController").value<QObject*>()))
                mc->hideMenu();
        });
        flow->addWidget(b);
    };
    add(QStringLiteral("全部"), chosen.isEmpty(), 0, GoodsCategoryInfoEntity());
    for (size_t i = 0; i < list.size(); ++i)
        add(list[i].name, !chosen.isEmpty() && list[i].id == chosen, int(i) + 1, list[i]);
    col->addWidget(buttons);
    return w;
}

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
    m_tabs->setCurrent(current);
}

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

void GoodsPage::refreshOrder()
{
    const OrderEntity& order = m_controller->state.actionOrder.get();
    const OrderEntity& master = m_controller->state.masterOrder.get();
    const bool tableOpen = master.tableId.has_value();
    m_serial->setText(QStringLiteral("#") + order.serialNo);
    m_serial->setVisible(!tableOpen);
    m_table->setText(master.tableParty ? master.tableParty->tableName.value_or(QString()) : QString());
    m_table->setVisible(tableOpen);

    const bool hasMember = order.memberSnap.has_value();
    m_memberIcon->setIcon(QIcon(Utils::cashFontIcon(hasMember ? 0xE6ED : 0xE6E6, Qt::white, Scale::w(28))));
    m_memberIcon->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                                    .arg(hasMember ? QStringLiteral("#E53935") : QStringLiteral("#7E57C2"))
                                    .arg(Scale::wi(6)));
    m_memberText->setText(hasMember ? order.memberSnap->telephone.value_or(QString()) : QStringLiteral("登录会员"));

    const bool discounted = order.discountAmount != 0;
    m_amounts->setText(QStringLiteral("合计: ") + Utils::formatMoneyBySystem(order.originAmount) + QStringLiteral("  优惠: ") + Utils::formatMoneyBySystem(order.discountAmount));
    m_amounts->setStyleSheet(discounted ? QStringLiteral("color: #BA5050;") : QStringLiteral("color: #333333;"));
    m_count->setText(countText(order));

    const bool takeaway = order.sendType == QLatin1String("takeaway");
    const QColor tc = takeaway ? QColor(0xFF00A833) : QColor(0xFF555555);
    m_takeaway->setIcon(QIcon(Utils::cashFontIcon(0xE6F3, tc, Scale::w(34))));
    m_takeaway->setStyleSheet(QStringLiteral("QToolButton { background: white; border: 1px solid %1; border-radius: %2px; }")
                                  .arg(takeaway ? QStringLiteral("#00A833") : QStringLiteral("#BDBDBD"))
                                  .arg(Scale::wi(6)));

    const QString amount = CashConfigHolder::current().currency + Utils::formatMoneyBySystem(order.payAmount.toDouble());
    const bool attached = !master.id.isEmpty();
    const bool subscribe = order.status == QLatin1String("subscribe");
    setActionText(m_settle, amount, QStringLiteral("结算"));
    setActionText(m_place, amount, QStringLiteral("下单"));
    setActionText(m_preOrder, amount, QStringLiteral("预购下单"));
    m_settle->setVisible(!attached);
    m_place->setVisible(attached && !subscribe);
    m_preOrder->setVisible(attached && subscribe);
}

void GoodsPage::paintEvent(QPaintEvent*) {}

bool GoodsPage::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_search && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        m_controller->onSearchFocusChanged(e->type() == QEvent::FocusIn);
    return QWidget::eventFilter(o, e);
}
