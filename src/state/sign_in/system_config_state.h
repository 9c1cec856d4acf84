#pragma once
// What the cash-settings view shows: the cash-desk settings in force and the size of the logs.
#include "common/observable.h"
#include "model/cash_config_entity.h"
#include <QString>

class SystemConfigState {
public:
    Observable<CashConfigEntity> cashConfig;
    // Kilobytes of the log folder as shown on the upload button ("" until known).
    Observable<QString> logSize;
};
