/*
 * Looks up the engine link in the registry on each call.
 */
#include "service/sync_engine_link.h"
#include "common/registry.h"

SyncEngineLink* SyncEngineLink::to() { return Registry::instance().find<SyncEngineLink>(); }
