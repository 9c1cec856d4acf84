// The payment service against the stand-in backend: local steps recorded at once, on-line steps
// sent as "payEvent" and paid on the backend's answer, each owner called back once; one time-out
// per step; the status of the step on screen only; refunds for money that arrives too late.
#include "service/audio_service.h"
#include "service/pay_fakes.h"
#include "service/sync_fakes.h"
#include "service/sync_test_env.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/pay_type_sql_service.h"

namespace {
struct SpokenEngine : SpeechEngine {
    QStringList* log = nullptr;
    void setSpeechRate(double) override {}
    void setVolume(double) override {}
    void speak(const QString& t) override { *log << QStringLiteral("say ") + t; }
};

OrderEntityPaymentList step(const QString& id, const QString& payType, double amount, const QString& tile = QString())
{
    OrderEntityPaymentList r;
    r.id = id;
    r.orderId = QStringLiteral("o-1");
    r.payType = payType;
    r.payTypeId = tile.isEmpty() ? QStringLiteral("s1001-") + payType : tile;
    r.payName = payType;
    r.amount = Num(amount);
    r.received = Num(amount);
    r.changeFee = Num(0.0);
    return r;
}
// Counts the answers the socket hands over before passing them on.
struct CountingPayHooks : PaySyncHooks {
    PayService* pay = nullptr;
    int answers = 0;
    void onPayStatusEvent(const PayStatusEntity& s) override
    {
        ++answers;
        pay->onPayStatusEvent(s);
    }
};
} // namespace

class PayServiceTest : public SyncTestEnv {
protected:
    void SetUp() override
    {
        SyncTestEnv::SetUp();
        if (IsSkipped())
            return;
        signIn();
        startEngine();
        cashier = &putFake<CashierSyncHooks, FakeCashier>();
        dialogs = &putFake<PayDialogs, FakePayDialogs>();
        auto engine = std::make_unique<SpokenEngine>();
        engine->log = &events;
        Registry::instance().put(std::make_shared<AudioService>(std::move(engine)));
        pay = PayService::start();
        hooks = std::make_shared<CountingPayHooks>();
        hooks->pay = pay;
        Registry::instance().put<PaySyncHooks>(hooks);
        socket = &startSocket();
        ASSERT_TRUE(waitReal([&] { return socket->isConnected.get(); }));
    }
    // A callback that records the rows it gets.
    PayCallback record()
    {
        return [this](OrderEntityPaymentList row) -> QCoro::Task<void> {
            events << QStringLiteral("paid ") + row.id.value_or(QString());
            paid.push_back(row);
            co_return;
        };
    }
    Json storedRow(const QString& id)
    {
        const auto r = rows(QStringLiteral("SELECT status, payTypeId, tradeNumber FROM paymentList WHERE id = ?"), {toStd(id)});
        return r.empty() ? Json() : r.front();
    }
    // The answers come over the network, in real time.
    bool waitPaid(size_t n) { return waitReal([&] { return paid.size() >= n; }); }

    // Waits until n answers in all have arrived over the socket.
    bool waitAnswers(int n) { return waitReal([&] { return hooks->answers >= n; }); }

    std::shared_ptr<CountingPayHooks> hooks;
    FakeCashier* cashier = nullptr;
    FakePayDialogs* dialogs = nullptr;
    PayService* pay = nullptr;
    SocketService* socket = nullptr;
    QStringList events;
    std::vector<OrderEntityPaymentList> paid;
};

// Cash, bank card, custom and charge-to-account steps are paid at once, announced first when
// voice prompts are on; a kind the service does not take is left alone.
TEST_F(PayServiceTest, LocalStepsArePaidAtOnceAndAnnouncedFirst)
{
    cashier->config.voiceNotification = 1;
    for (const char* kind : {"cash", "bank", "virtual", "accounting"}) {
        events.clear();
        const QString id = QStringLiteral("L-") + QLatin1String(kind);
        runTask(pay->orderPayEvent(step(id, QLatin1String(kind), 12.5), record()));
        EXPECT_EQ(storedRow(id)["status"], 1) << kind;
        ASSERT_EQ(events.size(), 2) << kind;
        EXPECT_TRUE(events[0].startsWith(QStringLiteral("say "))) << kind;
        EXPECT_EQ(events[1], QStringLiteral("paid ") + id);
        EXPECT_FALSE(pay->hasCallback(id));
    }
    runTask(pay->orderPayEvent(step(QStringLiteral("L-x"), QStringLiteral("cardless"), 1), record()));
    EXPECT_TRUE(storedRow(QStringLiteral("L-x")).is_null());
    EXPECT_EQ(paid.size(), 4u);
}

// A scan-code step: stored unpaid with the tile's id hashed with the wallet, sent with exactly
// the row's keys, paid on "success" with the trade number, its own dialog told, owner called once.
TEST_F(PayServiceTest, ScanCodeStepIsSentAndPaidOnSuccess)
{
    QStringList closed;
    QObject::connect(pay, &PayService::stepPaid, [&](const QString& id) { closed << id; });
    OrderEntityPaymentList r = step(QStringLiteral("S-1"), QStringLiteral("wechatPay"), 20, QStringLiteral("s1001-scan"));
    r.authCode = QStringLiteral("134567890123456789");
    runTask(pay->orderPayEvent(r, record()));
    EXPECT_EQ(storedRow("S-1")["status"], 0);
    EXPECT_EQ(pay->payStatusText.get(), QStringLiteral("正在与云端通信"));
    EXPECT_FALSE(pay->canRetry.get());
    EXPECT_TRUE(pay->state.isOnlinePay.get());
    ASSERT_TRUE(waitPaid(1));
    EXPECT_EQ(storedRow("S-1")["status"], 1);
    EXPECT_TRUE(storedRow("S-1")["tradeNumber"].get<std::string>().starts_with("DEMO"));
    EXPECT_EQ(closed, QStringList{"S-1"});

    const Json in = eventsIn(QStringLiteral("payEvent"));
    ASSERT_EQ(in.size(), 1u);
    const Json& msg = in[0]["payload"];
    EXPECT_EQ(msg["type"], "payType");
    EXPECT_EQ(msg["route"], nullptr);
    std::vector<std::string> keys;
    for (auto it = msg["content"].begin(); it != msg["content"].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "orderId", "payType", "payTypeId", "memberId", "payName", "authCode", "amount",
                                              "received", "changeFee", "status", "isIdeal", "isPrePay", "isOpenCashDrawer",
                                              "tradeNumber", "relationId", "mainstayId", "createdAt"}));
    EXPECT_EQ(msg["content"]["payTypeId"], toStd(Utils::md5(QStringLiteral("s1001-scan_wechatPay"))));
    EXPECT_EQ(msg["content"]["amount"].dump(), "20.0");

    // the same answer again (queried after it was pushed) pays nothing twice
    runTask(pay->searchPayStatusByPaymentId(r));
    EXPECT_EQ(paid.size(), 1u);
}

// The wait text of a refused step: the backend's message when short, else "支付失败"; the
// customer still paying keeps the rescan back.
TEST_F(PayServiceTest, AnswersSetTheWaitingText)
{
    struct Case {
        const char* status;
        QString msg;
        QString text;
        bool canRescan;
    } cases[] = {
        {"payError", QString(20, QChar(u'错')), QString(20, QChar(u'错')), true},
        {"payError", QString(21, QChar(u'错')), QStringLiteral("支付失败"), true},
        {"payError", QString(), QStringLiteral("支付失败"), true},
        {"userPaying", QStringLiteral("用户支付中"), QStringLiteral("用户支付中"), false},
    };
    backend().post(QStringLiteral("socket"), Json{{"payMode", "none"}});
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("W-%1").arg(++n);
        OrderEntityPaymentList r = step(id, QStringLiteral("aliPay"), 5, QStringLiteral("s1001-scan"));
        r.authCode = QStringLiteral("284567890123456789");
        runTask(pay->orderPayEvent(r, record()));
        PayStatusEntity s;
        s.id = id;
        s.status = QLatin1String(c.status);
        if (!c.msg.isEmpty())
            s.errorMsg = c.msg;
        runTask(pay->applyStatus(s));
        EXPECT_EQ(pay->payStatusText.get(), c.text) << c.status << " " << c.msg.size();
        EXPECT_TRUE(pay->canRetry.get());
        EXPECT_EQ(pay->canRescan.get(), c.canRescan);
    }
    EXPECT_TRUE(paid.empty());
}

// No answer: after 15 s the wait says so; that step's own time-out only. A step sent later is on
// screen: the earlier step's time-out and answers leave its text alone, yet the earlier step's
// late success still reaches its own owner.
TEST_F(PayServiceTest, OneTimeoutPerStepAndOnlyTheStepOnScreenSetsTheText)
{
    backend().post(QStringLiteral("socket"), Json{{"payMode", "none"}});
    OrderEntityPaymentList first = step(QStringLiteral("T-1"), QStringLiteral("wechatPay"), 9, QStringLiteral("s1001-scan"));
    first.authCode = QStringLiteral("134567890123456789");
    runTask(pay->orderPayEvent(first, record()));
    advanceWithNetwork(PayService::payTimeoutMs - 100);
    EXPECT_FALSE(pay->canRetry.get());
    advanceWithNetwork(200);
    EXPECT_EQ(pay->payStatusText.get(), QStringLiteral("云端通信失败，请重试"));
    EXPECT_TRUE(pay->canRetry.get());

    OrderEntityPaymentList second = first;
    second.id = QStringLiteral("T-2");
    second.payTypeId = QStringLiteral("s1001-scan");
    runTask(pay->orderPayEvent(second, record()));
    EXPECT_EQ(pay->stepOnScreen(), QStringLiteral("T-2"));
    backend().post(QStringLiteral("payments/answer"), Json{{"id", "T-1"}, {"status", "payError"}, {"errorMsg", "旧的失败"}});
    ASSERT_TRUE(waitAnswers(1));
    EXPECT_EQ(pay->payStatusText.get(), QStringLiteral("正在与云端通信"));
    EXPECT_FALSE(pay->canRetry.get());

    backend().post(QStringLiteral("payments/answer"), Json{{"id", "T-2"}, {"status", "success"}});
    ASSERT_TRUE(waitPaid(1));
    EXPECT_EQ(paid[0].id, QStringLiteral("T-2"));
    // T-2's own time-out was stopped by its answer: nothing changes 15 s on
    const QString text = pay->payStatusText.get();
    advanceWithNetwork(PayService::payTimeoutMs + 500);
    EXPECT_EQ(pay->payStatusText.get(), text);
}

// The channel is down: nothing leaves, "设备已离线", and another try is offered at once.
TEST_F(PayServiceTest, OfflineOffersTheRetryAtOnce)
{
    socket->closeSocket();
    ASSERT_TRUE(waitReal([&] { return !socket->isConnected.get(); }));
    OrderEntityPaymentList r = step(QStringLiteral("OFF-1"), QStringLiteral("wechatPay"), 3, QStringLiteral("s1001-scan"));
    r.authCode = QStringLiteral("134567890123456789");
    runTask(pay->orderPayEvent(r, record()));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 设备已离线")));
    EXPECT_TRUE(pay->canRetry.get());
    EXPECT_TRUE(pay->canRescan.get());
    EXPECT_EQ(storedRow("OFF-1")["status"], 0);
    EXPECT_TRUE(eventsIn(QStringLiteral("payEvent")).empty());
    // no query is needed before a new code: the step never left
    EXPECT_TRUE(runTask(pay->prepareRescan(r)));
}

// Before a new code after a time-out the step is queried: a customer still paying keeps the
// step (no second charge); a step the backend refused, or never got, may be scanned again.
TEST_F(PayServiceTest, RescanAfterTimeoutQueriesThePendingStepFirst)
{
    backend().post(QStringLiteral("socket"), Json{{"payMode", "none"}});
    OrderEntityPaymentList r = step(QStringLiteral("R-1"), QStringLiteral("wechatPay"), 9, QStringLiteral("s1001-scan"));
    r.authCode = QStringLiteral("134567890123456789");
    runTask(pay->orderPayEvent(r, record()));
    advanceWithNetwork(PayService::payTimeoutMs + 200);
    ASSERT_TRUE(pay->canRetry.get());
    // the stand-in answers "userPaying" for a step without a result
    EXPECT_FALSE(runTask(pay->prepareRescan(r)));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 顾客正在支付，请稍候再试")));
    EXPECT_FALSE(pay->canRescan.get());

    backend().post(QStringLiteral("payments/answer"), Json{{"id", "R-1"}, {"status", "payError"}});
    ASSERT_TRUE(waitAnswers(1));
    EXPECT_TRUE(runTask(pay->prepareRescan(r)));

    // a paid step is not scanned again: the query finds the success and pays it once
    OrderEntityPaymentList p = r;
    p.id = QStringLiteral("R-2");
    p.payTypeId = QStringLiteral("s1001-scan");
    runTask(pay->orderPayEvent(p, record()));
    advanceWithNetwork(PayService::payTimeoutMs + 200);
    socket->closeSocket(); // the pushed answer is lost; only the query can tell
    backend().post(QStringLiteral("payments/answer"), Json{{"id", "R-2"}, {"status", "success"}});
    EXPECT_FALSE(runTask(pay->prepareRescan(p)));
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].id, QStringLiteral("R-2"));
}

// Member balance and card steps show the wait dialog and are paid from the member's money; the
// answer's member lands on the row.
TEST_F(PayServiceTest, MemberBalanceAndCardSteps)
{
    OrderEntityPaymentList bal = step(QStringLiteral("M-1"), QStringLiteral("deposit"), 20);
    bal.memberId = QStringLiteral("mb5001");
    runTask(pay->orderDepositPayEvent(bal, record()));
    OrderEntityPaymentList card = step(QStringLiteral("M-2"), QStringLiteral("cardPay"), 10, QStringLiteral("s1001-card"));
    card.memberId = QStringLiteral("mb5001");
    card.mainstayId = QStringLiteral("mc9001");
    runTask(pay->orderCardPayEvent(card, record()));
    EXPECT_EQ(dialogs->calls, (QStringList{"loadingPay deposit", "loadingPay cardPay"}));
    ASSERT_TRUE(waitPaid(2));
    for (const auto& r : paid) {
        EXPECT_EQ(r.memberName, QStringLiteral("陈思远"));
        EXPECT_EQ(r.telephone, QStringLiteral("13900000001"));
        EXPECT_EQ(storedRow(r.id.value())["status"], 1);
    }
    EXPECT_EQ(storedRow("M-1")["payTypeId"], "s1001-deposit"); // a member step names its tile as it is
}

// Money that arrives for an order already settled without it is not added anywhere: the cashier
// is told to refund it. An answer for a step this till never sent changes nothing.
TEST_F(PayServiceTest, LateSuccessForASettledOrderAsksForARefund)
{
    backend().post(QStringLiteral("socket"), Json{{"payMode", "none"}});
    OrderEntityPaymentList r = step(QStringLiteral("LATE-1"), QStringLiteral("wechatPay"), 30, QStringLiteral("s1001-scan"));
    r.authCode = QStringLiteral("134567890123456789");
    runTask(pay->orderPayEvent(r, record()));
    OrderEntity closed;
    closed.id = QStringLiteral("o-1");
    closed.status = QStringLiteral("closed");
    closed.orderNo = QStringLiteral("202601011200001234567");
    closed.shopSnap = OrderEntityShopSnap();
    closed.cashierSnap = OrderEntityCashierSnap();
    closed.terminalId = QStringLiteral("t-1");
    closed.terminalSnap = OrderEntityTerminalSnap();
    closed.paymentList.push_back(step(QStringLiteral("CASH-1"), QStringLiteral("cash"), 30));
    ASSERT_TRUE(runTask(OrderSqlService().add(closed)));

    backend().post(QStringLiteral("payments/answer"), Json{{"id", "LATE-1"}, {"status", "success"}});
    ASSERT_TRUE(waitReal([&] { return !dialogs->refunds.empty(); }));
    EXPECT_EQ(dialogs->refunds[0].id, QStringLiteral("LATE-1"));
    EXPECT_TRUE(paid.empty());
    EXPECT_FALSE(pay->hasCallback(QStringLiteral("LATE-1")));

    PayStatusEntity stranger;
    stranger.id = QStringLiteral("never-sent");
    stranger.status = QStringLiteral("success");
    runTask(pay->applyStatus(stranger));
    EXPECT_EQ(dialogs->refunds.size(), 1u);
    EXPECT_TRUE(paid.empty());
}

// An SMS-verified step is checked by the backend before it counts; a wrong code stores nothing.
TEST_F(PayServiceTest, VerifyPayIsPaidOnceTheBackendAcceptsTheCode)
{
    OrderEntityPaymentList r = step(QStringLiteral("V-1"), QStringLiteral("verifyPay"), 8.5);
    r.memberId = QStringLiteral("mb5002");
    r.authCode = QStringLiteral("000000");
    runTask(pay->orderPayEvent(r, record()));
    EXPECT_TRUE(storedRow("V-1").is_null());
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 验证码支付未通过，请核对验证码或余额")));
    r.id = QStringLiteral("V-2");
    r.authCode = QStringLiteral("123456");
    runTask(pay->orderPayEvent(r, record()));
    EXPECT_EQ(storedRow("V-2")["status"], 1);
    ASSERT_EQ(paid.size(), 1u);
    const Json check = backend().get(QStringLiteral("http-calls?path=/netty/verify-pay-sms/check/*"));
    ASSERT_EQ(check.size(), 2u);
    EXPECT_EQ(check[1]["body"]["smsCode"], "123456");
    EXPECT_EQ(check[1]["body"]["payAmount"].dump(), "8.5");
}

// The wallet of a payment code, by its first two digits.
TEST(PayServiceWallet, ByPrefix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"134567890123456789", "wechatPay"}, {"284567890123456789", "aliPay"}, {"384567890123456789", "deposit"},
        {"034567890123456789", "mingLi"},    {"624567890123456789", "cloudQkPay"}, {"204567890123456789", ""},
        {"504567890123456789", ""},          {"994567890123456789", ""},          {"1.4567890123", ""},
        {"004567890123", ""},
    };
    for (const auto& [code, wallet] : cases)
        EXPECT_EQ(PayService::walletOf(QLatin1String(code)).value_or(QString()), QLatin1String(wallet)) << code;
}
