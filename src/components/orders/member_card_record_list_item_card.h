#pragma once
// The list row of one member-card use on the orders page: the till, the time, the member and the
// card, and the uses deducted over "核销次数". A tap chooses it.
#include "model/member_card_verify_record_entity.h"
#include <QWidget>
#include <functional>

class MemberCardRecordListItemCard : public QWidget {
    Q_OBJECT
public:
    MemberCardRecordListItemCard(MemberCardVerifyRecordEntity record, bool chosen, std::function<void()> onTap, QWidget* parent = nullptr);
    QStringList texts() const;

protected:
    void mouseReleaseEvent(class QMouseEvent* e) override;

private:
    MemberCardVerifyRecordEntity m_record;
    std::function<void()> m_onTap;
};
