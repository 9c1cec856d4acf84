#pragma once
// The sell-out counts of some lines as a step of a transaction its caller holds: the changed SKUs
// are written through the caller's connection, `records` are their "productPause" records to
// publish with the rest, and `apply` moves the cashier screen's counts once it has committed.
#include "model/sync_data_info_entity.h"
#include <functional>
#include <vector>

struct SellOutStep {
    std::vector<SyncDataInfoEntity> records;
    std::function<void()> apply = [] {};
};
