#include "service/keyboard_service.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "common/registry.h"

KeyboardService::KeyboardService() = default;

KeyboardService::~KeyboardService() { onClose(); }

KeyboardService* KeyboardService::to() { return Registry::instance().find<KeyboardService>(); }

KeyboardService* KeyboardService::init(std::shared_ptr<HardwareKeyboard> keyboard)
{
    m_keyboard = keyboard ? std::move(keyboard) : std::make_shared<QtHardwareKeyboard>();
    m_keyboardHandlerId = m_keyboard->addHandler([this](const KeyEvent& e) { keyEventFunction(e); });
    return this;
}

void KeyboardService::onClose()
{
    if (m_keyboard && m_keyboardHandlerId)
        m_keyboard->removeHandler(m_keyboardHandlerId);
    m_keyboardHandlerId = 0;
    m_keyboard.reset();
}

void KeyboardService::addHandler(const QString& name, Handler h, QObject* owner)
{
    Entry e{name, std::move(h), owner, owner != nullptr, ++m_serial};
    for (Entry& x : m_table)
        if (x.name == name) {
            x = std::move(e); // a name keeps its place
            return;
        }
    m_table.push_back(std::move(e));
}

void KeyboardService::removeHandler(const QString& name)
{
    std::erase_if(m_table, [&](const Entry& e) { return e.name == name; });
}

bool KeyboardService::hasHandler(const QString& name) const
{
    return std::any_of(m_table.begin(), m_table.end(), [&](const Entry& e) { return e.name == name; });
}

QStringList KeyboardService::handlerNames() const
{
    QStringList r;
    for (auto& e : m_table)
        r << e.name;
    return r;
}

void KeyboardService::clearScanBuffer()
{
    if (!m_cashier)
        return;
    if (auto* c = m_cashier())
        c->scanBuffer().clear();
}

bool KeyboardService::isPaymentCode(const QString& code)
{
    if (code.size() != 18)
        return false;
    bool ok = false;
    const int p = code.left(2).toInt(&ok);
    return ok && ((p >= 10 && p <= 15) || (p >= 25 && p <= 30) || (p >= 35 && p <= 40) || (p >= 61 && p <= 64));
}

bool KeyboardService::isMemberCardNumber(const QString& code)
{
    if (code.size() != 10)
        return false;
    bool ok = false;
    const int p = code.left(2).toInt(&ok);
    static const int prefixes[] = {12, 18, 25, 27, 36, 38, 49, 61, 72, 87, 92};
    return ok && std::find(std::begin(prefixes), std::end(prefixes), p) != std::end(prefixes);
}

void KeyboardService::cashierKey(CashierKeyTarget& c, const KeyEvent& e)
{
    Navigator* nav = Navigator::find();
    if (!nav || nav->currentRoute() != QStringLiteral("/main") || dialogOpen() || !e.isDown())
        return;
    if (m_textFocus && m_textFocus())
        return;
    const CashierKeyTarget::Context ctx = c.keyContext();
    const bool selling = ctx.tabIndex == ctx.goodsTabIndex;
    const bool stock = !selling && ctx.tabIndex == ctx.stockTabIndex;
    if (!stock && !(selling && ctx.searchBoxEmpty))
        return;

    QString& buffer = c.scanBuffer();
    // The gap is measured on the keys' own times when they have them: a screen that stalled
    // hands a scan's keys on late, yet they were typed 5 ms apart.
    const bool stamped = e.timestampMs >= 0;
    const qint64 now = stamped ? e.timestampMs : Clock::current().nowMs();
    if (!buffer.isEmpty() && (stamped != m_lastScanKeyStamped || now < m_lastScanKeyMs || now - m_lastScanKeyMs > scanKeyGapMs))
        buffer.clear(); // stale digits: typed by hand or left over, not part of this scan

    if (e.isDigit()) {
        buffer += e.character;
        m_lastScanKeyMs = now;
        m_lastScanKeyStamped = stamped;
        return;
    }
    if (!e.isMainEnter())
        return;
    if (stock) {
        if (buffer.isEmpty())
            return;
        const QString code = buffer;
        buffer.clear();
        c.stockKeyboardSearchGoods(code);
        return;
    }
    if (!buffer.isEmpty()) {
        const QString code = buffer;
        buffer.clear();
        if (ctx.isMaster == 0 && isPaymentCode(code))
            c.fastScanCodePay(code);
        else if (ctx.isMaster == 0 && isMemberCardNumber(code))
            c.searchMemberByCardNumber(code);
        else
            c.marketSearchGoodsByBarCode(code);
        return;
    }
    // Enter alone is the settle key.
    if (ctx.cartLineCount > 0 && ctx.masterOrderIdEmpty)
        c.openPayment();
}

bool KeyboardService::keyEventFunction(const KeyEvent& e)
{
    // A key belongs to the screens that were there when it arrived: a handler that opens a screen
    // (Enter on the selling screen pushes the checkout, whose keypad registers at once) must not
    // hand the same key on to it, where it would be that screen's "结算" as well.
    const Handler single = m_single;
    const quint64 singleSerial = m_singleSerial;
    std::vector<std::pair<quint64, Handler>> handlers; // those due now: a keypad only on the top layer
    for (const Entry& entry : m_table)
        if (!entry.hasOwner || (entry.owner && (!m_onTopLayer || m_onTopLayer(entry.owner.data()))))
            handlers.emplace_back(entry.serial, entry.handler);

    if (m_cashier) {
        if (auto* c = m_cashier())
            cashierKey(*c, e);
    }
    // The single handler runs from a copy (it may replace itself), unless another took its place meanwhile.
    if (single && singleSerial == m_singleSerial)
        single(e);
    // Handlers may add or remove entries while they run: one removed or replaced meanwhile is skipped.
    for (const auto& [serial, handler] : handlers) {
        const auto it = std::find_if(m_table.begin(), m_table.end(), [&](const Entry& x) { return x.serial == serial; });
        if (it == m_table.end() || (it->hasOwner && !it->owner))
            continue;
        handler(e);
    }
    return false;
}
