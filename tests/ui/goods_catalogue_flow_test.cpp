// The goods catalogue at the market shop's till, through its real pages against the stand-in:
// a weighed goods with a new unit in a child category, its price changed on the edit page and
// on the price-adjust page, a sell-out limit set and cancelled, the goods deleted; and a scanned
// code the catalogue lacks opening the quick new-goods dialog filled from the goods library.
#include "components/goods/add_goods_dialog.h"
#include "components/goods/add_goods_unit_dialog.h"
#include "components/goods/check_goods_dialog.h"
#include "components/goods/goods_adjust_price_dialog.h"
#include "components/goods/goods_category_dialog.h"
#include "components/goods/goods_form_widget.h"
#include "components/cashier/goods_grid_delegate.h"
#include "components/shared/toggles/animated_toggle.h"
#include "components/shared/toggles/check_select_box.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/public_confirm_dialog.h"
#include "page/cashier/main_drawer.h"
#include "page/cashier/main_side_bar.h"
#include "page/goods/check_goods_page.h"
#include "page/goods/goods_adjust_price_page.h"
#include "page/goods/goods_form_page.h"
#include "page/goods/goods_list_page.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/refresh_list_view.h"
#include "components/goods/category_column.h"
#include "controller/goods/goods_list_controller.h"
#include "sql/sql_database.h"
#include "till_flow_env.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTextDocument>
#include <QToolButton>

namespace {
// Plays a clerk's work on the catalogue through real taps, keys and scans, and checks the results
// in up to four places: the page, the selling screen's tile, the local database and the backend's
// uploads. Local writes, uploads and page changes finish at their own pace, so most steps wait for
// a visible result before the next one. Upload counts are totals within a test, so their order
// matters: a second patch is expected as 2. The drawer belongs to the main page, so tests go back
// there before opening another page from it.
class GoodsCatalogueFlowTest : public TillFlowEnv {
protected:
    // Opens a chooser's list and taps the entry with that text.
    void choose(QComboBox* box, const QString& text) { chooseIn(box, text, Qt::MatchEndsWith); }
    // Selecting the old text and deleting it makes this a replacement. A failed ASSERT leaves this
    // helper alone, not the calling test, which then goes on with the field as it is.
    void typeInto(QLineEdit* f, const QString& text)
    {
        ASSERT_TRUE(tap(f));
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        // Chinese comes from the input method as one committed text; digits are typed key by key.
        if (std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 128; })) {
            QTest::keyClicks(f, text);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(f, &commit);
        }
    }
    // What the selling screen's tile of that goods shows (its grid's own look rules).
    std::optional<GoodsTileLook> sellingTile(const QString& name)
    {
        // Builds the look from the controller's current state instead of reading pixels. No value
        // means that there is no main controller or no goods of that name in its list; the tests
        // use this to see a goods appear and vanish.
        MainController* c = MainController::find();
        if (!c)
            return std::nullopt;
        for (const GoodsInfoEntity& g : c->state.goodsList.get())
            if (g.name == name) {
                GoodsInfoEntity shown = g;
                GoodsTileLook::Inputs in;
                in.currency = CashConfigHolder::current().currency;
                const auto& map = c->state.checkGoodsMap.get();
                // The remaining number is set just for goods in the limit map; for others it keeps
                // its default, which is how the tile's remain text is expected to be empty once
                // limits are cancelled.
                if (auto it = map.constFind(g.id); it != map.constEnd())
                    in.remainNumber = *it;
                return GoodsTileLook::of(GoodsTileLook::Kind::text, shown, in);
            }
        return std::nullopt;
    }
    // Returns the rows as one array, so a comparison checks their number and their values
    // together.
    static Json rowsOf(const QString& sql)
    {
        Json out = Json::array();
        for (const Json& r : SqlDatabase::current().connection().query(sql))
            out.push_back(r);
        return out;
    }
    // An answer that is not an array counts as 0, so a wait on this number goes on polling instead
    // of failing on it.
    static int uploadsOf(DevBackend* b, const char* type, const char* route)
    {
        const Json up = b->get(QStringLiteral("uploads?type=%1&route=%2").arg(QLatin1String(type), QLatin1String(route)));
        return up.is_array() ? int(up.size()) : 0;
    }
    // The price-adjust page opened and that goods' tile tapped: its dialog.
    GoodsAdjustPriceDialog* adjustPriceOf(const QString& goods, GoodsAdjustPricePage** page = nullptr)
    {
        nav->push(QStringLiteral("/goods/adjust-price"));
        auto* adjust = qobject_cast<GoodsAdjustPricePage*>(nav->currentPage());
        // Handed out before the wait, so the caller's pointer is set even when no dialog follows,
        // and is null when the current page is of another type.
        if (page)
            *page = adjust;
        if (!adjust || !waitFor([adjust] { return adjust->grid()->model()->rowCount() > 0; }))
            return nullptr;
        tapTileIn(adjust->grid(), goods);
        return waitDialog<GoodsAdjustPriceDialog>();
    }
    // Taps the confirm button and returns without waiting for the question to close or its action
    // to finish; callers wait for the effect themselves.
    void confirmQuestion()
    {
        auto* q = waitDialog<PublicConfirmDialog>();
        ASSERT_NE(q, nullptr);
        ASSERT_TRUE(tap(q->confirmButton()));
    }
};
} // namespace

// One goods lives through the whole test, and later steps lean on earlier ones: its place at the
// top of the list picks the row to edit and delete, and the patch count grows from 1 to 2 across
// the two price changes.
TEST_F(GoodsCatalogueFlowTest, AWeighedGoodsFromAddToDelete)
{
    MainController* c = signInAndOpen(1);
    ASSERT_NE(c, nullptr);
    auto* list = openFromDrawer<GoodsListPage>("goodsList", "/goods/list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([list] { return list->treeRows().size() > 1 && !list->goodsRows().isEmpty(); })) << lastToasts().toStdString();
    picture("goods_list");

    // 新增商品: weighed, a unit made on the spot, the child category 水果.
    ASSERT_TRUE(tap(list->addGoodsButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods/add"; }));
    auto* add = qobject_cast<GoodsFormPage*>(nav->currentPage());
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(waitFor([add] { return add->form() != nullptr; }));
    GoodsFormWidget* form = add->form();
    ASSERT_TRUE(tap(form->typeBox("weight")));
    // Choosing the weighed type fills in a six-character code after a moment. Waiting for it here
    // keeps the later reading of the field from seeing an empty code.
    ASSERT_TRUE(waitFor([form] { return form->field("barCode")->text().size() == 6; }));
    typeInto(form->field("name"), QStringLiteral("黑麦面包"));
    ASSERT_TRUE(tap(form->newUnitButton()));
    auto* unit = waitDialog<AddGoodsUnitDialog>();
    ASSERT_NE(unit, nullptr);
    // 100 design units below the window's top, centred across it.
    const QRect placed(unit->mapTo(app->window(), QPoint()), unit->size());
    // Checks the place in window coordinates; the one pixel allowed across takes up the rounding
    // of an integer centre.
    EXPECT_EQ(placed.top(), Scale::hi(100));
    EXPECT_NEAR(placed.center().x(), app->window()->width() / 2, 1);
    picture("goods_new_unit_dialog");
    typeInto(unit->nameField(), QStringLiteral("斤"));
    ASSERT_TRUE(tap(unit->confirmButton()));
    // The dialog closes once the unit is accepted, and the new unit must be in the chooser before
    // it can be picked there.
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    choose(form->unitChooser(), QStringLiteral("斤"));
    choose(form->categoryChooser(), QStringLiteral("水果"));
    typeInto(form->field("salePrice"), QStringLiteral("18.8"));
    picture("goods_add_form");
    // Read before saving, while the form still exists, to compare with the upload and the stored
    // row.
    const QString barCode = form->field("barCode")->text();
    ASSERT_TRUE(tap(add->saveButton()));
    // The row is there at once; the spinner stays a while before "更新成功" and the way back.
    ASSERT_TRUE(waitFor([] { return rowsOf(QStringLiteral("SELECT id FROM goods WHERE name = '黑麦面包'")).size() == 1; }));
    // Taken when the row is first seen, which may be a little after it was written. The 100 ms
    // taken off the expected wait below allows for that delay.
    const qint64 written = Clock::current().nowMs();
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods/list"; })) << lastToasts().toStdString();
    EXPECT_GE(Clock::current().nowMs() - written, GoodsFormController::kAddedWaitMs - 100);
    EXPECT_TRUE(lastToasts().contains("更新成功")) << lastToasts().toStdString();
    // The list refreshes after the route changes, so its first row is polled rather than read
    // once.
    ASSERT_TRUE(waitFor([list] {
        const auto rows = list->goodsRows();
        return !rows.isEmpty() && rows.front()->findChild<QLabel*>("name")->toolTip() == "黑麦面包";
    })) << "the new goods lists first";
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "product", "add") == 1; }));
    const Json added = backend->get(QStringLiteral("uploads?type=product&route=add")).front()["content"];
    // Checks the order of the keys as well: "categoryId" sorts before "skuList", so this holds
    // only if the JSON keeps the order in which keys were added.
    EXPECT_EQ(added.begin().key(), "skuList");
    EXPECT_EQ(added["typeEnum"], "weight");
    EXPECT_EQ(added["unitName"], "斤");
    // The child's id carries its parent's in front, joined by a dot: mc11 under mc1.
    EXPECT_EQ(added["categoryId"], "mc1.mc11");
    EXPECT_EQ(added["shopId"], "s2001");
    EXPECT_EQ(added["skuList"][0]["barCode"], toStd(barCode));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT g.typeEnum, g.unitName, g.categoryId, s.barCode FROM goods g "
                                    "JOIN goodsSku s ON s.productId = g.id WHERE g.name = '黑麦面包'")),
              Json::array({{{"typeEnum", "weight"}, {"unitName", "斤"}, {"categoryId", "mc1.mc11"}, {"barCode", toStd(barCode)}}}));
    // Exactly one row: the unit made in the dialog was stored, and saving the goods did not add it
    // again.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) AS n FROM unit WHERE name = '斤'"))[0]["n"], 1);
    ASSERT_TRUE(waitFor([this] { return sellingTile("黑麦面包").has_value(); }));

    // The edit page: a new price shows on the selling tile.
    ASSERT_TRUE(tap(list->rowButton(list->goodsRows().front(), "edit")));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods/edit"; }));
    auto* edit = qobject_cast<GoodsFormPage*>(nav->currentPage());
    ASSERT_TRUE(waitFor([edit] { return edit->form() != nullptr; })) << lastToasts().toStdString();
    EXPECT_EQ(edit->form()->field("salePrice")->text(), "18.8");
    typeInto(edit->form()->field("salePrice"), QStringLiteral("19.9"));
    ASSERT_TRUE(tap(edit->saveButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods/list"; })) << lastToasts().toStdString();
    // The tile is tested for presence before its price is read, since the goods may be missing for
    // a moment while the selling list reloads.
    ASSERT_TRUE(waitFor([this] { return sellingTile("黑麦面包") && sellingTile("黑麦面包")->priceText.contains("19.9"); }))
        << (sellingTile("黑麦面包") ? sellingTile("黑麦面包")->priceText.toStdString() : std::string("no tile"));
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "product", "patch") == 1; }));

    // The price-adjust page.
    GoodsAdjustPricePage* adjust = nullptr;
    // Opened on top of the goods list, so the page's back button leads to "/goods/list" and not to
    // the main page; the page pointer is kept for that button.
    auto* price = adjustPriceOf(QStringLiteral("黑麦面包"), &adjust);
    ASSERT_NE(price, nullptr);
    // The keys spell 21.5, and enter confirms it.
    for (const char* k : {"2", "1", ".", "5", "enter"})
        ASSERT_TRUE(tap(price->keyboard()->keyButton(QString::fromLatin1(k)))) << k;
    ASSERT_TRUE(waitFor([this] { return sellingTile("黑麦面包") && sellingTile("黑麦面包")->priceText.contains("21.5"); }));
    // The second patch in total: the edit page's was the first.
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "product", "patch") == 2; }));
    ASSERT_TRUE(tap(adjust->header()->backButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods/list"; }));

    // Sell-out: a limit of 5 shows on the selling tile; "全部取消沽清" takes it off here and at the backend.
    ASSERT_TRUE(tap(list->header()->backButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));
    auto* check = openFromDrawer<CheckGoodsPage>("goodsCheck", "/goods/check");
    ASSERT_NE(check, nullptr);
    // The grid fills after the page opens; a tile can be tapped once the model has rows.
    ASSERT_TRUE(waitFor([check] { return check->grid()->model()->rowCount() > 0; }));
    tapTileIn(check->grid(), QStringLiteral("黑麦面包"));
    auto* limit = waitDialog<CheckGoodsDialog>();
    ASSERT_NE(limit, nullptr);
    ASSERT_TRUE(tap(limit->keyboard()->keyButton("5")));
    EXPECT_EQ(limit->number()->text(), "5");
    ASSERT_TRUE(tap(limit->keyboard()->keyButton("enter")));
    ASSERT_TRUE(waitFor([check] { return check->limitRows().size() >= 1; }));
    ASSERT_TRUE(waitFor([this] { return sellingTile("黑麦面包") && sellingTile("黑麦面包")->remainText == "剩余 5"; }));
    picture("check_goods");
    const QString pausedSql = QStringLiteral("SELECT s.pauseNumber FROM goodsSku s JOIN goods g ON g.id = s.productId WHERE g.name = '黑麦面包'");
    EXPECT_EQ(rowsOf(pausedSql), Json::array({{{"pauseNumber", 5.0}}}));
    // The limit (a real, 5.0) reaches the backend too.
    auto standInLimit = [this] {
        for (const Json& g : backend->get(QStringLiteral("data/s2001/goods")))
            if (g.value("name", std::string()) == "黑麦面包")
                for (const Json& s : g.value("skuList", Json::array()))
                    return s.value("pauseNumber", Json());
        return Json();
    };
    ASSERT_TRUE(waitFor([&] { return standInLimit() == Json(5.0); }, 10000)) << standInLimit().dump();
    ASSERT_TRUE(tap(check->cancelAllButton()));
    confirmQuestion();
    ASSERT_TRUE(waitFor([check] { return check->limitRows().isEmpty(); }));
    EXPECT_TRUE(sellingTile("黑麦面包") && sellingTile("黑麦面包")->remainText.isEmpty());
    // Cancelling stores NULL, not 0: no limit is a different state from a limit with nothing left.
    EXPECT_EQ(rowsOf(pausedSql), Json::array({{{"pauseNumber", nullptr}}}));
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "productPause", "cancelled") == 1; }));
    const Json goods = backend->get(QStringLiteral("data/s2001/goods"));
    // Goes through the whole shop's goods, since the button cancels limits for all of them and not
    // just the one set above.
    for (const Json& g : goods)
        for (const Json& s : g.value("skuList", Json::array()))
            EXPECT_TRUE(s.value("pauseNumber", Json()).is_null()) << s.dump();

    // Deleting it removes its tile.
    ASSERT_TRUE(tap(check->header()->backButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));
    auto* again = openFromDrawer<GoodsListPage>("goodsList", "/goods/list");
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(waitFor([again] { return !again->goodsRows().isEmpty(); }));
    // Still the first row, as nothing has been added since; the missing tile and the row count of
    // 0 below confirm that the right goods went.
    ASSERT_TRUE(tap(again->rowButton(again->goodsRows().front(), "delete")));
    confirmQuestion();
    ASSERT_TRUE(waitFor([this] { return lastToasts().contains("删除成功"); }));
    EXPECT_FALSE(sellingTile("黑麦面包"));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) AS n FROM goods WHERE name = '黑麦面包'"))[0]["n"], 0);
    // Waited for last, because the upload may arrive after the tile and the local row are gone.
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "product", "delete") == 1; }));
}

// A price, a stock or a sort number beyond what its field holds is refused by name and the form
// keeps what was typed; nothing is stored until each is within its bound. The price-adjust
// dialog takes the same bound.
TEST_F(GoodsCatalogueFlowTest, FiguresBeyondTheirFieldsAreRefusedWithTheirReason)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    auto* list = openFromDrawer<GoodsListPage>("goodsList", "/goods/list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([list] { return !list->goodsRows().isEmpty(); })) << lastToasts().toStdString();
    ASSERT_TRUE(tap(list->addGoodsButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods/add"; }));
    auto* add = qobject_cast<GoodsFormPage*>(nav->currentPage());
    ASSERT_TRUE(waitFor([add] { return add->form() != nullptr; }));
    GoodsFormWidget* form = add->form();
    typeInto(form->field("name"), QStringLiteral("礼盒"));
    choose(form->unitChooser(), QStringLiteral("盒"));
    choose(form->categoryChooser(), QStringLiteral("水果"));
    auto* stockSwitch = form->findChild<AnimatedToggle*>(QStringLiteral("stockToggle"));
    ASSERT_NE(stockSwitch, nullptr);
    // Taps a fifth of the way in from the left edge at half height, not the widget's centre. The
    // stock field stops being read-only once the switch is on, and typing must wait for that.
    ASSERT_TRUE(tapAt(stockSwitch, QPoint(stockSwitch->width() / 5, stockSwitch->height() / 2)));
    ASSERT_TRUE(waitFor([form] { return !form->field("stock")->isReadOnly(); }));
    const QString count = QStringLiteral("SELECT COUNT(*) AS n FROM goods WHERE name = '礼盒'");
    struct Step {
        const char* field;
        const char* typed;
        const char* refusal; // the toast of a save after typing, or none: typed only
    };
    // The order leaves one field out of bounds at each save: the price is refused, then set to
    // 128; the stock is refused, then set to 100; the sort number is refused last and mended after
    // the loop. So each toast can be tied to its own field.
    const Step steps[] = {
        {"salePrice", "99999999999999999999", "单价不能超过99999999.99"},
        {"salePrice", "128", nullptr},
        {"stock", "12345678901234567890", "库存不能超过99999999"},
        {"stock", "100", nullptr},
        {"sort", "12345678901234567890123", "排序不能超过99999999"},
    };
    for (const Step& st : steps) {
        typeInto(form->field(QString::fromLatin1(st.field)), QString::fromLatin1(st.typed));
        if (!st.refusal)
            continue;
        // Cleared before the tap, so the toast waited for comes from this save.
        toastSink->toasts.clear();
        ASSERT_TRUE(tap(add->saveButton()));
        // The sink records a toast with its kind in front, so the expected text starts with "info:
        // ".
        const QString want = QStringLiteral("info: ") + QString::fromUtf8(st.refusal);
        ASSERT_TRUE(waitFor([this, want] { return toastSink->toasts.contains(want); })) << st.typed << ": " << lastToasts().toStdString();
        // A refusal must leave three things alone: the page, the typed text and the table. The
        // text is compared in full, so a figure cut down to the bound would fail too.
        EXPECT_EQ(nav->currentRoute(), "/goods/add");
        EXPECT_EQ(form->field(QString::fromLatin1(st.field))->text(), QString::fromLatin1(st.typed));
        EXPECT_EQ(rowsOf(count)[0]["n"], 0);
        if (QByteArray(st.field) == "salePrice")
            picture("goods_add_price_beyond");
    }
    // The last field out of bounds is replaced by 5; price and stock already hold 128 and 100, so
    // this save goes through.
    typeInto(form->field("sort"), QStringLiteral("5"));
    ASSERT_TRUE(tap(add->saveButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods/list"; })) << lastToasts().toStdString();
    // The row holds the corrected figures, which shows that nothing of the refused ones was kept.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT g.sort, s.salePrice, s.stockNumber FROM goods g JOIN goodsSku s ON s.productId = g.id WHERE g.name = '礼盒'")),
              Json::array({{{"sort", 5}, {"salePrice", 128.0}, {"stockNumber", 100.0}}}));

    // The price-adjust dialog takes six characters: nine nines type as the largest price it can
    // take, which is within a price's bound and stored.
    ASSERT_TRUE(tap(list->header()->backButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));
    auto* price = adjustPriceOf(QStringLiteral("礼盒"));
    ASSERT_NE(price, nullptr);
    // Nine taps, of which the last three have no effect: the field stays at 999999, below the
    // bound of 99999999.99.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(tap(price->keyboard()->keyButton(QStringLiteral("9"))));
    EXPECT_EQ(price->number()->text(), "999999");
    picture("goods_adjust_price_six_nines");
    ASSERT_TRUE(tap(price->keyboard()->keyButton(QStringLiteral("enter"))));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    // Polled, since the dialog being closed does not by itself show that the new price is in the
    // table.
    ASSERT_TRUE(waitFor([this] {
        return rowsOf(QStringLiteral("SELECT s.salePrice FROM goodsSku s JOIN goods g ON g.id = s.productId WHERE g.name = '礼盒'"))
            == Json::array({{{"salePrice", 999999.0}}});
    })) << lastToasts().toStdString();
}

// A scan is answered by what the catalogue holds: a code it lacks opens the dialog, and the same
// code after saving puts the goods in the cart. Two library records are used, one with a unit name
// and one without.
TEST_F(GoodsCatalogueFlowTest, AnUnknownScannedCodeOpensTheQuickNewGoodsDialog)
{
    MainController* c = signInAndOpen(1);
    ASSERT_NE(c, nullptr);
    // Scanned on the main page right after signing in, while the catalogue does not yet have this
    // code.
    scan("2900001000017");
    auto* d = waitDialog<AddGoodsDialog>();
    ASSERT_NE(d, nullptr) << lastToasts().toStdString();
    EXPECT_EQ(d->field("name")->text(), "全麦吐司面包");
    EXPECT_EQ(d->field("barCode")->text(), "2900001000017");
    EXPECT_EQ(d->unitName(), "袋");
    EXPECT_EQ(d->unitChooser()->currentText(), "袋");
    // The suggested price is offered on a chip and copied into the price field by a tap; the same
    // 12.9 is then expected in the upload and in the stored row.
    EXPECT_EQ(d->suggestionChip()->text(), "建议零售价12.9");
    ASSERT_TRUE(tap(d->suggestionChip()));
    EXPECT_EQ(d->field("salePrice")->text(), "12.9");
    picture("quick_new_goods_dialog");
    ASSERT_TRUE(tap(d->saveButton()));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "product", "add") == 1; }));
    const Json added = backend->get(QStringLiteral("uploads?type=product&route=add")).front()["content"];
    EXPECT_EQ(added["name"], "全麦吐司面包");
    EXPECT_EQ(added["unitName"], "袋");
    // Compared as written, so the price must be the number 12.9 and not a quoted text.
    EXPECT_EQ(added["skuList"][0]["salePrice"].dump(), "12.9");
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT g.unitName, s.barCode, s.salePrice FROM goods g JOIN goodsSku s ON s.productId = g.id "
                                    "WHERE g.name = '全麦吐司面包'")),
              Json::array({{{"unitName", "袋"}, {"barCode", "2900001000017"}, {"salePrice", 12.9}}}));
    // The code is the catalogue's now: a second scan adds the goods.
    scan("2900001000017");
    // The cart holds one line with a count of 1, so saving the goods in the dialog had not already
    // put it there.
    ASSERT_TRUE(waitFor([c] { return cart(c) == QStringList{"全麦吐司面包 x1"}; })) << cart(c).join(',').toStdString() << lastToasts().toStdString();

    // A library record without a unit name: the first unit is chosen. The required fields'
    // captions start with a red mark.
    scan("2900001000048");
    auto* bare = waitDialog<AddGoodsDialog>();
    ASSERT_NE(bare, nullptr) << lastToasts().toStdString();
    EXPECT_EQ(bare->field("name")->text(), "散装核桃仁");
    // Asserted before front() is used, which is undefined on an empty list.
    ASSERT_FALSE(c->goodsUnitList.empty());
    const QString firstUnit = c->goodsUnitList.front().name.value_or(QString());
    EXPECT_EQ(bare->unitChooser()->currentIndex(), 0);
    EXPECT_EQ(bare->unitChooser()->currentText(), firstUnit);
    // Maps a caption as a reader sees it to its markup. QTextDocument drops the tags, so a red
    // mark followed by a name is found under "* 商品名称", while the stored value still has the colour
    // to check.
    QMap<QString, QString> captions;
    for (QLabel* l : bare->findChildren<QLabel*>("caption")) {
        QTextDocument doc;
        doc.setHtml(l->text());
        captions[doc.toPlainText()] = l->text();
    }
    // value() gives an empty string for a caption that is missing, so a lost mark and a lost
    // caption both fail here.
    for (const char* required : {"* 商品名称", "* 零售价", "* 条形码"})
        EXPECT_TRUE(captions.value(QString::fromUtf8(required)).contains("color:#FF1744'>*</span>")) << required;
    // These are looked up without a star; had they been given a mark, their keys would start with
    // "* " and not be found.
    for (const char* plain : {"成本价", "单位", "类别"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(plain))) << plain;
    picture("quick_new_goods_without_unit");
    // Fills in the price, one of the fields marked as required, before saving.
    ASSERT_TRUE(tap(bare->suggestionChip()));
    ASSERT_TRUE(tap(bare->saveButton()));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    // The preselected unit is what gets stored, though nobody touched the chooser.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT unitName FROM goods WHERE name = '散装核桃仁'")), Json::array({{{"unitName", toStd(firstUnit)}}}));
}

// The management page's tree as drawn: rows 70 high, an arrow pointing down while a row is
// collapsed and up while it is expanded, children indented; only the ring while the tree is
// built, and every row collapsed again after a category is added or deleted. The add dialog's
// parent carries a clear mark; a tap beside the controls takes the keyboard from the search.
TEST_F(GoodsCatalogueFlowTest, TheManagementTreeAsDrawn)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    auto* list = openFromDrawer<GoodsListPage>("goodsList", "/goods/list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([list] { return list->treeRow("生鲜") && !list->goodsRows().isEmpty(); }));
    // The page's own controller, taken from the registry to listen to its loading state and to
    // read the chosen category.
    auto* controller = Registry::instance().find<GoodsListController>();
    ASSERT_NE(controller, nullptr);
    // What the page shows the moment a rebuild of the tree starts: the ring, not the columns.
    QObject watcher;
    QStringList whileBuilding;
    // Notes what is visible each time loading turns on; the change back to off is skipped, so the
    // length of the list is the number of rebuilds since this point. The first load is not in it,
    // as the page was already filled.
    controller->state.isLoading.listen(&watcher, [&] {
        if (!controller->state.isLoading.get())
            return;
        whileBuilding << QStringLiteral("ring %1, columns %2").arg(list->loadingView()->isVisible()).arg(list->columns()->isVisible());
        // The listener runs inside the state change, before the event loop gets to pending
        // layouts. They are applied by hand so that the grabbed picture shows the ring in its
        // place.
        list->layout()->activate();
        list->loadingView()->layout()->activate();
        QDir().mkpath(QStringLiteral("screenshots"));
        app->window()->grab().save(QStringLiteral("screenshots/goods_list_building%1_%2.png").arg(whileBuilding.size()).arg(app->window()->width()));
    });

    // Arrows are compared as images: the row's pixmap against the same glyph drawn here at the
    // same size and colour, so a wrong direction or a wrong ink both fail.
    auto arrowOf = [](QPushButton* row) { return row->findChild<QLabel*>("arrow")->pixmap().toImage(); };
    auto glyph = [](int code, QColor ink) { return Utils::cashFontIcon(code, ink, Scale::w(26)).toImage(); };
    const QColor dark(0xFF333333), white(Qt::white);
    QPushButton* fresh = list->treeRow("生鲜");
    EXPECT_EQ(fresh->height(), Scale::hi(70));
    EXPECT_EQ(arrowOf(fresh), glyph(GoodsListPage::kArrowDown, dark));
    EXPECT_TRUE(arrowOf(list->treeRow("全部")).isNull()) << "a row without children has a blank";
    // A collapsed parent's children have no row at all, so the lookup gives null.
    EXPECT_FALSE(list->treeRow("水果"));
    ASSERT_TRUE(tap(fresh));
    ASSERT_TRUE(waitFor([list] { return list->treeRow("水果") != nullptr; }));
    // Looked up again instead of using the earlier pointer, since expanding redraws the tree.
    fresh = list->treeRow("生鲜");
    EXPECT_EQ(arrowOf(fresh), glyph(GoodsListPage::kArrowUp, white)) << "chosen and expanded";
    QPushButton* fruit = list->treeRow("水果");
    EXPECT_EQ(fruit->height(), Scale::hi(70));
    const auto nameX = [](QPushButton* row) { return row->findChild<QLabel*>("name")->x(); };
    // The offset is measured between the name labels inside their rows: 24 design units, scaled to
    // the window.
    EXPECT_EQ(nameX(fruit), nameX(fresh) + Scale::wi(24)) << "a child's name is indented";
    picture("goods_list_expanded");

    // A tap beside the controls: the search field loses the keyboard.
    ASSERT_TRUE(tap(list->searchField()));
    // Makes sure the field has the keyboard first; without it the check after the tap would pass
    // for nothing.
    ASSERT_EQ(QApplication::focusWidget(), list->searchField());
    auto* treePanel = list->findChild<QWidget*>("treePanel");
    // A point just outside the tree panel: from its top right corner 8 design units to the right
    // and 40 down.
    ASSERT_TRUE(tapAt(list->columns(), treePanel->geometry().topRight() + QPoint(Scale::wi(8), Scale::hi(40))));
    EXPECT_NE(QApplication::focusWidget(), list->searchField());

    // "新建" under the chosen 生鲜: the parent is preselected, with its clear mark after its name.
    ASSERT_TRUE(tap(list->newCategoryButton()));
    auto* add = waitDialog<GoodsCategoryDialog>();
    ASSERT_NE(add, nullptr);
    // The parent is filled in after the dialog appears, so the chooser's text is polled.
    EXPECT_TRUE(waitFor([add] { return add->parentChooser()->currentText() == "生鲜"; })) << add->parentChooser()->currentText().toStdString();
    ASSERT_TRUE(add->clearParentMark()->isVisible());
    // A mark at the chooser's right end would lie far beyond a third of its width; beside a
    // two-character name it stays within it.
    EXPECT_LT(add->clearParentMark()->x(), add->parentChooser()->width() / 3) << "the mark follows the name";
    picture("goods_new_category_parent");
    ASSERT_TRUE(tap(add->clearParentMark()));
    // An index of -1 means that no entry is chosen, which is when a combo box shows its
    // placeholder.
    EXPECT_EQ(add->parentChooser()->currentIndex(), -1);
    EXPECT_EQ(add->parentChooser()->placeholderText(), "不选择，则为一级分类");
    EXPECT_FALSE(add->clearParentMark()->isVisible());
    picture("goods_new_category_cleared");
    typeInto(add->nameField(), QStringLiteral("坚果炒货"));
    ASSERT_TRUE(tap(add->confirmButton()));
    ASSERT_TRUE(waitFor([list] { return DialogHost::openDialogs().isEmpty() && list->treeRow("坚果炒货"); })) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "category", "add") == 1; }));
    // An empty pid makes it a top category: clearing the mark really dropped the preselected
    // parent.
    EXPECT_EQ(backend->get(QStringLiteral("uploads?type=category&route=add")).front()["content"]["pid"], "");
    // One entry means one rebuild for the added category, with the ring visible and the columns
    // hidden as it began.
    EXPECT_EQ(whileBuilding, QStringList{"ring 1, columns 0"});
    EXPECT_FALSE(list->treeRow("水果")) << "the rebuilt tree is collapsed";
    // The arrow is down again but still white: the rebuild collapsed the row and kept it chosen.
    EXPECT_EQ(arrowOf(list->treeRow("生鲜")), glyph(GoodsListPage::kArrowDown, white));
    ASSERT_TRUE(waitFor([list] { return list->columns()->isVisible() && !list->goodsRows().isEmpty(); }));

    // Deleting a category collapses it again.
    ASSERT_TRUE(tap(list->treeRow("生鲜")));
    ASSERT_TRUE(waitFor([list] { return list->treeRow("水果") != nullptr; }));
    ASSERT_TRUE(tap(list->treeRow("坚果炒货")));
    // Waits until the controller's current category is the tapped row. The delete button works on
    // the chosen category, which a moment ago was 生鲜.
    ASSERT_TRUE(waitFor([list] { return list->treeRow("坚果炒货") && list->treeRow("坚果炒货")->property("id") == Registry::instance().find<GoodsListController>()->state.currentCategory.get().id; }));
    ASSERT_TRUE(tap(list->deleteCategoryButton()));
    confirmQuestion();
    ASSERT_TRUE(waitFor([this] { return lastToasts().contains("删除成功"); }));
    ASSERT_TRUE(waitFor([list] { return !list->treeRow("坚果炒货"); }));
    // The second entry belongs to the delete; adding made the first.
    EXPECT_EQ(whileBuilding.size(), 2);
    EXPECT_FALSE(list->treeRow("水果"));
    // Columns, rows, loading state and ring must all have settled, or the picture could catch the
    // page halfway.
    ASSERT_TRUE(waitFor([list, controller] {
        return list->columns()->isVisible() && !list->goodsRows().isEmpty() && !controller->state.isLoading.get() && !list->loadingView()->isVisible();
    }));
    picture("goods_list_after_delete");
}

// The price-adjust page in the restaurant: "没有沽清的商品" beneath the search while nothing is sold
// out, "全部取消沽清" taking every limit off, a category's children narrowing the grid, a scanned
// code finding its goods, the dialog's own texts, and Escape leaving the page.
TEST_F(GoodsCatalogueFlowTest, ThePriceAdjustPage)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    // The cancelling below needs limits to cancel, so the test stops here if the demo data has
    // none.
    ASSERT_FALSE(c->state.checkGoodsMap.get().isEmpty()) << "the demo restaurant sells 清蒸鲈鱼 and 北京烤鸭 with limits";
    nav->push(QStringLiteral("/goods/adjust-price"));
    auto* page = qobject_cast<GoodsAdjustPricePage*>(nav->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->grid()->model()->rowCount() > 0; }));
    // The search field draws the search glyph.
    auto* icon = page->findChild<QLabel*>("searchIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap().toImage(), Utils::cashFontIcon(0xE6D3, QColor(0xFF999999), Scale::w(30)).toImage());
    EXPECT_FALSE(page->emptyView()->isVisible()) << "limits are set: the area stays blank";
    EXPECT_FALSE(page->subCategories()->isVisible());

    ASSERT_TRUE(tap(page->cancelAllButton()));
    auto* q = waitDialog<PublicConfirmDialog>();
    ASSERT_NE(q, nullptr);
    // The question's wording is looked for among the texts of its labels, without relying on which
    // label carries it.
    QStringList texts;
    for (QLabel* l : q->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("确认取消所有沽清商品吗?")) << texts.join('|').toStdString();
    ASSERT_TRUE(tap(q->confirmButton()));
    ASSERT_TRUE(waitFor([page] { return page->emptyView()->isVisible(); }));
    EXPECT_EQ(qobject_cast<DataNull*>(page->emptyView())->text(), "没有沽清的商品");
    // Counts over the whole table, so a limit left on a goods that is not on show would be found
    // too.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) AS n FROM goodsSku WHERE pauseNumber IS NOT NULL"))[0]["n"], 0);
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "productPause", "cancelled") == 1; }));
    picture("adjust_price_nothing_sold_out");

    // 饮品 and its child 酒水: only that child's goods.
    CategoryColumn* column = page->categories();
    QPushButton* drinks = nullptr;
    // The rows are found by their tooltip, which holds the category's name.
    for (QPushButton* b : column->rows())
        if (b->toolTip() == "饮品")
            drinks = b;
    ASSERT_TRUE(tap(drinks));
    ASSERT_TRUE(waitFor([page] { return page->subCategories()->isVisible(); }));
    EXPECT_EQ(page->subCategories()->labels(), (QStringList{"全部", "酒水", "茶饮"})) << "in the categories' order";
    // Tab 0 is "全部", so 1 is the first child, 酒水.
    ASSERT_TRUE(tap(page->subCategories()->tab(1)));
    // The distinct category ids in the grid's model, including goods scrolled out of view.
    // Comparing whole sets makes both a stray category and an empty grid fail.
    auto shownCategories = [page] {
        QSet<QString> out;
        for (int i = 0; i < page->grid()->model()->rowCount(); ++i)
            out << page->grid()->model()->goodsAt(i)->categoryId;
        return out;
    };
    ASSERT_TRUE(waitFor([&] { return shownCategories() == QSet<QString>{"rc4.rc42"}; })) << QStringList(shownCategories().values()).join(',').toStdString();
    EXPECT_EQ(page->subCategories()->current(), 1);
    picture("adjust_price_sub_category");
    ASSERT_TRUE(tap(page->subCategories()->tab(0)));
    // Back on "全部" both children's goods are there again: rc4.rc41 joins rc4.rc42.
    ASSERT_TRUE(waitFor([&] { return shownCategories() == QSet<QString>{"rc4.rc41", "rc4.rc42"}; }));
    ASSERT_TRUE(tap(column->allButton()));
    // With no single category chosen there are no children to offer, so their tabs go away.
    ASSERT_TRUE(waitFor([page] { return !page->subCategories()->isVisible(); }));

    // A scanned code: the field shows it and its goods is found; a tap asks for the new price.
    scan("2010029010001");
    EXPECT_EQ(page->searchField()->text(), "2010029010001");
    // Waits for a card as well as for the results area, because the area alone does not show that
    // a goods was found.
    ASSERT_TRUE(waitFor([page] { return page->searchResults()->isVisible() && page->searchResults()->findChild<SearchGoodsCard*>(); }));
    picture("adjust_price_scanned");
    ASSERT_TRUE(tap(page->searchResults()->findChild<SearchGoodsCard*>()));
    auto* price = waitDialog<GoodsAdjustPriceDialog>();
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->findChild<DialogHeaderBar*>()->title(), "商品改价");
    EXPECT_EQ(price->findChild<QLineEdit*>("goodsName")->text(), "江畔纯生啤酒");
    EXPECT_EQ(price->number()->placeholderText(), "请输入商品数量");
    QStringList labels;
    for (QLabel* l : price->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("瓶")) << labels.join('|').toStdString();
    // Enter on an empty field gives the hint as a toast and leaves the dialog open; the digits
    // typed next go into the same field.
    ASSERT_TRUE(tap(price->keyboard()->keyButton("enter")));
    EXPECT_TRUE(lastToasts().contains("info: 请输入商品数量")) << lastToasts().toStdString();
    // Seven digits are tapped; the 7 has no effect and the field stays at 123456.
    for (const char* k : {"1", "2", "3", "4", "5", "6", "7"})
        ASSERT_TRUE(tap(price->keyboard()->keyButton(QString::fromLatin1(k))));
    EXPECT_EQ(price->number()->text(), "123456") << "six characters at most";
    picture("adjust_price_dialog");
    // Escape closes the dialog and leaves the page where it is: the next scan is still the page's,
    // its field shows the code. A second Escape leaves the page.
    QPointer<GoodsAdjustPricePage> stays(page);
    // Sent to the window rather than to a chosen widget, so Qt decides who gets it, as with a real
    // key press.
    QTest::keyClick(app->window()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
    scan("2010029010001");
    // The text must equal the code exactly; one appended to an earlier scan would not match.
    EXPECT_TRUE(waitFor([&stays] { return stays && stays->searchField()->text() == "2010029010001"; })) << nav->currentRoute().toStdString();
    EXPECT_EQ(nav->currentRoute(), "/goods/adjust-price");
    // With no dialog left to close, the same key now takes the page away.
    QTest::keyClick(app->window()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));
}

// The catalogue's screens built at the till's smaller size: nothing a clerk needs is cut off.
TEST_F(GoodsCatalogueFlowTest, TheCatalogueScreensAtTheSmallerSize)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    // The window is rebuilt before a page is opened, so the pointers below belong to pages made at
    // the smaller size.
    ASSERT_NE(rebuildAt(QSize(1366, 768)), nullptr);
    ASSERT_TRUE(mainPage() != nullptr);

    auto* list = openFromDrawer<GoodsListPage>("goodsList", "/goods/list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([list] { return list->treeRows().size() > 1 && !list->goodsRows().isEmpty(); }));
    // Asks whether the button could be tapped where it stands, without tapping it; on failure the
    // message gives the reason. The buttons checked this way in this test are the ones a clerk
    // finishes or starts a job with.
    EXPECT_TRUE(tappable(list->addGoodsButton())) << whyNotTappable(list->addGoodsButton()).toStdString();
    EXPECT_TRUE(tappable(list->deleteCategoryButton())) << whyNotTappable(list->deleteCategoryButton()).toStdString();
    picture("goods_list");
    ASSERT_TRUE(tap(list->addGoodsButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods/add"; }));
    auto* add = qobject_cast<GoodsFormPage*>(nav->currentPage());
    // The form arrives after the page, and the save button is judged with the form in place, as a
    // clerk would see it.
    ASSERT_TRUE(add && waitFor([add] { return add->form() != nullptr; }));
    EXPECT_TRUE(tappable(add->saveButton())) << whyNotTappable(add->saveButton()).toStdString();
    picture("goods_add_form");
    ASSERT_TRUE(tap(add->backButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/goods/list"; }));
    // Two steps back, from the form to the list and from the list to the main page, where the
    // drawer can open the next page.
    ASSERT_TRUE(tap(list->header()->backButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));

    auto* check = openFromDrawer<CheckGoodsPage>("goodsCheck", "/goods/check");
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(waitFor([check] { return check->grid()->model()->rowCount() > 0; }));
    EXPECT_TRUE(tappable(check->cancelAllButton())) << whyNotTappable(check->cancelAllButton()).toStdString();
    picture("check_goods");
    ASSERT_TRUE(tap(check->header()->backButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));

    // The code must still be unknown to the catalogue here, or the scan would fill the cart and no
    // dialog would come.
    scan("2900001000017");
    auto* d = waitDialog<AddGoodsDialog>();
    ASSERT_NE(d, nullptr) << lastToasts().toStdString();
    EXPECT_TRUE(tappable(d->saveButton())) << whyNotTappable(d->saveButton()).toStdString();
    picture("quick_new_goods_dialog");
}
