#pragma once
// The tile of one member card in the member panel: name, balance, "充值" and "记录", card number.
#include "model/member_card_info_entity.h"
#include "model/member_info_entity.h"
#include <QWidget>
#include <functional>

class QPushButton;

class MemberCard : public QWidget {
    Q_OBJECT
public:
    MemberCard(MemberCardInfoEntity card, MemberInfoEntity member, std::function<void()> onCharge, std::function<void()> onRecord,
               QWidget* parent = nullptr);
    const MemberCardInfoEntity& card() const { return m_card; }
    QString balanceText() const;
    QPushButton* chargeButton() const { return m_charge; }
    QPushButton* recordButton() const { return m_record; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MemberCardInfoEntity m_card;
    MemberInfoEntity m_member;
    QPushButton* m_charge;
    QPushButton* m_record;
    class QLabel* m_balance;
};
