/*
 * Passes the reason on to the registered handler, if any.
 */
#include "common/sign_in_end.h"
#include "common/registry.h"

void SignInEnd::notify(const QString& why)
{
    if (auto* e = Registry::instance().find<SignInEnd>(); e && e->end)
        e->end(why);
}
