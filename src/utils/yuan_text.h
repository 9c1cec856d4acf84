#pragma once
// Amounts written in yuan by the order panels, apart from the shop's money form: cut toward zero
// to whole fen first. full(): "¥" and exactly two decimals (12 -> ¥12.00, 12.345 -> ¥12.34).
// shortForm(): whole yuan when the fen are a multiple of 100, one decimal when a multiple of 10,
// else two (12 -> 12, 12.5 -> 12.5, 12.345 -> 12.34), without the sign.
#include <QString>

namespace YuanText {
QString full(double amount);
QString shortForm(double amount);
} // namespace YuanText
