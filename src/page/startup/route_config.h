#pragma once
// The table of named routes: for each name the page to show and the controllers it registers.
// New pages are added here, in the table's order.
#include "common/navigator.h"
#include <vector>

class RouteConfig {
public:
    static std::vector<RouteEntry> getPages();
};
