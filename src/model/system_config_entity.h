#pragma once
// A one-key system setting; the currency sign in use comes from CashConfigEntity.
#include "model/base/record_schema.h"

struct SystemConfigEntity {
    QString currency = QStringLiteral("￥");

    KV_RECORD(SystemConfigEntity)
};
