// The stock tab at the market shop's till, through its real screens against the stand-in: the
// stock query by a scanned code and its batches, stock in by boxes and pieces (the stand-in's
// pushed "stock" record reaching the local SKU), a stock out from the search's drop-down, the
// stocktaking of one batch, a batch without dates, and a tab switch with lines declined.
#include "components/cashier/search_goods_card.h"
#include "components/goods/category_column.h"
#include "components/shared/data_null.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/keypad/number_add_sub_group_widget.h"
#include "components/shared/number_pagination/number_button.h"
#include "components/shared/number_pagination/number_pagination.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/tap_row.h"
#include "components/shared/toggles/kv_checkbox.h"
#include "components/stock/goods_stock_distribution_dialog.h"
#include "components/stock/goods_stock_out_in_dialog.h"
#include "components/stock/stock_line_card.h"
#include "controller/stock/main_stock_controller.h"
#include "page/stock/main_stock_page.h"
#include "page/stock/main_stock_search.h"
#include "page/stock/stock_document_tab.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/sql_where.h"
#include "components/shared/dialog_header_bar.h"
#include "till_flow_env.h"
#include <QInputMethodEvent>
#include <QToolButton>
#include <QUrl>

namespace {
// Drives the stock tab through real taps, scans and key presses, then checks the same change in
// three places: the requests the backend logged, the backend's own stock figure and the till's
// local database. Each test begins with openStockTab, which signs in and fills the two controller
// pointers the other helpers read. From there a document goes the same way each time: choose a
// tab, pick goods, key a quantity in the dialog, submit. Lines, stock and backend data carry over
// from step to step within a test, so the order of the steps decides the expected numbers.
class StockFlowTest : public TillFlowEnv {
protected:
    // Gives the logged requests for one path as an array, read by size, by index or from the back
    // for the latest. The path travels as a query value, so its slashes and a closing "*" are
    // percent-encoded first.
    Json calls(const QString& path)
    {
        return backend->get(QStringLiteral("http-calls?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
    }
    // The backend's figure for a SKU, found by walking the goods of the shop and their SKU lists;
    // goods without a list count as having none. An unknown id gives -1, which no expected figure
    // here equals.
    double stockAt(const char* sku)
    {
        for (const Json& g : backend->get(QStringLiteral("data/s2001/goods")))
            for (const Json& s : g.value("skuList", Json::array()))
                if (s.value("id", std::string()) == sku)
                    return s["stockNumber"].get<double>();
        return -1;
    }
    // The till's own copy of the figure, read afresh from the local database at each call, so it
    // can be polled. It follows the backend only after the pushed record has come in, which is why
    // the tests wait for it instead of comparing at once. No row gives -1.
    double localStock(const char* sku)
    {
        GoodsSkuSqlService skus;
        auto t = skus.getAllList(SqlWhere().eq(QStringLiteral("id"), sku));
        const auto rows = runTask(t);
        return rows.empty() ? -1 : rows.front().stockNumber;
    }
    MainStockPage* stockPage() { return qobject_cast<MainStockPage*>(mainPage()->currentTabPage()); }
    // The body of the stock page as the wanted type, or null when the cashier shows another page
    // or the body is of another type. A null answer therefore also tells that the wrong tab is
    // open.
    template <class T> T* tabBody()
    {
        MainStockPage* p = stockPage();
        return p ? qobject_cast<T*>(p->body()) : nullptr;
    }
    StockDocumentTab* documentTab() { return tabBody<StockDocumentTab>(); }
    // A category of the tab's column tapped: its goods in the grid.
    void chooseCategory(const QString& name, const QString& goods)
    {
        StockDocumentTab* tab = documentTab();
        // The row is matched by a part of its text, and the last match wins, so the name passed in
        // should fit one category only.
        QPushButton* row = nullptr;
        for (QPushButton* b : tab->categories()->rows())
            if (b->text().contains(name))
                row = b;
        ASSERT_NE(row, nullptr) << name.toStdString();
        ASSERT_TRUE(tap(row));
        ASSERT_TRUE(waitFor([this, tab, goods] {
            const GoodsGridModel* m = tab->grid()->model();
            // While the list still refreshes or no category is set, the grid may hold the goods of
            // the category before. Only after both have settled are the names compared, and these
            // must match in full.
            if (stock->goodsPages.state.get().refreshing || stock->state.selectedCategory.get().id.isEmpty())
                return false;
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->goodsAt(i)->name == goods)
                    return true;
            return false;
        }));
    }
    void chooseTab(int tab)
    {
        ASSERT_TRUE(tap(stockPage()->tabButton(tab)));
        // The index alone is not enough: callers fetch the body straight afterwards, so it must
        // exist too. A switch held back by a question never gets here and ends as a failed wait.
        ASSERT_TRUE(waitFor([this, tab] { return stock->state.tabIndex.get() == tab && stockPage()->body(); }));
    }
    // The quantity dialog: each unit's box tapped and its figures keyed on the keypad, then "确认".
    void enterQuantity(std::vector<std::pair<QString, QString>> byUnit, const char* subtotal, const QString& shot = QString())
    {
        auto* d = waitDialog<GoodsStockOutInDialog>();
        ASSERT_NE(d, nullptr);
        for (const auto& [unit, figures] : byUnit) {
            // Boxes are found by the unit written behind them, not by position, as the units on
            // offer differ between goods. The box must be tapped before its figures, since the
            // keypad has one set of keys for all boxes. A figure such as "0.125" is five taps, the
            // point included.
            int box = -1;
            for (int i = 0; i < d->entry().count(); ++i)
                if (d->entry().suffix(i) == unit)
                    box = i;
            ASSERT_GE(box, 0) << unit.toStdString();
            ASSERT_TRUE(tap(d->box(box)));
            for (QChar ch : figures)
                ASSERT_TRUE(tap(d->keyboard()->keyButton(QString(ch))));
        }
        // The subtotal is read before "enter", while the dialog still exists. It is in the base
        // unit: 2 箱 and 3 袋 of a 12-bag box make 2 × 12 + 3 = 27 袋.
        EXPECT_EQ(d->subtotal()->text(), QString::fromUtf8(subtotal));
        if (!shot.isEmpty())
            picture(shot);
        ASSERT_TRUE(tap(d->keyboard()->keyButton(QStringLiteral("enter"))));
        ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
    }
    // Sends the open document and returns once the answer has been dealt with: the toast has come,
    // the lines are gone and the submitting flag is down. Checks on the backend or a change of tab
    // may follow directly, with no line left to raise the switch question.
    void submit(const char* expectToast)
    {
        StockDocumentTab* tab = documentTab();
        ASSERT_TRUE(tap(tab->submitButton()));
        EXPECT_TRUE(waitFor([this, expectToast] { return lastToasts().contains(QString::fromUtf8(expectToast)); })) << lastToasts().toStdString();
        EXPECT_TRUE(waitFor([this] { return stock->state.selectedGoodsList.get().empty() && !stock->state.submitting.get(); }));
    }
    // Finds a batch by a label with exactly its number, or gives null. The tests call it again
    // inside their waits instead of keeping the row, so a list filled or redrawn in the meantime
    // does no harm.
    TapRow* batchRow(GoodsStockDistributionDialog* d, const char* batch)
    {
        for (TapRow* r : d->rows())
            for (QLabel* l : r->findChildren<QLabel*>())
                if (l->text() == QString::fromUtf8(batch))
                    return r;
        return nullptr;
    }
    // The label texts of a row in the order the children are found. The tests read them by
    // position: 0 is the batch number, 2 the book figure and 3 a date, so a label added or moved
    // in the row shifts these indexes.
    QStringList rowTexts(QWidget* row)
    {
        QStringList out;
        for (QLabel* l : row->findChildren<QLabel*>())
            out << l->text();
        return out;
    }
    // Brings the till to a loaded stock query and must run first in each test, because the other
    // helpers use the controllers without a null check.
    void openStockTab()
    {
        MainController* c = signInAndOpen(1);
        ASSERT_NE(c, nullptr);
        cashier = c;
        stock = MainStockController::find();
        ASSERT_NE(stock, nullptr);
        // A category made after the till opened: the tab's column lists it once "库存" is chosen.
        GoodsCategorySqlService categories;
        // Written straight into the local database after sign-in, so the wait below can only
        // succeed if choosing the stock tab reads the categories again.
        auto add = categories.add(GoodsCategoryInfoEntity::fromJson(Json{{"id", "mc9"}, {"tree", "mc9"}, {"name", "新到货"}, {"sort", 99}}));
        ASSERT_TRUE(runTask(add));
        ASSERT_TRUE(tap(mainPage()->sideBar()->entry(QStringLiteral("stock"))));
        ASSERT_TRUE(waitFor([this] { return cashier->state.tabIndex.get() == cashier->state.stockTabIndex && stockPage(); }));
        ASSERT_TRUE(waitFor([this] {
            const auto& list = stock->state.categoryList.get();
            return std::any_of(list.begin(), list.end(), [](const GoodsCategoryInfoEntity& g) { return g.name == "新到货"; });
        }));
        ASSERT_NE(tabBody<MainStockSearch>(), nullptr);
        ASSERT_TRUE(waitFor([this] { return !stock->state.isLoading.get() && !stock->state.stockSkuList.get().empty(); }));
    }
    MainController* cashier = nullptr;
    MainStockController* stock = nullptr;
};

TEST_F(StockFlowTest, QueryScanBatchesAndTheThreeDocuments)
{
    openStockTab();
    MainStockSearch* query = tabBody<MainStockSearch>();
    picture("stock_query");

    // A scanned 13-digit code: the box shows it and, 500 ms later, the query asks by bar code alone.
    const QString path = QStringLiteral("/netty/product/product-sku/page/*");
    // Counted before the scan, so that requests made while the tab was opening are not taken for
    // the scan's own.
    const size_t before = calls(path).size();
    scan(QStringLiteral("2020013010009"));
    EXPECT_EQ(query->searchField()->text(), "2020013010009");
    // 300 ms lies inside the 500 ms delay, so no new request may have gone out yet; the wait after
    // it then covers the rest of the delay and the answer.
    QTest::qWait(300);
    EXPECT_EQ(calls(path).size(), before);
    ASSERT_TRUE(waitFor([&] { return calls(path).size() > before && !stock->state.isLoading.get(); }, 3000));
    const Json keys = calls(path).back()["query"];
    // Both sides are parsed into the plain json type, which sorts its keys, so their order does
    // not matter. The comparison is of the whole object: an extra key, such as a name or a
    // category, fails it just as a missing one does.
    EXPECT_EQ(nlohmann::json::parse(keys.dump()), nlohmann::json::parse(R"({"isStock":"1","isExtendUnit":"0","barcode":"2020013010009"})"));
    ASSERT_TRUE(waitFor([query] { return query->rows().size() == 1; }));
    EXPECT_TRUE(rowTexts(query->rows()[0]).contains("每日坚果"));
    ASSERT_TRUE(tap(query->rows()[0]->findChild<QPushButton*>(QStringLiteral("detail"))));
    auto* batches = waitDialog<GoodsStockDistributionDialog>();
    ASSERT_NE(batches, nullptr);
    ASSERT_TRUE(waitFor([batches] { return batches->rows().size() == 2; }));
    EXPECT_NE(batchRow(batches, "B20231001"), nullptr);
    EXPECT_NE(batchRow(batches, "B20231101"), nullptr);
    EXPECT_EQ(batches->confirmButton(), nullptr); // read-only
    picture("stock_batches");
    DialogHost::cancel(batches);
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));

    // Stock in: 红烧牛肉面 from the grid, 2 箱 and 3 袋.
    chooseTab(MainStockController::stockInTab);
    StockDocumentTab* in = documentTab();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->emptyView()->text(), "没有商品");
    const QList<QPushButton*> categoryRows = in->categories()->rows();
    EXPECT_TRUE(std::any_of(categoryRows.begin(), categoryRows.end(), [](QPushButton* b) { return b->text().contains("新到货"); }));
    ASSERT_TRUE(waitFor([in] { return in->grid()->model()->rowCount() > 0; }));
    picture("stock_in_empty");
    chooseCategory(QStringLiteral("食品"), QStringLiteral("红烧牛肉面"));
    tapTileIn(in->grid(), QStringLiteral("红烧牛肉面"));
    enterQuantity({{"箱", "2"}, {"袋", "3"}}, "变动小计：27 袋", "stock_quantity");
    ASSERT_EQ(in->lineCards().size(), 1);
    EXPECT_EQ(in->lineCards()[0]->findChild<NumberAddSubGroupWidget*>()->value(), 27.0);
    picture("stock_in_line");
    submit("入库成功，详情请查看后台");
    const Json posted = calls(QStringLiteral("/netty/product-stock-detail/batch-in/other"));
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(posted[0]["body"]["list"].size(), 1u);
    // The document carries the quantity in bags on the bag SKU, not as boxes and pieces. The
    // backend then stands at 267, which is 240 before and 27 added.
    EXPECT_EQ(posted[0]["body"]["list"][0]["number"], 27.0);
    EXPECT_EQ(posted[0]["body"]["list"][0]["skuId"], "ms201");
    EXPECT_EQ(stockAt("ms201"), 267.0);
    EXPECT_TRUE(waitFor([this] { return localStock("ms201") == 267.0; })) << localStock("ms201");

    // Stock out: 五香牛肉干 from the search's drop-down.
    chooseTab(MainStockController::stockOutTab);
    StockDocumentTab* out = documentTab();
    ASSERT_TRUE(tap(out->searchField()));
    // Simulated key clicks carry ASCII only, so the Chinese text is committed as an input method
    // would do it. The field was tapped first to have the focus.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("牛肉干"));
    QCoreApplication::sendEvent(out->searchField(), &commit);
    ASSERT_TRUE(waitFor([out] { return out->resultRows().size() == 1; }, 3000));
    picture("stock_out_search");
    ASSERT_TRUE(tap(out->resultRows()[0]));
    enterQuantity({{"袋", "5"}}, "变动小计：5 袋");
    EXPECT_TRUE(out->searchField()->text().isEmpty());
    EXPECT_FALSE(out->results()->isVisible());
    const double driedBefore = stockAt("ms141");
    // While the document is on its way the button waits: one document, booked once.
    backend->post(QStringLiteral("faults"), Json{{"path", "/netty/product-stock-detail/batch-out/*"}, {"delayMs", 1200}, {"times", 1}});
    // Tapped directly and not through submit(), because the button has to be watched while the
    // request is under way. The answer is held for 1200 ms, which leaves the 1000 ms wait below
    // time to see the button disabled.
    ASSERT_TRUE(tap(out->submitButton()));
    EXPECT_TRUE(waitFor([out] { return !out->submitButton()->isEnabled(); }, 1000));
    EXPECT_TRUE(waitFor([this] { return lastToasts().contains("出库成功，详情请查看后台"); })) << lastToasts().toStdString();
    EXPECT_TRUE(waitFor([out] { return out->submitButton()->isEnabled(); }));
    EXPECT_EQ(calls(QStringLiteral("/netty/product-stock-detail/batch-out/*")).size(), 1u);
    EXPECT_TRUE(stock->state.selectedGoodsList.get().empty());
    EXPECT_EQ(stockAt("ms141"), driedBefore - 5);

    // Stocktaking: batch B20231001 of 每日坚果 counted as 8.
    chooseTab(MainStockController::stocktakingTab);
    StockDocumentTab* counting = documentTab();
    EXPECT_EQ(counting->submitButton()->text(), "完成盘点");
    ASSERT_TRUE(waitFor([counting] { return counting->grid()->model()->rowCount() > 0; })); // as the last tab left it
    tapTileIn(counting->grid(), QStringLiteral("每日坚果"));
    auto* choose = waitDialog<GoodsStockDistributionDialog>();
    ASSERT_NE(choose, nullptr);
    ASSERT_TRUE(waitFor([choose] { return choose->rows().size() == 2; }));
    ASSERT_TRUE(tap(choose->confirmButton())); // nothing chosen: stays open
    EXPECT_EQ(DialogHost::openDialogs().size(), 1);
    ASSERT_TRUE(tap(batchRow(choose, "B20231001")));
    // The confirm button acts on the chosen batch, so the choice must have reached the row before
    // it is tapped; confirming without one just leaves the dialog open, as seen above.
    ASSERT_TRUE(waitFor([&] { return batchRow(choose, "B20231001") && batchRow(choose, "B20231001")->property("chosen").toBool(); }));
    picture("stock_batch_choice");
    ASSERT_TRUE(tap(choose->confirmButton()));
    enterQuantity({{"盒", "8"}}, "变动小计：8 盒");
    picture("stocktaking_line");
    submit("盘点成功，详情请查看后台");
    const Json counted = calls(QStringLiteral("/netty/product-inventory/batch"));
    ASSERT_EQ(counted.size(), 1u);
    const Json line = counted[0]["body"]["list"][0];
    // A count names its batch and sends both the book figure and the counted one. Only that batch
    // changes: 10 becomes 8, the other batch keeps its 14, and the goods stand at 8 + 14 = 22.
    EXPECT_EQ(line["purchaseMapId"], 7001);
    EXPECT_EQ(line["originNumber"], 10.0);
    EXPECT_EQ(line["inventoryNumber"], 8.0);
    EXPECT_EQ(stockAt("ms131"), 22.0);
    EXPECT_TRUE(waitFor([this] { return localStock("ms131") == 22.0; }));
}

// 冷鲜鸡腿 is kept in batches. Its stock-in asks for no batch (the stand-in makes the 20 a batch
// of their own), so the count then chooses between two batches, and its line shows the batch
// counted and its book figure: B20231113 counted as 29 leaves the goods at 49, not 69.
TEST_F(StockFlowTest, GoodsKeptInBatchesAreCountedByTheBatchTheyAreIn)
{
    // The stock-in has to come before the count, since it creates the second batch the count must
    // choose from.
    openStockTab();
    // The tab chosen, then 冷鲜鸡腿 from the grid of 生鲜.
    auto pick = [this](int tab) {
        chooseTab(tab);
        chooseCategory(QStringLiteral("生鲜"), QStringLiteral("冷鲜鸡腿"));
        tapTileIn(documentTab()->grid(), QStringLiteral("冷鲜鸡腿"));
    };
    pick(MainStockController::stockInTab);
    // The quantity comes at once, asked in the goods' unit.
    auto* quantity = waitDialog<GoodsStockOutInDialog>();
    ASSERT_NE(quantity, nullptr);
    EXPECT_EQ(quantity->findChild<DialogHeaderBar*>()->title(), "商品变动数量");
    EXPECT_EQ(quantity->findChild<QLabel*>(QStringLiteral("boxLabel"))->text(), "请输入变动数量(袋)");
    EXPECT_EQ(quantity->box(0)->findChild<QLabel*>(QStringLiteral("suffix"))->text(), "袋");
    enterQuantity({{"袋", "20"}}, "变动小计：20 袋", "stock_in_batch_goods");
    submit("入库成功，详情请查看后台");
    // 30 in the first batch and 20 just booked in. Counting the first as 29 later takes off 1,
    // which gives the 49 at the end.
    EXPECT_EQ(stockAt("ms101"), 50.0);

    pick(MainStockController::stocktakingTab);
    StockDocumentTab* counting = documentTab();
    auto* choose = waitDialog<GoodsStockDistributionDialog>();
    ASSERT_NE(choose, nullptr);
    ASSERT_TRUE(waitFor([choose] { return choose->rows().size() == 2; })) << "the stock-in is a batch of its own";
    TapRow* older = batchRow(choose, "B20231113");
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(rowTexts(older)[2], "30");
    picture("stocktaking_two_batches");
    ASSERT_TRUE(tap(older));
    ASSERT_TRUE(waitFor([&] { return batchRow(choose, "B20231113") && batchRow(choose, "B20231113")->property("chosen").toBool(); }));
    ASSERT_TRUE(tap(choose->confirmButton()));
    enterQuantity({{"袋", "29"}}, "变动小计：29 袋");
    ASSERT_EQ(counting->lineCards().size(), 1);
    EXPECT_EQ(counting->lineCards()[0]->findChild<QLabel*>(QStringLiteral("book"))->text(), "批次 B20231113 · 账面 30袋");
    picture("stocktaking_batch_line");
    submit("盘点成功，详情请查看后台");
    EXPECT_EQ(stockAt("ms101"), 49.0);
    EXPECT_TRUE(waitFor([this] { return localStock("ms101") == 49.0; })) << localStock("ms101");
}

TEST_F(StockFlowTest, UndatedBatchesAndADeclinedTabSwitch)
{
    openStockTab();
    // The dates are cleared before the batch dialog is opened, so the dialog loads them as null.
    // They must show as two empty cells, with the cells around them keeping their places.
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s2001/batches"), Json{{"id", 7002}, {"fields", {{"manufactureDate", nullptr}, {"expireDate", nullptr}}}});
    MainStockSearch* query = tabBody<MainStockSearch>();
    ASSERT_TRUE(tap(query->searchField()));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("每日坚果"));
    QCoreApplication::sendEvent(query->searchField(), &commit);
    ASSERT_TRUE(waitFor([&] { return query->rows().size() == 1 && rowTexts(query->rows()[0]).contains("每日坚果"); }, 3000));
    ASSERT_TRUE(tap(query->rows()[0]->findChild<QPushButton*>(QStringLiteral("detail"))));
    auto* batches = waitDialog<GoodsStockDistributionDialog>();
    ASSERT_TRUE(waitFor([&] { return batchRow(batches, "B20231101") != nullptr; }));
    const QStringList undated = rowTexts(batchRow(batches, "B20231101"));
    EXPECT_EQ(undated, (QStringList{"B20231101", "14", "14", "", "", "160"}));
    EXPECT_FALSE(rowTexts(batchRow(batches, "B20231001"))[3].isEmpty());
    picture("stock_batches_undated");
    ASSERT_TRUE(tap(batches->findChild<DialogHeaderBar*>()->closeButton()));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));

    // "打印单据" shows its tick, and a tap leaves it ticked.
    chooseTab(MainStockController::stockInTab);
    StockDocumentTab* in = documentTab();
    KvCheckbox* printBox = in->printBox();
    ASSERT_TRUE(tap(printBox));
    EXPECT_TRUE(printBox->value());
    const QImage box = printBox->grab().toImage();
    // Lightness runs from 0 to 255, so the count takes in nearly white pixels as well. The value
    // alone would not tell whether the tick is drawn.
    int white = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            white += box.pixelColor(x, y).lightness() > 240 ? 1 : 0;
    EXPECT_GT(white, 0) << "no tick on the green";

    // A scan on the stock-in tab picks the goods of its bar code; its stepper shows the three
    // decimals booked, steps by 1 exactly, and minus leaves a quantity below 1 as it is.
    scan(QStringLiteral("2020019010003"));
    enterQuantity({{"袋", "0.125"}}, "变动小计：0.125 袋");
    ASSERT_EQ(in->lineCards().size(), 1);
    // An empty document gives -1, so a line lost by a step shows up as a wrong number instead of
    // an access past the end.
    auto booked = [this] { return stock->state.selectedGoodsList.get().empty() ? -1.0 : stock->state.selectedGoodsList.get()[0].stockNumber.toDouble(); };
    // Looked up at each use, because a change of quantity may redraw the cards and leave an older
    // pointer dangling.
    auto stepper = [in] { return in->lineCards().isEmpty() ? nullptr : in->lineCards()[0]->findChild<NumberAddSubGroupWidget*>(); };
    auto shown = [stepper] { return stepper() ? stepper()->valueArea()->property("text").toString() : QString(); };
    EXPECT_EQ(shown(), "0.125");
    // Plus at the left end, minus at the right, as the shared stepper is drawn everywhere.
    EXPECT_LT(stepper()->plusButton()->geometry().right(), stepper()->minusButton()->geometry().left());
    ASSERT_TRUE(tap(stepper()->plusButton()));
    // The doubles can be compared exactly: 0.125 is one eighth, which binary holds without
    // rounding, and so is 1.125.
    ASSERT_TRUE(waitFor([&] { return booked() == 1.125 && shown() == "1.125"; })) << booked();
    ASSERT_TRUE(tap(stepper()->minusButton()));
    ASSERT_TRUE(waitFor([&] { return booked() == 0.125 && shown() == "0.125"; })) << booked();
    ASSERT_TRUE(tap(stepper()->minusButton()));
    // Nothing is expected to change here, so there is no condition to wait for; the pause gives a
    // wrong step time to show.
    QTest::qWait(100);
    EXPECT_EQ(booked(), 0.125);
    EXPECT_EQ(in->lineCards().size(), 1);

    // Tapped directly, as chooseTab would wait for a switch that the question holds back. After
    // the refusal the index, the tab object and its line must all be the ones from before.
    ASSERT_TRUE(tap(stockPage()->tabButton(MainStockController::stockOutTab)));
    auto* ask = waitDialog<PublicConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    picture("stock_switch_question");
    ASSERT_TRUE(tap(ask->cancelButton()));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
    EXPECT_EQ(stock->state.tabIndex.get(), int(MainStockController::stockInTab));
    EXPECT_EQ(documentTab(), in);
    EXPECT_EQ(in->lineCards().size(), 1);

    // A box's bar code offers the box alone; its line books the 24 bags on the bag SKU.
    scan(QStringLiteral("2020020020008"));
    auto* boxes = waitDialog<GoodsStockOutInDialog>();
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->entry().count(), 1);
    enterQuantity({{"箱", "2"}}, "变动小计：24 袋");
    ASSERT_TRUE(waitFor([in] { return in->lineCards().size() == 2; }));
    // A copy of the second line; the 0.125 bags scanned earlier are still the first. Two boxes of
    // 12 are booked as 24 on the bag SKU, and the card shows the bag's bar code, not the one
    // scanned.
    const GoodsInfoEntity boxLine = stock->state.selectedGoodsList.get()[1];
    EXPECT_EQ(boxLine.id, "ms201");
    EXPECT_EQ(boxLine.stockNumber.toDouble(), 24.0);
    QWidget* card = in->lineCards()[1];
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("barCode"))->text(), "2020020010009");
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("unit"))->text(), "袋");
    EXPECT_EQ(card->findChild<NumberAddSubGroupWidget*>()->valueArea()->property("text").toString(), "24");
    picture("stock_in_box_scanned");

    // "移除" empties the document; the switch then asks nothing.
    ASSERT_TRUE(tap(in->lineCards()[1]->findChild<QPushButton*>(QStringLiteral("remove"))));
    ASSERT_TRUE(waitFor([in] { return in->lineCards().size() == 1; }));
    ASSERT_TRUE(tap(in->lineCards()[0]->findChild<QPushButton*>(QStringLiteral("remove"))));
    ASSERT_TRUE(waitFor([in] { return in->lineCards().isEmpty() && in->emptyView()->isVisible(); }));
    // Here chooseTab serves as the check: it gets through only if the emptied document lets the
    // switch happen without a question.
    chooseTab(MainStockController::stockOutTab);
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
    picture("stock_out_empty");

    // Fifteen batches: ten a page, the last five on page 2.
    Json many = Json::array();
    for (int i = 0; i < 15; ++i)
        many.push_back({{"id", 7100 + i}, {"skuId", "ms131"}, {"thisBatch", "P" + std::to_string(100 + i)}, {"actualNumber", 1}, {"stockNumber", 1}});
    // Replaces the whole batch list of the shop, so the dialog counts just these fifteen, P100 to
    // P114.
    backend->control(QStringLiteral("PUT"), QStringLiteral("data/s2001/batches"), many);
    chooseTab(MainStockController::queryTab);
    query = tabBody<MainStockSearch>();
    // The body is fetched again after the tab switches. Its single row is the goods searched for
    // earlier in this test, whose SKU the new batches belong to.
    ASSERT_TRUE(waitFor([&] { return query->rows().size() == 1; }));
    ASSERT_TRUE(tap(query->rows()[0]->findChild<QPushButton*>(QStringLiteral("detail"))));
    batches = waitDialog<GoodsStockDistributionDialog>();
    ASSERT_NE(batches, nullptr);
    ASSERT_TRUE(waitFor([&] { return batches->rows().size() == 10 && batches->pager()->totalPages() == 2; }));
    NumberButton* second = nullptr;
    // The pager's buttons are not all taken to be page numbers: the cast skips other widgets, and
    // the page is compared by value, not by position.
    for (QWidget* w : batches->pager()->numberButtons())
        if (auto* b = qobject_cast<NumberButton*>(w); b && b->page() == 2)
            second = b;
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(tap(second));
    ASSERT_TRUE(waitFor([&] { return batches->rows().size() == 5; }));
    EXPECT_NE(batchRow(batches, "P110"), nullptr);
    EXPECT_NE(batchRow(batches, "P114"), nullptr);
    // Page 2 holds P110 to P114. The first batch must be gone, which shows that the page replaces
    // the rows and does not add to them.
    EXPECT_EQ(batchRow(batches, "P100"), nullptr);
}

} // namespace
