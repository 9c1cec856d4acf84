#pragma once
// The white cards that the hand-over dialog and the hand-over detail share: label-and-value
// rows, rules, and the discount, member and shift cards of a hand-over record. Amounts are
// written by the caller's format (the shop's money in one, "¥" with whole cents in the other).
#include <QColor>
#include <QString>
#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;
struct HandoverWorkRecordEntity;

namespace HandoverCards {
using Format = std::function<QString(double)>;

// A white card; its rows go into the returned layout.
QVBoxLayout* card(QVBoxLayout* into, const QString& objectName);
void heading(QVBoxLayout* card, const QString& text, bool underlined = false);
void rule(QVBoxLayout* card);
// A row with the label at the left and the value at the right; the value label is returned
// (named objectName) so that callers can colour or update it.
QLabel* row(QVBoxLayout* card, const QString& label, const QString& value, const QString& objectName = QString(),
            const QColor& valueColor = QColor());

// The discounts of the shift, when there were any (a total that is not 0).
void discountCard(QVBoxLayout* into, const HandoverWorkRecordEntity& r, const Format& format);
// The members' figures, when members bought or topped up.
void memberCard(QVBoxLayout* into, const HandoverWorkRecordEntity& r, const Format& format);
// Who, where, when, and the shift's income and orders.
void shiftCard(QVBoxLayout* into, const HandoverWorkRecordEntity& r, const QString& clerkName, const QString& terminalLine,
              const Format& format);

QColor green();
QColor red();
} // namespace HandoverCards
