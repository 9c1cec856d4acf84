#pragma once
// A member of staff who can be credited with a sale or a service; the row of the local clerk table.
#include "model/base/record_schema.h"

struct SalesClerkEntity {
    std::optional<QString> id;
    std::optional<QString> shopId;
    std::optional<QString> merchantId;
    std::optional<QString> telephone;
    std::optional<QString> name;
    qint64 status = 0; // 1: active
    std::optional<QString> code;
    qint64 isSale = 0; // 1: may be the sales guide of a sale
    qint64 saleType = 0;
    std::optional<double> saleMember;
    std::optional<double> saleSporadic;
    qint64 isService = 0; // 1: may be the service clerk
    qint64 serviceType = 0;
    std::optional<double> serviceMember;
    std::optional<double> serviceSporadic;
    std::optional<qint64> achievementAmount;
    std::optional<qint64> discipleNumber;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(SalesClerkEntity)
};
