/*
 * Keeps one shared instance in the registry, created by the first call.
 */
#include "common/user_activity.h"
#include "common/registry.h"

UserActivity& UserActivity::current()
{
    auto& reg = Registry::instance();
    if (auto* u = reg.find<UserActivity>())
        return *u;
    return *reg.put(std::make_shared<UserActivity>());
}
