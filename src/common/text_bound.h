#pragma once
// The one bound on a text the till keeps or shows: a longer name, description or remark that
// arrives (a pushed record, the full download) is cut to it and kept, a longer id or key refused
// (PushedRecordCheck), and what is drawn is cut to it before it is laid out, so that a name of a
// megabyte an earlier release kept costs a tile no more than a long name does (laying out the
// whole of it took a goods tile a good part of a second at every drawing).
#include "common/json.h"
#include <QString>
#include <string_view>

namespace TextBound {
// No name, remark or address is longer; the widest text column of the database is as wide.
constexpr qsizetype kMaxChars = 2048;
// The text as far as any screen shows it.
inline QString shown(const QString& text) { return text.size() > kMaxChars ? text.left(kMaxChars) : text; }
// A key that holds an id or a key (a code, a path of ids): a cut one would name nothing.
bool isKeyName(std::string_view key);
// Cuts a UTF-8 text to kMaxChars characters (never inside one); false when it was within them.
bool cutUtf8(std::string& text);
// Cuts every text of value longer than the bound to it, in place, except those under a key name:
// how many were cut.
int cutLongTexts(Json& value);
// The value as it may be kept: itself, or (when a display text of it is too long) copy, cut.
const Json& withLongTextsCut(const Json& value, Json& copy);
} // namespace TextBound
