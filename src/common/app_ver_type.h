#pragma once
// The shop's business mode, from the shop record's "registerType".
#include "common/enum_meta.h"

enum class AppVerType { restaurant, market, munchies, regimen };

KV_ENUM_TABLE(AppVerType,
    {AppVerType::restaurant, "restaurant", "餐饮版"},
    {AppVerType::market, "market", "商超版"},
    {AppVerType::munchies, "munchies", "快餐版"},
    {AppVerType::regimen, "regimen", "美业版"});

// The modes with dine-in tables.
inline bool appVerHasTables(const QString& mode)
{
    return mode == QLatin1String("restaurant") || mode == QLatin1String("munchies") || mode == QLatin1String("regimen");
}
