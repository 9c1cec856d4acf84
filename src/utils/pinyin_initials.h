#pragma once
// The pinyin initials of a text, for the search word of goods: each Chinese character gives the
// first letter of its reading, everything else what the converter makes of it (lower-case
// ASCII). The converter reads a character alone, so a character of several readings gets its
// first one (长 reads "zhang" even in 长城).
#include <QString>

namespace PinyinInitials {
QString of(const QString& text);
}
