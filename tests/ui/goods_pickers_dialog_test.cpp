// The category and goods pickers over a window, tapped as a clerk taps them, against the
// cashier controller's categories and a real catalogue.
#include "components/goods/category_column.h"
#include "components/goods/goods_select_dialog.h"
#include "components/goods/select_category_dialog.h"
#include "components/shared/dialog_host.h"
#include "components/shared/toggles/kv_checkbox.h"
#include "components/shared/number_pagination/number_pagination.h"
#include "controller/cashier_test_env.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "ui/screenshot.h"
#include "ui/tap.h"
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Drives the two pickers through real taps and reads the choice from the task each one returns.
// SetUp fills the local database with a two-level category tree and thirteen goods, starts the
// controller and activates the window. Each test then starts a picker, fetches the open dialog
// with top(), taps in it, and runs the task only after confirm or cancel has been tapped. The data
// has to be stored before start(), and the window has to be active before the search field can
// take input.
class GoodsPickersDialogTest : public CashierTestEnv {
protected:
    void SetUp() override
    {
        CashierTestEnv::SetUp();
        GoodsCategorySqlService sql;
        // The tree value is the path from the root: "toast" under "bake" gets "bake.toast", while
        // "bake" itself, with an empty pid, gets just "bake". A failed assertion leaves only the
        // lambda, not SetUp.
        auto put = [&](const char* id, const char* pid, const char* name, qint64 sort) {
            GoodsCategoryInfoEntity c;
            c.id = id;
            c.pid = pid;
            c.tree = *pid ? QStringLiteral("%1.%2").arg(pid, id) : QString(id);
            c.name = QString::fromUtf8(name);
            c.shopId = QStringLiteral("s1001");
            c.sort = sort;
            ASSERT_TRUE(runTask(sql.add(c)));
        };
        put("bake", "", "烘焙", 1);
        put("toast", "bake", "吐司", 1);
        put("cake", "bake", "蛋糕", 2);
        put("drink", "", "饮品", 2);
        // Twelve goods here and one below make thirteen, so a page of ten rows leaves a second
        // page. The clock moves before each insert to give every goods its own createdAt.
        for (int i = 1; i <= 12; ++i) {
            clock().advance(1000);
            storeGoods({{"id", QStringLiteral("d%1").arg(i).toStdString()}, {"name", QStringLiteral("矿泉水%1").arg(i).toStdString()},
                        {"categoryId", "drink"}, {"createdAt", clock().nowMs()}});
        }
        clock().advance(1000);
        // The categoryId is the child's full path, which lets a filter on the parent "bake" find
        // it. The single SKU supplies the unit and both prices checked in the row.
        storeGoods({{"id", "t1"}, {"name", "全麦吐司"}, {"categoryId", "bake.toast"}, {"createdAt", clock().nowMs()},
                    {"skuList", {{{"id", "t1-s"}, {"salePrice", 12.5}, {"memberPrice", 11.0}, {"skuUnitName", "袋"}}}}});
        controller = &start();
        window.resize(1920, 1080);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Needs an open dialog whose content really is a T: neither an empty list nor the type is
    // checked.
    template <class T> T* top() { return static_cast<T*>(DialogHost::openDialogs().last()->content()); }
    MainController* controller = nullptr;
    QWidget window;
};

// Keeps the order of the list, so comparing the result checks the order as well as the ids.
QStringList idsOf(const std::vector<GoodsCategoryInfoEntity>& list)
{
    QStringList out;
    for (const auto& c : list)
        out << c.id;
    return out;
}
} // namespace

TEST_F(GoodsPickersDialogTest, TheCategoryPickerReturnsTheTappedChoice)
{
    GoodsCategoryInfoEntity stored;
    stored.id = "cake"; // the printer's own copy of a category
    // The dialog is already open when this call returns; the task is kept and run after the taps
    // to collect the answer.
    auto picked = selectCategoryDialog(&window, {stored});
    auto* d = top<SelectCategoryDialog>();
    const QList<QPushButton*> bake = d->buttonsOf("bake");
    ASSERT_EQ(bake.size(), 3);
    EXPECT_EQ(bake[0]->text(), "全部");
    EXPECT_EQ(d->buttonsOf("drink").size(), 1); // no children: only 全部
    ASSERT_TRUE(tap(d->buttonsOf("bake")[1])); // 吐司
    saveScreenshot(&window, "select_category_dialog");
    ASSERT_TRUE(tap(d->buttonsOf("drink")[0]));
    ASSERT_TRUE(tap(d->buttonsOf("bake")[2])); // the given 蛋糕 taps off
    ASSERT_TRUE(tap(d->confirmButton()));
    const auto r = runTask(picked);
    ASSERT_TRUE(r);
    // "cake" was given and tapped off, "toast" was added, and 全部 under "drink" yields the parent's
    // own id.
    EXPECT_EQ(idsOf(*r), QStringList({"toast", "drink"}));

    auto cancelled = selectCategoryDialog(&window, {stored});
    ASSERT_TRUE(tap(top<SelectCategoryDialog>()->buttonsOf("bake")[0]));
    ASSERT_TRUE(tap(top<SelectCategoryDialog>()->cancelButton()));
    // Cancel gives no value at all, which a caller can tell apart from a confirmed empty choice.
    EXPECT_EQ(runTask(cancelled), std::nullopt);
}

TEST_F(GoodsPickersDialogTest, TheGoodsPickerTicksAcrossPagesAndReturnsTheChoice)
{
    // A downloaded goods may come without a code at all: it is listed all the same.
    SqlDatabase::current().connection().execute(QStringLiteral("UPDATE goods SET spuCode = NULL WHERE id = 't1'"));
    auto picked = goodsSelectDialog(&window, {});
    auto* d = top<GoodsSelectDialog>();
    clock().settle();
    EXPECT_EQ(d->rowWidgets().size(), 10);
    EXPECT_EQ(d->pager()->totalPages(), 2);
    EXPECT_EQ(d->footerCount()->text(), "已选商品（0）件");
    // These two rows must not include 全麦吐司, or ticking it later would not raise the count from 2
    // to 3.
    ASSERT_TRUE(tap(d->rowBoxes()[1]));
    ASSERT_TRUE(tap(d->rowBoxes()[2]));
    EXPECT_EQ(d->footerCount()->text(), "已选商品（2）件");
    // The category 烘焙 finds the goods of its child 吐司; the ticks stay.
    ASSERT_TRUE(tap(d->categories()->rows()[0]));
    clock().settle();
    ASSERT_EQ(d->rowWidgets().size(), 1);
    const QStringList cells = [&] {
        QStringList out;
        for (QLabel* l : d->rowWidgets()[0]->findChildren<QLabel*>())
            out << l->toolTip();
        return out;
    }();
    // The unit and prices come from the SKU, with 12.5 and 11.0 written to two decimals; columns
    // without a value show a dash.
    EXPECT_EQ(cells, QStringList({"全麦吐司", "-", "-", "烘焙/吐司", "袋", "12.50", "11.00"}));
    // The page box ticks the rows now listed, here a single one, and adds them to the two ticks
    // made under the other filter.
    ASSERT_TRUE(tap(d->pageBox()));
    EXPECT_TRUE(d->rowBoxes()[0]->value());
    EXPECT_EQ(d->footerCount()->text(), "已选商品（3）件");
    saveScreenshot(&window, "goods_select_dialog");
    ASSERT_TRUE(tap(d->categories()->allButton()));
    ASSERT_TRUE(tap(d->searchField()));
    QInputMethodEvent commit; // Chinese comes from the input method as one committed text
    commit.setCommitString(QStringLiteral("矿泉水1"));
    QCoreApplication::sendEvent(d->searchField(), &commit);
    clock().settle();
    EXPECT_EQ(d->rowWidgets().size(), 4); // 1, 10, 11, 12
    ASSERT_TRUE(tap(d->confirmButton()));
    const auto r = runTask(picked);
    ASSERT_TRUE(r);
    // The search is still narrowing the list at confirm, yet all three ticked goods come back, the
    // last one ticked at the end.
    ASSERT_EQ(r->size(), 3u);
    EXPECT_EQ(r->back().name, "全麦吐司");
    EXPECT_EQ(r->back().skuList.size(), 1u);
}
