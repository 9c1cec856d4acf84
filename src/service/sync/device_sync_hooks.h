#pragma once
// What the sync engine asks of the device page: a pushed "device" record changed the device
// table, so the lists it shows are read again. The device page's controller registers itself under
// this interface while the page is open; absent, the table is written all the same.
#include "common/registry.h"

class DeviceSyncHooks {
public:
    virtual ~DeviceSyncHooks() = default;
    // The registered hooks, or null while no device page is open.
    static DeviceSyncHooks* find() { return Registry::instance().find<DeviceSyncHooks>(); }
    virtual void reloadDevices() = 0;
};
