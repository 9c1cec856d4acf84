/*
 * Multiplies design units by the ratios of the one ScreenScale in the registry, which the first
 * use creates with both ratios at 1.
 */
#include "common/screen_scale.h"
#include "common/registry.h"

ScreenScale& ScreenScale::current()
{
    auto& reg = Registry::instance();
    if (auto* s = reg.find<ScreenScale>())
        return *s;
    return *reg.put(std::make_shared<ScreenScale>());
}

double Scale::w(double v) { return v * ScreenScale::current().widthRatio(); }
double Scale::h(double v) { return v * ScreenScale::current().heightRatio(); }
double Scale::sp(double v) { return v * ScreenScale::current().widthRatio(); }
