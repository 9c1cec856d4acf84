// Controls of the cashier screens that once did nothing or could not be reached, each tapped as a
// cashier taps it, against the stand-in backend: the line tools' "+" on both selling pages and at
// both sizes, "退款退单" on the previous-order card, the checkout's "服务员" line and remark
// button, and the lock screen's Enter typed on the keyboard.
#include "components/cashier/goods_expand_tools.h"
#include "components/cashier/lock_screen_dialog.h"
#include "components/cashier/order_remark_dialog.h"
#include "components/cashier/select_service_clerk_dialog.h"
#include "components/cashier/up_order_card.h"
#include "components/checkout/payment_order_panel.h"
#include "components/checkout/payment_pay_panel.h"
#include "components/orders/refund_order_panel.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/checkout/payment_controller.h"
#include "page/cashier/main_drawer.h"
#include "page/cashier/main_side_bar.h"
#include "page/checkout/payment_page.h"
#include "service/printer/esc_pos_builder.h"
#include "support/print_devices.h"
#include "ui/till_flow_env.h"
#include "utils/function_extend.h"
#include <QPlainTextEdit>
#include <QToolButton>

namespace {
// Adds a printer sink to the till environment, plus finders for the current page and the top
// dialog. The finders look the widget up on each call and cache nothing, so they still answer
// correctly after the till is reopened at another size or has moved to another page.
class CashierControlsFlowTest : public TillFlowEnv {
protected:
    void SetUp() override
    {
        // The base may skip or fail, and a fatal failure in it leaves only the base function.
        // Without the check below, the set-up would go on over a till that never started.
        TillFlowEnv::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Receipts and drawer pulses go to the sink's port from here on, so a test can count the
        // jobs and read their bytes.
        pointShopPrintersAt(receipts.port());
    }
    GoodsExpandTools* tools() const { return mainPage()->currentTabPage()->findChild<GoodsExpandTools*>(); }
    PaymentPage* checkoutPage() const { return qobject_cast<PaymentPage*>(nav->currentPage()); }
    // Leaves the selling page for the checkout and returns once the checkout's controller has
    // finished starting. The result is null when the checkout did not open, so callers assert on
    // it before use.
    PaymentPage* settle()
    {
        tap(mainPage()->currentTabPage()->findChild<QPushButton*>(QStringLiteral("settle")));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function must
        // return a page. The null check below does the guarding instead.
        EXPECT_TRUE(waitFor([this] { return checkoutPage() && checkoutPage()->controller(); }));
        PaymentPage* p = checkoutPage();
        if (p)
            runTask(p->controller()->started());
        return p;
    }
    // Null both when no dialog is open and when the top one is of another type, so it can be
    // polled until the expected dialog appears.
    template <class T> T* topDialog() const
    {
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
    }
    void plusAtBothSizes(int shop, const QString& code, const QString& name);
    PrinterSink receipts;
};
} // namespace

// The line tools' "+" at both sizes, and every tool of the bar in reach without scrolling.
void CashierControlsFlowTest::plusAtBothSizes(int shop, const QString& code, const QString& name)
{
    // The shop index picks the page under test: 0 opens the selling page, 1 the scanning page.
    MainController* c = signInAndOpen(shop);
    ASSERT_NE(c, nullptr);
    scan(code);
    // The whole list is compared, so an extra line fails as surely as a wrong count. A failure
    // prints the cart and the toasts.
    ASSERT_TRUE(waitFor([c, name] { return cart(c) == QStringList{name + " x1"}; })) << cart(c).join(',').toStdString() << lastToasts().toStdString();
    ASSERT_TRUE(tap(tools()->tool(QStringLiteral("plus"))));
    EXPECT_TRUE(waitFor([c, name] { return cart(c) == QStringList{name + " x2"}; })) << cart(c).join(',').toStdString();

    // Reopening hands back the controller to use from now on. The lambdas capture c by value, so
    // those below follow the new one. The count carries on from x2: the scan makes x3 and the "+"
    // makes x4.
    c = reopenAt(QSize(1366, 768));
    ASSERT_NE(c, nullptr);
    // The restored order has no line chosen: a second scan chooses it.
    scan(code);
    ASSERT_TRUE(waitFor([c, name] { return cart(c) == QStringList{name + " x3"}; })) << cart(c).join(',').toStdString();
    ASSERT_TRUE(tap(tools()->tool(QStringLiteral("plus"))));
    EXPECT_TRUE(waitFor([c, name] { return cart(c) == QStringList{name + " x4"}; })) << cart(c).join(',').toStdString();
    // EXPECT lets the loop go on after a miss, so one run names each tool that is out of reach and
    // why.
    for (const char* t : {"minus", "quantity", "plus", "price", "delete", "hold", "clear"})
        EXPECT_TRUE(tappable(tools()->tool(QString::fromLatin1(t)))) << t << ": " << whyNotTappable(tools()->tool(QString::fromLatin1(t))).toStdString();
    // The shop number keeps the pictures of the two tests apart.
    picture(QStringLiteral("line_tools_") + QString::number(shop));
}

TEST_F(CashierControlsFlowTest, TheLineToolsPlusAddsOneOnTheSellingPage) { plusAtBothSizes(0, QStringLiteral("2010029010001"), QStringLiteral("江畔纯生啤酒")); }

TEST_F(CashierControlsFlowTest, TheLineToolsPlusAddsOneOnTheScanningPage) { plusAtBothSizes(1, QStringLiteral("2020012010000"), QStringLiteral("苏打饼干")); }

// Sells one item, pays with the checkout keypad's Enter, then refunds from the card that shows the
// order just paid.
TEST_F(CashierControlsFlowTest, TheLastOrderCardRefundsTheOrderJustPaid)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    scan(QStringLiteral("2010029010001"));
    ASSERT_TRUE(waitFor([c] { return cart(c).size() == 1; })) << lastToasts().toStdString();
    // Copied before paying, since the return to the selling page is recognised by the action order
    // having another id.
    const QString id = c->state.actionOrder.get().id;
    PaymentPage* p = settle();
    ASSERT_NE(p, nullptr);
    // Waits out the tap cool-down with 100 ms to spare, so that Enter is not taken as a repeat of
    // the tap on settle.
    QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
    tap(p->payPanel()->keyboard()->keyButton(QStringLiteral("enter")));
    // Both conditions are needed: the route shows the checkout has closed, the new id that the
    // paid order has been replaced.
    ASSERT_TRUE(waitFor([this, c, id] { return nav->currentRoute() == QLatin1String("/main") && c->state.actionOrder.get().id != id; })) << lastToasts().toStdString();

    UpOrderCard* card = nullptr;
    // The card is looked up again at each poll, so the pointer kept is the one found visible.
    ASSERT_TRUE(waitFor([&] {
        card = mainPage()->currentTabPage()->findChild<UpOrderCard*>();
        return card && card->isVisible();
    }));
    // The number on one line: whole where it fits, else cut with an ellipsis, never cut bare.
    const QString no = c->state.upOrder.get().orderNo;
    const QString shown = card->orderNoLabel()->text();
    // For a number "A12345", "A12345" and "A12…" pass: chopped(1) drops the ellipsis and leaves
    // the prefix "A12". A bare "A12" fails both halves.
    EXPECT_TRUE(shown == no || (shown.endsWith(QChar(0x2026)) && no.startsWith(shown.chopped(1)))) << shown.toStdString();
    EXPECT_LE(card->orderNoLabel()->fontMetrics().horizontalAdvance(shown), card->orderNoLabel()->width()) << shown.toStdString();
    ASSERT_TRUE(tap(card->findChild<QPushButton*>(QStringLiteral("upOrderRefund"))));
    RefundOrderPanel* refund = nullptr;
    ASSERT_TRUE(waitFor([&] { return (refund = topDialog<RefundOrderPanel>()) != nullptr; })) << lastToasts().toStdString();
    // The toast checked for says that the feature is not open yet. It must not come along with the
    // dialog.
    EXPECT_FALSE(lastToasts().contains(QStringLiteral("该功能暂未开放")));
    picture(QStringLiteral("last_order_refund"));
    DialogHost::cancel(refund);
}

TEST_F(CashierControlsFlowTest, TheCheckoutsServiceClerkLineAndRemarkButtonOpenTheirDialogs)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    scan(QStringLiteral("2010029010001"));
    ASSERT_TRUE(waitFor([c] { return cart(c).size() == 1; })) << lastToasts().toStdString();
    PaymentPage* p = settle();
    ASSERT_NE(p, nullptr);

    // The tap goes to the label's parent, the whole line, and not to the text alone.
    ASSERT_TRUE(tap(p->orderPanel()->findChild<QLabel*>(QStringLiteral("clerk"))->parentWidget()));
    SelectServiceClerkDialog* clerks = nullptr;
    ASSERT_TRUE(waitFor([&] { return (clerks = topDialog<SelectServiceClerkDialog>()) != nullptr; }));
    picture(QStringLiteral("checkout_service_clerk"));
    ASSERT_TRUE(tap(clerks->cancelButton()));
    // The first dialog must be gone before the remark button is tapped, since it lies over the
    // page.
    ASSERT_TRUE(waitFor([this] { return DialogHost::openDialogs().isEmpty(); }));

    ASSERT_TRUE(tap(p->orderPanel()->findChild<QPushButton*>(QStringLiteral("remarkButton"))));
    OrderRemarkDialog* remark = nullptr;
    ASSERT_TRUE(waitFor([&] { return (remark = topDialog<OrderRemarkDialog>()) != nullptr; }));
    remark->field()->textEdit()->setFocus();
    QTest::keyClicks(remark->field()->textEdit(), QStringLiteral("less ice"));
    ASSERT_TRUE(tap(remark->confirmButton()));
    // The order and the panel are waited for separately, as a stored remark does not prove that
    // the panel was redrawn.
    EXPECT_TRUE(waitFor([p] { return p->controller()->state.order.get().remark == QStringLiteral("less ice"); }));
    EXPECT_TRUE(waitFor([p] { return p->orderPanel()->remarkText().contains(QStringLiteral("less ice")); })) << p->orderPanel()->remarkText().toStdString();
}

TEST_F(CashierControlsFlowTest, TheLockScreenOpensWithTheKeyboardsEnter)
{
    ASSERT_NE(signInAndOpen(0), nullptr);
    tap(mainPage()->sideBar()->entry(QStringLiteral("more")));
    // The drawer slides in, so its tiles are tapped only after the slide, with 80 ms to spare.
    QTest::qWait(MainDrawer::slideMs + 80);
    ASSERT_TRUE(tap(mainPage()->drawer()->tile(QStringLiteral("lockScreen"))));
    LockScreenDialog* lock = nullptr;
    ASSERT_TRUE(waitFor([&] { return (lock = topDialog<LockScreenDialog>()) != nullptr; }));
    // The keys below are sent to the window, which passes them to the focused widget. Without this
    // wait the first digits could be lost.
    ASSERT_TRUE(waitFor([lock] { return lock->input()->hasFocus(); }));
    // Typed on the keyboard into the focused field, then Enter.
    for (QChar ch : QStringLiteral("123456"))
        QTest::keyClick(app->window()->windowHandle(), ch.toLatin1());
    // An exact match also catches a digit entered twice, once by the field and once by the keypad.
    EXPECT_EQ(lock->input()->text(), QStringLiteral("123456"));
    pressEnter();
    EXPECT_TRUE(waitFor([this] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
}

TEST_F(CashierControlsFlowTest, TheDrawerTileOpensTheCashDrawerThroughTheCashierController)
{
    ASSERT_NE(signInAndOpen(0), nullptr);
    tap(mainPage()->sideBar()->entry(QStringLiteral("more")));
    QTest::qWait(MainDrawer::slideMs + 80);
    // Counted before the tap, so that a job printed earlier cannot satisfy the wait.
    const size_t before = receipts.jobs().size();
    ASSERT_TRUE(tap(mainPage()->drawer()->tile(QStringLiteral("openCashDrawer"))));
    // The demo clerk holds the drawer right: the pulse goes to the shop's receipt printer.
    ASSERT_TRUE(waitFor([&] { return receipts.jobs().size() > before; })) << lastToasts().toStdString();
    // The last job must be the pulse and nothing else, with no receipt text around it.
    EXPECT_EQ(receipts.jobs().back(), EscPosBuilder::drawerPulseBytes());
}
