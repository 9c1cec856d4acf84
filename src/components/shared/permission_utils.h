#pragma once
// Storage permission: a desktop till has it already.
#include <qcoro/qcorotask.h>

class PermissionUtils {
public:
    static QCoro::Task<bool> getStoragePermission() { co_return true; }
};
