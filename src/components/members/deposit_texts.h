#pragma once
// How the deposit views write a voucher: its state label and colour, its times ("-" when the
// backend sent none), the member ("未知" for what is missing), a line's quantity and total.
#include "model/deposit_info_entity.h"
#include <QColor>
#include <QString>
#include <optional>

class QWidget;
class QLayout;

namespace DepositTexts {
QString status(qint64 status);
QColor statusColor(qint64 status);
QString minute(const std::optional<qint64>& ms);
// "name telephone", each "未知" when missing.
QString member(const DepositInfoEntity& d);
QString memberName(const DepositInfoEntity& d);
QString quantity(const Num& number);
// Two decimals, cut to whole fen, no sign.
QString total(const Num& totalPrice);
// "¥" and at most two decimals, no trailing zeros.
QString shortTotal(const Num& totalPrice);
QString summary(const DepositInfoEntity& d);
// The value chips of a line's 规格 text (split at ","), white on deep orange; none for an empty text.
QWidget* skuChips(const std::optional<QString>& skuValue, QWidget* parent);
} // namespace DepositTexts
