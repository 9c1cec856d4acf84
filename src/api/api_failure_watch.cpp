/*
 * Hands a failed call to the registered watch, which keeps it only when the path starts with its
 * prefix; a later match replaces the earlier one.
 */
#include "api/api_failure_watch.h"
#include "api/api_call.h"
#include "common/registry.h"

void ApiFailureWatch::record(const ApiMeta& meta, ApiFailure failure)
{
    if (QString::fromUtf8(meta.path).startsWith(m_prefix))
        m_last = std::move(failure);
}

void ApiFailureWatch::notify(const ApiMeta& meta, ApiFailure failure)
{
    if (auto* watch = Registry::instance().find<ApiFailureWatch>())
        watch->record(meta, std::move(failure));
}
