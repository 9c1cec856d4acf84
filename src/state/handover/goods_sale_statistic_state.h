#pragma once
// The shift page's state: the running shift's hand-over record (empty until computed) and the
// till's shortcut pay types.
#include "common/observable.h"
#include "model/handover_work_record_entity.h"
#include "model/pay_type_info_entity.h"
#include <vector>

class GoodsSaleStatisticState {
public:
    Observable<HandoverWorkRecordEntity> record;
    Observable<std::vector<PayTypeInfoEntity>> payTypes;
};
