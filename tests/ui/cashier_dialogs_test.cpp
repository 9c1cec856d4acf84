// The cashier's own dialogs and the cart-line tool bar, as a cashier meets them: the real widgets
// over a window, opened by the cashier controller through the dialogs the till registers, on a
// real local database; driven by taps and keys, checked by what the screen and the order show,
// and pictured at both screen sizes.
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/cashier_dialogs_ui.h"
#include "components/cashier/goods_expand_tools.h"
#include "components/cashier/goods_price_dialog.h"
#include "components/cashier/lock_screen_dialog.h"
#include "components/cashier/order_remark_dialog.h"
#include "components/cashier/poster_order_list_dialog.h"
#include "components/cashier/sales_clerk_tile.h"
#include "components/cashier/select_sales_clerk_dialog.h"
#include "components/cashier/select_service_clerk_dialog.h"
#include "components/cashier/update_order_no_dialog.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/image_error_picture.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/network_image.h"
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/public_text_field.h"
#include "controller/cashier_test_env.h"
#include "service/sync/sync_data_service.h"
#include "sql/service/sales_clerk_sql_service.h"
#include "ui/screenshot.h"
#include "utils/async_utils.h"
#include "ui/tap.h"
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Joins the cashier controller's test environment to real widgets: the registry hands out the
// till's own dialogs, and these open over one plain window. The usual course is to start a
// controller call, find its dialog, tap it, and only then wait for the call to end.
class CashierScreenTest : public CashierTestEnv {
protected:
    void SetUp() override
    {
        CashierTestEnv::SetUp();
        MyThemeData::installFontSubstitutes();
        useSize(1920, 1080);
        // The till's own dialogs instead of the scripted ones.
        Registry::instance().put<CashierDialogs>(std::make_shared<CashierDialogsUi>());
        // The registry keeps the shared pointer, and the fixture holds a plain pointer so that
        // tests can switch the shop's mode through registerType.
        engine = Registry::instance().put(std::make_shared<SyncDataService>());
        engine->registerType = QStringLiteral("restaurant");
    }
    void TearDown() override
    {
        // Dialogs left open by a failed test are finished first, and the events they queue are
        // run, while the controller and database they may answer to still exist.
        for (DialogMask* m : DialogHost::openDialogs())
            m->finish(QVariant(), true);
        QCoreApplication::processEvents();
        CashierTestEnv::TearDown();
    }
    // The scale and the window must change together: dialogs take their sizes from the scale and
    // their room from the window. A dialog opened after the call is laid out for the new size.
    void useSize(int w, int h)
    {
        ScreenScale::current().setScreenSize(QSizeF(w, h));
        window.resize(w, h);
        window.show();
    }
    // Looks at the last opened dialog only, and gives null when that is of another type, so a
    // dialog covered by a second one is not found.
    template <class T> T* top() const
    {
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
    }
    // For dialogs that open after some asynchronous work, such as a database read. The event loop
    // runs while it waits, and after five seconds it gives null.
    template <class T> T* waitTop()
    {
        return QTest::qWaitFor([this] { return top<T>() != nullptr; }, 5000) ? top<T>() : nullptr;
    }
    // Each entry names a key of the keypad, so "clear", "del" and "enter" stand in the same list
    // as digits and go through the same tap path.
    void press(NumKeyboard* k, const QStringList& keys)
    {
        for (const QString& key : keys)
            tap(k->keyButton(key));
    }
    // The controller with the tool bar beside a plain cart list, as the selling page shows it.
    MainController& startWithTools()
    {
        MainController& c = start();
        // The window owns the layout and both widgets, so they live until the fixture is
        // destroyed. Call this once per test, because a window that has a layout does not take a
        // second one.
        window.setLayout(new QHBoxLayout());
        cartText = new QLabel(&window);
        cartText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        tools = new GoodsExpandTools(false, &window);
        window.layout()->addWidget(cartText);
        window.layout()->addWidget(tools);
        auto show = [this, &c] { cartText->setText(describeCart(c).join('\n')); };
        // The label is rewritten at each change of the action order, which puts the cart's content
        // into the screenshots. The direct call after it fills in the text for the state before
        // the first change.
        c.state.actionOrder.listen(cartText, show);
        show();
        cartText->show();
        tools->show();
        QCoreApplication::processEvents();
        return c;
    }
    // A hidden tool fails the test here. ASSERT leaves only this helper, so the calling test goes
    // on without the tap.
    void tapTool(const QString& name)
    {
        ASSERT_TRUE(tools->tool(name)->isVisible()) << name.toStdString();
        ::tap(tools->tool(name));
        QCoreApplication::processEvents();
    }
    // Fills in the columns a test does not name and keeps the ones it does. A clerk given with
    // isSale 1 keeps it, and gets isService 0, status 1 and updatedAt 1.
    static void storeClerk(Json j)
    {
        for (auto [k, v] : {std::pair{"status", Json(1)}, {"isSale", Json(0)}, {"isService", Json(0)}, {"shopId", Json("s1001")}, {"merchantId", Json("m8001")},
                            {"createdAt", Json(1)}, {"updatedAt", Json(1)}})
            if (!j.contains(k))
                j[k] = v;
        SalesClerkSqlService sql;
        EXPECT_GT(runTask(sql.add(SalesClerkEntity::fromJson(j))), 0);
    }
    // Each guide as "name/code", such as "张伟/A02". A line without a guide list gives an empty
    // list, the same as one whose list is empty.
    static QStringList guides(const GoodsCartEntity& line)
    {
        QStringList r;
        for (const auto& g : line.guideList.value_or(std::vector<SalesClerkSnap>{}))
            r << g.name.value_or(QString()) + "/" + g.code.value_or(QString());
        return r;
    }

    QWidget window;
    QLabel* cartText = nullptr;
    GoodsExpandTools* tools = nullptr;
    SyncDataService* engine = nullptr;
};

// Starts the task and returns at once, so that the test can tap the dialog while the task is
// pending. The holder stays empty until the task ends with a value. A dismissed dialog leaves it
// empty too, so waiting on it suits only choices that are confirmed.
template <class T> std::shared_ptr<std::optional<T>> await(QCoro::Task<std::optional<T>> task)
{
    auto inner = std::make_shared<std::optional<T>>();
    // The lambda captures nothing and takes the task and the holder as parameters. Parameters are
    // kept in the coroutine's frame, while captures would be gone with the temporary lambda at the
    // first suspension.
    spawn([](QCoro::Task<std::optional<T>> t, std::shared_ptr<std::optional<T>> r) -> QCoro::Task<void> {
        auto v = co_await std::move(t);
        *r = std::move(v);
    }(std::move(task), inner));
    return inner;
}

} // namespace

// Runs both keypad dialogs through tables of key sequences, checking the text shown and then the
// answer. The dialogs are open as soon as the call returns, so they are fetched without waiting.
TEST_F(CashierScreenTest, OrderNumberAndPriceAreTypedOnTheKeypad)
{
    // Keys are pressed in order, shown is the field's text before Enter, and closes tells whether
    // Enter is accepted. The order number is text: "012" keeps its leading zero. In the last row
    // fourteen keys are pressed and the fourteenth is dropped.
    struct Case {
        const char* name;
        QStringList keys;
        const char* shown;
        bool closes;
        const char* result;
    } orderNo[] = {
        {"digits as typed", {"0", "1", "2"}, "012", true, "012"},
        {"clear and del edit the text", {"9", "8", "del", "clear", "5"}, "5", true, "5"},
        {"nothing typed keeps the dialog open", {}, "", false, ""},
        {"at most 13 characters", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "3", "4"}, "1234567890123", true, "1234567890123"},
    };
    for (const Case& c : orderNo) {
        auto answer = updateOrderNoDialog(&window);
        auto* d = top<UpdateOrderNoDialog>();
        ASSERT_NE(d, nullptr);
        press(d->keyboard(), c.keys);
        EXPECT_EQ(d->input()->text(), c.shown) << c.name;
        if (QString(c.name) == "digits as typed")
            saveScreenshot(&window, "update_order_no_dialog");
        tap(d->keyboard()->keyButton("enter"));
        if (!c.closes) {
            // Enter on an empty field must leave the very same dialog up. It is then dismissed
            // with esc, which gives no value, so that the next row starts with no dialog open.
            EXPECT_EQ(top<UpdateOrderNoDialog>(), d) << c.name;
            d->onKey("esc");
            EXPECT_FALSE(runTask(answer).has_value()) << c.name;
            continue;
        }
        EXPECT_EQ(runTask(answer).value_or("<none>"), c.result) << c.name;
    }

    // Each price differs from its neighbours where it matters: member prices of 11 and 10 beside a
    // sale price of 12.5 show which fields follow the new price. The gift mark and the number 3
    // show what must not change.
    GoodsCartEntity line = GoodsCartEntity::fromJson(Json{{"id", "l1"},     {"skuId", "s1"},       {"name", "招牌牛肉面"}, {"barCode", "6901234567892"},
                                                         {"salePrice", 12.5}, {"originPrice", 12.5}, {"memberPrice", 11.0}, {"memberPrice2", 10.0},
                                                         {"number", 3.0},      {"isGive", 1}});
    // Shown and result differ in form: the field opens with "12.50", while the copy's price is
    // compared as the plain decimal "12.5".
    struct PriceCase {
        const char* name;
        QStringList keys;
        const char* shown;
        const char* result; // the copy's price, or "" when refused
    } prices[] = {
        {"the price as it was", {}, "12.50", "12.5"},
        {"clear shows the hint", {"clear"}, "", ""},
        {"zero is refused", {"clear", "0"}, "0", ""},
        {"a zero with a point is refused", {"clear", "0", "."}, "0.", ""},
        {"zeros after the point are refused", {"clear", "0", ".", "0", "0"}, "0.00", ""},
        {"at most seven characters", {"clear", "1", "2", "3", "4", "5", "6", "7", "8"}, "1234567", "1234567"},
        {"no third decimal", {"clear", "9", ".", "9", "9", "9"}, "9.99", "9.99"},
        {"a new price", {"clear", "8"}, "8", "8"},
    };
    for (const PriceCase& c : prices) {
        auto answer = goodsPriceDialog(&window, line);
        auto* d = top<GoodsPriceDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->nameLabel()->text(), "招牌牛肉面");
        EXPECT_EQ(d->barCodeLabel()->text(), "6901234567892");
        press(d->keyboard(), c.keys);
        EXPECT_EQ(d->input()->text(), c.shown) << c.name;
        if (QString(c.name) == "the price as it was")
            saveScreenshot(&window, "goods_price_dialog");
        // Emptied just before Enter, so that the comparison below proves one refusal toast and no
        // other.
        toasts().toasts.clear();
        d->onKey("enter");
        // A refusal has three signs: the toast, the same dialog still open, and no value once esc
        // closes it.
        if (QString(c.result).isEmpty()) {
            EXPECT_EQ(toasts().toasts, QStringList{"info: 请输入商品单价"}) << c.name;
            EXPECT_EQ(top<GoodsPriceDialog>(), d) << c.name;
            d->onKey("esc");
            EXPECT_FALSE(runTask(answer).has_value()) << c.name;
            continue;
        }
        const auto copy = runTask(answer);
        ASSERT_TRUE(copy.has_value()) << c.name;
        // Goes through Decimal so that the price is compared as text, such as "9.99", without the
        // digits of a binary fraction.
        const QString price = QString::fromStdString(Decimal::fromDouble(copy->salePrice).toString());
        EXPECT_EQ(price, c.result) << c.name;
        // The original price and the member price both take the typed price, so 8 replaces 12.5
        // and 11 alike, while the second member price stays at 10.
        EXPECT_EQ(copy->originPrice, copy->salePrice) << c.name;
        EXPECT_EQ(copy->memberPrice, std::optional<double>(copy->salePrice)) << c.name;
        // Only the price fields and the id change; the gift of three stays a gift of three.
        EXPECT_EQ(copy->memberPrice2, std::optional<double>(10.0)) << c.name;
        EXPECT_EQ(copy->number, 3.0) << c.name;
        EXPECT_EQ(copy->isGive, 1) << c.name;
        // The copy gets a new 32-character id in place of "l1", which makes it a line of its own
        // and not the given one.
        EXPECT_EQ(copy->id.size(), 32) << c.name;
        EXPECT_NE(copy->id, line.id) << c.name;
    }
    EXPECT_EQ(line.salePrice, 12.5); // the given line is never changed

    // A goods without a picture, and one whose picture cannot be fetched: the shared missing
    // picture, as in every other goods dialog.
    for (const char* cover : {"", "http://127.0.0.1:1/none.png"}) {
        GoodsCartEntity pictured = line;
        pictured.coverImg = QString::fromLatin1(cover);
        auto answer = goodsPriceDialog(&window, pictured);
        auto* d = top<GoodsPriceDialog>();
        ASSERT_NE(d, nullptr);
        QElapsedTimer waited;
        waited.start();
        // Fetching may end at any time within ten seconds. Events are run in slices of up to 20
        // ms, because the load can finish only while the event loop runs.
        while (d->cover()->isLoading() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_FALSE(d->cover()->isLoading()) << cover;
        // Compared pixel by pixel with the shared picture drawn at the cover's own size, as
        // another size would give another image.
        EXPECT_EQ(d->cover()->pixmap().toImage(), imageErrorPicture(d->cover()->size()).toImage()) << cover;
        if (!*cover)
            saveScreenshot(&window, "goods_price_dialog_no_picture");
        d->onKey("esc");
        EXPECT_FALSE(runTask(answer).has_value());
    }

    // The smaller screen.
    useSize(1366, 768);
    // The scale was changed while no dialog was open, so these two are built for the small screen
    // from the start.
    auto small = goodsPriceDialog(&window, line);
    saveScreenshot(&window, "goods_price_dialog_1366");
    top<GoodsPriceDialog>()->onKey("esc");
    EXPECT_FALSE(runTask(small).has_value());
    auto smallNo = updateOrderNoDialog(&window);
    saveScreenshot(&window, "update_order_no_dialog_1366");
    // The header's close mark must answer like esc: the task ends without a value.
    tap(top<UpdateOrderNoDialog>()->findChild<DialogHeaderBar*>()->closeButton());
    EXPECT_FALSE(runTask(smallNo).has_value());
}

// Follows one remark through the controller: typed, shown again, edited but dropped, and emptied.
// The action order is checked after each round.
TEST_F(CashierScreenTest, TheRemarkIsStoredAsTypedAndShownAgain)
{
    MainController& c = start();
    // The spaces at both ends and the line break are there on purpose: a trim or a single-line
    // field would change the text and fail the comparison.
    const QString typed = QStringLiteral("  少辣\n不要香菜  ");
    // The call is started but not waited for, since it ends only when the dialog closes. Running
    // it to its end here would block before the test could type.
    auto first = c.orderRemark();
    auto* d = waitTop<OrderRemarkDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->field()->text(), "");
    EXPECT_EQ(d->field()->textEdit()->placeholderText(), "请输入备注");
    d->field()->textEdit()->setPlainText(typed);
    saveScreenshot(&window, "order_remark_dialog");
    tap(d->confirmButton());
    // The remark is read only after the call has ended, as the controller stores it after the
    // dialog's answer.
    runTask(first);
    EXPECT_EQ(c.state.actionOrder.get().remark, typed);

    // Opened again it shows the stored remark; an edit closed with the close mark is dropped.
    auto second = c.orderRemark();
    d = waitTop<OrderRemarkDialog>();
    EXPECT_EQ(d->field()->text(), typed);
    d->field()->textEdit()->setPlainText("换一个");
    tap(d->findChild<DialogHeaderBar*>()->closeButton());
    // The call ends on a dismissal too, and the earlier remark must still be there. A dropped edit
    // is thus told apart from an emptied field, which does clear it.
    runTask(second);
    EXPECT_EQ(c.state.actionOrder.get().remark, typed);

    // An emptied field confirmed empties the remark.
    useSize(1366, 768);
    auto third = c.orderRemark();
    d = waitTop<OrderRemarkDialog>();
    saveScreenshot(&window, "order_remark_dialog_1366");
    d->field()->textEdit()->clear();
    tap(d->confirmButton());
    runTask(third);
    EXPECT_EQ(c.state.actionOrder.get().remark, "");
}

// Tries the ways out of the lock one after another, and checks that the controller's lock flag and
// the dialog agree before and after the right password.
TEST_F(CashierScreenTest, TheLockOpensOnlyForTheClerksPassword)
{
    MainController& c = start();
    // A widget gets keyboard focus only in an active window, and the typing further down depends
    // on that focus.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    auto locked = c.lockScreen();
    auto* d = waitTop<LockScreenDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(c.isLock());
    // The header is shared with dialogs that can be closed, so the close mark has to be hidden
    // here.
    EXPECT_FALSE(d->findChild<DialogHeaderBar*>()->closeButton()->isVisible());
    EXPECT_EQ(d->input()->echoMode(), QLineEdit::Password);

    // Escape, a tap beside it and the keypad's esc leave it up.
    QTest::keyClick(DialogHost::openDialogs().last(), Qt::Key_Escape);
    d->onKey("esc");
    ASSERT_TRUE(tapAt(DialogHost::openDialogs().last(), QPoint(5, 5)));
    QCoreApplication::processEvents();
    ASSERT_EQ(top<LockScreenDialog>(), d);

    // Typed on the keyboard into the focused field: the keypad's copy of each key is not added.
    d->input()->setFocus();
    QTest::keyClicks(d->input(), "12");
    // The keypad's copy is skipped only while the field has focus. On a platform that gave no
    // focus, these calls would rightly add the digits again, so they are made only when the rule
    // applies.
    if (d->input()->hasFocus()) {
        d->onKey("1");
        d->onKey("2");
    }
    EXPECT_EQ(d->input()->text(), "12");

    // A tap on the keypad takes the focus and types once; wrong passwords just say so, every time.
    press(d->keyboard(), {"clear", "6", "5", "4"});
    EXPECT_EQ(d->input()->text(), "654");
    saveScreenshot(&window, "lock_screen_dialog");
    // Repeated to show that no count of failures locks the clerk out or silences the message. The
    // toasts are emptied in each round, so each Enter must give exactly one.
    for (int i = 0; i < 4; ++i) {
        toasts().toasts.clear();
        press(d->keyboard(), {"enter"});
        EXPECT_EQ(toasts().toasts, QStringList{"info: 密码错误"});
        EXPECT_EQ(top<LockScreenDialog>(), d);
    }
    EXPECT_TRUE(c.isLock());
    // The field still holds the wrong password, so it is cleared first. The call then ends, and by
    // that time the lock flag is down.
    press(d->keyboard(), {"clear", "1", "2", "3", "4", "5", "6", "enter"});
    runTask(locked);
    EXPECT_FALSE(c.isLock());
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());

    // A password changed meanwhile is the one that opens it.
    PreferenceUtils::instance().saveString(PreferencesKey::loginPassword, PasswordHash::make(QStringLiteral("777777")));
    useSize(1366, 768);
    auto again = c.lockScreen();
    d = waitTop<LockScreenDialog>();
    saveScreenshot(&window, "lock_screen_dialog_1366");
    press(d->keyboard(), {"1", "2", "3", "4", "5", "6", "enter"});
    // The former password must now leave the lock up.
    EXPECT_EQ(top<LockScreenDialog>(), d);
    press(d->keyboard(), {"clear", "7", "7", "7", "7", "7", "7", "enter"});
    runTask(again);
    EXPECT_FALSE(c.isLock());
}

// Follows an order from the cart to the held list and back, checking the tool bar, the toasts, the
// controller's state and the database rows together, since each could be left behind on its own.
TEST_F(CashierScreenTest, HoldingAndTakingBackThroughTheToolBar)
{
    // Amounts are shown with two decimals whatever they are given with: 12 becomes "¥12.00".
    for (auto [amount, text] : {std::pair{12.0, "¥12.00"}, {12.5, "¥12.50"}, {12.34, "¥12.34"}}) {
        OrderEntity o;
        o.originAmount = amount;
        EXPECT_EQ(PosterOrderListDialog::amountText(o), text);
    }
    // The dialog is opened directly with an empty list, because the tool bar offers no way to it
    // while nothing is held.
    auto none = posterOrderListDialog(&window, {});
    ASSERT_NE(top<PosterOrderListDialog>(), nullptr);
    EXPECT_EQ(top<PosterOrderListDialog>()->findChild<DataNull*>()->text(), "没有待恢复的订单");
    saveScreenshot(&window, "poster_order_list_dialog_empty");
    tap(top<PosterOrderListDialog>()->findChild<DialogHeaderBar*>()->closeButton());
    EXPECT_FALSE(runTask(none).has_value());

    const GoodsInfoEntity noodles = storeGoods({{"id", "g1"}, {"name", "招牌牛肉面"}, {"skuList", {{{"id", "g1-s"}, {"salePrice", 22.0}}}}});
    const GoodsInfoEntity tea = storeGoods({{"id", "g2"}, {"name", "柠檬红茶"}, {"skuList", {{{"id", "g2-s"}, {"salePrice", 6.5}}}}});
    MainController& c = startWithTools();
    // Nothing held, an empty cart: "挂单" says the cart is empty.
    EXPECT_FALSE(tools->tool("takeBack")->isVisible());
    EXPECT_EQ(tools->badgeText(), "");
    tapTool("hold");
    // Takes the latest toast. On an empty list value() gives an empty string and not a crash, so a
    // missing toast shows as a failed comparison.
    EXPECT_EQ(toasts().toasts.value(toasts().toasts.size() - 1), "info: 购物车为空，不能挂单");

    runTask(c.addOrderByGoods(noodles));
    runTask(c.addOrderByGoods(tea));
    runTask(c.addOrderByGoods(tea));
    // Moves the test clock on by one minute, so that holding the order happens at another time
    // than filling it.
    clock().advance(60'000);
    tapTool("hold");
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.state.posterOrderList.get().size() == 1; }, 5000));
    // Asserted, since the held order is read by index further down and a missing one would end in
    // an invalid access.
    ASSERT_EQ(c.state.posterOrderList.get().size(), 1u);
    EXPECT_EQ(toasts().toasts.value(toasts().toasts.size() - 1), "info: 订单挂起成功");
    // The cart must be empty and the held order stored in the database, not just listed in memory.
    EXPECT_TRUE(cart(c).empty());
    EXPECT_EQ(rows("SELECT status FROM orders WHERE status = 'poster'").size(), 1u);
    // Held orders and an empty cart: only "取单", with the count.
    EXPECT_TRUE(tools->tool("takeBack")->isVisible());
    EXPECT_FALSE(tools->tool("hold")->isVisible());
    EXPECT_EQ(tools->badgeText(), "1");
    saveScreenshot(&window, "goods_expand_tools_held");

    tapTool("takeBack");
    auto* d = waitTop<PosterOrderListDialog>();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->rows().size(), 1u);
    const QPushButton* row = d->rows()[0];
    // A copy taken before the tap, as taking the order back removes it from the held list.
    const OrderEntity held = c.state.posterOrderList.get()[0];
    // The expected time is built from the order's own update time in local time, so the check does
    // not depend on the machine's time zone.
    EXPECT_EQ(row->findChild<QLabel*>("holdTime")->text(), QDateTime::fromMSecsSinceEpoch(*held.updatedAt).toString("HH:mm"));
    // The line added last stands first, and the tea appears once though it was added twice.
    EXPECT_EQ(row->findChild<QLabel*>("goodsNames")->text(), "柠檬红茶,招牌牛肉面");
    // 22.00 for the noodles and 2 × 6.50 for the tea make 35.00.
    EXPECT_EQ(row->findChild<QLabel*>("amount")->text(), "¥35.00");
    saveScreenshot(&window, "poster_order_list_dialog");
    tap(d->rows()[0]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cart(c).empty(); }, 5000));
    // Order and quantities come back as they were: the two teas are still one line, ahead of the
    // noodles.
    EXPECT_EQ(describeCart(c), (QStringList{"g2-s goods x2", "g1-s goods x1"}));
    // The order taken back is an open one again, and its held row is gone, so it cannot be taken
    // back twice.
    EXPECT_EQ(c.state.actionOrder.get().status, "init");
    EXPECT_TRUE(rows("SELECT id FROM orders WHERE status = 'poster'").empty());
    EXPECT_EQ(toasts().toasts.value(toasts().toasts.size() - 1), "info: 订单激活成功");
    EXPECT_FALSE(tools->tool("takeBack")->isVisible());
    EXPECT_EQ(tools->badgeText(), "");

    // A table being served refuses taking back.
    useSize(1366, 768);
    // The order is held once more, because the take-back tool is shown only with an empty cart and
    // something held.
    runTask(c.posterOrder());
    OrderEntity master;
    master.id = QStringLiteral("m1");
    master.tableId = QStringLiteral("A01");
    // A master order with a table id is what makes the controller refuse. No dialog may open along
    // with the toast.
    c.setMasterOrder(master);
    tapTool("takeBack");
    EXPECT_EQ(toasts().toasts.value(toasts().toasts.size() - 1), "info: 已选择房台，不支持挂单恢复");
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
    saveScreenshot(&window, "goods_expand_tools_1366");
}

// Checks first which tools each mode shows, then what they do without a line, and last their
// effect on a real line, ending with the cart cleared.
TEST_F(CashierScreenTest, TheToolBarShowsTheToolsOfTheModeAndActsOnTheSelectedLine)
{
    const GoodsInfoEntity noodles = storeGoods({{"id", "g1"}, {"name", "招牌牛肉面"}, {"skuList", {{{"id", "g1-s"}, {"salePrice", 22.0}}}}});
    MainController& c = startWithTools();
    // The lists name the tools that matter for a mode and need not be complete: "munchies" checks
    // four, "restaurant" eleven.
    struct Mode {
        const char* mode;
        QStringList shown;
        QStringList hidden;
    } modes[] = {
        {"restaurant", {"guide", "sku", "recipe", "price", "give", "takeaway", "delete", "hold", "clear"}, {"addOn", "technician"}},
        {"munchies", {"recipe", "takeaway"}, {"addOn", "technician"}},
        {"regimen", {"addOn", "technician"}, {"recipe", "takeaway"}},
        {"market", {"guide", "sku", "price", "give", "delete"}, {"recipe", "takeaway", "addOn", "technician"}},
    };
    for (const Mode& m : modes) {
        // The bar does not follow the mode by itself in this test: the new mode is set on the
        // engine, and refresh() then applies it.
        engine->registerType = m.mode;
        tools->refresh();
        // Asks whether the tool would show if the bar did, so the answer rests on the mode and not
        // on the state of the window.
        for (const QString& t : m.shown)
            EXPECT_TRUE(tools->tool(t)->isVisibleTo(tools)) << m.mode << " " << t.toStdString();
        for (const QString& t : m.hidden)
            EXPECT_FALSE(tools->tool(t)->isVisibleTo(tools)) << m.mode << " " << t.toStdString();
    }
    engine->registerType = QStringLiteral("restaurant");

    // No line: the line tools do nothing, the guide asks for goods first.
    tools->refresh();
    // All are tapped before the one check below, which suffices because a dialog opened by any of
    // them would still be up.
    for (const char* t : {"quantity", "sku", "recipe", "price", "give", "takeaway"})
        tapTool(t);
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
    tapTool("guide");
    EXPECT_EQ(toasts().toasts.value(toasts().toasts.size() - 1), "info: 请添加商品到购物车");

    runTask(c.addOrderByGoods(noodles));
    // No refresh() is called here: the bar has followed the cart and taken the added goods as its
    // selected line.
    EXPECT_EQ(tools->goodsInfo().id, "g1");
    EXPECT_EQ(tools->tool("quantity")->text(), "1");
    EXPECT_FALSE(tools->isActive("sku")); // a plain line has no 规格 to choose
    tapTool("plus");
    EXPECT_EQ(tools->tool("quantity")->text(), "2");

    // Take-away, then gift: each gives the line a fresh id and greys its tool; a second tap does nothing.
    tapTool("takeaway");
    // The id is read after the tap, since marking the line changes it. The second tap must leave
    // this id alone, which shows that the greyed tool did nothing.
    const QString takeawayId = tools->goodsInfo().id;
    EXPECT_EQ(takeawayId.size(), 32);
    EXPECT_FALSE(tools->isActive("takeaway"));
    tapTool("takeaway");
    EXPECT_EQ(tools->goodsInfo().id, takeawayId);
    saveScreenshot(&window, "goods_expand_tools");

    // The quantity on the keypad is capped at 9999.
    tapTool("quantity");
    auto* keypad = waitTop<NumberKeyboardDialog>();
    ASSERT_NE(keypad, nullptr);
    // 12000 is typed in full and comes out as 9999. The tool's text and the cart line are both
    // checked, so a cap applied to the display alone would fail.
    press(keypad->keyboard(), {"1", "2", "0", "0", "0", "enter"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return tools->tool("quantity")->text() == "9999"; }, 5000));
    EXPECT_EQ(cart(c)[0].number, 9999.0);

    // Clearing asks first: cancelled keeps the order, confirmed starts a new one.
    tapTool("clear");
    // The question opens asynchronously, hence the wait. Cancelling must leave the one line in the
    // cart, or the confirmed round after it would prove nothing.
    auto* ask = waitTop<PublicConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    tap(ask->cancelButton());
    QCoreApplication::processEvents();
    EXPECT_EQ(cart(c).size(), 1u);
    tapTool("clear");
    tap(waitTop<PublicConfirmDialog>()->confirmButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return cart(c).empty(); }, 5000));
    EXPECT_TRUE(cart(c).empty());
    EXPECT_EQ(toasts().toasts.value(toasts().toasts.size() - 1), "info: 清空商品成功");
    // With the cart empty the bar must let go of the old line, or its tools would act on goods no
    // longer there.
    EXPECT_EQ(tools->goodsInfo().id, "");
}

// Covers both clerk dialogs over one table: guides put on one line or on the whole cart, then a
// single service clerk chosen, un-chosen and missing.
TEST_F(CashierScreenTest, SalesGuidesAndServiceClerksAreChosenFromTheClerkTable)
{
    // The four clerks cover the cases: a sells, b sells and serves, c serves, and d does both but
    // has status 0 and must never be listed. The falling updatedAt values fix the order as a, b,
    // c.
    storeClerk({{"id", "a"}, {"name", "李娜"}, {"code", "A01"}, {"isSale", 1}, {"updatedAt", 3}});
    storeClerk({{"id", "b"}, {"name", "张伟"}, {"code", "A02"}, {"isSale", 1}, {"isService", 1}, {"updatedAt", 2}});
    storeClerk({{"id", "c"}, {"name", "赵敏"}, {"code", "A03"}, {"isService", 1}, {"updatedAt", 1}});
    storeClerk({{"id", "d"}, {"name", "离职的"}, {"code", "A04"}, {"isSale", 1}, {"isService", 1}, {"status", 0}});
    const GoodsInfoEntity noodles = storeGoods({{"id", "g1"}, {"name", "招牌牛肉面"}});
    const GoodsInfoEntity tea = storeGoods({{"id", "g2"}, {"name", "柠檬红茶"}});
    MainController& c = startWithTools();
    runTask(c.addOrderByGoods(noodles));
    runTask(c.addOrderByGoods(tea));
    // The goods added last are the selected line, so this is the tea's id before any guide is set.
    const QString teaId = tools->goodsInfo().id;

    // The clerks' names in the order of the tiles, so that one comparison checks both who is
    // listed and in which place.
    auto names = [](const std::vector<SalesClerkTile*>& tiles) {
        QStringList r;
        for (auto* t : tiles)
            r << t->clerk().name.value_or(QString());
        return r;
    };
    // A, then B, then A again: B alone, on the selected line only, which gets a fresh id.
    tapTool("guide");
    auto* d = waitTop<SelectSalesClerkDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(names(d->tiles()), (QStringList{"李娜", "张伟"}));
    EXPECT_FALSE(d->batch());
    ASSERT_TRUE(tap(d->tiles()[0]));
    ASSERT_TRUE(tap(d->tiles()[1]));
    // Guides can be chosen together: the second tap adds to the first and does not replace it,
    // unlike a single choice.
    EXPECT_EQ(d->chosenMarks().size(), 2u);
    saveScreenshot(&window, "select_sales_clerk_dialog");
    ASSERT_TRUE(tap(d->tiles()[0]));
    EXPECT_TRUE(d->tiles()[1]->chosen() && !d->tiles()[0]->chosen());
    tap(d->confirmButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cart(c)[0].guideList.value_or(std::vector<SalesClerkSnap>{}).empty(); }, 5000));
    EXPECT_EQ(guides(cart(c)[0]), QStringList{"张伟/A02"});
    EXPECT_NE(cart(c)[0].id, teaId);
    // The noodles were not selected and batch was off, so they must have no guide.
    EXPECT_EQ(guides(cart(c)[1]), QStringList{});

    // Batch: every line gets the guides, replacing what it had; "取消" changes nothing.
    tapTool("guide");
    d = waitTop<SelectSalesClerkDialog>();
    ASSERT_TRUE(tap(d->tiles()[0]));
    tap(d->cancelButton());
    QCoreApplication::processEvents();
    EXPECT_EQ(guides(cart(c)[0]), QStringList{"张伟/A02"});
    useSize(1366, 768);
    tapTool("guide");
    d = waitTop<SelectSalesClerkDialog>();
    EXPECT_TRUE(d->chosenMarks().empty()); // each opening starts with nothing chosen
    ASSERT_TRUE(tap(d->tiles()[0]));
    ASSERT_TRUE(tap(d->tiles()[1]));
    // The marks stand in the order of choosing, so index 1 is 张伟, and 李娜 alone remains.
    tap(d->chosenMarks()[1]); // un-chosen from the right panel
    ASSERT_TRUE(tap(d->batchRow()));
    EXPECT_TRUE(d->batch());
    saveScreenshot(&window, "select_sales_clerk_dialog_1366");
    tap(d->confirmButton());
    // Waits on the noodles, which had no guide before, so the match cannot be left over from the
    // first round. The tea's 张伟 must be replaced and not joined by 李娜.
    EXPECT_TRUE(QTest::qWaitFor([&] { return guides(cart(c)[1]) == QStringList{"李娜/A01"}; }, 5000));
    EXPECT_EQ(guides(cart(c)[0]), QStringList{"李娜/A01"});
    EXPECT_EQ(guides(cart(c)[1]), QStringList{"李娜/A01"});

    // The service clerk: active service clerks only; the chosen one tapped again leaves none.
    auto service = await(selectServiceClerkDialog(&window));
    auto* s = waitTop<SelectServiceClerkDialog>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(names(s->tiles()), (QStringList{"张伟", "赵敏"}));
    // Choosing and tapping the same tile again must leave nothing chosen, which the confirmed
    // answer below shows.
    ASSERT_TRUE(tap(s->tiles()[1]));
    saveScreenshot(&window, "select_service_clerk_dialog_1366");
    ASSERT_TRUE(tap(s->tiles()[1]));
    tap(s->confirmButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->has_value(); }, 5000));
    // Confirming with no clerk is still an answer: there is a value, but its id and name are
    // empty. A cancelled dialog would give no value at all, so a caller can tell "no clerk" from
    // "no change".
    ASSERT_TRUE(service->has_value());
    EXPECT_FALSE((*service)->id.has_value());
    EXPECT_FALSE((*service)->name.has_value());

    useSize(1920, 1080);
    auto picked = await(selectServiceClerkDialog(&window));
    s = waitTop<SelectServiceClerkDialog>();
    ASSERT_TRUE(tap(s->tiles()[0]));
    saveScreenshot(&window, "select_service_clerk_dialog");
    tap(s->confirmButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return picked->has_value(); }, 5000));
    // Index 0 among the service clerks is 张伟, whose id is b. The clerk a, first in the guides'
    // dialog, is not listed here.
    EXPECT_EQ((*picked)->id, std::optional<QString>("b"));

    // No service clerk: the empty view, and confirming gives the empty choice.
    runTask([]() -> QCoro::Task<void> {
        SalesClerkSqlService sql;
        // Removing b and c is enough: a does not serve, and d is still in the table but inactive,
        // so the empty view also shows that d is left out.
        for (const char* id : {"b", "c"}) {
            auto del = sql.delById(QString::fromLatin1(id));
            co_await std::move(del);
        }
    }());
    auto empty = await(selectServiceClerkDialog(&window));
    s = waitTop<SelectServiceClerkDialog>();
    EXPECT_EQ(s->findChild<DataNull*>()->text(), "没有设置服务员");
    tap(s->confirmButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return empty->has_value(); }, 5000));
    // Even with nothing to choose from, confirming gives a value with an empty id, the same answer
    // as an un-chosen clerk.
    EXPECT_FALSE((*empty)->id.has_value());
}
