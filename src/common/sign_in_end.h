#pragma once
// The end of a sign-in, as the layers below the sync engine see it (an HTTP 401 reply). The
// engine's layer registers the one function that ends a sign-in's sync (SignInSync::install);
// with none registered (a test of the lower layers alone) notify does nothing.
#include <QString>
#include <functional>

struct SignInEnd {
    std::function<void(const QString& why)> end;

    // Ends the current sign-in's sync through the registered handler.
    static void notify(const QString& why);
};
