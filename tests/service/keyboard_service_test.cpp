#include "common/navigator.h"
#include "common/registry.h"
#include "service/keyboard_service.h"
#include "support/test_env.h"
#include <QKeyEvent>
#include <QRegularExpression>

namespace {
// The cashier screen as the hub sees it, recording what the hub asks of it.
struct FakeCashier : CashierKeyTarget {
    Context ctx;
    QString buffer;
    QStringList calls;
    Context keyContext() const override { return ctx; }
    QString& scanBuffer() override { return buffer; }
    void marketSearchGoodsByBarCode(const QString& c) override { calls << "goods:" + c; }
    void searchMemberByCardNumber(const QString& c) override { calls << "member:" + c; }
    void fastScanCodePay(const QString& c) override { calls << "pay:" + c; }
    void stockKeyboardSearchGoods(const QString& c) override { calls << "stock:" + c; }
    void openPayment() override { calls << "settle"; }
};

struct NullKeyboard : HardwareKeyboard {
    int addHandler(Handler) override { return 1; }
    void removeHandler(int) override {}
};

class KeyboardServiceTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        hub = Registry::instance().put(std::make_shared<KeyboardService>());
        hub->init(std::make_shared<NullKeyboard>());
        hub->setCashierLookup([this]() -> CashierKeyTarget* { return cashierOn ? &cashier : nullptr; });
        hub->setDialogProbe([this] { return dialogOpen; });
        nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{
            {"/main", nullptr, nullptr}, {"/setting", nullptr, nullptr}}));
        nav->resetTo("/main");
        cashier.ctx.tabIndex = 1;
        cashier.ctx.goodsTabIndex = 1;
        cashier.ctx.stockTabIndex = 5;
    }
    // Types a sequence: digits and letters as characters, "⏎" main Enter, "⌤" keypad Enter,
    // "~" a pause of 200 ms; each key 5 ms after the one before, as a scanner types.
    void type(const QString& seq)
    {
        for (QChar ch : seq) {
            if (ch == u'~') {
                clock().advance(200);
                continue;
            }
            clock().advance(5);
            if (ch == u'⏎')
                hub->keyEventFunction(KeyEvent::down(Qt::Key_Return));
            else if (ch == u'⌤')
                hub->keyEventFunction(KeyEvent::down(Qt::Key_Enter, QString(), true));
            else
                hub->keyEventFunction(KeyEvent::down(ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A, QString(ch)));
        }
    }
    KeyboardService* hub = nullptr;
    Navigator* nav = nullptr;
    FakeCashier cashier;
    bool cashierOn = true;
    bool dialogOpen = false;
};
} // namespace

TEST_F(KeyboardServiceTest, ScannedCodesAndTheSettleKeyAreRoutedByTheirShape)
{
    struct Case {
        const char* what;
        QString keys;
        int isMaster;
        int tab; // 1 selling, 5 stock, 2 orders
        int cartLines;
        bool searchEmpty;
        QStringList calls;
        QString bufferAfter;
    };
    const QString pay18 = "134567890123456789";    // prefix 13: WeChat scan pay
    const QString goods18 = "690123456789012345";  // 18 digits, no payment prefix
    const std::vector<Case> cases = {
        {"a goods bar code", "690⏎", 0, 1, 0, true, {"goods:690"}, ""},
        {"an 18-digit payment code", pay18 + "⏎", 0, 1, 1, true, {"pay:" + pay18}, ""},
        {"an 18-digit code without a payment prefix is goods", goods18 + "⏎", 0, 1, 1, true, {"goods:" + goods18}, ""},
        {"a payment code on a table order is goods", pay18 + "⏎", 1, 1, 1, true, {"goods:" + pay18}, ""},
        {"a member card (prefix 61)", "6100000001⏎", 0, 1, 0, true, {"member:6100000001"}, ""},
        {"prefix 60 is a goods code", "6000000001⏎", 0, 1, 0, true, {"goods:6000000001"}, ""},
        {"letters never enter the buffer", "6a9b0⏎", 0, 1, 0, true, {"goods:690"}, ""},
        {"Enter alone settles a cart", "⏎", 0, 1, 2, true, {"settle"}, ""},
        {"Enter alone with an empty cart does nothing", "⏎", 0, 1, 0, true, {}, ""},
        {"keypad Enter does not end a scan", "690⌤", 0, 1, 0, true, {}, "690"},
        {"the search box holds text: nothing collected", "690⏎", 0, 1, 1, false, {}, ""},
        {"stock tab", "690⏎", 0, 5, 0, true, {"stock:690"}, ""},
        {"stock tab, Enter alone", "⏎", 0, 5, 3, true, {}, ""},
        {"orders tab collects nothing", "690⏎", 0, 2, 1, true, {}, ""},
        {"a pause drops stray digits before a scan", "5~690⏎", 0, 1, 0, true, {"goods:690"}, ""},
        {"stray digits then a pause then Enter: the settle key", "5~⏎", 0, 1, 1, true, {"settle"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cashier.buffer.clear();
        cashier.calls.clear();
        cashier.ctx.isMaster = c.isMaster;
        cashier.ctx.tabIndex = c.tab;
        cashier.ctx.cartLineCount = c.cartLines;
        cashier.ctx.searchBoxEmpty = c.searchEmpty;
        clock().advance(1000);
        type(c.keys);
        EXPECT_EQ(cashier.calls, c.calls);
        EXPECT_EQ(cashier.buffer, c.bufferAfter);
    }
}

TEST_F(KeyboardServiceTest, NothingIsCollectedOffTheMainRouteWhileADialogIsOpenOrOnATableOrder)
{
    cashier.ctx.cartLineCount = 1;
    dialogOpen = true;
    type("690⏎");
    EXPECT_TRUE(cashier.calls.isEmpty());
    dialogOpen = false;

    cashier.ctx.masterOrderIdEmpty = false; // the cart is a table's batch: Enter does not settle
    type("⏎");
    EXPECT_TRUE(cashier.calls.isEmpty());
    cashier.ctx.masterOrderIdEmpty = true;

    nav->push("/setting");
    type("690⏎");
    EXPECT_TRUE(cashier.calls.isEmpty());
    EXPECT_TRUE(cashier.buffer.isEmpty());
}

TEST_F(KeyboardServiceTest, HandlersSeeEveryKeyAndKeypadsOnlyOnTheTopLayer)
{
    cashierOn = false; // the sign-in page: only the handlers are served
    QStringList seen;
    hub->setSingleHandler([&](const KeyEvent& e) { seen << "single:" + e.character; });
    hub->addHandler("page", [&](const KeyEvent& e) { seen << "page:" + e.character; });
    QObject pageKeypad, dialogKeypad;
    hub->addHandler("k1", [&](const KeyEvent& e) { seen << "pageKeypad:" + e.character; }, &pageKeypad);
    hub->addHandler("k2", [&](const KeyEvent& e) { seen << "dialogKeypad:" + e.character; }, &dialogKeypad);
    QObject* top = &dialogKeypad;
    hub->setLayerProbe([&](const QObject* o) { return o == top; });

    type("7");
    EXPECT_EQ(seen, (QStringList{"single:7", "page:7", "dialogKeypad:7"}));

    // the dialog closes: its keypad leaves, the page's keypad is on top again
    hub->removeHandler("k2");
    top = &pageKeypad;
    seen.clear();
    type("8");
    EXPECT_EQ(seen, (QStringList{"single:8", "page:8", "pageKeypad:8"}));

    // a handler that removes another while a key is handled: the removed one is not called
    seen.clear();
    hub->clearSingleHandler();
    hub->addHandler("page", [&](const KeyEvent& e) {
        seen << "page:" + e.character;
        hub->removeHandler("k1");
    });
    type("9");
    EXPECT_EQ(seen, (QStringList{"page:9"}));
    EXPECT_EQ(hub->handlerNames(), (QStringList{"page"}));
}

// A handler that opens a screen while it handles a key (Enter on the selling screen pushes the
// checkout) does not hand that key to what the new screen registers: its keypad, its single handler.
TEST_F(KeyboardServiceTest, AKeyReachesOnlyTheHandlersThereWhenItArrived)
{
    cashierOn = false;
    QStringList seen;
    QObject pageKeypad, newKeypad;
    QObject* top = &pageKeypad;
    hub->setLayerProbe([&](const QObject* o) { return o == top; });
    hub->setSingleHandler([&](const KeyEvent& e) { seen << "oldSingle:" + e.character; });
    hub->addHandler("page", [&](const KeyEvent& e) {
        seen << "page:" + e.character;
        if (e.character != "1")
            return;
        // the new screen: its keypad is on top, it takes the single handler
        top = &newKeypad;
        hub->addHandler("k2", [&](const KeyEvent& k) { seen << "newKeypad:" + k.character; }, &newKeypad);
        hub->setSingleHandler([&](const KeyEvent& k) { seen << "newSingle:" + k.character; });
    });
    hub->addHandler("k1", [&](const KeyEvent& e) { seen << "pageKeypad:" + e.character; }, &pageKeypad);

    type("1");
    // the page's keypad was on top when the key came; the old single handler already ran
    EXPECT_EQ(seen, (QStringList{"oldSingle:1", "page:1", "pageKeypad:1"}));
    seen.clear();
    type("2");
    EXPECT_EQ(seen, (QStringList{"newSingle:2", "page:2", "newKeypad:2"}));
}

TEST_F(KeyboardServiceTest, PaymentAndMemberPrefixes)
{
    for (int p = 0; p < 100; ++p) {
        const QString code = QString("%1").arg(p, 2, 10, QChar('0')) + QString(16, '0');
        const bool pay = (p >= 10 && p <= 15) || (p >= 25 && p <= 30) || (p >= 35 && p <= 40) || (p >= 61 && p <= 64);
        EXPECT_EQ(KeyboardService::isPaymentCode(code), pay) << p;
    }
    EXPECT_FALSE(KeyboardService::isPaymentCode("13"));
    EXPECT_TRUE(KeyboardService::isMemberCardNumber("9200000000"));
    EXPECT_FALSE(KeyboardService::isMemberCardNumber("9300000000"));
    EXPECT_FALSE(KeyboardService::isMemberCardNumber("92000000001"));
}

// The 100 ms gap is measured on the keys' own times: a screen that stalls between a scan's keys
// never cuts the scan in two, and keys typed by hand stay apart when delivered in a bunch.
TEST_F(KeyboardServiceTest, TheScanGapIsMeasuredOnTheKeysOwnTimes)
{
    struct {
        const char* what;
        qint64 stampGap;  // between the keys' own times
        qint64 clockGap;  // between their handling
        QStringList calls;
    } cases[] = {
        {"a scan handed on by a stalled screen", 5, 400, {"goods:6901234"}},
        {"keys typed by hand handed on at once", 300, 0, {"goods:4"}},
        {"a scan handled in time", 5, 5, {"goods:6901234"}},
    };
    qint64 stamp = 1000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cashier.buffer.clear();
        cashier.calls.clear();
        cashier.ctx.tabIndex = 1;
        cashier.ctx.searchBoxEmpty = true;
        stamp += 10000;
        for (QChar ch : QStringLiteral("6901234")) {
            stamp += c.stampGap;
            clock().advance(c.clockGap);
            hub->keyEventFunction(KeyEvent::down(Qt::Key_0 + ch.digitValue(), QString(ch)).at(stamp));
        }
        stamp += c.stampGap == 300 ? 5 : c.stampGap;
        clock().advance(c.clockGap);
        hub->keyEventFunction(KeyEvent::down(Qt::Key_Return).at(stamp));
        EXPECT_EQ(cashier.calls, c.calls);
    }
    // the window system's time reaches the hub
    QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    press.setTimestamp(123456);
    EXPECT_EQ(QtHardwareKeyboard::fromQt(press).timestampMs, 123456);
}
