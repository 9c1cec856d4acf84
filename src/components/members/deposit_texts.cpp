/*
 * Turns raw voucher fields into the texts, colours and chips of the deposit views, without keeping
 * any state. Placeholders for missing times and member data are chosen here, so the views can add
 * the result without testing it. State labels come from the controller, while the colours are
 * decided in this code.
 */
#include "components/members/deposit_texts.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "controller/members/deposit_manage_controller.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

QString DepositTexts::status(qint64 status) { return DepositManageController::statusLabel(status); }

// Status 1 is green, -1 and -2 are grey, and any other number, known or not, falls through to red.
QColor DepositTexts::statusColor(qint64 status)
{
    if (status == 1)
        return QColor(0xFF4CAF50);
    if (status == -1 || status == -2)
        return QColor(0xFF9E9E9E);
    return QColor(0xFFF44336);
}

// Takes milliseconds since the epoch and writes local time. Zero and negative values count as
// missing, and seconds are dropped, not rounded: 10:05:59 reads 10:05.
QString DepositTexts::minute(const std::optional<qint64>& ms)
{
    if (!ms || *ms <= 0)
        return QStringLiteral("-");
    return QDateTime::fromMSecsSinceEpoch(*ms).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

namespace {
// An empty string counts as missing, just like an absent value.
QString orUnknown(const std::optional<QString>& v) { return v && !v->isEmpty() ? *v : QStringLiteral("未知"); }
} // namespace

QString DepositTexts::memberName(const DepositInfoEntity& d) { return orUnknown(d.memberSnap ? d.memberSnap->name : std::nullopt); }

// A voucher without a member snapshot therefore reads "未知 未知".
QString DepositTexts::member(const DepositInfoEntity& d)
{
    return memberName(d) + u' ' + orUnknown(d.memberSnap ? d.memberSnap->telephone : std::nullopt);
}

QString DepositTexts::quantity(const Num& number) { return Utils::endInteger(number.toDouble()); }

// The amount is cut before it is formatted, so the formatting cannot round it up: 12.349 becomes
// 12.34.
QString DepositTexts::total(const Num& totalPrice) { return Money::fixed(Money::truncate(totalPrice.toDouble(), 2), 2); }

QString DepositTexts::shortTotal(const Num& totalPrice)
{
    return QStringLiteral("¥") + Utils::endInteger(Money::truncate(totalPrice.toDouble(), 2), 2);
}

// Names keep the list's order and repeats stay; an empty list gives an empty string.
QString DepositTexts::summary(const DepositInfoEntity& d)
{
    QStringList names;
    for (const auto& l : d.productList)
        names << l.name;
    return names.join(u',');
}

// Callers must test for null before adding the result to a layout. Empty parts are skipped, so
// "A,,B" makes two chips.
QWidget* DepositTexts::skuChips(const std::optional<QString>& skuValue, QWidget* parent)
{
    if (!skuValue || skuValue->isEmpty())
        return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("skuChips"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scale::wi(8));
    for (const QString& v : skuValue->split(u',', Qt::SkipEmptyParts)) {
        auto* chip = new QLabel(v, box);
        chip->setObjectName(QStringLiteral("skuChip"));
        chip->setFont(MyThemeData::font(Scale::sp(18)));
        chip->setStyleSheet(QStringLiteral("color: white; background: #FF5722; border-radius: %1px; padding: 1px %2px;")
                                .arg(Scale::wi(4))
                                .arg(Scale::wi(8)));
        row->addWidget(chip);
    }
    // Keeps the chips at their natural width on the left.
    row->addStretch(1);
    return box;
}
