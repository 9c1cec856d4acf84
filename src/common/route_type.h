#pragma once
// Route names that some sync records carry.
#include "common/enum_meta.h"

enum class RouteType { kitchen, patch, refund };

KV_ENUM_TABLE(RouteType,
    {RouteType::kitchen, "kitchen"},
    {RouteType::patch, "patch"},
    {RouteType::refund, "refund"});
