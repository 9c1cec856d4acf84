#pragma once
// The member screens behind the checkout's MemberDialogs: the member picker, the stored-value
// top-up and the member drawer, each over the page now shown. Registered by the cashier screen.
#include "components/members/member_dialogs.h"

class MemberDialogsImpl : public MemberDialogs {
public:
    QCoro::Task<std::optional<MemberInfoEntity>> searchMemberDialog(std::vector<MemberLevelEntity> levels) override;
    QCoro::Task<std::optional<MemberChargeRecordEntity>> memberChargeDialog(MemberInfoEntity member,
                                                                            std::function<void(MemberInfoEntity)> onFresh) override;
    void showMemberDrawer(MemberInfoEntity member) override;
};
