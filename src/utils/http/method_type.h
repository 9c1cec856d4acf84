#pragma once
// The HTTP methods of the backend calls; the value name in capitals is the request's method.
#include "common/enum_meta.h"

enum class MethodType { get, post, patch };

KV_ENUM_TABLE(MethodType,
    {MethodType::get, "get"},
    {MethodType::post, "post"},
    {MethodType::patch, "patch"});

// "MethodType.get" and so on.
inline QString methodTypeText(MethodType m) { return QStringLiteral("MethodType.") + enumName(m); }
