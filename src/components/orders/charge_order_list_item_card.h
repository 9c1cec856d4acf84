#pragma once
// The list row of one top-up record on the orders page (stored value and card alike): the
// member, "充值100到帐120", the amount paid and whether it was paid. A tap chooses it.
#include "model/member_charge_record_entity.h"
#include <QWidget>
#include <functional>

class ChargeOrderListItemCard : public QWidget {
    Q_OBJECT
public:
    ChargeOrderListItemCard(MemberChargeRecordEntity record, bool chosen, std::function<void()> onTap, QWidget* parent = nullptr);
    const MemberChargeRecordEntity& record() const { return m_record; }
    QStringList texts() const;

protected:
    void mouseReleaseEvent(class QMouseEvent* e) override;

private:
    MemberChargeRecordEntity m_record;
    std::function<void()> m_onTap;
};
