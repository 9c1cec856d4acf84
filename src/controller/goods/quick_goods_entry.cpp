/*
 * Matches unit texts to known units and tells scanner input from typing. key keeps state between
 * calls: the burst so far, the time of its last digit (-1 for none) and whether a digit came since
 * the last Enter. Key events must therefore be handed over in the order they happened.
 */
#include "controller/goods/quick_goods_entry.h"
#include "service/keyboard_service.h"

QString QuickGoodsEntry::unitFor(const std::vector<UnitInfoEntity>& units, const QString& libraryUnit)
{
    if (units.empty())
        return {};
    // A record without a unit name gets the first unit, as one whose name matches none.
    const QString text = libraryUnit.trimmed();
    QString best;
    for (const UnitInfoEntity& u : units) {
        const QString name = u.name.value_or(QString());
        if (name.isEmpty())
            continue;
        if (name == text)
            return name;
        // With units 克 and 千克 and the text "500千克装", 克 is held first and the longer 千克 replaces
        // it; of equal lengths the earlier stays.
        if (text.contains(name) && name.size() > best.size())
            best = name;
    }
    return best.isEmpty() ? units.front().name.value_or(QString()) : best;
}

std::optional<QString> QuickGoodsEntry::key(const KeyEvent& e, qint64 nowMs)
{
    if (!e.isDown())
        return std::nullopt;
    const qint64 t = e.timestampMs >= 0 ? e.timestampMs : nowMs;
    const bool inBurst = m_last >= 0 && t - m_last < KeyboardService::scanKeyGapMs;
    if (e.isDigit()) {
        m_keyed = true;
        if (!inBurst)
            m_burst.clear();
        // Digits past kMaxCode are dropped but still move m_last, so the burst goes on.
        if (m_burst.size() < kMaxCode)
            m_burst += e.character;
        m_last = t;
        return std::nullopt;
    }
    if (e.isAnyEnter()) {
        // Two digits or more, and the Enter right behind them: a scanner's.
        const QString code = inBurst && m_burst.size() >= 2 ? m_burst : QString();
        const bool keyed = m_keyed;
        m_burst.clear();
        m_last = -1;
        m_keyed = false;
        if (code.isEmpty() && keyed)
            return std::nullopt;
        return code;
    }
    // m_keyed stays set: in 12.5 the point drops "12", Enter finds a lone 5 and, as digits were
    // keyed, gives nothing.
    m_burst.clear();
    m_last = -1;
    return std::nullopt;
}
