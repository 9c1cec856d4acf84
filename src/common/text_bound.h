#pragma once
// The one bound on a text the till keeps or shows: a pushed record with a longer text is refused
// (PushedRecordCheck), and what is drawn is cut to it before it is laid out, so that a name of a
// megabyte an earlier release kept costs a tile no more than a long name does (laying out the
// whole of it took a goods tile a good part of a second at every drawing).
#include <QString>

namespace TextBound {
// No name, remark or address is longer; the widest text column of the database is as wide.
constexpr qsizetype kMaxChars = 2048;
// The text as far as any screen shows it.
inline QString shown(const QString& text) { return text.size() > kMaxChars ? text.left(kMaxChars) : text; }
} // namespace TextBound
