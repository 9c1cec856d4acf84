// The goods choice dialogs and the goods details, each opened over a window as the cashier meets
// it, driven by its keys, taps, the keyboard and a fake scale, and pictured at the two screen
// sizes of the shop's tills.
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_sell_out_dialog.h"
#include "components/goods_choice/add_provisional_goods_dialog.h"
#include "components/goods_choice/choice_chip.h"
#include "components/goods_choice/goods_dialog_header.h"
#include "components/goods_choice/goods_multiple_unit_dialog.h"
#include "components/goods_choice/goods_only_sku_dialog.h"
#include "components/goods_choice/goods_sku_dialog.h"
#include "components/goods_choice/goods_weight_dialog.h"
#include "components/goods_choice/group_goods_dialog.h"
#include "components/goods_choice/seasonal_price_dialog.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_text_field.h"
#include "controller/goods_choice/goods_choice_dialogs.h"
#include "page/startup/app_startup.h"
#include "service/device/weight_service.h"
#include "service/keyboard_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/sql_init.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "utils/utils.h"
#include "ui/tap.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

// GoogleTest finds PrintTo by argument-dependent lookup, and QString lives in the global
// namespace, so this overload has to stay outside the unnamed namespace below. With it a failed
// comparison prints the string itself in quotes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Drops the handler it is given and hands back a constant id, so no key ever reaches the
// KeyboardService from here; the tests feed it through the fixture's key() instead.
struct NullKeyboard : HardwareKeyboard {
    int addHandler(Handler) override { return 1; }
    void removeHandler(int) override {}
};

// Stands in for the scale on its serial port: readings in kilograms.
struct FakeScale {
    // Borrowed, not owned: SetUp fills it with the service it puts into the Registry. weigh() uses
    // it unchecked, so no reading may be given before SetUp has run.
    WeightService* service;
    void weigh(double kg) { service->report(kg); }
};

// The spec is the chosen values joined by commas, one for each spec group and in the order of the
// goods' skuSnap, as "大份,微辣". The productId stays unset; fish() adds it.
GoodsInfoSkuList sku(const char* id, const char* spec, double price, const char* bar)
{
    GoodsInfoSkuList s;
    s.id = QString::fromUtf8(id);
    s.specSnap = QString::fromUtf8(spec);
    s.salePrice = price;
    s.barCode = QString::fromUtf8(bar);
    return s;
}

// 酸菜鱼 with 份量 (小份, 大份) and 辣度 (微辣, 特辣): no 大份 特辣.
GoodsInfoEntity fish()
{
    GoodsInfoEntity g;
    g.id = "R011";
    g.name = "酸菜鱼";
    g.spuCode = "R011";
    g.unitName = "份";
    g.typeEnum = "sku";
    g.categoryId = "hot";
    g.isShowCash = 1;
    // The order of these two groups matters: it gives the index used by valueKey(), 0 for 份量 and 1
    // for 辣度, and the order of the values in each SKU's spec below.
    g.skuSnap = {GoodsInfoSkuSnap{QStringLiteral("份量"), QStringLiteral("小份,大份")}, GoodsInfoSkuSnap{QStringLiteral("辣度"), QStringLiteral("微辣,特辣")}};
    g.skuList = {sku("k1", "小份,微辣", 48, "2010011010002"), sku("k2", "小份,特辣", 48, "2010011010019"), sku("k3", "大份,微辣", 68, "2010011020001")};
    // Ties each SKU to its goods, since sku() does not know the goods' id.
    for (auto& s : g.skuList)
        s.productId = g.id;
    return g;
}

// Two add-on groups: free ways of cooking with number 1, and paid extras with number 3. Only 加豆腐
// has multiple set to 1, and it is the one the test below takes twice.
std::vector<GoodsAugmentEntity> addOns()
{
    auto content = [](const char* id, const char* name, double price, qint64 multiple) {
        GoodsAugmentContent a;
        a.id = QString::fromUtf8(id);
        a.name = QString::fromUtf8(name);
        a.basicPrice = price;
        a.multiple = multiple;
        return a;
    };
    GoodsAugmentEntity cook;
    cook.id = "cook";
    cook.name = "做法";
    cook.number = 1;
    cook.content = std::vector<GoodsAugmentContent>{content("c1", "少油", 0, 0), content("c2", "免葱", 0, 0)};
    GoodsAugmentEntity extra;
    extra.id = "extra";
    extra.name = "加料";
    extra.number = 3;
    extra.content = std::vector<GoodsAugmentContent>{content("e1", "加豆腐", 3, 1), content("e2", "加粉丝", 2, 0)};
    return {cook, extra};
}

// Runs each dialog over one real window with the services it listens to. A test opens a dialog,
// reaches its content through top(), drives it by taps, onKey(), key() or scale.weigh(), and then
// collects the answer with runTask(). The hub and the scale's service are put into the Registry
// anew for each test, so no listener or key handler is carried from one test to the next by them.
class GoodsDialogsTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        hub = Registry::instance().put(std::make_shared<KeyboardService>());
        hub->init(std::make_shared<NullKeyboard>());
        // The probes are installed on this test's own hub, after init();
        // AdHocGoodsAndTheNameFieldKeepsItsKeys depends on the hub's keys being held back while a
        // name is typed.
        AppStartup::installKeyboardProbes(*hub);
        scale.service = Registry::instance().put(std::make_shared<WeightService>());
        sizeTo(QSize(1920, 1080));
        window.show();
        window.activateWindow();
        // Qt gives a widget keyboard focus only in an active window, so the tests that set or
        // clear focus need this wait. A failure here ends the set-up and the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        // The scale is reached through current() and outlives the fixture, while most tests leave
        // it at 1366 x 768; putting it back keeps the next test from starting at the small size.
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        TestEnv::TearDown();
    }
    void sizeTo(QSize s)
    {
        // Scale and window change together; with only one of them changed, a dialog would be
        // measured for one screen and shown over a window of the other size.
        ScreenScale::current().setScreenSize(s);
        window.resize(s);
    }
    // The newest dialog's content. Neither the presence of an open dialog nor the type is checked,
    // so the caller must have opened one and name its exact content class.
    template <class T> T* top() { return static_cast<T*>(DialogHost::openDialogs().last()->content()); }
    // A picture of the open dialog at the current size.
    void picture(const QString& name)
    {
        // Lets pending layout and repaint events run, so that the picture shows the state after
        // the last tap. The width goes into the name, as in goods_sku_dialog_1920, which keeps the
        // two sizes apart.
        QCoreApplication::processEvents();
        saveScreenshot(&window, name + QStringLiteral("_") + QString::number(window.width()));
    }
    // Goes straight to the hub and passes Qt's event delivery by, so a focused line edit does not
    // get the character; for that a test uses QTest::keyClicks. Only the key's press is sent, no
    // release.
    void key(int k, const QString& text = {}) { hub->keyEventFunction(KeyEvent{KeyEventKind::down, text, k, false}); }
    void store(const GoodsInfoEntity& g)
    {
        // The local tables have to exist before the service writes to them.
        SqlInit::init();
        GoodsSqlService sql;
        // ASSERT leaves only this helper: after a failed insert the test body still goes on, with
        // the failure recorded.
        ASSERT_GT(runTask(sql.add(g)), 0);
    }
    KeyboardService* hub = nullptr;
    FakeScale scale;
    QWidget window;
};
} // namespace

TEST_F(GoodsDialogsTest, SpecAndAddOnsFromTheKeysToTheChoice)
{
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        sizeTo(size);
        // The dialog's own answer is just a bool, so the choice comes back through this shared
        // slot. It is still empty if nothing was confirmed, hence the check of *out before it is
        // read.
        auto out = std::make_shared<std::optional<GoodsSkuSelection::Result>>();
        auto* d = new GoodsSkuDialog(GoodsSkuSelection(fish(), addOns()), false, out);
        auto shown = DialogHost::show<bool>(&window, d);
        EXPECT_EQ(d->header()->lineText(0), "酸菜鱼");
        EXPECT_EQ(d->header()->lineText(1), "条形码 : 2010011010002");
        // The dialog opens on the first SKU, 小份 and 微辣. Changing the size keeps 微辣 and so lands on
        // k3; 特辣 is then disabled, because no SKU has 大份 with 特辣.
        tap(d->valueKey(0, "大份"));
        EXPECT_EQ(d->selection().valueList(), (QStringList{"大份", "微辣"}));
        EXPECT_EQ(d->selection().skuInfo().id, "k3");
        EXPECT_EQ(d->header()->lineText(1), "条形码 : 2010011020001");
        EXPECT_EQ(static_cast<ChoiceChip*>(d->valueKey(1, "特辣"))->look(), ChoiceChip::Look::disabled);
        ASSERT_TRUE(tap(d->addOnTile("cook", "c1")));
        ASSERT_TRUE(tap(d->addOnTile("extra", "e1")));
        QCoreApplication::processEvents();
        // The tile is asked for again after the events have run, instead of keeping the pointer
        // from before the tap that chose it.
        ASSERT_TRUE(tap(d->addOnTile("extra", "e1")->findChild<QToolButton*>("plus")));
        QCoreApplication::processEvents();
        EXPECT_EQ(d->selection().count("extra", "e1"), 2);
        // 68.00 for k3, nothing for 少油 and 2 x 3.00 for 加豆腐 make 6.00 on top, so 74.00.
        EXPECT_EQ(d->header()->lineText(2), "售价 : ￥74.00/份  (基础价 : 68.00  加价 : 6.00)");
        // An add-on taken twice is still named once here; the number shows only in count() and in
        // the price.
        EXPECT_EQ(d->choiceText(), "已选:大份,微辣,少油,加豆腐");
        auto* choices = d->findChild<QScrollArea*>("choices");
        choices->verticalScrollBar()->setValue(choices->verticalScrollBar()->maximum());
        picture("goods_sku_dialog");
        tap(d->confirmButton());
        EXPECT_EQ(runTask(shown), std::optional<bool>(true));
        ASSERT_TRUE(*out);
        EXPECT_EQ((*out)->sku.id, "k3");
        ASSERT_TRUE((*out)->recipe);
        // Two entries for 少油 and 加豆腐, although three portions were taken; the second portion is
        // counted in the total of 6.0.
        EXPECT_EQ((*out)->recipe->size(), 2u);
        EXPECT_EQ((*out)->totalRecipePrice, 6.0);
        clock().settle();
    }
}

TEST_F(GoodsDialogsTest, TheSpecDialogReadsTheGoodsFromTheLocalTable)
{
    store(fish());
    // An id that is not in the table ends with an error toast and no answer, and no dialog is
    // opened.
    auto missing = goodsSkuDialog(&window, "nope");
    EXPECT_EQ(runTask(missing), std::nullopt);
    EXPECT_EQ(toasts().toasts, QStringList{"error: 商品查询失败"});
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());

    auto choice = goodsSkuDialog(&window, "R011", QStringLiteral("小份,特辣"));
    // top() looks right after the call, so the dialog must already be open when goodsSkuDialog()
    // returns; runTask() below only waits for the answer.
    auto* d = top<GoodsSkuDialog>();
    // The spec passed in is chosen at opening: k2 in place of the first SKU, k1.
    EXPECT_EQ(d->selection().skuInfo().id, "k2");
    EXPECT_TRUE(d->choiceBarShown());
    tap(d->confirmButton());
    const auto r = runTask(choice);
    ASSERT_TRUE(r && r->sku);
    EXPECT_EQ(r->sku->id, "k2");
    // store() wrote the goods without add-ons, so there is no recipe at all, not an empty one.
    EXPECT_FALSE(r->recipe);

    auto closed = goodsSkuDialog(&window, "R011");
    tap(top<GoodsSkuDialog>()->header()->closeButton());
    EXPECT_EQ(runTask(closed), std::nullopt);
}

TEST_F(GoodsDialogsTest, TheSpecPickerGivesTheSkuOfTheChosenValues)
{
    store(fish());
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        sizeTo(size);
        auto picked = goodsOnlySkuDialog(&window, "R011");
        auto* d = top<GoodsSkuDialog>();
        // The picker also opens on the first SKU, k1, but its second line carries the goods' code
        // beside the bar code.
        EXPECT_EQ(d->header()->lineText(1), "条码 : 2010011010002  货号  :  R011");
        tap(d->valueKey(1, "微辣")); // un-chosen: no SKU, 0 shown, "确认" does nothing
        EXPECT_EQ(d->header()->lineText(2), "售价 : ￥0.00/份  ");
        EXPECT_EQ(d->header()->lineText(1), "条码 :   货号  :  R011");
        tap(d->confirmButton());
        // With 辣度 left open there is no SKU to give, so the dialog must still be there for the
        // next tap.
        EXPECT_EQ(DialogHost::openDialogs().size(), 1);
        tap(d->valueKey(1, "特辣"));
        // The line naming the choice belongs to the full spec dialog; this picker goes without it.
        EXPECT_FALSE(d->choiceBarShown());
        picture("goods_only_sku_dialog");
        tap(d->confirmButton());
        const auto r = runTask(picked);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->id, "k2");
        clock().settle();
    }
}

TEST_F(GoodsDialogsTest, TheWeightComesFromTheScaleOrTheKeypad)
{
    GoodsCartEntity line;
    line.id = "M001";
    line.name = "红富士苹果";
    line.unitName = "kg";
    line.skuId = "s1";
    line.salePrice = 9.8;
    line.barCode = "2020001010004";
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        sizeTo(size);
        auto weighed = goodsWeightDialog(&window, line);
        auto* d = top<GoodsWeightDialog>();
        EXPECT_TRUE(scale.service->hasWeightListener());
        EXPECT_EQ(d->unitChips().size(), 1u);
        EXPECT_EQ(d->unitChips()[0]->text(), "kg(主)");
        // Enter with no weight yet is refused with a toast and leaves the dialog open.
        key(Qt::Key_Return);
        EXPECT_EQ(toasts().toasts.last(), "info: 请输入商品重量");
        scale.weigh(1.25);
        EXPECT_EQ(d->weightField()->text(), "1.25");
        // 1.25 kg x 9.80 = 12.25.
        EXPECT_EQ(d->totalLabel()->text(), "12.25");
        // A reading below zero is ignored: the field keeps the last good weight and is not
        // emptied.
        scale.weigh(-0.3);
        EXPECT_EQ(d->weightField()->text(), "1.25");
        picture("goods_weight_dialog");
        // The price by the keypad's keys and the keyboard's.
        ASSERT_TRUE(tap(d->priceField()->lineEdit()));
        // The keypad works on the active field, which the tap above made the price; the weight of
        // 1.25 stays, so a price of 12 gives 15.00.
        d->onKey("clear");
        key(Qt::Key_1, "1");
        key(Qt::Key_2, "2");
        EXPECT_EQ(d->priceField()->text(), "12");
        EXPECT_EQ(d->totalLabel()->text(), "15.00");
        scale.weigh(2); // a reading goes to the weight whichever field is active
        EXPECT_EQ(d->weightField()->text(), "2.0");
        d->onKey("enter");
        const GoodsCartEntity r = runTask(weighed);
        EXPECT_EQ(r.number, 2.0);
        EXPECT_EQ(r.salePrice, 12.0);
        EXPECT_EQ(r.totalPrice, 24.0);
        // The line comes back with a new id of 32 characters in place of the goods' id M001.
        EXPECT_EQ(r.id.size(), 32);
        EXPECT_FALSE(scale.service->hasWeightListener()) << "the slot is emptied when the dialog closes";
        clock().settle();
    }
    // This dialog returns a cart line and not an optional, so a closed dialog is told by a number
    // of 0, even though 1.5 was passed in.
    auto cancelled = goodsWeightDialog(&window, line, 1.5);
    tap(top<GoodsWeightDialog>()->findChild<QToolButton*>("dialogClose"));
    const GoodsCartEntity c = runTask(cancelled);
    EXPECT_EQ(c.number, 0.0);
    EXPECT_NE(c.id, "M001");
}

TEST_F(GoodsDialogsTest, TheSaleUnitOpensOnTheDefaultOrTheMainUnit)
{
    GoodsInfoEntity milk;
    milk.name = "纯牛奶";
    milk.isMulUnit = 1;
    auto unit = [](const char* id, const char* name, qint64 extra, qint64 def, double price, std::optional<double> member, const char* bar) {
        GoodsInfoSkuList s = sku(id, "", price, bar);
        s.skuUnitName = QString::fromUtf8(name);
        s.isExtendUnit = extra;
        s.defaultUnit = def;
        s.memberPrice = member;
        return s;
    };
    // The main unit, the one with isExtendUnit 0, stands second on purpose: opening on index 1
    // cannot be mistaken for opening on the first. Only this unit has a member price, so the
    // member panel must go when another is tapped.
    milk.skuList = {unit("box", "箱", 1, 0, 60, std::nullopt, "2020027020001"), unit("one", "盒", 0, 1, 3.5, 3.2, "2020027010002"),
                    unit("six", "提", 1, 0, 19, std::nullopt, "2020027030000")};
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        sizeTo(size);
        auto chosen = goodsMultipleUnitDialog(&window, milk);
        auto* d = top<GoodsMultipleUnitDialog>();
        EXPECT_EQ(d->chosen(), std::optional<int>(1));
        EXPECT_EQ(d->chips()[0]->text(), "箱");
        EXPECT_EQ(d->chips()[1]->text(), "盒(主)");
        EXPECT_EQ(d->priceLabel()->text(), "￥3.50");
        EXPECT_TRUE(d->memberPanel()->isVisibleTo(d));
        picture("goods_multiple_unit_dialog");
        tap(d->chips()[2]);
        EXPECT_EQ(d->barCodeLabel()->text(), "2020027030000");
        EXPECT_FALSE(d->memberPanel()->isVisibleTo(d));
        // Cancelling gives nothing back even though another unit was tapped before.
        tap(d->cancelButton());
        EXPECT_EQ(runTask(chosen), std::nullopt);
        clock().settle();
    }
    // No unit marked as the default: the main unit is chosen; "确认" takes it.
    for (auto& s : milk.skuList)
        s.defaultUnit = 0;
    auto main = goodsMultipleUnitDialog(&window, milk);
    EXPECT_EQ(top<GoodsMultipleUnitDialog>()->chosen(), std::optional<int>(1));
    tap(top<GoodsMultipleUnitDialog>()->confirmButton());
    const auto r = runTask(main);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, "one");
}

TEST_F(GoodsDialogsTest, AdHocGoodsAndTheNameFieldKeepsItsKeys)
{
    GoodsInfoEntity adhoc;
    adhoc.id = "adhoc";
    adhoc.name = "无码商品";
    adhoc.spuCode = "SPU00001";
    adhoc.skuList = {sku("adhoc-sku", "", 0, "")};
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        sizeTo(size);
        auto made = addProvisionalGoodsDialog(&window, adhoc);
        auto* d = top<AddProvisionalGoodsDialog>();
        // Typing a name: the keyboard's digits stay in the name field.
        d->nameField()->lineEdit()->setFocus();
        d->nameField()->clear();
        // A real key press would reach both the focused field and the hub. Here the two halves are
        // sent apart: keyClicks types into the field, and key() gives the hub a digit and an
        // Enter, which must neither fill the price nor confirm.
        QTest::keyClicks(d->nameField()->lineEdit(), "A5");
        key(Qt::Key_5, "5");
        key(Qt::Key_Return);
        EXPECT_EQ(d->priceField()->text(), "") << "the price field took no key while the name was typed";
        EXPECT_EQ(DialogHost::openDialogs().size(), 1);
        // Once the name loses focus the same kind of key goes to the price.
        d->nameField()->lineEdit()->clearFocus();
        key(Qt::Key_6, "6");
        EXPECT_EQ(d->priceField()->text(), "6");
        // The dialog listens to the scale only after this tap; the next reading becomes the
        // quantity, and the goods come back with the type "weight".
        tap(d->weighButton());
        EXPECT_TRUE(scale.service->hasWeightListener());
        scale.weigh(0.75);
        EXPECT_EQ(d->numberField()->text(), "0.75");
        picture("add_provisional_goods_dialog");
        d->onKey("enter");
        const auto r = runTask(made);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->name, "A5");
        EXPECT_EQ(r->typeEnum, "weight");
        EXPECT_EQ(r->salesNumber, 0.75);
        EXPECT_EQ(r->skuList[0].salePrice, std::optional<double>(6.0));
        EXPECT_FALSE(scale.service->hasWeightListener());
        clock().settle();
    }
    auto cancelled = addProvisionalGoodsDialog(&window, adhoc);
    key(Qt::Key_Escape);
    EXPECT_EQ(runTask(cancelled), std::nullopt);
}

TEST_F(GoodsDialogsTest, TheSeasonalPriceStartsFromTheLastPrice)
{
    GoodsInfoEntity bass;
    bass.name = "清蒸鲈鱼";
    // One, none and two decimals: the last price must open in the form Utils::endInteger gives it.
    for (double stored : {12.5, 12.0, 12.34}) {
        bass.skuList = {sku("b", "", stored, "")};
        auto asked = seasonalPriceDialog(&window, bass);
        EXPECT_EQ(top<SeasonalPriceDialog>()->amount()->text(), Utils::endInteger(stored));
        top<SeasonalPriceDialog>()->onKey("esc");
        EXPECT_EQ(runTask(asked), std::nullopt);
    }
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        sizeTo(size);
        bass.skuList = {sku("b", "", 88, "")};
        auto asked = seasonalPriceDialog(&window, bass);
        auto* d = top<SeasonalPriceDialog>();
        d->onKey("clear");
        // An emptied amount is refused, and the dialog stays open for the keys that follow.
        d->onKey("enter");
        EXPECT_EQ(toasts().toasts.last(), "info: 请输入实收金额");
        // Thirteen nines are no price: refused, the dialog stays.
        for (int i = 0; i < 13; ++i)
            d->onKey("9");
        d->onKey("enter");
        EXPECT_EQ(toasts().toasts.last(), "info: 价格不能超过99999999.99");
        // The same dialog must still be on top, since d is used again below; ASSERT stops the test
        // before a closed dialog is touched.
        ASSERT_EQ(top<SeasonalPriceDialog>(), d);
        d->onKey("clear");
        // 96.501 is keyed in; the last digit is a third decimal and does not get into the amount.
        for (const char* k : {"9", "6", ".", "5", "0", "1"})
            d->onKey(k);
        EXPECT_EQ(d->amount()->text(), "96.5") << "two decimals at most";
        picture("seasonal_price_dialog");
        d->onKey("enter");
        const auto r = runTask(asked);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->salePrice, std::optional<double>(96.5));
        clock().settle();
    }
    bass.skuList.clear();
    // Goods without a SKU have no price to ask for: the answer is empty at once and no dialog
    // opens.
    EXPECT_EQ(runTask(seasonalPriceDialog(&window, bass)), std::nullopt);
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
}

TEST_F(GoodsDialogsTest, TheSetMealTakesEveryGroupComplete)
{
    auto item = [](const char* id, const char* name) {
        GoodsInfoGroupSnapGoods g;
        g.id = QString::fromUtf8(id);
        g.name = QString::fromUtf8(name);
        g.unitName = "份";
        return g;
    };
    auto group = [](const char* title, qint64 n, std::vector<GoodsInfoGroupSnapGoods> goods) {
        GoodsInfoGroupSnap g;
        g.title = QString::fromUtf8(title);
        g.number = n;
        g.goods = std::move(goods);
        return g;
    };
    GoodsInfoEntity meal;
    meal.name = "双人套餐";
    meal.unitName = "份";
    meal.typeEnum = "group";
    meal.skuList = {sku("m", "", 128, "2010034010003")};
    // The first group has no title and a single item, so it is headed 必选 and its two portions of
    // rice need no tap. The others are headed by their counts: three goods with number 2 read 3选2.
    meal.groupSnap = {group("", 2, {item("rice", "米饭")}), group("主菜", 2, {item("a", "小炒黄牛肉"), item("b", "宫保鸡丁"), item("c", "鱼香肉丝")}),
                      group("汤", 1, {item("s1", "番茄蛋花汤"), item("s2", "皮蛋瘦肉粥")})};
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        sizeTo(size);
        auto chosen = groupGoodsDialog(&window, meal);
        auto* d = top<GroupGoodsDialog>();
        EXPECT_EQ(d->headings(), (QStringList{"必选", "主菜(3选2)", "汤(2选1)"}));
        EXPECT_EQ(d->header()->lineText(0), "双人套餐 选择");
        EXPECT_EQ(d->header()->lineText(2), "售价 : ￥128.00/份  ");
        // Only the required group is complete at this point, so confirming is refused.
        tap(d->confirmButton());
        EXPECT_EQ(toasts().toasts.last(), "info: 选择数量不正确");
        // Two taps on one dish fill the group of two. Tapping another dish in the full group takes
        // a portion from the first, so the group stays at two, one of each.
        tap(d->choiceButton(1, 0));
        tap(d->choiceButton(1, 0));
        EXPECT_EQ(d->choiceButton(1, 0)->text(), "小炒黄牛肉 x 2");
        tap(d->choiceButton(1, 1));
        EXPECT_EQ(d->choiceButton(1, 0)->text(), "小炒黄牛肉 x 1");
        tap(d->choiceButton(2, 1));
        picture("group_goods_dialog");
        tap(d->confirmButton());
        const auto r = runTask(chosen);
        QStringList got;
        for (const auto& e : r)
            got << e.name.value_or(QString()) + "x" + QString::number(e.number);
        // The answer follows the order of the groups, not of the taps, and includes the required
        // rice.
        EXPECT_EQ(got, (QStringList{"米饭x2", "小炒黄牛肉x1", "宫保鸡丁x1", "皮蛋瘦肉粥x1"}));
        clock().settle();
    }
    auto cancelled = groupGoodsDialog(&window, meal);
    // One pick is made before cancelling, to show that a half-made choice is dropped and the list
    // comes back empty.
    tap(top<GroupGoodsDialog>()->choiceButton(2, 0));
    tap(top<GroupGoodsDialog>()->cancelButton());
    EXPECT_TRUE(runTask(cancelled).empty());
}

TEST_F(GoodsDialogsTest, TheGoodsDetailsShowWhatTheCatalogueHas)
{
    GoodsInfoEntity g = fish();
    g.packFee = 0.5;
    g.enableLabel = 0;
    g.skuList[0].memberPrice = 45;
    GoodsInfoGroupSnap set;
    // The set gets a number but no title, which is why the details show 未设置 as its heading.
    set.number = 1;
    GoodsInfoGroupSnapGoods rice;
    rice.name = "米饭";
    rice.number = 1;
    set.goods = std::vector<GoodsInfoGroupSnapGoods>{rice};
    g.groupSnap = {set};
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        sizeTo(size);
        auto shown = goodsSellOutDialog(&window, g);
        auto* d = top<GoodsSellOutDialog>();
        EXPECT_EQ(d->typeLabel(), "多规格");
        // The order of the rows is compared too. Code and prices come from the first SKU, and the
        // category reads 未知分类 because this test stores no category for the id "hot".
        const QList<QPair<QString, QString>> rows{{"商品分类", "未知分类"}, {"货号", "R011"}, {"条型码", "2010011010002"}, {"单位", "份"},
                                                  {"售价", "￥48.00"},      {"会员价", "￥45.00"}, {"打包费", "￥0.50"}};
        EXPECT_EQ(d->rows(), rows);
        EXPECT_EQ(d->findChild<QLabel*>("groupTitle")->text(), "未设置");
        auto* toggle = d->findChild<QWidget*>("labelToggle");
        ASSERT_TRUE(tapAt(toggle, QPoint(toggle->width() / 4, toggle->height() / 2)));
        picture("goods_sell_out_dialog");
        tap(d->findChild<QToolButton*>("dialogClose"));
        runTask(shown);
        clock().settle();
    }
}
