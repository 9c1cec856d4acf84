#pragma once
// One member's details as the member tab's right panel and the member drawer show them: the
// header ("会员详情", "交易记录", on the tab "退出会员"), the profile, "会员资产", on the tab the
// cards with "添加会员卡", and "历史消费". Built for one member; its owner rebuilds it when the
// member changes. The actions are the owner's.
#include "model/member_info_entity.h"
#include <QWidget>
#include <functional>

class QPushButton;

class MemberDetailView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> orders;       // "交易记录"
        std::function<void()> exit;         // "退出会员" (the tab only)
        std::function<void()> charge;       // stored value "充值"
        std::function<void()> walletRecord; // stored value "记录"
        std::function<void()> openCard;     // "添加会员卡" (the tab only)
        std::function<void(MemberCardInfoEntity)> cardCharge;
        std::function<void(MemberCardInfoEntity)> cardRecord;
    };
    // withCards: the cards row and "退出会员" (the member tab); the drawer has neither.
    MemberDetailView(const MemberInfoEntity& member, bool withCards, Actions actions, QWidget* parent = nullptr);

    // The figure under a caption ("储值余额", "客单价", ...); empty when there is none.
    QString valueOf(const QString& caption) const;
    QStringList texts() const;
    QPushButton* button(const QString& objectName) const;
    QList<class MemberCard*> cards() const;

private:
    QWidget* section(const QString& title, QWidget* body);
    QWidget* figure(const QString& caption, const QString& value, const QList<QPushButton*>& buttons);
    QPushButton* link(const QString& text, const QString& name, std::function<void()> f, bool filled = false);
    QMap<QString, class QLabel*> m_values;
};
