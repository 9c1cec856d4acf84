#pragma once
// Identifiers in statements: always quoted, and only names that the program itself declares.
#include <QString>

namespace SqlNames {
// "name" with embedded quotes doubled.
QString quote(const QString& name);
// True for a plain identifier (letters, digits, underscore; not starting with a digit).
bool isPlain(const QString& name);
} // namespace SqlNames
