#pragma once
#include "model/base/record_schema.h"

// The customer display's advertising pictures.
struct CashExtendConfigScreenConfig {
    std::vector<QString> adList;
    std::optional<qint64> second; // seconds per picture

    KV_RECORD(CashExtendConfigScreenConfig)
};

// Serial-number settings; carried.
struct CashExtendConfigWaterNoConfig {
    std::optional<qint64> model;
    std::optional<qint64> start;
    std::optional<QString> deviceNo;

    KV_RECORD(CashExtendConfigWaterNoConfig)
};

// The extended settings (preference cashExtendConfig).
struct CashExtendConfigEntity {
    std::optional<QString> id;
    std::optional<CashExtendConfigScreenConfig> screenConfig;
    std::optional<CashExtendConfigWaterNoConfig> waterNoConfig;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(CashExtendConfigEntity)
};
