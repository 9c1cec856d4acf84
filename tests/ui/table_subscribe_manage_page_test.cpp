// The reservation page built after its controller has already read the dining areas and tables
// (the page came up late, or the reads were quick): the area tabs are there at once and filter
// the table grid.
#include "components/shared/category_tab_bar.h"
#include "controller/tables/table_subscribe_manage_controller.h"
#include "model/area_info_entity.h"
#include "page/tables/table_subscribe_manage_page.h"
#include "sql/service/area_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "ui/main_screen_test_env.h"
#include <QPushButton>

namespace {
class TableSubscribeManagePageTest : public MainScreenTestEnv {
protected:
    static void storeArea(const char* id, const char* name, int sort)
    {
        AreaSqlService sql;
        EXPECT_GT(runTask(sql.add(AreaInfoEntity::fromJson(Json{{"id", id}, {"name", name}, {"shopId", "s1001"}, {"sort", sort}}))), 0);
    }
    static void storeTable(const char* id, const char* name, const char* areaId, int sort)
    {
        TableSqlService sql;
        EXPECT_GT(runTask(sql.add(TableInfoEntity::fromJson(Json{{"id", id}, {"name", name}, {"areaId", areaId}, {"shopId", "s1001"},
                                                                    {"status", "closed"}, {"sort", sort}, {"maxCapacity", 4}}))),
                  0);
    }
    // The table tiles the page shows, in their order.
    static QStringList shownTables(TableSubscribeManagePage* page)
    {
        QStringList ids;
        for (const char* id : {"rt01", "rt02", "rt03"})
            if (QWidget* w = page->tableTile(QString::fromLatin1(id)); w && !w->isHidden())
                ids << QString::fromLatin1(id);
        return ids;
    }
};
} // namespace

TEST_F(TableSubscribeManagePageTest, AreasReadBeforeThePageIsBuiltShowAsTabs)
{
    signedIn(QStringLiteral("restaurant"));
    ASSERT_NE(openMain(), nullptr);
    storeArea("ra1", "大厅", 1);
    storeArea("ra2", "包间", 2);
    storeTable("rt01", "A01", "ra1", 1);
    storeTable("rt02", "A02", "ra1", 2);
    storeTable("rt03", "V01", "ra2", 3);

    auto* m = Registry::instance().put(std::make_shared<TableSubscribeManageController>());
    ASSERT_TRUE(waitFor([m] { return m->state.areaList.get().size() == 2 && m->state.tableList.get().size() == 3; }));

    auto* page = new TableSubscribeManagePage(&window);
    page->setGeometry(window.rect());
    page->show();
    EXPECT_EQ(page->areaTabs()->labels(), (QStringList{"全部", "大厅", "包间"}));
    ASSERT_TRUE(waitFor([page] { return shownTables(page).size() == 3; }));
    picture(QStringLiteral("reservation_page_areas"));

    // "包间": only its table; "全部" again: every table.
    ASSERT_NE(page->areaTabs()->tab(2), nullptr);
    ASSERT_TRUE(tap(page->areaTabs()->tab(2)));
    EXPECT_EQ(page->areaTabs()->current(), 2);
    ASSERT_TRUE(waitFor([page] { return shownTables(page) == QStringList{"rt03"}; })) << shownTables(page).join(',').toStdString();
    picture(QStringLiteral("reservation_page_area_chosen"));
    ASSERT_TRUE(tap(page->areaTabs()->tab(0)));
    ASSERT_TRUE(waitFor([page] { return shownTables(page).size() == 3; })) << shownTables(page).join(',').toStdString();

    // Read again (a reservation pushed meanwhile): the chosen tab stays.
    ASSERT_TRUE(tap(page->areaTabs()->tab(1)));
    runTask(m->getAreaAllList());
    EXPECT_EQ(page->areaTabs()->labels(), (QStringList{"全部", "大厅", "包间"}));
    EXPECT_EQ(page->areaTabs()->current(), 1);
    delete page;
}
