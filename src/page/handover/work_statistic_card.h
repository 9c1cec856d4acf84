#pragma once
// One figure card of the shift page: title, amount in large figures (with "元" after it for the
// yuan sign) and an optional dimmed subtitle, white on the theme colour.
#include "components/shared/rounded_panel.h"
#include <optional>

class QLabel;

class WorkStatisticCard : public RoundedPanel {
    Q_OBJECT
public:
    WorkStatisticCard(const QString& title, const std::optional<QString>& subtitle, double amount, QWidget* parent = nullptr);
    QString titleText() const;
    QString amountText() const;
    QString unitText() const;
    QString subtitleText() const;

private:
    QLabel* m_title;
    QLabel* m_amount;
    QLabel* m_unit;
    QLabel* m_subtitle = nullptr;
};
