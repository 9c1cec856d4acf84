#pragma once
// The member screens the checkout opens: the member picker (search or register), the
// stored-value top-up and the member drawer. The members' screens register their dialogs under
// this interface (Registry::put<MemberDialogs>); until they do, the checkout finds a member by
// phone number on the keypad and offers neither top-up nor drawer.
#include "model/member_charge_record_entity.h"
#include "model/member_info_entity.h"
#include "model/member_level_entity.h"
#include <functional>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class MemberDialogs {
public:
    virtual ~MemberDialogs() = default;
    static MemberDialogs* find();
    // The member fetched afresh (under the busy overlay), then shown in the member drawer;
    // nothing when the member is not found or no member screens are registered.
    static void showFreshDrawer(QString memberId);
    // The chosen or newly registered member.
    virtual QCoro::Task<std::optional<MemberInfoEntity>> searchMemberDialog(std::vector<MemberLevelEntity> levels) = 0;
    // The member's stored-value top-up: its record once paid. Every stored top-up is followed up
    // (balance, success dialog, receipt), however late its payment ends, and the member as
    // reloaded is handed to onFresh.
    virtual QCoro::Task<std::optional<MemberChargeRecordEntity>> memberChargeDialog(MemberInfoEntity member,
                                                                                    std::function<void(MemberInfoEntity)> onFresh) = 0;
    // The member panel as the page's end drawer.
    virtual void showMemberDrawer(MemberInfoEntity member) = 0;
};
