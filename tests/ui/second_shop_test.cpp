// The demo account's second shop, reached as a new user reaches it: "交班" ends the shift and
// signs out, and a sign-in at the other shop clears the first shop's local data before it binds
// the till and downloads the other shop, whose cashier screen opens.
#include "components/handover/handover_work_dialog.h"
#include "controller/handover/goods_sale_statistic_controller.h"
#include "page/handover/goods_sale_statistic_page.h"
#include "sql/data_owner.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "ui/till_flow_env.h"

namespace {
class SecondShopTest : public TillFlowEnv {
protected:
    static size_t count(const char* sql) { return SqlDatabase::current().connection().query(QString::fromLatin1(sql)).size(); }
};
} // namespace

TEST_F(SecondShopTest, TheHandOverAndASignInAtTheOtherShopClearTheFirstShopsData)
{
    ASSERT_NE(signInAndOpen(0), nullptr);
    ASSERT_GT(count("SELECT id FROM goods WHERE shopId = 's1001'"), 0u);
    ASSERT_TRUE(tap(mainPage()->sideBar()->entry(QStringLiteral("handover"))));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods-sale-statistic"; }));
    auto* page = qobject_cast<GoodsSaleStatisticPage*>(nav->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->controller()->isLoaded(); }));
    ASSERT_TRUE(tap(page->handoverButton()));
    auto* handover = waitDialog<HandoverWorkDialog>();
    ASSERT_NE(handover, nullptr);
    ASSERT_TRUE(tap(handover->closeShiftButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/clerk/login"; }, 60000)) << nav->currentRoute().toStdString();
    EXPECT_EQ(count("SELECT id FROM handoverWorkRecord"), 1u);

    // The other shop: the first one's rows are gone, the till is bound and downloaded anew.
    ASSERT_TRUE(signInAndBind(1)) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }, 90000)) << nav->currentRoute().toStdString();
    MainController* c = MainController::find();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.goodsList.get().empty(); }));
    EXPECT_NE(qobject_cast<MarketGoodsPage*>(mainPage()->currentTabPage()), nullptr) << "the market's scanning page";
    EXPECT_EQ(c->state.shopInfo.get().shopName, std::optional<QString>(QStringLiteral("邻里鲜生活超市")));
    EXPECT_EQ(count("SELECT id FROM goods WHERE shopId = 's1001'"), 0u);
    EXPECT_GT(count("SELECT id FROM goods WHERE shopId = 's2001'"), 0u);
    EXPECT_EQ(count("SELECT id FROM handoverWorkRecord"), 0u);
    EXPECT_EQ(DataOwner::shopId(), std::optional<QString>(QStringLiteral("s2001")));
    picture(QStringLiteral("second_shop_market"));
}
