#include "page/route_config.h"
#include "common/registry.h"
#include "controller/setting_controller.h"
#include "page/setting_page.h"
#include "page/test_page.h"

namespace {
// A route whose page is built fresh each time (with a fresh controller, when it has one).
template <class Page>
RouteEntry page(const char* name)
{
    return RouteEntry{QString::fromUtf8(name), nullptr, [](const QVariant&) -> QObject* { return new Page(); }};
}
template <class Page, class Ctl>
RouteEntry pageWith(const char* name)
{
    return RouteEntry{QString::fromUtf8(name), nullptr, [](const QVariant&) -> QObject* {
                          Registry::instance().put(std::make_shared<Ctl>());
                          return new Page();
                      }};
}
} // namespace

std::vector<RouteEntry> RouteConfig::getPages()
{
    return {
        pageWith<SettingPage, SettingController>("/setting"),
        page<TestPage>("/test"),
    };
}
