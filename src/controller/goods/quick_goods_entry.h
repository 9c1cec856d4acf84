#pragma once
// The rules of the quick new-goods dialog that need no widget: the unit a library record's unit
// text stands for, and which keys are a scanner's code (a burst of digits, each less than
// KeyboardService::scanKeyGapMs after the one before, ended by Enter) rather than typing.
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

    // One key (nowMs: its own time when it has one). The code when an Enter ends a burst.
    std::optional<QString> key(const KeyEvent& e, qint64 nowMs);

private:
    QString m_burst;
    qint64 m_last = -1;
};
