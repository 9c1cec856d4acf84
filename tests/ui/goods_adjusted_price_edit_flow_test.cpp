// A price adjusted to three decimals on the price-adjust page opens in the goods edit form and is
// saved with it as it stands: the market's till against the stand-in, pictured at 1920 x 1080 and
// 1366 x 768.
#include "components/goods/goods_adjust_price_dialog.h"
#include "components/goods/goods_form_widget.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/keypad/num_keyboard.h"
#include "page/goods/goods_adjust_price_page.h"
#include "page/goods/goods_form_page.h"
#include "page/goods/goods_list_page.h"
#include "sql/sql_database.h"
#include "ui/till_flow_env.h"
#include <QInputMethodEvent>

namespace {
// Takes one goods per window size through the price-adjust keypad, the goods edit form and its
// save, then compares the form's field, the joined local rows and the uploaded content with the
// same three-decimal price. The helpers hand over through the navigator: adjustPrice ends by going
// back, backToMain must then reach the main page, and editFormOf starts from its drawer. The
// backend keeps earlier uploads, so a run counts from a baseline taken before its first change.
class GoodsAdjustedPriceEditFlowTest : public TillFlowEnv {
protected:
    // Gathers the rows in one JSON array, so a whole result compares with one literal; no match
    // gives an empty array, not null.
    static Json rowsOf(const QString& sql, const std::vector<Json>& args = {})
    {
        Json out = Json::array();
        for (const Json& r : SqlDatabase::current().connection().query(sql, args))
            out.push_back(r);
        return out;
    }
    // Inserts at the cursor or over a selection and clears nothing itself, so a field that holds
    // text must be emptied first.
    static void commitText(QWidget* field, const QString& text)
    {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
    }
    // The depth test ends the loop at the last page when "/main" is not on the stack; the wait
    // then fails and gives false.
    bool backToMain()
    {
        while (nav->currentRoute() != QLatin1String("/main") && nav->depth() > 1)
            nav->back();
        return waitFor([this] { return nav->currentRoute() == "/main"; });
    }
    // The goods' price set on the price-adjust page's keypad.
    void adjustPrice(const QString& goods, const QString& price)
    {
        nav->push(QStringLiteral("/goods/adjust-price"));
        auto* page = qobject_cast<GoodsAdjustPricePage*>(nav->currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitFor([page] { return page->grid()->model()->rowCount() > 0; }));
        tapTileIn(page->grid(), goods);
        auto* dialog = waitDialog<GoodsAdjustPriceDialog>();
        ASSERT_NE(dialog, nullptr);
        // The added "|" stands for the enter key: "12.345" becomes the taps 1 2 . 3 4 5 enter.
        for (QChar key : price + QStringLiteral("|"))
            ASSERT_TRUE(tap(dialog->keyboard()->keyButton(key == QLatin1Char('|') ? QStringLiteral("enter") : QString(key)))) << int(key.unicode());
        ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
        ASSERT_TRUE(tap(page->header()->backButton()));
    }
    // The goods management page, searched for the goods: its edit form.
    GoodsFormPage* editFormOf(const QString& goods)
    {
        auto* list = openFromDrawer<GoodsListPage>("goodsList", "/goods/list");
        if (!list || !waitFor([list] { return !list->goodsRows().isEmpty(); }))
            return nullptr;
        EXPECT_TRUE(tap(list->searchField()));
        commitText(list->searchField(), goods);
        QWidget* row = nullptr;
        const bool found = waitFor([&] {
            const auto rows = list->goodsRows();
            // A row counts once the list is down to one and its tooltip is the full name; before
            // the search takes effect, the first row could be another goods.
            row = rows.size() == 1 && rows.front()->findChild<QLabel*>("name")->toolTip() == goods ? rows.front() : nullptr;
            return row != nullptr;
        });
        if (!found || !tap(list->rowButton(row, "edit")) || !waitFor([this] { return nav->currentRoute() == "/goods/edit"; }))
            return nullptr;
        auto* edit = qobject_cast<GoodsFormPage*>(nav->currentPage());
        // The route changes before the form exists, so the page is handed out once its form is
        // there.
        return edit && waitFor([edit] { return edit->form() != nullptr; }) ? edit : nullptr;
    }
};
} // namespace

// 12.345 adjusted on the keypad stays 12.345 through the edit form: the form shows it, a new name
// saves with it, and the row and the "product"/"patch" upload keep it.
TEST_F(GoodsAdjustedPriceEditFlowTest, AThreeDecimalPriceIsSavedByTheEditForm)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    // With two configured decimals, 12.345 has one digit too many; with three, the test would
    // prove nothing about rounding.
    ASSERT_EQ(CashConfigHolder::current().decimalsDigits, 2);
    const struct {
        QSize size;
        QString goods;
        QString renamed;
    } runs[] = {{QSize(1920, 1080), QStringLiteral("红富士苹果"), QStringLiteral("红富士苹果(精选)")},
                {QSize(1366, 768), QStringLiteral("苏打饼干"), QStringLiteral("苏打饼干(大包)")}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.size.width());
        if (run.size != app->window()->size())
            ASSERT_NE(rebuildAt(run.size), nullptr);
        // The patches already uploaded: this run's adjustment makes it one more, its edit two
        // more.
        const size_t patchesBefore = backend->get(QStringLiteral("uploads?type=product&route=patch")).size();
        adjustPrice(run.goods, QStringLiteral("12.345"));
        // The adjustment's upload must arrive before the edit, or the last patch read below might
        // not be the edit's.
        ASSERT_TRUE(waitFor([this, patchesBefore] { return backend->get(QStringLiteral("uploads?type=product&route=patch")).size() == patchesBefore + 1; }));
        ASSERT_TRUE(backToMain());

        GoodsFormPage* edit = editFormOf(run.goods);
        ASSERT_NE(edit, nullptr) << lastToasts().toStdString();
        EXPECT_EQ(edit->form()->field("salePrice")->text().toStdString(), "12.345");
        QLineEdit* name = edit->form()->field("name");
        ASSERT_TRUE(tap(name));
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        commitText(name, run.renamed);
        picture(QStringLiteral("goods_edit_three_decimals"));
        // Emptied so that the success toast found after saving cannot be one left from the price
        // adjustment.
        toastSink->toasts.clear();
        ASSERT_TRUE(tap(edit->saveButton()));
        ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods/list"; })) << lastToasts().toStdString();
        EXPECT_TRUE(lastToasts().contains(QStringLiteral("更新成功"))) << lastToasts().toStdString();
        picture(QStringLiteral("goods_edit_three_decimals_saved"));

        EXPECT_EQ(rowsOf(QStringLiteral("SELECT g.lowPrice, s.salePrice FROM goods g JOIN goodsSku s ON s.productId = g.id WHERE g.name = ?"),
                         {toStd(run.renamed)}),
                  Json::array({{{"lowPrice", 12.345}, {"salePrice", 12.345}}}));
        ASSERT_TRUE(waitFor([&] { return backend->get(QStringLiteral("uploads?type=product&route=patch")).size() == patchesBefore + 2; }));
        const Json saved = backend->get(QStringLiteral("uploads?type=product&route=patch")).back()["content"];
        EXPECT_EQ(saved["name"], toStd(run.renamed));
        // dump() compares the number as written: 12.35 or a quoted "12.345" would both fail.
        EXPECT_EQ(saved["skuList"][0]["salePrice"].dump(), "12.345");
        EXPECT_EQ(saved["lowPrice"].dump(), "12.345");
        ASSERT_TRUE(backToMain());
    }
}
