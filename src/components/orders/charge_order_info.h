#pragma once
// The detail panel of the chosen top-up record on the orders page: number, cashier, time, till,
// remark, member, credited and paid amounts, the payments, and "打印订单" (its receipt).
#include "model/member_charge_record_entity.h"
#include <QWidget>
#include <functional>

class QPushButton;

class ChargeOrderInfo : public QWidget {
    Q_OBJECT
public:
    ChargeOrderInfo(MemberChargeRecordEntity record, std::function<void()> onClose, QWidget* parent = nullptr);
    QStringList texts() const;
    QPushButton* printButton() const { return m_print; }
    QPushButton* closeButton() const { return m_close; }

private:
    MemberChargeRecordEntity m_record;
    QPushButton* m_print;
    QPushButton* m_close;
};
