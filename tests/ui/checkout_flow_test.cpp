// Counter sales as a cashier rings them up, on the real screens against the stand-in backend
// from the first start: goods in on the selling screen, the settle button, and on the checkout
// page cash with change, then a customer's payment code ("payEvent"), then the member's balance
// behind the member's payment password, then a bank card and cash together. Each order is closed and
// stored once, its receipt reaches the shop's network receipt printer, and the backend gets one
// closed "orderEvent" for it.
#include "api/member_api.h"
#include "components/checkout/member_pay_password_dialog.h"
#include "components/checkout/pay_type_new_card.h"
#include "components/checkout/payment_pay_panel.h"
#include "components/checkout/scan_code_pay_dialog.h"
#include "components/members/search_member_dialog.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/checkout/payment_controller.h"
#include "page/checkout/payment_page.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "support/print_devices.h"
#include "ui/till_flow_env.h"
#include "utils/function_extend.h"

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
class CheckoutFlowTest : public TillFlowEnv {
protected:
    void SetUp() override
    {
        TillFlowEnv::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // the shop's receipt printer and kitchen printer are these sinks (a printer that is
        // not there asks for a reprint, which would hold the next sale's scans)
        pointPrinterAt("rdev01", receipts.port());
        pointPrinterAt("rdev02", kitchen.port());
        // the shop asks for the member's payment password
        backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/currency"), Json{{"fields", {{"memberPassword", 1}}}});
    }
    PaymentPage* checkoutPage() const { return qobject_cast<PaymentPage*>(nav->currentPage()); }
    // The settle button of the selling screen: the checkout opens on a copy of the order.
    PaymentPage* settle(MainController* c)
    {
        auto* goods = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
        EXPECT_NE(goods, nullptr);
        if (!goods)
            return nullptr;
        const QString id = c->state.actionOrder.get().id;
        if (!tap(goods->settleButton()))
            return nullptr;
        EXPECT_TRUE(waitFor([this] { return checkoutPage() && checkoutPage()->controller(); }));
        PaymentPage* p = checkoutPage();
        if (p)
            runTask(p->controller()->started());
        EXPECT_EQ(p ? p->controller()->state.order.get().id : QString(), id);
        return p;
    }
    void press(NumKeyboard* k, const QStringList& keys)
    {
        for (const QString& key : keys)
            ASSERT_TRUE(tap(k->keyButton(key)));
    }
    // The keypad's "结算" (one step per press; a press within 2 s of the last step is dropped).
    void pressSettle(PaymentPage* p)
    {
        QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
        press(p->payPanel()->keyboard(), {"enter"});
    }
    void tapPayTile(PaymentPage* p, const QString& payType)
    {
        for (const PayTypeInfoEntity& t : p->controller()->state.payTypeList.get())
            if (t.payType == payType) {
                ASSERT_TRUE(tap(p->payPanel()->tile(PayTypeNewCard::nameOf(t)))) << payType.toStdString();
                return;
            }
        ADD_FAILURE() << "no tile " << payType.toStdString();
    }
    // Back on the selling screen after the closing, with a fresh order.
    bool closedAndBack(MainController* c, const QString& id)
    {
        return waitFor([=, this] { return nav->currentRoute() == QLatin1String("/main") && c->state.actionOrder.get().id != id && stored(id) == "closed"; });
    }
    QString stored(const QString& id)
    {
        const auto r = SqlDatabase::current().connection().query(QStringLiteral("SELECT status FROM orders WHERE id = ?"), {toStd(id)});
        return r.empty() ? QString() : QString::fromStdString(r.front().value("status", std::string()));
    }
    Json storedPayments(const QString& id)
    {
        const auto r = SqlDatabase::current().connection().query(QStringLiteral("SELECT paymentList FROM orders WHERE id = ?"), {toStd(id)});
        return r.empty() ? Json::array() : Json::parse(r.front().value("paymentList", std::string("[]")));
    }
    void ringUpRiceAndBeer(MainController* c)
    {
        tapTile("米饭");
        ASSERT_TRUE(waitFor([c] { return cart(c) == QStringList{"米饭 x1"}; })) << lastToasts().toStdString();
        scan("2010029010001");
        ASSERT_TRUE(waitFor([c] { return cart(c).size() == 2; })) << lastToasts().toStdString();
    }
    static QString openDialogs()
    {
        QStringList names;
        for (DialogMask* d : DialogHost::openDialogs())
            names << QString::fromUtf8(d->content() ? d->content()->metaObject()->className() : "?");
        return names.join(',');
    }
    void shot(const QString& name)
    {
        QCoreApplication::processEvents();
        saveScreenshot(app->window(), name);
    }

    PrinterSink receipts;
    PrinterSink kitchen;
};
} // namespace

TEST_F(CheckoutFlowTest, CounterSalesAreEachClosedPrintedAndUploadedOnce)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    QStringList ids;

    // 1. Cash with change: 12.00 due, 50 handed over.
    ringUpRiceAndBeer(c);
    ids << c->state.actionOrder.get().id;
    PaymentPage* p = settle(c);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->payPanel()->dueText(), QStringLiteral("12.00"));
    EXPECT_EQ(p->payPanel()->chosenTile(), QStringLiteral("现金支付"));
    press(p->payPanel()->keyboard(), {"clear", "5", "0"});
    EXPECT_EQ(p->payPanel()->besideText(), QStringLiteral("找零 38.00"));
    shot(QStringLiteral("checkout_flow_cash"));
    pressSettle(p);
    ASSERT_TRUE(closedAndBack(c, ids[0])) << lastToasts().toStdString();
    EXPECT_TRUE(lastToasts().contains(QStringLiteral("支付成功")));
    Json pay = storedPayments(ids[0]);
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(pay[0]["payType"], "cash");
    EXPECT_EQ(pay[0]["changeFee"].dump(), "38.0");

    // 2. The customer's payment code, scanned into the scan-code dialog; the backend's
    // "payEvent" answer pays it.
    ringUpRiceAndBeer(c);
    ids << c->state.actionOrder.get().id;
    p = settle(c);
    ASSERT_NE(p, nullptr);
    QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
    tapPayTile(p, QStringLiteral("scanCode"));
    auto* scanDialog = waitDialog<ScanCodePayDialog>();
    ASSERT_NE(scanDialog, nullptr);
    EXPECT_EQ(scanDialog->amountText(), QStringLiteral("12.00"));
    shot(QStringLiteral("checkout_flow_scan_code"));
    scan("134567890123456789");
    ASSERT_TRUE(closedAndBack(c, ids[1])) << lastToasts().toStdString();
    pay = storedPayments(ids[1]);
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(pay[0]["payType"], "wechatPay");
    EXPECT_EQ(pay[0]["authCode"], "134567890123456789");

    // 3. The member signs in on the checkout page and pays from the balance, with the payment
    // password.
    ringUpRiceAndBeer(c);
    ids << c->state.actionOrder.get().id;
    p = settle(c);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(tap(p->findChild<QPushButton*>(QStringLiteral("memberLogin"))));
    auto* picker = waitDialog<SearchMemberDialog>();
    ASSERT_NE(picker, nullptr);
    press(picker->keyboard(), QString(QStringLiteral("13900000001")).split(QString(), Qt::SkipEmptyParts));
    // a search the network drops (an idle connection the stand-in closed) is searched again, as
    // the cashier would
    for (int tries = 0; tries < 2 && picker->results().empty(); ++tries) {
        const int toastsBefore = toastSink ? int(toastSink->toasts.size()) : 0;
        press(picker->keyboard(), {"enter"});
        waitFor([&] { return !picker->results().empty() || (toastSink && int(toastSink->toasts.size()) > toastsBefore); });
    }
    ASSERT_TRUE(waitFor([&] { return !picker->results().empty(); })) << lastToasts().toStdString();
    press(picker->keyboard(), {"enter"}); // the exact phone again picks the member
    ASSERT_TRUE(waitFor([&] { return p->controller()->state.member.get().id == QStringLiteral("mb5001") && DialogHost::openDialogs().isEmpty(); }))
        << openDialogs().toStdString();
    const QString due = p->payPanel()->dueText();
    tapPayTile(p, QStringLiteral("deposit"));
    pressSettle(p);
    auto* password = waitDialog<MemberPayPasswordDialog>();
    ASSERT_NE(password, nullptr) << openDialogs().toStdString();
    press(password->keyboard(), {"1", "2", "3", "4", "5", "6"});
    shot(QStringLiteral("checkout_flow_member_password"));
    press(password->keyboard(), {"enter"});
    ASSERT_TRUE(closedAndBack(c, ids[2])) << lastToasts().toStdString() << openDialogs().toStdString();
    pay = storedPayments(ids[2]);
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(pay[0]["payType"], "deposit");
    EXPECT_EQ(pay[0]["memberId"], "mb5001");
    EXPECT_EQ(QString::number(pay[0]["amount"].get<double>(), 'f', 2), due);

    // 4. Split: 5.00 by bank card, the rest in cash.
    ringUpRiceAndBeer(c);
    ids << c->state.actionOrder.get().id;
    p = settle(c);
    ASSERT_NE(p, nullptr);
    tapPayTile(p, QStringLiteral("bank"));
    press(p->payPanel()->keyboard(), {"clear", "5"});
    pressSettle(p);
    ASSERT_TRUE(waitFor([&] { return p->payPanel()->paidText() == QStringLiteral("已付:￥5.00 ▾"); })) << p->payPanel()->paidText().toStdString();
    EXPECT_EQ(stored(ids[3]), QStringLiteral("unpaid"));
    tapPayTile(p, QStringLiteral("cash"));
    EXPECT_EQ(p->payPanel()->amountText(), QStringLiteral("7.00"));
    shot(QStringLiteral("checkout_flow_split"));
    pressSettle(p);
    ASSERT_TRUE(closedAndBack(c, ids[3])) << lastToasts().toStdString();
    pay = storedPayments(ids[3]);
    ASSERT_EQ(pay.size(), 2u);
    EXPECT_EQ(pay[0]["payType"], "bank");
    EXPECT_EQ(pay[0]["amount"].dump(), "5.0");
    EXPECT_EQ(pay[1]["payType"], "cash");
    EXPECT_EQ(pay[1]["amount"].dump(), "7.0");

    // One receipt per sale on the printer, one closed upload per order at the backend.
    ASSERT_TRUE(waitFor([&] { return receipts.jobs().size() >= size_t(ids.size()); }, 30000)) << receipts.jobs().size();
    ASSERT_TRUE(waitFor([&] {
        const Json up = backend->get(QStringLiteral("uploads?event=orderEvent&route=closed"));
        return up.size() >= size_t(ids.size());
    }, 30000));
    QTest::qWait(1500); // a repeat would come within the resend second
    const Json up = backend->get(QStringLiteral("uploads?event=orderEvent&route=closed"));
    QStringList uploaded;
    for (const Json& u : up) {
        EXPECT_EQ(u["count"], 1);
        uploaded << QString::fromStdString(u["content"]["id"].get<std::string>());
    }
    std::sort(uploaded.begin(), uploaded.end());
    QStringList expected = ids;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(uploaded, expected);
    EXPECT_EQ(receipts.jobs().size(), size_t(ids.size()));
    for (const QByteArray& job : receipts.jobs())
        EXPECT_EQ(decodeEscPosRaster(job).size(), 1u);
}

// Enter on the selling screen with goods in the cart opens the checkout and nothing more: the
// sale is neither paid nor uploaded until the cashier settles it there (a second Enter).
TEST_F(CheckoutFlowTest, EnterOnTheSellingScreenOnlyOpensTheCheckout)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    ringUpRiceAndBeer(c);
    const QString id = c->state.actionOrder.get().id;
    QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
    pressEnter();
    ASSERT_TRUE(waitFor([this] { return checkoutPage() && checkoutPage()->controller(); }));
    PaymentPage* p = checkoutPage();
    runTask(p->controller()->started());
    QTest::qWait(1500); // a closing the key set off would be stored and sent by now
    EXPECT_EQ(nav->currentRoute(), QStringLiteral("/order/payment"));
    EXPECT_EQ(p->payPanel()->dueText(), QStringLiteral("12.00"));
    EXPECT_NE(stored(id), QStringLiteral("closed"));
    EXPECT_TRUE(storedPayments(id).empty());
    EXPECT_TRUE(backend->get(QStringLiteral("uploads?event=orderEvent&route=closed")).empty());
    shot(QStringLiteral("checkout_flow_enter_opens_checkout"));

    // the cashier settles on the checkout page: cash at the amount due
    QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
    pressEnter();
    ASSERT_TRUE(closedAndBack(c, id)) << lastToasts().toStdString();
    const Json pay = storedPayments(id);
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(pay[0]["payType"], "cash");
    EXPECT_EQ(pay[0]["amount"].dump(), "12.0");
}

// On a 1366 x 768 screen the checkout and the scan-code dialog fit the window; a scan-code
// dialog closed without a code leaves the keypad's "结算" working (the cash sale closes).
TEST_F(CheckoutFlowTest, SmallScreenAndASettleAfterAClosedScanDialog)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    ringUpRiceAndBeer(c);
    c = reopenAt(QSize(1366, 768));
    ASSERT_NE(c, nullptr);
    const QString id = c->state.actionOrder.get().id;
    PaymentPage* p = settle(c);
    ASSERT_NE(p, nullptr);
    const QRect window = app->window()->rect();
    QWidget* settleKey = p->payPanel()->keyboard()->keyButton(QStringLiteral("enter"));
    EXPECT_TRUE(window.contains(QRect(settleKey->mapTo(app->window(), QPoint(0, 0)), settleKey->size())));
    EXPECT_TRUE(window.contains(QRect(p->payPanel()->mapTo(app->window(), QPoint(0, 0)), p->payPanel()->size())));
    shot(QStringLiteral("checkout_flow_page_1366"));

    QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
    tapPayTile(p, QStringLiteral("scanCode"));
    auto* scanDialog = waitDialog<ScanCodePayDialog>();
    ASSERT_NE(scanDialog, nullptr);
    EXPECT_TRUE(window.contains(QRect(scanDialog->mapTo(app->window(), QPoint(0, 0)), scanDialog->size())));
    shot(QStringLiteral("checkout_flow_scan_code_1366"));
    DialogHost::cancel(scanDialog);
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));

    tapPayTile(p, QStringLiteral("cash"));
    press(p->payPanel()->keyboard(), {"clear", "2", "0"});
    pressSettle(p);
    ASSERT_TRUE(closedAndBack(c, id)) << lastToasts().toStdString();
    const Json pay = storedPayments(id);
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(pay[0]["payType"], "cash");
    EXPECT_EQ(pay[0]["changeFee"].dump(), "8.0");
}
