// The selling and scanning pages over a small catalogue: category tabs and the pop-up, the tile
// kinds and grid shapes, the totals and the buttons of a counter order and of a table's, the
// cart-line cards' rows and marks, and the last-order card.
#include "components/cashier/goods_grid_delegate.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/image_goods_card.h"
#include "components/cashier/text_goods_card.h"
#include "components/cashier/order_cart_list.h"
#include "components/cashier/order_goods_card.h"
#include "components/cashier/up_order_card.h"
#include "components/members/member_dialogs.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/message_popup_menu.h"
#include "page/cashier/goods_page.h"
#include "page/cashier/main_page.h"
#include "page/cashier/market_goods_page.h"
#include "sql/service/goods_category_sql_service.h"
#include "ui/main_screen_test_env.h"
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QToolButton>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
GoodsInfoEntity goods(const char* id, const char* name, const char* category, double price)
{
    GoodsInfoEntity g;
    g.id = QString::fromUtf8(id);
    g.name = QString::fromUtf8(name);
    g.categoryId = QString::fromUtf8(category);
    g.searchWord = g.name;
    g.spuCode = g.id.toUpper();
    g.unitName = "份";
    g.lowPrice = price;
    g.isShowCash = 1;
    GoodsInfoSkuList s;
    s.id = g.id + "-s";
    s.productId = g.id;
    s.salePrice = price;
    s.barCode = QStringLiteral("69%1").arg(g.id);
    g.skuList = {s};
    return g;
}
GoodsCategoryInfoEntity category(const char* id, const char* pid, const char* name, qint64 sort)
{
    GoodsCategoryInfoEntity c;
    c.id = QString::fromUtf8(id);
    c.pid = QString::fromUtf8(pid);
    c.tree = c.pid.isEmpty() ? c.id : c.pid + "." + c.id;
    c.name = QString::fromUtf8(name);
    c.isShow = 1;
    c.sort = sort;
    return c;
}
GoodsCartEntity line(const char* id, const char* name, double number, double total)
{
    GoodsCartEntity l;
    l.id = QString::fromUtf8(id);
    l.productId = l.id;
    l.name = QString::fromUtf8(name);
    l.number = number;
    l.totalPrice = total;
    l.totalOriginPrice = total;
    l.barCode = "6901234";
    return l;
}

// A goods tile as the grid paints it, on a grey ground with room around it for the badge, which
// stands a little beyond the tile's corner.
QImage drawnTile(GoodsTileLook::Kind kind, const GoodsInfoEntity& g, const GoodsTileLook& look, QSize tile)
{
    const int margin = 12;
    QImage out(tile + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(0xFFF2F2F2));
    QPainter p(&out);
    const QRect r(QPoint(margin, margin), tile);
    if (kind == GoodsTileLook::Kind::image)
        ImageGoodsCard(g, look, {}).paint(p, r);
    else
        TextGoodsCard(g, look).paint(p, r);
    return out;
}

// The pixels where two drawings of a tile differ: the ink of what one has and the other lacks.
QImage inkOf(const QImage& with, const QImage& without)
{
    QImage ink(with.size(), QImage::Format_Mono);
    ink.fill(0);
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                ink.setPixel(x, y, 1);
    return ink;
}

// How many pixels of `ink` lie on or within `gap` pixels of `other`: a text drawn up to or under
// another drawing (the part under it hidden, the part beside it left).
int touching(const QImage& ink, const QImage& other, int gap)
{
    int n = 0;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x) {
            if (!ink.pixelIndex(x, y))
                continue;
            bool near = false;
            for (int dy = -gap; dy <= gap && !near; ++dy)
                for (int dx = -gap; dx <= gap && !near; ++dx)
                    near = other.valid(x + dx, y + dy) && other.pixelIndex(x + dx, y + dy);
            n += near;
        }
    return n;
}

// The member centre's picker as a script: the answer it gives and the levels it was offered.
struct ScriptedMemberDialogs : MemberDialogs {
    std::optional<MemberInfoEntity> answer;
    std::vector<MemberLevelEntity> offered;
    int opened = 0;
    QCoro::Task<std::optional<MemberInfoEntity>> searchMemberDialog(std::vector<MemberLevelEntity> levels) override
    {
        ++opened;
        offered = std::move(levels);
        co_return answer;
    }
    QCoro::Task<std::optional<MemberChargeRecordEntity>> memberChargeDialog(MemberInfoEntity, std::function<void(MemberInfoEntity)>) override
    {
        co_return std::nullopt;
    }
    void showMemberDrawer(MemberInfoEntity) override {}
};

class SellingPagesTest : public MainScreenTestEnv {
protected:
    void catalogue()
    {
        GoodsCategoryInfoEntity hot = category("hot", "", "热菜", 1), cold = category("cold", "", "凉菜", 2), fried = category("fried", "hot", "小炒", 1);
        GoodsCategorySqlService categories;
        ASSERT_TRUE(runTask(categories.batchAddByList({hot, cold, fried})));
        storeGoods(goods("g1", "小炒黄牛肉", "hot.fried", 58));
        storeGoods(goods("g2", "红烧肉", "hot", 48));
        storeGoods(goods("g3", "拍黄瓜", "cold", 12));
    }
    GoodsPage* goodsPage(MainController* c)
    {
        auto* page = qobject_cast<MainPage*>(nav->currentPage());
        return page ? qobject_cast<GoodsPage*>(page->tabPage(MainPage::Tab::goods)) : nullptr;
    }
};
} // namespace

TEST_F(SellingPagesTest, CategoriesTabsAndThePopUpChooseTheGoodsShown)
{
    signedIn("restaurant");
    catalogue();
    MainController* c = openMain();
    GoodsPage* page = goodsPage(c);
    ASSERT_NE(page, nullptr);
    GoodsGridView* grid = page->grid();
    EXPECT_EQ(page->categoryTabs()->labels(), (QStringList{"全部", "热菜", "凉菜"}));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_FALSE(page->subCategoryTabs()->isVisibleTo(page)) << "no second level for all goods";

    tap(page->categoryTabs()->tab(1));
    clock().settle();
    EXPECT_EQ(page->categoryTabs()->current(), 1);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_TRUE(page->subCategoryTabs()->isVisibleTo(page));
    EXPECT_EQ(page->subCategoryTabs()->labels(), (QStringList{"全部", "小炒"}));
    tap(page->subCategoryTabs()->tab(1));
    clock().settle();
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->goodsAt(0)->name, "小炒黄牛肉");
    picture("selling_page_categories");

    // The pop-up: "全部" and each category, the chosen one filled; a choice moves the tabs.
    auto* button = page->categoryMenu()->findChild<QToolButton*>("categoryButton");
    ASSERT_TRUE(tap(button));
    ASSERT_TRUE(page->categoryMenu()->isMenuOpen());
    QStringList offered;
    for (auto* b : page->categoryMenu()->menuContent()->findChildren<QPushButton*>("menuCategory"))
        offered << b->text();
    EXPECT_EQ(offered, (QStringList{"全部", "热菜", "凉菜"}));
    picture("selling_page_category_menu");
    tap(page->categoryMenu()->menuContent()->findChildren<QPushButton*>("menuCategory")[2]);
    clock().settle();
    EXPECT_FALSE(page->categoryMenu()->isMenuOpen());
    EXPECT_EQ(page->categoryTabs()->current(), 2);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_FALSE(page->subCategoryTabs()->isVisibleTo(page)) << "凉菜 has no children";

    // The tile switch of the header: image tiles 0.8 as wide as high, still 5 columns.
    EXPECT_EQ(grid->columns(), 5);
    EXPECT_EQ(grid->aspectRatio(), 1.0);
    c->setGoodsShowMode("image");
    EXPECT_EQ(grid->aspectRatio(), 0.8);
    EXPECT_EQ(grid->delegate()->kind(), GoodsTileLook::Kind::image);
    EXPECT_EQ(grid->columns(), 5);
}

TEST_F(SellingPagesTest, TotalsAndTheButtonsOfACounterOrderAndOfATable)
{
    signedIn("restaurant");
    catalogue();
    MainController* c = openMain();
    GoodsPage* page = goodsPage(c);
    ASSERT_NE(page, nullptr);
    // An empty cart: the hint; settling does nothing.
    EXPECT_TRUE(page->cart()->emptyHint()->isVisibleTo(page));
    EXPECT_EQ(page->cart()->emptyHint()->text(), "请选择商品");
    tap(page->settleButton());
    EXPECT_EQ(nav->currentRoute(), "/main");
    EXPECT_TRUE(page->serialBadge()->isVisibleTo(page));
    EXPECT_FALSE(page->tableBadge()->isVisibleTo(page));

    c->state.actionOrder.update([](OrderEntity& o) {
        o.id = "o1";
        o.status = "init";
        o.cartList = {line("a", "米饭", 1, 2), line("b", "甜汤", 0.5, 3)};
    });
    clock().settle();
    EXPECT_EQ(page->countLine()->text(), "共 2 种商品，1.5 件");
    EXPECT_EQ(page->cart()->cards().size(), 2u);
    const bool discounted = c->state.actionOrder.get().discountAmount != 0;
    EXPECT_EQ(page->amountsLine()->styleSheet().contains("BA5050"), discounted);
    EXPECT_TRUE(page->settleButton()->isVisibleTo(page));
    EXPECT_FALSE(page->placeOrderButton()->isVisibleTo(page));

    // A table attached: its badge, "下单" (or "预购下单" for a reservation's order).
    OrderEntity master;
    master.id = "m1";
    master.tableId = "t1";
    OrderEntityTableParty party;
    party.tableName = "A01";
    master.tableParty = party;
    c->state.masterOrder = master;
    EXPECT_EQ(page->tableBadge()->text(), "A01");
    EXPECT_TRUE(page->tableBadge()->isVisibleTo(page));
    EXPECT_FALSE(page->serialBadge()->isVisibleTo(page));
    EXPECT_FALSE(page->settleButton()->isVisibleTo(page));
    EXPECT_TRUE(page->placeOrderButton()->isVisibleTo(page));
    c->state.actionOrder.update([](OrderEntity& o) { o.status = "subscribe"; });
    EXPECT_TRUE(page->preOrderButton()->isVisibleTo(page));
    EXPECT_FALSE(page->placeOrderButton()->isVisibleTo(page));
    picture("selling_page_table");
    c->state.actionOrder.update([](OrderEntity& o) { o.cartList.clear(); });
    EXPECT_TRUE(page->cart()->emptyTableName()->isVisibleTo(page));
    EXPECT_EQ(page->cart()->emptyTableName()->text(), "A01");
}

TEST_F(SellingPagesTest, CartLineCardsShowTheirRowsAndMarksByMode)
{
    signedIn("restaurant");
    MainController* c = openMain();
    ASSERT_NE(c, nullptr);
    struct Case {
        bool market;
        QStringList expected;
    };
    GoodsCartEntity l = line("a", "柠檬茶", 1.5, 16);
    l.typeEnum = "sku";
    l.skuValue = "大杯,少冰";
    l.isGive = 1;
    l.isTakeaway = 1;
    l.totalPackPrice = 2;
    l.totalOriginPrice = 18;
    l.discountPrice = -2;
    l.isExtendUnit = 1;
    l.unitName = "杯";
    GoodsCartRecipe r;
    r.name = "加珍珠";
    r.number = 2;
    l.recipe = std::vector<GoodsCartRecipe>{r};
    SalesClerkSnap guide;
    guide.name = "小李";
    l.guideList = std::vector<SalesClerkSnap>{guide, guide};
    for (const Case& k : {Case{false, {"柠檬茶[杯]", "16.00", "￥18.00 (优惠: ￥-2.00)", "导购: 小李,小李", "大杯", "少冰", "加珍珠 x 2", "赠送", "打包 ￥2.00", "x1.5"}},
                          Case{true, {"柠檬茶[杯]", "16.00", "￥18.00 (优惠: ￥-2.00)", "导购: 小李,小李", "大杯", "少冰", "加珍珠 x 2", "6901234", "x1.5"}}}) {
        OrderGoodsCard card(c);
        card.setLine(l, "a", k.market);
        EXPECT_EQ(card.texts(), k.expected) << k.market;
        EXPECT_TRUE(card.isSelected());
        EXPECT_EQ(card.giveMark() != nullptr, !k.market);
    }
    // No discount row when the totals agree, nor for a discount of 0.
    GoodsCartEntity plain = line("b", "米饭", 2, 4);
    plain.discountPrice = -1;
    OrderGoodsCard card(c);
    card.setLine(plain, "", false);
    EXPECT_EQ(card.texts(), (QStringList{"米饭", "4.00", "x2"}));
    EXPECT_FALSE(card.isSelected());
}

TEST_F(SellingPagesTest, TheLastOrderCardCountsEveryReceivedAndOnlyTheCashChange)
{
    signedIn("restaurant");
    MainController* c = openMain();
    auto* page = goodsPage(c);
    ASSERT_NE(page, nullptr);
    OrderEntity up = OrderEntity::fromJson(Json::parse(R"({"id":"u1","orderNo":"202612151530001234567","payAmount":137.5,
        "paymentList":[{"payType":"cash","received":100,"changeFee":12.5},{"payType":"bankCard","received":50,"changeFee":3}]})"));
    c->state.upOrder = up;
    UpOrderCard* card = page->cart()->upOrderCard();
    EXPECT_TRUE(card->isVisibleTo(page));
    EXPECT_EQ(card->payLabel()->text(), "应收金额: 137.50");
    EXPECT_EQ(card->receivedLabel()->text(), "实收金额: 150.00");
    EXPECT_EQ(card->changeLabel()->text(), "商家找零: 12.50");
    picture("selling_page_last_order");
    tap(card->printButton());
    EXPECT_EQ(toasts().toasts.last(), "info: 您还没有添加打印设备");
    tap(card->closeButton());
    EXPECT_TRUE(c->state.upOrder.get().id.isEmpty());
    EXPECT_FALSE(card->isVisibleTo(page));
}

TEST_F(SellingPagesTest, TheScanningPageHasItsColumnAndFourImageColumns)
{
    signedIn("market");
    catalogue();
    MainController* c = openMain();
    auto* main = qobject_cast<MainPage*>(nav->currentPage());
    ASSERT_NE(main, nullptr);
    auto* page = qobject_cast<MarketGoodsPage*>(main->tabPage(MainPage::Tab::marketGoods));
    ASSERT_NE(page, nullptr);
    QStringList rows;
    for (auto* b : page->categoryRows())
        rows << b->toolTip();
    EXPECT_EQ(rows, (QStringList{"热菜", "凉菜"}));
    tap(page->categoryRows()[1]);
    clock().settle();
    EXPECT_EQ(page->grid()->model()->rowCount(), 1);
    tap(page->allCategories());
    clock().settle();
    EXPECT_EQ(page->grid()->model()->rowCount(), 3);
    EXPECT_EQ(page->grid()->columns(), 5);
    c->setGoodsShowMode("image");
    EXPECT_EQ(page->grid()->columns(), 4);
    EXPECT_EQ(page->grid()->aspectRatio(), 0.62);
    // The column's jumps stay within its ends.
    tap(page->scrollUpButton());
    EXPECT_EQ(page->categoryColumn()->verticalScrollBar()->value(), 0);
    picture("scanning_page_image_tiles");
    // A table open: "确认" and the pre-order icon instead of "结算".
    OrderEntity master;
    master.id = "m1";
    master.tableId = "t1";
    c->state.masterOrder = master;
    EXPECT_FALSE(page->settleButton()->isVisibleTo(page));
    EXPECT_TRUE(page->confirmButton()->isVisibleTo(page));
    EXPECT_TRUE(page->preOrderButton()->isVisibleTo(page));
}

TEST_F(SellingPagesTest, TheMemberAreaSignsAMemberInThroughThePickerAndTakesThemOff)
{
    MemberInfoEntity member;
    member.id = "mb1";
    member.telephone = "13900000001";
    member.name = "李四";
    for (const char* mode : {"restaurant", "market"}) {
        signedIn(mode);
        MainController* c = openMain();
        ASSERT_NE(c, nullptr);
        // "/main" registers the real member screens; the scripted picker stands in for them.
        auto* dialogs = static_cast<ScriptedMemberDialogs*>(Registry::instance().put<MemberDialogs>(std::make_shared<ScriptedMemberDialogs>()));
        MemberLevelEntity gold;
        gold.id = "l1";
        gold.name = "金卡";
        c->state.memberLevelMap = QMap<QString, MemberLevelEntity>{{"l1", gold}};
        auto* main = qobject_cast<MainPage*>(nav->currentPage());
        auto* restaurant = qobject_cast<GoodsPage*>(main->tabPage(MainPage::Tab::goods));
        auto* market = qobject_cast<MarketGoodsPage*>(main->tabPage(MainPage::Tab::marketGoods));
        auto signIn = [&] {
            if (restaurant)
                ASSERT_TRUE(tap(restaurant->memberArea()));
            else
                tap(market->loginMemberButton());
            clock().settle();
        };
        auto shown = [&] { return restaurant ? restaurant->memberText()->text() : market->memberPhone()->text(); };
        // Closed without a member: nothing changes.
        dialogs->opened = 0;
        dialogs->answer.reset();
        signIn();
        EXPECT_EQ(dialogs->opened, 1) << mode;
        ASSERT_EQ(dialogs->offered.size(), 1u);
        EXPECT_EQ(dialogs->offered[0].name, "金卡");
        EXPECT_FALSE(c->state.actionOrder.get().memberSnap) << mode;
        // A member chosen: on the order, their phone number in the area.
        dialogs->answer = member;
        signIn();
        ASSERT_TRUE(waitFor([c] { return c->state.actionOrder.get().memberSnap.has_value(); })) << mode;
        EXPECT_TRUE(waitFor([&] { return shown() == "13900000001"; })) << mode << " shows " << shown().toStdString();
        // Taken off again.
        c->setMemberInfo(MemberInfoEntity());
        EXPECT_TRUE(waitFor([c] { return !c->state.actionOrder.get().memberSnap.has_value(); })) << mode;
    }
}

// The goods grid shows whole rows at both sizes, in both selling pages: the bottom row a finger
// sees is not cut through its names and prices.
TEST_F(SellingPagesTest, TheGoodsGridShowsWholeRowsOfTiles)
{
    struct Case {
        const char* mode;
        QSize size;
    };
    for (const Case& k : {Case{"restaurant", {1366, 768}}, Case{"restaurant", {1920, 1080}}, Case{"market", {1366, 768}}, Case{"market", {1920, 1080}}}) {
        SCOPED_TRACE(std::string(k.mode) + " " + std::to_string(k.size.width()));
        signedIn(k.mode);
        static bool stored = false;
        if (!stored) {
            for (int i = 0; i < 40; ++i)
                storeGoods(goods(QStringLiteral("t%1").arg(i).toUtf8().constData(), QStringLiteral("菜品%1").arg(i).toUtf8().constData(), "", 10 + i));
            stored = true;
        }
        sizeTo(k.size);
        MainController* c = openMain();
        auto* main = qobject_cast<MainPage*>(nav->currentPage());
        ASSERT_NE(main, nullptr);
        QWidget* tab = main->tabPage(QString(k.mode) == "market" ? MainPage::Tab::marketGoods : MainPage::Tab::goods);
        GoodsGridView* grid = QString(k.mode) == "market" ? qobject_cast<MarketGoodsPage*>(tab)->grid() : qobject_cast<GoodsPage*>(tab)->grid();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(waitFor([grid] { return grid->model()->rowCount() >= 30; }));
        QCoreApplication::processEvents();
        const QRect shown(grid->listView()->viewport()->mapTo(grid, QPoint(0, 0)), grid->listView()->viewport()->size());
        int whole = 0;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QRect tile = grid->tileRect(row);
            if (!tile.intersects(shown))
                continue;
            EXPECT_TRUE(shown.contains(tile)) << "tile " << row << " cut: " << tile.y() << "+" << tile.height() << " in " << shown.height();
            ++whole;
        }
        EXPECT_GE(whole, grid->columns() * 2);
        picture(QStringLiteral("selling_grid_whole_rows_") + k.mode);
        (void)c;
    }
}

// A long name under a cart badge of two digits and a sold-out goods under its stamp, on text and picture
// tiles at both window sizes: the badge and the stamp are drawn and take none of the pixels of
// the name or the price.
TEST_F(SellingPagesTest, TheBadgeAndTheSoldOutStampLeaveNameAndPriceToBeRead)
{
    signedIn("restaurant");
    storeGoods(goods("g1", "招牌秘制小炒黄牛肉盖浇饭", "", 58));
    GoodsInfoEntity gone = goods("g2", "手工鲜肉大馄饨加荷包蛋", "", 22);
    gone.skuList[0].pauseNumber = 0.0;
    storeGoods(gone);
    storeGoods(goods("g3", "拍黄瓜", "", 12));
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        sizeTo(size);
        MainController* c = openMain();
        GoodsPage* page = goodsPage(c);
        ASSERT_NE(page, nullptr);
        GoodsGridView* grid = page->grid();
        ASSERT_TRUE(waitFor([&] { return grid->model()->rowCount() == 3 && c->state.checkGoodsMap.get().contains("g2"); }));
        const auto rowOf = [grid](const char* id) {
            for (int i = 0; i < grid->model()->rowCount(); ++i)
                if (grid->model()->goodsAt(i)->id == QLatin1String(id))
                    return i;
            return -1;
        };
        // Twelve of the long-named goods into the cart, by taps on its tile: a badge of two digits.
        for (int n = int(c->state.goodsNumberMap.get().value("g1", 0.0)); n < 12; ++n) {
            QCoreApplication::processEvents();
            const QRect cell = grid->listView()->visualRect(grid->model()->index(rowOf("g1")));
            ASSERT_TRUE(tapAt(grid->listView()->viewport(), cell.topLeft() + QPoint(cell.width() / 3, cell.height() / 2)));
            ASSERT_TRUE(waitFor([c, n] { return c->state.goodsNumberMap.get().value("g1", 0.0) > n; }));
        }
        for (const char* mode : {"text", "image"}) {
            SCOPED_TRACE(mode);
            c->setGoodsShowMode(mode);
            QCoreApplication::processEvents();
            const GoodsTileLook::Kind kind = grid->delegate()->kind();
            for (const char* id : {"g1", "g2"}) {
                SCOPED_TRACE(id);
                const int row = rowOf(id);
                const GoodsInfoEntity& g = *grid->model()->goodsAt(row);
                const GoodsTileLook look = grid->delegate()->lookAt(row);
                EXPECT_TRUE(QLatin1String(id) == QLatin1String("g1") ? look.badge == QLatin1String("12") : look.overlay == GoodsTileLook::Overlay::soldOut);
                // What the badge or the stamp draws, and the ink of the name and of the price. The
                // badge stands where it does whatever the name, which makes room for it: the name's
                // ink is taken with the badge there, the badge's without a name. The stamp stands
                // below the name, which lies where it does without it: the name's ink is taken
                // without the stamp, the stamp's over the name.
                GoodsTileLook bare = look;
                bare.badge.clear();
                if (bare.overlay == GoodsTileLook::Overlay::soldOut)
                    bare.overlay = GoodsTileLook::Overlay::none;
                const bool badge = !look.badge.isEmpty();
                const GoodsTileLook& named = badge ? look : bare;
                GoodsTileLook priceless = named;
                priceless.priceText.clear();
                GoodsInfoEntity nameless = g;
                nameless.name.clear();
                const QSize tile = grid->delegate()->tileSize();
                const GoodsInfoEntity& under = badge ? nameless : g;
                const QImage extras = inkOf(drawnTile(kind, under, look, tile), drawnTile(kind, under, bare, tile));
                const QImage plain = drawnTile(kind, g, named, tile);
                EXPECT_GT(touching(extras, extras, 0), 0) << "the badge or the stamp is drawn";
                const int gap = 2;
                EXPECT_EQ(touching(inkOf(plain, drawnTile(kind, nameless, named, tile)), extras, gap), 0) << "the name runs into it";
                EXPECT_EQ(touching(inkOf(plain, drawnTile(kind, g, priceless, tile)), extras, gap), 0) << "the price runs into it";
            }
            picture(QStringLiteral("selling_tiles_badge_sold_out_") + QLatin1String(mode));
        }
        c->setGoodsShowMode("text");
    }
}
