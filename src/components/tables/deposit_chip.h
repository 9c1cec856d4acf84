#pragma once
// A deposit choice of the new reservation: the amount with one decimal and the currency sign in a
// corner triangle; border, text and corner green while it is the chosen deposit, grey otherwise.
#include "components/shared/tap_row.h"
#include <functional>

class QLabel;

class DepositChip : public TapRow {
    Q_OBJECT
public:
    DepositChip(double amount, bool chosen, std::function<void()> onTap, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_chosen;
    QLabel* m_amount;
};
