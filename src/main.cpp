// The till's entry. Without arguments it is the till; with (name, window id, JSON object) it is
// the customer-display window and nothing else.
#include "page/startup/app_startup.h"
#include "page/startup/kv_application.h"
#include "utils/startup_route.h"
#include <QMessageBox>
#include <cstdio>

int main(int argc, char** argv)
{
    KvApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("kavento"));
    app.setOrganizationName(QStringLiteral("kavento"));
    QStringList args = app.arguments();
    args.removeFirst();
    try {
        if (auto display = CustomerDisplayArgs::parse(args))
            return AppStartup::runCustomerDisplay(display->windowId, QString::fromStdString(display->args.dump()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavento: %s\n", e.what());
        return 2;
    }
    KvApplication::installMessageHandler();
    return AppStartup::runTill();
}
