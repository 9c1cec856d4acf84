// Goods tiles outside the selling pages, on the market shop's till against the stand-in: the stock
// tabs, the sell-out page and the new-deposit dialog show the time-span mark, the grey bar and the
// time-span price as the selling tiles do; a long press opens the goods' details there too; the
// deposit dialog's grid starts again at its top whenever it reloads.
#include "common/my_theme_data.h"
#include "components/cashier/goods_grid_delegate.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/goods_sell_out_dialog.h"
#include "components/goods/category_column.h"
#include "components/members/add_deposit_dialog.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/refresh_list_view.h"
#include "controller/members/deposit_manage_controller.h"
#include "controller/stock/main_stock_controller.h"
#include "page/goods/check_goods_page.h"
#include "page/members/deposit_manage_page.h"
#include "page/stock/main_stock_page.h"
#include "page/stock/stock_document_tab.h"
#include "till_flow_env.h"
#include <QListView>
#include <QToolButton>
#include <QScrollBar>

namespace {
class GoodsTilesFlowTest : public TillFlowEnv {
protected:
    void SetUp() override
    {
        TillFlowEnv::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // 苏打饼干 is cheaper at midday (in force now: the flow runs at noon); 每日坚果 only in
        // the morning (a rule, but none in force).
        const qint64 month = 30LL * 24 * 3600 * 1000;
        const qint64 made = Clock::current().nowMs() - month;
        auto rule = [made](const char* id, const char* goods, const char* spu, double price, const char* from, const char* to) {
            return Json{{"id", id},           {"title", "时段价"},
                        {"relationType", "product"}, {"relationSnap", Json::array({{{"id", goods}, {"spuCode", spu}, {"salePrice", price}}})},
                        {"status", 1},        {"periodType", "day"},
                        {"periodTime", Json::array({from, to})}, {"sort", 10},
                        {"createdAt", made},  {"updatedAt", made}};
        };
        backend->control(QStringLiteral("PUT"), QStringLiteral("data/s2001/timeSpans"),
                         Json::array({rule("mts1", "mg12", "M012", 6.9, "11:00", "15:00"), rule("mts2", "mg13", "M013", 49.0, "06:00", "10:30")}));
    }

    // What the three goods' tiles show: the price bar's text and colour, and the time-span mark.
    static QString shown(const std::optional<GoodsTileLook>& look)
    {
        if (!look)
            return QStringLiteral("(no tile)");
        const QColor primary = MyThemeData::lightThemeData().primary;
        return QStringLiteral("%1 %2%3").arg(look->priceText, look->barColor == primary ? QStringLiteral("primary") : QStringLiteral("grey"),
                                             look->timeSpanMark ? QStringLiteral(" mark") : QString());
    }
    void expectTimeSpans(const std::function<std::optional<GoodsTileLook>(const QString&)>& lookOf, const char* where)
    {
        EXPECT_EQ(shown(lookOf(QStringLiteral("苏打饼干"))), "6.90 primary mark") << where << ": a time-span price in force";
        EXPECT_EQ(shown(lookOf(QStringLiteral("每日坚果"))), "59.00 grey mark") << where << ": a rule not in force now";
        EXPECT_EQ(shown(lookOf(QStringLiteral("原味薯片"))), "6.50 primary") << where << ": no rule";
    }
    static std::optional<GoodsTileLook> lookIn(GoodsGridView* g, const QString& name)
    {
        for (int i = 0; i < g->model()->rowCount(); ++i)
            if (g->model()->goodsAt(i)->name == name)
                return g->delegate()->lookAt(i);
        return std::nullopt;
    }
    static bool holds(GoodsGridView* g, const QString& name) { return lookIn(g, name).has_value(); }
    // 食品 tapped in a category column once it is listed: the grid beside it shows its goods.
    void showFood(CategoryColumn* column, GoodsGridView* grid)
    {
        QPushButton* food = nullptr;
        ASSERT_TRUE(waitFor([&] {
            for (QPushButton* b : column->rows())
                if (b->text().contains(QStringLiteral("食品")))
                    food = b;
            return food != nullptr;
        }));
        ASSERT_TRUE(tap(food));
        ASSERT_TRUE(waitFor([grid] { return holds(grid, QStringLiteral("苏打饼干")) && holds(grid, QStringLiteral("原味薯片")); }));
    }
    // A finger held on the goods' tile until its details are open, then lifted.
    GoodsSellOutDialog* holdUntilDetails(QWidget* surface, QPoint at)
    {
        auto finger = pressAndHold(surface, at);
        if (!finger)
            return nullptr;
        GoodsSellOutDialog* details = waitDialog<GoodsSellOutDialog>();
        finger->lift();
        return details;
    }
    GoodsSellOutDialog* holdTileIn(GoodsGridView* g, const QString& name)
    {
        int row = -1;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            if (g->model()->goodsAt(i)->name == name)
                row = i;
        if (row < 0)
            return nullptr;
        g->listView()->scrollTo(g->model()->index(row));
        QCoreApplication::processEvents();
        const QRect cell = g->listView()->visualRect(g->model()->index(row));
        return holdUntilDetails(g->listView()->viewport(), cell.topLeft() + QPoint(cell.width() / 3, cell.height() / 2));
    }
    void closeDetails(GoodsSellOutDialog* d)
    {
        DialogHost::cancel(d);
        ASSERT_TRUE(waitFor([d] { return DialogHost::openDialogs().isEmpty() || DialogHost::openDialogs().last()->content() != d; }));
    }
};
} // namespace

TEST_F(GoodsTilesFlowTest, TilesOutsideSellingShowTimeSpansAndTheirDetails)
{
    MainController* c = signInAndOpen(1);
    ASSERT_NE(c, nullptr);
    // The cashier screen looks at the rules every 30 seconds, the first time 30 seconds in.
    ASSERT_TRUE(waitFor([c] { return !c->state.timeSpanPriceMap.get().isEmpty(); }, int(MainController::periodicIntervalMs) + 10000))
        << "the midday rule is in force";

    // The stock-in tab: 食品's goods.
    ASSERT_TRUE(tap(mainPage()->sideBar()->entry(QStringLiteral("stock"))));
    MainStockPage* stockPage = nullptr;
    ASSERT_TRUE(waitFor([&] { return (stockPage = qobject_cast<MainStockPage*>(mainPage()->currentTabPage())) != nullptr; }));
    ASSERT_TRUE(tap(stockPage->tabButton(MainStockController::stockInTab)));
    StockDocumentTab* in = nullptr;
    ASSERT_TRUE(waitFor([&] { return (in = qobject_cast<StockDocumentTab*>(stockPage->body())) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(showFood(in->categories(), in->grid()));
    expectTimeSpans([in](const QString& n) { return lookIn(in->grid(), n); }, "stock in");
    picture(QStringLiteral("goods_tiles_stock_in"));
    GoodsSellOutDialog* details = holdTileIn(in->grid(), QStringLiteral("苏打饼干"));
    ASSERT_NE(details, nullptr) << "a long press in the stock tab";
    picture(QStringLiteral("goods_tiles_stock_in_details"));
    closeDetails(details);
    EXPECT_TRUE(MainStockController::find()->state.selectedGoodsList.get().empty()) << "the long press picked nothing";

    // The sell-out page: 食品 from its column.
    auto* check = openFromDrawer<CheckGoodsPage>("goodsCheck", "/goods/check");
    ASSERT_NE(check, nullptr);
    ASSERT_NO_FATAL_FAILURE(showFood(check->categories(), check->grid()));
    expectTimeSpans([check](const QString& n) { return lookIn(check->grid(), n); }, "sell-out");
    picture(QStringLiteral("goods_tiles_check_goods"));
    ASSERT_TRUE(tap(check->header()->backButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == QLatin1String("/main"); }));

    // The new-deposit dialog: the tiles of its search, a long press, and its grid back at the top
    // on every reload.
    auto* deposits = openFromDrawer<DepositManagePage>("depositManage", "/deposit/manage");
    ASSERT_NE(deposits, nullptr);
    ASSERT_TRUE(tap(deposits->addButton()));
    auto* add = waitDialog<AddDepositDialog>();
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(waitFor([add] { return add->goodsGrid()->rowCount() > 0; }));
    // "全部" tapped again with the grid scrolled: the same goods, from the top.
    QScrollBar* bar = add->goodsGrid()->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(waitFor([bar] { return bar->maximum() > 0; })) << "a page of goods longer than the grid";
    bar->setValue(bar->maximum() / 2);
    auto* dc = DepositManageController::find();
    QObject probe; // counts the reloads while this test looks
    int reloads = 0;
    dc->state.goodsList.listen(&probe, [&reloads] { ++reloads; });
    ASSERT_TRUE(tap(add->categoryTabs()->tab(0)));
    ASSERT_TRUE(waitFor([&reloads] { return reloads > 0; }));
    QCoreApplication::processEvents();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0) << "the reload starts at the top";
    picture(QStringLiteral("goods_tiles_deposit_reloaded"));
    // 食品: the three goods.
    const qsizetype foodTab = add->categoryTabs()->labels().indexOf(QStringLiteral("食品"));
    ASSERT_GT(foodTab, 0) << add->categoryTabs()->labels().join(',').toStdString();
    ASSERT_TRUE(tap(add->categoryTabs()->tab(int(foodTab))));
    ASSERT_TRUE(waitFor([add] {
        return !add->tile(QStringLiteral("砂糖橘")) && add->tile(QStringLiteral("苏打饼干")) && add->tile(QStringLiteral("原味薯片")) && add->tile(QStringLiteral("每日坚果"));
    }));
    expectTimeSpans([add](const QString& n) { return add->tileLook(n); }, "new deposit");
    picture(QStringLiteral("goods_tiles_deposit"));
    QWidget* tile = add->tile(QStringLiteral("每日坚果"));
    ASSERT_NE(tile, nullptr);
    details = holdUntilDetails(tile, tile->rect().center());
    ASSERT_NE(details, nullptr) << "a long press in the deposit dialog";
    picture(QStringLiteral("goods_tiles_deposit_details"));
    closeDetails(details);
    EXPECT_TRUE(add->cartCards().isEmpty()) << "the long press added nothing";
    EXPECT_EQ(waitDialog<AddDepositDialog>(), add);
    DialogHost::cancel(add);
}
