#pragma once
// The hand-over history page's state: the date range and clerk chosen, the records shown, their
// number and the totals of the range.
#include "common/observable.h"
#include "model/cashier_info_entity.h"
#include "model/handover_work_record_entity.h"
#include <QString>
#include <vector>

class HandoverRecordState {
public:
    Observable<QString> dateType{QStringLiteral("lastWeek")};
    Observable<qint64> searchStartTime{0};
    Observable<qint64> searchEndTime{0};
    Observable<std::vector<CashierInfoEntity>> cashierChoices;
    Observable<CashierInfoEntity> selectedCashier;
    Observable<std::vector<HandoverWorkRecordEntity>> recordList;
    Observable<qint64> recordTotal{0};
    Observable<HandoverWorkRecordEntity> totalInfo;
    Observable<bool> isDataNull{false};
};
