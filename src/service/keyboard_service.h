#pragma once
// The one global handler of hardware key events. On the selling screen it collects a bar-code
// scanner's digits into the cashier's scan buffer and, at Enter, decides between a fast payment
// code, a member card and a goods bar code; on the stock tab it hands the code to the stock page.
// Any screen may listen to every key as the single handler or as a named handler of the table.
#include "platform_service/hardware_keyboard.h"
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

// What the hub reads of and asks from the cashier controller while it is registered.
class CashierKeyTarget {
public:
    struct Context {
        int tabIndex = -1;
        int goodsTabIndex = -1;
        int stockTabIndex = -1;
        bool searchBoxEmpty = true;
        int cartLineCount = 0;
        int isMaster = 0;
        bool masterOrderIdEmpty = true;
    };
    virtual ~CashierKeyTarget() = default;
    virtual Context keyContext() const = 0;
    virtual QString& scanBuffer() = 0;
    virtual void marketSearchGoodsByBarCode(const QString& code) = 0;
    virtual void searchMemberByCardNumber(const QString& code) = 0;
    virtual void fastScanCodePay(const QString& code) = 0;
    virtual void stockKeyboardSearchGoods(const QString& code) = 0;
    // Opens "/order/payment" with a copy of the current order (the settle key).
    virtual void openPayment() = 0;
};

class KeyboardService : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const KeyEvent&)>;
    // A scanner types a whole code within a few milliseconds per key; a longer pause means the
    // digits collected so far were typed by hand (or stray) and do not belong to the next scan.
    static constexpr qint64 scanKeyGapMs = 100;

    KeyboardService();
    ~KeyboardService() override;

    static KeyboardService* to();

    // Adds keyEventFunction to the hardware keyboard (the platform's when none is given).
    KeyboardService* init(std::shared_ptr<HardwareKeyboard> keyboard = nullptr);
    void onClose();

    // Handles one key event; never consumes it (always false). The key reaches the handlers that
    // were there (and on the top layer) when it arrived, not those a handler adds meanwhile.
    bool keyEventFunction(const KeyEvent& e);

    // The single handler: the screen that sets it replaces any earlier one. A screen that sets
    // it for a while keeps what it found and gives that back (restoreSingleHandler).
    void setSingleHandler(Handler h)
    {
        m_single = std::move(h);
        ++m_singleSerial;
    }
    Handler singleHandler() const { return m_single; }
    void clearSingleHandler() { setSingleHandler(nullptr); }

    // The handler table, in insertion order. A handler with an owner (an on-screen keypad) gets
    // a key only while its owner is on the topmost layer of the screen (see setLayerProbe).
    void addHandler(const QString& name, Handler h, QObject* owner = nullptr);
    void removeHandler(const QString& name);
    bool hasHandler(const QString& name) const;
    QStringList handlerNames() const;

    // Set by the user interface at start-up: whether a dialog is open, whether an owner is on
    // the topmost layer, and how to find the cashier controller (none before the main screen).
    void setDialogProbe(std::function<bool()> p) { m_dialogOpen = std::move(p); }
    void setLayerProbe(std::function<bool(const QObject*)> p) { m_onTopLayer = std::move(p); }
    void setCashierLookup(std::function<CashierKeyTarget*()> f) { m_cashier = std::move(f); }
    // Whether a text field that takes typing has the keyboard focus: the keys are its own then,
    // and the scanner hub collects nothing (no second add of a code typed into a search box).
    void setTextFocusProbe(std::function<bool()> p) { m_textFocus = std::move(p); }

    // Forgets the digits collected so far (a dialog opened, the tab or the route changed).
    void clearScanBuffer();

    // The prefixes that make an 18-digit code a payment code, and a 10-digit one a member card.
    static bool isPaymentCode(const QString& code);
    static bool isMemberCardNumber(const QString& code);

private:
    void cashierKey(CashierKeyTarget& c, const KeyEvent& e);
    bool dialogOpen() const { return m_dialogOpen && m_dialogOpen(); }

    struct Entry {
        QString name;
        Handler handler;
        QPointer<QObject> owner;
        bool hasOwner = false;
        quint64 serial = 0;
    };
    std::shared_ptr<HardwareKeyboard> m_keyboard;
    int m_keyboardHandlerId = 0;
    Handler m_single;
    quint64 m_singleSerial = 0; // changes with every set or clear of the single handler
    std::vector<Entry> m_table;
    quint64 m_serial = 0;
    std::function<bool()> m_dialogOpen;
    std::function<bool(const QObject*)> m_onTopLayer;
    std::function<CashierKeyTarget*()> m_cashier;
    std::function<bool()> m_textFocus;
    qint64 m_lastScanKeyMs = 0;
    bool m_lastScanKeyStamped = false; // m_lastScanKeyMs is a key's own time, not the clock's
};
