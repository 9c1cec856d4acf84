#pragma once
// The detail panel of the chosen member-card use on the orders page: the order, cashier, time,
// till, remark, member and the uses deducted, "关闭" and "打印订单".
#include "model/member_card_verify_record_entity.h"
#include <QWidget>
#include <functional>

class QPushButton;

class MemberCardOrderInfo : public QWidget {
    Q_OBJECT
public:
    MemberCardOrderInfo(MemberCardVerifyRecordEntity record, std::function<void()> onClose, QWidget* parent = nullptr);
    QStringList texts() const;
    QPushButton* printButton() const { return m_print; }
    QPushButton* closeButton() const { return m_close; }

private:
    MemberCardVerifyRecordEntity m_record;
    QPushButton* m_print;
    QPushButton* m_close;
};
