// The checkout page and the payment dialogs as a cashier uses them, against the stand-in
// backend: the order, member and payment panels, keypad and tiles, each payment dialog on
// screen (pictured at 1920 x 1080), and an order paid and closed through them.
#include "components/checkout/advance_payment_dialog.h"
#include "components/checkout/fast_pay_dialog.h"
#include "components/checkout/loading_pay_dialog.h"
#include "components/checkout/member_pay_password_dialog.h"
#include "components/checkout/pay_dialogs_impl.h"
#include "components/checkout/pay_type_new_card.h"
#include "components/checkout/pay_type_tile_row.h"
#include "service/pay_service.h"
#include "components/checkout/payment_member_panel.h"
#include "components/checkout/payment_order_panel.h"
#include "components/checkout/payment_pay_panel.h"
#include "components/checkout/petty_cash_dialog.h"
#include "components/checkout/scan_code_pay_dialog.h"
#include "components/checkout/user_accounting_dialog.h"
#include "components/checkout/verify_pay_dialog.h"
#include "components/members/payment_dialog.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/message_popup_menu.h"
#include "components/shared/message_popup_menu_controller.h"
#include "controller/checkout_test_env.h"
#include "page/checkout/payment_page.h"
#include "page/startup/app_startup.h"
#include "page/startup/main_window.h"
#include "service/keyboard_service.h"
#include "utils/async_utils.h"
#include "utils/function_extend.h"
#include "screenshot.h"
#include "tap.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class CheckoutPageTest : public CheckoutTestEnv {
protected:
    void SetUp() override
    {
        CheckoutTestEnv::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Registry::instance().put<PayDialogs>(std::make_shared<PayDialogsImpl>());
        auto* keys = Registry::instance().put(std::make_shared<KeyboardService>());
        AppStartup::installKeyboardProbes(*keys);
        std::vector<RouteEntry> routes;
        routes.push_back({QStringLiteral("/main"), nullptr, [](const QVariant&) -> QObject* { return new QWidget(); }});
        routes.push_back({PaymentController::route, nullptr, [](const QVariant&) -> QObject* {
                              PaymentController::create();
                              return new PaymentPage();
                          }});
        m_nav = Registry::instance().put(std::make_shared<Navigator>(std::move(routes)));
        window = std::make_unique<MainWindow>(m_nav);
        window->resize(1920, 1080);
        window->show();
        m_nav->resetTo(QStringLiteral("/main"));
    }
    void TearDown() override
    {
        for (DialogMask* d : DialogHost::openDialogs())
            d->finish(QVariant(), true);
        CheckoutTestEnv::TearDown();
        window.reset();
    }
    PaymentPage* page() { return qobject_cast<PaymentPage*>(window->currentPage()); }
    template <class T> T* top()
    {
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
    }
    void press(NumKeyboard* k, const QStringList& keys)
    {
        for (const QString& key : keys)
            ASSERT_TRUE(::tap(k->keyButton(key)));
    }
    void shot(const QString& name) { saveScreenshot(window.get(), name); }
    // A dinner with a 规格 dish, a set meal, a take-away drink in a second unit and a time fee.
    static OrderEntity dinner(const QString& id)
    {
        OrderEntity o = counterOrder(id, {{"酸菜鱼", 25.0, 1}, {"柠檬茶", 6.25, 2}});
        o.serialNo = QStringLiteral("12");
        o.remark = QStringLiteral("少辣，鱼片要嫩一点，饮料去冰");
        o.cartList[0].typeEnum = QStringLiteral("sku");
        o.cartList[0].skuValue = QStringLiteral("大份,微辣");
        o.cartList[1].isTakeaway = 1;
        o.cartList[1].isExtendUnit = 1;
        o.cartList[1].unitName = QStringLiteral("杯");
        return o;
    }

    std::unique_ptr<MainWindow> window;
};

// The page of a counter order: number, clerk, lines, counts and remark; the amount due, the
// tiles with cash chosen first, and the change beside the amount before the key is pressed.
TEST_F(CheckoutPageTest, ACounterSaleIsPaidInCashWithChange)
{
    cashier->currentId = QStringLiteral("ui-1");
    PaymentController& c = open(dinner(QStringLiteral("ui-1")));
    PaymentPage* p = page();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->orderPanel()->headText(), QStringLiteral("#12"));
    EXPECT_EQ(p->orderPanel()->clerkText(), QStringLiteral("服务员: 未选择  ›"));
    EXPECT_EQ(p->orderPanel()->countText(), QStringLiteral("共 2 项,  3 件"));
    EXPECT_TRUE(p->orderPanel()->remarkText().startsWith(QStringLiteral("备注: 少辣")));
    EXPECT_EQ(p->payPanel()->dueText(), QStringLiteral("37.50"));
    EXPECT_EQ(p->payPanel()->chosenTile(), QStringLiteral("现金支付"));
    // the notes above the amount; the amount field already holds the exact amount
    EXPECT_EQ(p->payPanel()->amountText(), QStringLiteral("37.50"));
    EXPECT_EQ(p->payPanel()->quickAmounts(), (QStringList{"50", "100"}));
    EXPECT_EQ(p->payPanel()->tileNames().size(), 10); // the shortcut tiles but the member cards
    ASSERT_TRUE(::tap(p->payPanel()->findChild<QPushButton*>(QStringLiteral("quick"))));
    EXPECT_EQ(p->payPanel()->amountText(), QStringLiteral("50.00"));
    EXPECT_EQ(p->payPanel()->besideText(), QStringLiteral("找零 12.50"));
    shot(QStringLiteral("checkout_page_cash_change"));

    // a bank card never takes more than is due; a short amount shows what is still due
    for (const PayTypeInfoEntity& t : c.state.payTypeList.get())
        if (t.payType == QLatin1String("bank"))
            ASSERT_TRUE(::tap(p->payPanel()->tile(PayTypeNewCard::nameOf(t))));
    press(p->payPanel()->keyboard(), {"clear", "5", "0"});
    EXPECT_EQ(p->payPanel()->amountText(), QStringLiteral("37.50"));
    press(p->payPanel()->keyboard(), {"clear", "2", "0"});
    EXPECT_EQ(p->payPanel()->besideText(), QStringLiteral("待支付 17.50"));
    press(p->payPanel()->keyboard(), {"enter"});
    ASSERT_TRUE(waitReal([&] { return c.state.order.get().paidAmount.toDouble() == 20.0; }));
    EXPECT_EQ(p->payPanel()->paidText(), QStringLiteral("已付:￥20.00 ▾"));
    EXPECT_EQ(p->payPanel()->amountText(), QStringLiteral("17.50"));
    QTest::qWait(50); // the new tiles are laid out on the next turns of the event loop
    shot(QStringLiteral("checkout_page_part_paid"));

    ASSERT_TRUE(::tap(p->payPanel()->tile(PayTypeNewCard::nameOf(c.state.payTypeList.get().front())))); // cash
    press(p->payPanel()->keyboard(), {"clear", "2", "0"});
    EXPECT_EQ(p->payPanel()->besideText(), QStringLiteral("找零 2.50"));
    clock().advance(FunctionExtend::coolDownMs);
    press(p->payPanel()->keyboard(), {"enter"});
    ASSERT_TRUE(waitReal([&] { return nav().currentRoute() == QLatin1String("/main"); }));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("success: 支付成功")));
    ASSERT_TRUE(advanceUntil([&] { return closedUploads().size() == 1; }, 10000));
    EXPECT_EQ(closedUploads()[0]["content"]["paymentList"].size(), 2u);
}

// The pay-type row runs sideways under a mouse's upright wheel, as under a finger; a tile chosen
// far along stays in view with its mark when the screen is drawn again for the new pay type.
TEST_F(CheckoutPageTest, ThePayTypeRowTurnsWithTheWheelAndKeepsTheChosenTileInView)
{
    cashier->currentId = QStringLiteral("ui-wheel");
    open(dinner(QStringLiteral("ui-wheel")));
    PaymentPage* p = page();
    ASSERT_NE(p, nullptr);
    QCoreApplication::processEvents();
    auto* row = p->payPanel()->findChild<PayTypeTileRow*>();
    ASSERT_NE(row, nullptr);
    const QStringList names = p->payPanel()->tileNames();
    ASSERT_GT(names.size(), 6);
    const auto tile = [&](int i) { return p->payPanel()->tile(names[i]); };
    ASSERT_TRUE(tappable(tile(0)));
    ASSERT_FALSE(tappable(tile(int(names.size()) - 1))) << "the last tile starts out of view";

    // Towards the user: the row moves on until its last tile shows whole.
    QWidget* view = row->viewport();
    for (int i = 0; i < names.size() && !tappable(tile(int(names.size()) - 1)); ++i)
        ASSERT_TRUE(wheel(view, view->rect().center(), -1));
    EXPECT_TRUE(tappable(tile(int(names.size()) - 1))) << whyNotTappable(tile(int(names.size()) - 1)).toStdString();
    EXPECT_FALSE(tappable(tile(0)));
    for (int i = 0; i < names.size() && !tappable(tile(0)); ++i)
        ASSERT_TRUE(wheel(view, view->rect().center(), 1));
    EXPECT_TRUE(tappable(tile(0))) << "and back to its start";

    // The last tile chosen: it stays where the finger found it, marked, and names the amount.
    ASSERT_TRUE(::tap(tile(int(names.size()) - 1)));
    QCoreApplication::processEvents();
    EXPECT_EQ(p->payPanel()->chosenTile(), names.last());
    EXPECT_TRUE(tappable(tile(int(names.size()) - 1))) << whyNotTappable(tile(int(names.size()) - 1)).toStdString();
    EXPECT_EQ(p->payPanel()->findChild<QLabel*>(QStringLiteral("payName"))->text(), names.last());
    shot(QStringLiteral("checkout_page_far_pay_type"));
    // Typing an amount draws the screen again: the row stays.
    press(p->payPanel()->keyboard(), {"clear", "1"});
    EXPECT_TRUE(tappable(tile(int(names.size()) - 1)));
}

// The amount filled in for the cashier (the rest due, a tile's amount, a quick cash amount)
// gives way to the first digit tapped or typed; further digits add to what was typed.
TEST_F(CheckoutPageTest, TheFirstDigitReplacesTheFilledInAmount)
{
    cashier->currentId = QStringLiteral("ui-keys");
    open(dinner(QStringLiteral("ui-keys")));
    PaymentPayPanel* pay = page()->payPanel();
    ASSERT_EQ(pay->amountText(), QStringLiteral("37.50"));
    auto keys = [&](const QStringList& list) {
        for (const QString& k : list)
            ASSERT_TRUE(::tap(pay->keyboard()->keyButton(k))) << k.toStdString();
    };
    auto tile = [&](const QString& name) -> QWidget* {
        for (PayTypeNewCard* t : pay->findChildren<PayTypeNewCard*>())
            if (t->name() == name)
                return t;
        return nullptr;
    };
    keys({"5", "0"});
    EXPECT_EQ(pay->amountText(), QStringLiteral("50"));
    EXPECT_EQ(pay->besideText(), QStringLiteral("找零 12.50"));
    keys({".", "5"});
    EXPECT_EQ(pay->amountText(), QStringLiteral("50.5"));
    // A tile fills the rest due in again: the next digit starts afresh.
    ASSERT_TRUE(::tap(tile(QStringLiteral("银行卡支付"))));
    EXPECT_EQ(pay->amountText(), QStringLiteral("37.50"));
    keys({"2", "0"});
    EXPECT_EQ(pay->amountText(), QStringLiteral("20"));
    EXPECT_EQ(pay->besideText(), QStringLiteral("待支付 17.50"));
    // A card takes no more than is due: put back to the rest, which the next digit replaces.
    keys({"9"});
    EXPECT_EQ(pay->amountText(), QStringLiteral("37.50"));
    keys({"3"});
    EXPECT_EQ(pay->amountText(), QStringLiteral("3"));
    // A quick cash amount, then a digit typed on the hardware keyboard.
    ASSERT_TRUE(::tap(tile(QStringLiteral("现金支付"))));
    QPushButton* fifty = nullptr;
    for (QPushButton* b : pay->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("50") && b->isVisible())
            fifty = b;
    ASSERT_TRUE(::tap(fifty));
    EXPECT_EQ(pay->amountText(), QStringLiteral("50.00"));
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_1, QStringLiteral("1")));
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_0, QStringLiteral("0")));
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_0, QStringLiteral("0")));
    EXPECT_EQ(pay->amountText(), QStringLiteral("100"));
    EXPECT_EQ(pay->besideText(), QStringLiteral("找零 62.50"));
    // "清除" and Backspace edit what was typed as before.
    keys({"del"});
    EXPECT_EQ(pay->amountText(), QStringLiteral("10"));
    keys({"clear", "4", "0"});
    EXPECT_EQ(pay->amountText(), QStringLiteral("40"));
    shot(QStringLiteral("checkout_page_typed_amount"));
}

// The member panel with a member: the card, points and top-up rows; the discount popup with
// its "取消" links and the wipe-zero menu.
TEST_F(CheckoutPageTest, MemberAndDiscounts)
{
    OrderEntity o = dinner(QStringLiteral("ui-2"));
    o.memberId = QStringLiteral("mb5001");
    PaymentController& c = open(o);
    PaymentPage* p = page();
    ASSERT_TRUE(p->memberPanel()->hasMemberCard());
    EXPECT_EQ(p->memberPanel()->memberText(), QStringLiteral("陈思远|13900000001|500.00|金卡会员|1200"));
    EXPECT_TRUE(p->payPanel()->tileNames().contains(QStringLiteral("美食储值卡")));
    runTask(c.wipeZero(PaymentController::Wipe::yuan));
    EXPECT_EQ(p->payPanel()->dueText(), Utils::formatMoneyBySystem(c.state.order.get().payAmount.toDouble()));
    EXPECT_TRUE(p->payPanel()->discountText().startsWith(QStringLiteral("优惠:￥")));
    shot(QStringLiteral("checkout_page_member"));

    ASSERT_TRUE(::tap(p->payPanel()->discountMenu()->findChild<QLabel*>(QStringLiteral("discount"))));
    ASSERT_TRUE(p->payPanel()->discountMenu()->isMenuOpen());
    shot(QStringLiteral("checkout_page_discount_popup"));
    auto* cancel = p->payPanel()->discountMenu()->menuContent()->findChild<QPushButton*>(QStringLiteral("cancel_wipeZero"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(::tap(cancel));
    for (const auto& e : c.state.order.get().discountAmountList)
        EXPECT_NE(e.type, QStringLiteral("wipeZero"));

    ASSERT_TRUE(::tap(p->payPanel()->wipeMenu()->findChild<QLabel*>(QStringLiteral("wipeZero"))));
    ASSERT_TRUE(p->payPanel()->wipeMenu()->isMenuOpen());
    shot(QStringLiteral("checkout_page_wipe_menu"));
    p->payPanel()->wipeMenu()->controller()->hideMenu();

    ASSERT_TRUE(::tap(p->memberPanel()->findChild<QPushButton*>(QStringLiteral("removeMember"))));
    EXPECT_FALSE(p->memberPanel()->hasMemberCard());
    EXPECT_FALSE(p->payPanel()->tileNames().contains(QStringLiteral("美食储值卡")));
    shot(QStringLiteral("checkout_page_no_member"));
}

// The scan-code dialog: a code too short is refused, a good one is sent and waited for; the
// waiting panel ignores the scanner, rescan is held back while the customer pays, and the
// success closes this dialog (and the order).
TEST_F(CheckoutPageTest, ScanCodeDialog)
{
    backend().post(QStringLiteral("socket"), Json{{"payMode", "none"}});
    PaymentController& c = open(dinner(QStringLiteral("ui-3")));
    ASSERT_TRUE(tap(c, QStringLiteral("scanCode")));
    spawn(c.settle(), "settle");
    ASSERT_TRUE(waitReal([&] { return top<ScanCodePayDialog>() != nullptr; }));
    auto* d = top<ScanCodePayDialog>();
    press(d->keyboard(), {"1", "3", "4", "5", "6", "7", "8", "9", "0"});
    shot(QStringLiteral("scan_code_pay_dialog_entry"));
    press(d->keyboard(), {"enter"});
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 条码格式错误")));
    // the scanner types the rest and Enter
    for (const char* k : {"1", "2", "3", "4", "5", "6", "7", "8", "9"})
        KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_0 + (k[0] - '0'), QLatin1String(k)));
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_Return));
    ASSERT_TRUE(waitReal([&] { return d->isWaiting(); }));
    EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("正在与云端通信"));
    EXPECT_FALSE(d->rescanButton()->isEnabled());
    shot(QStringLiteral("scan_code_pay_dialog_waiting"));
    const QString id = d->row().id.value();
    backend().post(QStringLiteral("payments/answer"), Json{{"id", toStd(id)}, {"status", "userPaying"}, {"errorMsg", "用户支付中"}});
    ASSERT_TRUE(waitReal([&] { return d->statusLabel()->text() == QStringLiteral("用户支付中"); }));
    EXPECT_TRUE(d->queryButton()->isEnabled());
    EXPECT_FALSE(d->rescanButton()->isEnabled());
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_5, QStringLiteral("5")));
    EXPECT_EQ(d->codeText().size(), 18);
    backend().post(QStringLiteral("payments/answer"), Json{{"id", toStd(id)}, {"status", "success"}});
    ASSERT_TRUE(waitReal([&] { return nav().currentRoute() == QLatin1String("/main"); }));
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
}

// The member-balance wait, the password and the SMS code dialogs, pictured; the password's
// digits never show, and a wrong one is refused.
TEST_F(CheckoutPageTest, MemberPaymentDialogs)
{
    OrderEntity o = dinner(QStringLiteral("ui-4"));
    o.memberId = QStringLiteral("mb5001");
    PaymentController& c = open(o);
    const MemberInfoEntity member = c.state.member.get();

    auto ask = memberPayPasswordDialog(member);
    auto* pw = top<MemberPayPasswordDialog>();
    ASSERT_NE(pw, nullptr);
    press(pw->keyboard(), {"1", "2", "3", "4", "5", "5", "7"});
    EXPECT_EQ(pw->typedLength(), 6);
    shot(QStringLiteral("member_pay_password_dialog"));
    press(pw->keyboard(), {"enter"});
    advanceWithNetwork(1200);
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 密码错误")));
    press(pw->keyboard(), {"del", "6", "enter"});
    advanceWithNetwork(1200);
    EXPECT_TRUE(runTask(ask));

    OrderEntityPaymentList row;
    row.id = QStringLiteral("wait-1");
    row.orderId = o.id;
    row.payType = QStringLiteral("deposit");
    row.payName = QStringLiteral("储值支付");
    loadingPayDialog(row);
    ASSERT_NE(top<LoadingPayDialog>(), nullptr);
    shot(QStringLiteral("loading_pay_dialog"));
    EXPECT_FALSE(tappable(top<LoadingPayDialog>()->cancelButton())) << "no cancel while the payment is asked for";
    ASSERT_NE(PayService::to(), nullptr);
    PayService::to()->canRetry.set(true); // the payment's query timed out: it may be cancelled
    ASSERT_TRUE(::tap(top<LoadingPayDialog>()->cancelButton()));
    QCoreApplication::processEvents();
    PayService::to()->canRetry.set(false);

    row.id = QStringLiteral("sms-1");
    row.payType = QStringLiteral("verifyPay");
    row.payName = QStringLiteral("验证码支付");
    row.memberId = member.id;
    row.telephone = member.telephone;
    row.amount = Num(12.5);
    auto sms = verifyPayDialog(row, c.payCallback());
    auto* v = top<VerifyPayDialog>();
    ASSERT_NE(v, nullptr);
    runTask(v->getVerifyCode());
    EXPECT_EQ(v->countdown(), 60);
    press(v->keyboard(), {"1", "2", "3"});
    press(v->keyboard(), {"enter"});
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 验证码格式错误")));
    press(v->keyboard(), {"4", "5", "6"});
    shot(QStringLiteral("verify_pay_dialog"));
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_Escape));
    runTask(sms);
}

// Charge to account: the customer found by phone, then confirmed; the dialogs pictured.
TEST_F(CheckoutPageTest, ChargeToAccountDialog)
{
    PaymentController& c = open(dinner(QStringLiteral("ui-5")));
    ASSERT_TRUE(tap(c, QStringLiteral("accounting")));
    spawn(c.settle(), "settle");
    ASSERT_TRUE(waitReal([&] { return top<UserAccountingDialog>() != nullptr; }));
    auto* d = top<UserAccountingDialog>();
    press(d->keyboard(), {"1", "3", "7", "0", "0", "0", "0", "0", "0", "0", "9"});
    press(d->keyboard(), {"enter"});
    ASSERT_TRUE(waitReal([&] { return toasts().toasts.contains(QStringLiteral("info: 无该客户信息")); }));
    press(d->keyboard(), {"del", "1", "2"});
    EXPECT_EQ(d->phoneText(), QStringLiteral("13700000001"));
    shot(QStringLiteral("user_accounting_dialog_search"));
    press(d->keyboard(), {"enter"});
    ASSERT_TRUE(waitReal([&] { return d->isConfirming(); }));
    shot(QStringLiteral("user_accounting_dialog_confirm"));
    ASSERT_TRUE(::tap(d->confirmButton()));
    ASSERT_TRUE(waitReal([&] { return nav().currentRoute() == QLatin1String("/main"); }));
    const Json up = [&] {
        advanceUntil([&] { return closedUploads().size() == 1; }, 10000);
        return closedUploads();
    }();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0]["content"]["familiarizeId"], "rcu01");
}

// The member top-up's payment: cash above the amount due shows the change, the dialog closes
// and its own order reaches the callback with the row.
TEST_F(CheckoutPageTest, TopUpPaymentDialog)
{
    OrderEntity charge;
    charge.id = QStringLiteral("charge-9");
    charge.orderType = QStringLiteral("memberCharge");
    charge.status = QStringLiteral("init");
    charge.memberId = QStringLiteral("mb5001");
    charge.payAmount = Num(100.0);
    charge.amount = 110.0;
    std::vector<OrderEntity> recorded;
    auto open = paymentDialog(charge, [&](OrderEntity paid) -> QCoro::Task<void> {
        recorded.push_back(paid);
        co_return;
    });
    ASSERT_TRUE(waitReal([&] { return top<PaymentDialog>() != nullptr; }));
    auto* d = top<PaymentDialog>();
    EXPECT_FALSE(d->tileNames().contains(QStringLiteral("储值支付")));
    EXPECT_FALSE(d->tileNames().contains(QStringLiteral("挂帐")));
    EXPECT_EQ(d->amountText(), QStringLiteral("100.00"));
    press(d->keyboard(), {"clear", "1", "5", "0"});
    EXPECT_EQ(d->besideText(), QStringLiteral("找零 ￥50.00"));
    shot(QStringLiteral("payment_dialog_top_up"));
    press(d->keyboard(), {"enter"});
    ASSERT_TRUE(waitReal([&] { return recorded.size() == 1; }));
    runTask(open);
    ASSERT_EQ(recorded[0].paymentList.size(), 1u);
    EXPECT_EQ(recorded[0].paymentList[0].received->toDouble(), 150.0);
    EXPECT_EQ(recorded[0].paymentList[0].amount->toDouble(), 100.0);
    EXPECT_EQ(recorded[0].paymentList[0].changeFee->toDouble(), 50.0);
}

// A payment that arrives after the top-up dialog was closed still completes that top-up.
TEST_F(CheckoutPageTest, ALateTopUpPaymentCompletesItsOwnTopUp)
{
    auto topUp = std::make_shared<PaymentDialog::TopUp>();
    topUp->order.id = QStringLiteral("charge-late");
    topUp->order.payAmount = Num(50.0);
    std::vector<QString> done;
    topUp->callback = [&](OrderEntity o) -> QCoro::Task<void> {
        done.push_back(o.id);
        co_return;
    };
    // meanwhile another top-up is on screen
    PayService::to()->state.order.update([](OrderEntity& o) { o.id = QStringLiteral("charge-other"); });
    OrderEntityPaymentList row;
    row.id = QStringLiteral("late-row");
    row.orderId = QStringLiteral("charge-late");
    row.amount = Num(50.0);
    runTask(PaymentDialog::paidHandler(topUp)(row));
    EXPECT_EQ(done, std::vector<QString>{"charge-late"});
    EXPECT_TRUE(PayService::to()->state.order.get().paymentList.empty());
    runTask(PaymentDialog::paidHandler(topUp)(row));
    EXPECT_EQ(done.size(), 1u);
}

// The table prepayment, the petty cash and the quick collection, pictured and driven.
TEST_F(CheckoutPageTest, PrepaymentPettyCashAndQuickCollection)
{
    OrderEntity table = dinner(QStringLiteral("tbl-1"));
    table.payAmount = Num(88.0);
    auto pre = advancePaymentDialog(table);
    ASSERT_TRUE(waitReal([&] { return top<AdvancePaymentDialog>() != nullptr; }));
    auto* a = top<AdvancePaymentDialog>();
    EXPECT_EQ(a->subtotalText(), QStringLiteral("￥88.0"));
    press(a->keyboard(), {"enter"});
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 请输入预付金额")));
    press(a->keyboard(), {"1", "2", "3", "4", "5", "6", "7", "8"});
    EXPECT_EQ(a->amountText(), QStringLiteral("1234567"));
    press(a->keyboard(), {"clear", "5", "0"});
    shot(QStringLiteral("advance_payment_dialog"));
    press(a->keyboard(), {"enter"});
    const auto prepaid = runTask(pre);
    ASSERT_TRUE(prepaid);
    EXPECT_EQ(prepaid->isPrePay, 1);
    EXPECT_EQ(prepaid->payType, QStringLiteral("cash"));
    EXPECT_EQ(count(QStringLiteral("paymentList"), QStringLiteral("isPrePay = 1 AND status = 1")), 1);

    auto petty = pettyCashDialog(0);
    auto* pc = top<PettyCashDialog>();
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->amountText(), QStringLiteral("0"));
    // Emptied, the field shows its hint.
    ASSERT_TRUE(::tap(pc->findChild<QPushButton*>(QStringLiteral("key_del"))));
    EXPECT_EQ(pc->amountField()->text(), QString());
    EXPECT_EQ(pc->amountField()->placeholderText(), QStringLiteral("请输入备用金"));
    shot(QStringLiteral("petty_cash_dialog_empty"));
    ASSERT_TRUE(::tap(pc->findChild<QPushButton*>(QStringLiteral("key_5"))));
    EXPECT_EQ(pc->amountText(), QStringLiteral("5"));
    EXPECT_EQ(pc->amountField()->text(), QStringLiteral("5"));
    shot(QStringLiteral("petty_cash_dialog"));
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_Escape));
    runTask(petty);

    auto fast = fastPayDialog(window.get());
    auto* f = top<FastPayDialog>();
    ASSERT_NE(f, nullptr);
    press(f->keyboard(), {"enter"});
    EXPECT_NE(top<FastPayDialog>(), nullptr); // nothing for an empty amount
    press(f->keyboard(), {"2", "6", ".", "5"});
    shot(QStringLiteral("fast_pay_dialog"));
    press(f->keyboard(), {"enter"});
    runTask(fast);
    ASSERT_TRUE(waitReal([&] { return page() != nullptr && page()->controller(); }));
    EXPECT_EQ(page()->payPanel()->dueText(), QStringLiteral("26.50"));
    EXPECT_EQ(page()->controller()->state.order.get().productType, QStringLiteral("fastPay"));
    // Its id as every order's: the time-ordered number of this moment and five random digits.
    const QString id = page()->controller()->state.order.get().id;
    ASSERT_GT(id.size(), 5);
    const qint64 minted = (id.left(id.size() - 5).toLongLong() >> 22) + 1704038400000;
    EXPECT_LE(std::abs(minted - clock().nowMs()), 60000) << id.toStdString();
    shot(QStringLiteral("checkout_page_fast_pay"));
}

// The change dialog after an overpaid order, and the refund notice for money that came late.
TEST_F(CheckoutPageTest, ChangeAndRefundNotices)
{
    PayDialogsImpl dialogs;
    auto change = dialogs.changeDue(2.5);
    ASSERT_FALSE(DialogHost::openDialogs().isEmpty());
    EXPECT_EQ(DialogHost::openDialogs().last()->findChild<QLabel*>(QStringLiteral("change"))->text(), QStringLiteral("顾客需找零￥2.50"));
    shot(QStringLiteral("change_due_dialog"));
    DialogHost::openDialogs().last()->finish(true, false);
    runTask(change);

    OrderEntityPaymentList late;
    late.payName = QStringLiteral("微信支付");
    late.amount = Num(20.0);
    dialogs.refundNeeded(late);
    ASSERT_TRUE(waitReal([&] { return !DialogHost::openDialogs().isEmpty(); }));
    shot(QStringLiteral("refund_needed_notice"));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 订单已结算，又收到一笔微信支付 ￥20.00，请退款给顾客")));
}
