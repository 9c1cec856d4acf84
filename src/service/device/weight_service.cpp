#include "service/device/weight_service.h"
#include "common/registry.h"

WeightService* WeightService::to() { return Registry::instance().find<WeightService>(); }

void WeightService::report(double kg)
{
    if (m_listener) {
        // The listener may empty the slot (its dialog closes): call a copy.
        Listener l = m_listener;
        l(kg);
    }
}

QCoro::Task<void> WeightService::delDevice() { co_return; }
