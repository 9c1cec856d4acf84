#pragma once
// The longest name a cashier gives one of the till's own things (a device, a label template):
// what a device card, a template card and the print-error dialog show whole on the smallest
// screen. A longer name is refused where it is typed, with this text. Tighter than the bound on
// every text (TextBound), which only keeps a text from costing the screens their time.
#include "common/text_bound.h"
#include <QString>

namespace NameLimit {
constexpr int kChars = 20;
static_assert(kChars <= TextBound::kMaxChars);
inline bool tooLong(const QString& name) { return name.size() > kChars; }
inline QString tooLongText() { return QStringLiteral("名称不能超过%1个字").arg(kChars); }
} // namespace NameLimit
