#pragma once
// Secrets never reach a log line or the console: tokens, passwords, auth and SMS codes, signs.
#include "common/json.h"
#include <QString>

namespace Redact {
// Masks the values of secret keys in JSON text, query strings and "Bearer" headers.
QString text(const QString& s);
// A copy of the value with the secret keys' values masked, at any depth.
Json json(const Json& j);
bool isSecretKey(std::string_view key);
} // namespace Redact
