#pragma once
// "寄存详情": one voucher as the list gave it, read-only: its state, the member, its times and the
// goods kept (the goods scroll on their own under the fixed details). Only the close icon ends it.
#include "model/deposit_info_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class DepositInfoDialog : public QWidget {
    Q_OBJECT
public:
    explicit DepositInfoDialog(DepositInfoEntity deposit, QWidget* parent = nullptr);
    // Every text shown, top to bottom.
    QStringList texts() const;
};

// The detail view of a voucher's goods and times, shared by the detail and redemption dialogs:
// the lines under "寄存明细:" scroll inside the space left.
QWidget* depositDetailBody(const DepositInfoEntity& d, bool withCode, QWidget* parent);

QCoro::Task<void> depositInfoDialog(QWidget* context, DepositInfoEntity deposit);
