#pragma once
// A member's balance and points after a payment; its map is also the request's query.
#include "model/base/record_schema.h"

struct MemberBalanceEntity {
    double payAmount = 0.0;
    double balance = 0.0;
    qint64 score = 0;

    KV_RECORD(MemberBalanceEntity)
};
