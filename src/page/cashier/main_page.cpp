/*
 * Assembles the cashier screen from the shop's mode: it picks the list of tabs, builds a page for
 * each into a stack, and puts the side bar and the drawer around it. A tab is known elsewhere by
 * its position in that list, so the positions are written into the controller's state before the
 * side bar entries read them. A tap on a tab entry asks the controller to change the index, and
 * the listener on that index then shows the matching page. Nothing here switches the stack
 * directly from a tap.
 */
#include "page/cashier/main_page.h"
#include "common/app_ver_type.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/shared/page_background.h"
#include "controller/cashier/main_controller.h"
#include "page/cashier/goods_page.h"
#include "page/cashier/main_drawer.h"
#include "page/cashier/main_side_bar.h"
#include "page/cashier/market_goods_page.h"
#include "page/members/member_page.h"
#include "page/orders/net_order_page.h"
#include "page/orders/order_page.h"
#include "page/stock/main_stock_page.h"
#include "page/tables/table_page.h"
#include "service/sync_engine_link.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

// The order of the list is the order of the tab indexes. The first four are the same in both
// branches, at 0 to 3; the selling page follows at 4, and the table floor, where there is one, at
// 5.
std::vector<MainPage::Tab> MainPage::pageListFor(const QString& registerType)
{
    std::vector<Tab> tabs{Tab::order, Tab::netOrder, Tab::member, Tab::stock};
    if (registerType == QLatin1String("market")) {
        tabs.push_back(Tab::marketGoods);
    } else {
        // "restaurant", "munchies", "regimen", and a mode this till does not know, which would
        // otherwise leave the cashier without a selling page.
        tabs.push_back(Tab::goods);
        tabs.push_back(Tab::table);
    }
    return tabs;
}

// The new page belongs to the given parent. Null comes back only for a value outside the enum.
QWidget* MainPage::buildTab(Tab tab, QWidget* parent)
{
    switch (tab) {
    case Tab::order: return new OrderPage(parent);
    case Tab::netOrder: return new NetOrderPage(parent);
    case Tab::member: return new MemberPage(parent);
    case Tab::stock: return new MainStockPage(parent);
    case Tab::goods: return new GoodsPage(parent);
    case Tab::marketGoods: return new MarketGoodsPage(parent);
    case Tab::table: return new TablePage(parent);
    }
    return nullptr;
}

// The order of the steps matters: pages, indexes, side bar entries, drawer, and the first
// showTab() last.
MainPage::MainPage(QWidget* parent) : QWidget(parent), m_controller(MainController::find())
{
    m_background = PageBackground::load();
    const SyncEngineLink* link = SyncEngineLink::to();
    m_tabs = pageListFor(link ? link->registerType() : QStringLiteral("restaurant"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("mainPages"));
    // m_tabs and m_pages run in parallel, so one index serves for both; showTab() and tabPage()
    // rely on this.
    for (Tab t : m_tabs) {
        QWidget* p = buildTab(t, m_stack);
        m_pages.push_back(p);
        m_stack->addWidget(p);
    }
    // A blank page, shown while the tab index points at no page. It is kept out of m_pages, so no
    // tab index leads to it.
    m_none = new QWidget(m_stack);
    m_stack->addWidget(m_none);
    // Must come before the entries below, which copy the indexes as plain numbers and would not
    // notice a later change.
    writeTabIndexes();

    MainController* c = m_controller;
    // Makes the tap action of a tab entry, with the index fixed at this moment. The controller
    // does the switching; without one the tap does nothing.
    auto tabEntry = [c](int index) {
        return [c, index] {
            if (c)
                spawn(c->setTabIndex(index), "tab switch");
        };
    };
    const MainState* s = c ? &c->state : nullptr;
    // Reads one index field through a member pointer, giving -1 when there is no controller.
    const auto at = [s](int MainState::*field) { return s ? s->*field : -1; };
    std::vector<MainSideBar::Entry> entries;
    entries.push_back({QStringLiteral("goods"), QStringLiteral("收银"), 59109, at(&MainState::goodsTabIndex), true, false, tabEntry(at(&MainState::goodsTabIndex))});
    // In the "market" mode the table index is -1, so the entry is left out.
    if (at(&MainState::tableTabIndex) != -1)
        entries.push_back({QStringLiteral("table"), QStringLiteral("房台"), 59148, at(&MainState::tableTabIndex), true, false, tabEntry(at(&MainState::tableTabIndex))});
    entries.push_back({QStringLiteral("order"), QStringLiteral("订单"), 59092, at(&MainState::orderTabIndex), true, false, tabEntry(at(&MainState::orderTabIndex))});
    entries.push_back({QStringLiteral("netOrder"), QStringLiteral("网络"), 59150, at(&MainState::netOrderTabIndex), true, true, tabEntry(at(&MainState::netOrderTabIndex))});
    entries.push_back({QStringLiteral("member"), QStringLiteral("会员"), 59099, at(&MainState::memberTabIndex), false, false, tabEntry(at(&MainState::memberTabIndex))});
    // The stock page is built in every mode, but its entry appears only for "market".
    if (link && link->registerType() == QLatin1String("market"))
        entries.push_back({QStringLiteral("stock"), QStringLiteral("库存"), 59114, at(&MainState::stockTabIndex), false, false, tabEntry(at(&MainState::stockTabIndex))});
    // Opens a route instead of a tab; with -1 as its index the side bar does not highlight it.
    entries.push_back({QStringLiteral("handover"), QStringLiteral("交班"), 59116, -1, false, false, [] {
                           if (Navigator* nav = Navigator::find())
                               nav->push(QStringLiteral("/goods-sale-statistic"));
                       }});
    // Null until the drawer exists, as resizeEvent() tests for it. The side bar's callback reads
    // the member at tap time, so it may be handed over before the drawer is made.
    m_drawer = nullptr;
    m_sideBar = new MainSideBar(c, std::move(entries), [this] { m_drawer->open(); }, this);
    row->addWidget(m_sideBar);
    row->addWidget(m_stack, 1);
    // Created last, so it stacks above the side bar and the pages. It is in no layout;
    // resizeEvent() gives it its size.
    m_drawer = new MainDrawer(c, this);

    if (c)
        c->state.tabIndex.listen(this, [this] { showTab(); });
    showTab();
}

void MainPage::writeTabIndexes()
{
    if (!m_controller)
        return;
    // Finds the first position in the list whose tab is one of the given kinds, or -1. For
    // "market" the selling index becomes 4 through Tab::marketGoods and the table index -1; for
    // "restaurant" they are 4 and 5.
    auto first = [this](std::initializer_list<Tab> kinds) {
        for (size_t i = 0; i < m_tabs.size(); ++i)
            for (Tab k : kinds)
                if (m_tabs[i] == k)
                    return int(i);
        return -1;
    };
    MainState& s = m_controller->state;
    s.goodsTabIndex = first({Tab::goods, Tab::marketGoods});
    s.tableTabIndex = first({Tab::table});
    s.orderTabIndex = first({Tab::order});
    s.netOrderTabIndex = first({Tab::netOrder});
    s.memberTabIndex = first({Tab::member});
    s.stockTabIndex = first({Tab::stock});
}

// An index below 0 or past the last page, or a missing controller, leads to the blank page.
void MainPage::showTab()
{
    const int i = m_controller ? m_controller->state.tabIndex.get() : -1;
    m_stack->setCurrentWidget(i >= 0 && i < int(m_pages.size()) ? m_pages[size_t(i)] : m_none);
}

// Null when the mode has no such tab, for example Tab::table in "market".
QWidget* MainPage::tabPage(Tab tab) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i] == tab)
            return m_pages[i];
    return nullptr;
}

QWidget* MainPage::currentTabPage() const { return m_stack->currentWidget(); }

// Stretches the picture over the area right of the side bar, without keeping its proportions.
void MainPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect area(m_sideBar->width(), 0, width() - m_sideBar->width(), height());
    p.drawPixmap(area, m_background);
}

// The drawer covers the whole page, side bar included, so that its barrier dims both.
void MainPage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_drawer)
        m_drawer->setGeometry(rect());
}
