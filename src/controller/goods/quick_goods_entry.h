#pragma once
// The rules of the quick new-goods dialog that need no widget: the unit a library record's unit
// text stands for, and which keys are a scanner's code (a burst of digits, each less than
// KeyboardService::scanKeyGapMs after the one before, ended by Enter) rather than typing. Digits
// typed by hand are no code: typing 12.5 into the price must not make 125 the bar code.
#include "model/unit_info_entity.h"
#include "platform_service/hardware_keyboard.h"
#include <QString>
#include <optional>
#include <vector>

class QuickGoodsEntry {
public:
    static constexpr int kMaxCode = 15;
    // The unit of that exact name, else the one with the longest name the text contains, else
    // the first (an empty text too); empty without units. "千克" never picks "克".
    static QString unitFor(const std::vector<UnitInfoEntity>& units, const QString& libraryUnit);

    // One key (nowMs: its own time when it has one). At an Enter: the code of the burst it ends,
    // or an empty text when no digit at all came since the last Enter (an empty code, which the
    // dialog looks up and refuses); nothing for an Enter after digits typed by hand, or any other key.
    std::optional<QString> key(const KeyEvent& e, qint64 nowMs);

private:
    QString m_burst;
    qint64 m_last = -1;
    bool m_keyed = false; // a digit came since the last Enter
};
