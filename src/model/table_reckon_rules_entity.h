#pragma once
// A time-based table charge rule with its price entries and overtime step; the row of the local
// table "tableReckonRules".
#include "model/base/record_schema.h"

// One price entry.
struct TableReckonRulesReckonRules {
    std::optional<QString> start; // "HH:mm", for "span"
    std::optional<QString> end;
    std::optional<double> amount; // per hour, or per block for "period"
    std::optional<double> period; // block length in hours

    KV_RECORD(TableReckonRulesReckonRules)
};

// The overtime step; all reals.
struct TableReckonRulesExceedSpanRule {
    std::optional<double> perMinute;
    std::optional<double> minute;
    std::optional<double> type;
    std::optional<double> spanMinute;

    KV_RECORD(TableReckonRulesExceedSpanRule)
};

struct TableReckonRulesEntity {
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> type; // "hour", "span", "period"
    double maxAmount = 0.0;      // 0: no cap
    std::optional<QString> shopId;
    std::optional<std::vector<TableReckonRulesReckonRules>> reckonRules;
    qint64 status = 1; // 1: in force
    std::optional<qint64> startMinute;
    std::optional<double> startAmount;
    std::optional<qint64> exceedType; // 0 pro rata, 1 steps, 2 one more unit past the threshold
    std::optional<double> exceedPerHour;
    std::optional<TableReckonRulesExceedSpanRule> exceedSpanRule;
    std::optional<qint64> hasServiceFee;
    std::optional<double> serviceFeeMax;
    Json serviceFeeRules; // any value, kept unchanged

    KV_RECORD(TableReckonRulesEntity)
};
