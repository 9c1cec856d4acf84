// The two pickers' rules against a real catalogue: the category choice (whole category or some
// children, never both; deleted ones dropped on confirm) and the goods choice across pages.
#include "cashier_test_env.h"
#include "controller/goods/category_picker_model.h"
#include "controller/goods/goods_picker_model.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"

namespace {
GoodsCategoryInfoEntity category(const char* id, const char* pid = "", qint64 isShow = 1)
{
    GoodsCategoryInfoEntity c;
    c.id = id;
    c.pid = pid;
    c.tree = *pid ? QStringLiteral("%1.%2").arg(pid, id) : QString(id);
    c.name = QStringLiteral("分类") + id;
    c.sort = 0;
    c.shopId = QStringLiteral("s1001");
    c.isShow = isShow;
    return c;
}

QStringList idsOf(const std::vector<GoodsCategoryInfoEntity>& list)
{
    QStringList out;
    for (const auto& c : list)
        out << c.id;
    return out;
}

QStringList skuIdsOf(const std::vector<GoodsInfoEntity>& list)
{
    QStringList out;
    for (const auto& g : list)
        out << GoodsPickerModel::skuIdOf(g);
    return out;
}

struct GoodsPickersTest : CashierTestEnv {
    GoodsCategoryInfoEntity food = category("food"), bread = category("bread", "food"), milk = category("milk", "food"),
                            drink = category("drink");
    void storeCategories()
    {
        GoodsCategorySqlService sql;
        for (const auto& c : {food, bread, milk, drink, category("hidden", "", 0)})
            ASSERT_TRUE(runTask(sql.add(c)));
    }
};
} // namespace

TEST_F(GoodsPickersTest, TheCategoryChoiceIsTheWholeCategoryOrSomeChildrenNeverBoth)
{
    const std::vector<GoodsCategoryInfoEntity> children{bread, milk};
    struct Case {
        const char* what;
        std::vector<GoodsCategoryInfoEntity> given;
        std::function<void(CategoryPickerModel&)> taps;
        QStringList chosen;
    };
    const std::vector<Case> cases{
        {"全部 over chosen children", {bread}, [&](auto& m) { m.tapAll(food, children); }, {"food"}},
        {"a child under a chosen 全部", {food}, [&](auto& m) { m.tapChild(food, milk); }, {"milk"}},
        {"全部 twice", {}, [&](auto& m) { m.tapAll(food, children); m.tapAll(food, children); }, {}},
        {"children in the order of the taps", {drink}, [&](auto& m) { m.tapChild(food, milk); m.tapChild(food, bread); }, {"drink", "milk", "bread"}},
        {"a given copy of a child is chosen and taps off", {category("bread", "food")}, [&](auto& m) { m.tapChild(food, bread); }, {}},
        {"a given parent and child both go with 全部", {food, bread, drink}, [&](auto& m) { m.tapAll(food, children); }, {"drink"}},
    };
    for (const Case& c : cases) {
        CategoryPickerModel m(c.given);
        c.taps(m);
        EXPECT_EQ(idsOf(m.choice.get()), c.chosen) << c.what;
    }
}

TEST_F(GoodsPickersTest, ConfirmKeepsTheChosenCategoriesTheTableStillHolds)
{
    storeCategories();
    GoodsCategorySqlService sql;
    // A hidden category stays chosen; one deleted meanwhile is dropped.
    CategoryPickerModel m({category("hidden", "", 0), drink, category("gone"), bread});
    m.tapChild(food, milk);
    auto result = m.confirm(sql);
    ASSERT_TRUE(result);
    EXPECT_EQ(idsOf(*result), QStringList({"hidden", "drink", "bread", "milk"}));

    // Without the table the dialog stays open: no result.
    SqlDatabase::current().connection().exec(QStringLiteral("DROP TABLE \"goodsCategory\""));
    EXPECT_FALSE(m.confirm(sql));
}

TEST_F(GoodsPickersTest, TheGoodsPickerPagesSkusFiltersAndKeepsTheCallersRecords)
{
    storeCategories();
    // 11 goods: one with two SKUs, one of a child category, one ad-hoc that never shows.
    for (int i = 1; i <= 9; ++i) {
        clock().advance(1000);
        storeGoods({{"id", QStringLiteral("g%1").arg(i).toStdString()}, {"name", QStringLiteral("面包 %1").arg(i).toStdString()},
                    {"categoryId", "drink"}, {"createdAt", clock().nowMs()}});
    }
    clock().advance(1000);
    storeGoods({{"id", "two"}, {"name", "双规格"}, {"categoryId", "food.bread"}, {"createdAt", clock().nowMs()},
                {"skuList", {{{"id", "two-a"}, {"specSnap", "大"}, {"salePrice", 5.0}}, {{"id", "two-b"}, {"specSnap", "小"}, {"salePrice", 4.0}}}}, {"typeEnum", "sku"}});
    clock().advance(1000);
    storeGoods({{"id", "adhoc"}, {"name", "临时商品"}, {"spuCode", "SPU00001"}, {"createdAt", clock().nowMs()}});

    auto skus = std::make_shared<GoodsSkuSqlService>();
    GoodsInfoEntity given = goods({{"id", "g1"}, {"name", "面包 1"}, {"skuList", {{{"id", "g1-s"}}}}});
    given.printNumber = 7;
    GoodsPickerModel m({given, given}, skus);
    runTask(m.load(1));
    EXPECT_EQ(m.rows.get().size(), 10u);
    EXPECT_EQ(m.pageCount.get(), 2);
    EXPECT_FALSE(skuIdsOf(m.rows.get()).contains("adhoc-s"));
    EXPECT_FALSE(m.pageAllTicked.get());

    // The category filter is a prefix of the path: the top level finds its children's goods.
    m.category = food;
    runTask(m.load(1));
    EXPECT_EQ(skuIdsOf(m.rows.get()).size(), 2);
    EXPECT_EQ(m.pageCount.get(), 1);
    // Ticking one SKU of two ticks that row alone; the header follows the rows.
    m.setRowTicked(0, true);
    EXPECT_FALSE(m.pageAllTicked.get());
    m.setPageTicked(true);
    EXPECT_TRUE(m.pageAllTicked.get());
    EXPECT_EQ(m.ticked.get().size(), 4u);
    EXPECT_EQ(m.ticked.get()[2].skuList.size(), 1u);
    m.setRowTicked(1, false);
    EXPECT_FALSE(m.pageAllTicked.get());
    EXPECT_EQ(m.ticked.get().size(), 3u);

    // Typed text is matched as typed, spaces too; nothing matching: no rows, no pages, header ticked.
    m.category = GoodsCategoryInfoEntity();
    m.searchText = QStringLiteral("面包 1");
    runTask(m.load(1));
    EXPECT_EQ(skuIdsOf(m.rows.get()), QStringList({"g1-s"}));
    EXPECT_TRUE(m.pageAllTicked.get());
    m.searchText = QStringLiteral("面包  1");
    runTask(m.load(1));
    EXPECT_TRUE(m.rows.get().empty());
    EXPECT_EQ(m.pageCount.get(), 0);
    EXPECT_TRUE(m.pageAllTicked.get());
    m.setPageTicked(false);
    m.setPageTicked(true);
    EXPECT_EQ(m.ticked.get().size(), 3u);

    // The caller's records come back as they were; unticking drops every entry of that SKU.
    EXPECT_EQ(m.ticked.get()[0].printNumber, 7);
    EXPECT_EQ(m.ticked.get()[2].printNumber, 1);
    m.searchText = QStringLiteral("面包 1");
    runTask(m.load(1));
    m.setRowTicked(0, false);
    ASSERT_EQ(m.ticked.get().size(), 1u);
    EXPECT_TRUE(skuIdsOf(m.ticked.get()).front().startsWith("two-"));
}
