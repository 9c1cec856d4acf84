/*
 * Looks the holder up in the registry on every call instead of caching it.
 */
#include "service/startup_services.h"
#include "common/registry.h"

StartupServices& StartupServices::instance()
{
    auto& reg = Registry::instance();
    if (auto* s = reg.find<StartupServices>())
        return *s;
    return *reg.put(std::make_shared<StartupServices>());
}
