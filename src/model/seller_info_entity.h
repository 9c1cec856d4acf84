#pragma once
// The merchant record returned by the device sign-in.
#include "model/base/record_schema.h"

struct SellerInfoEntity {
    QString sellerName;
    QString logo;
    QString id;

    KV_RECORD(SellerInfoEntity)
};
