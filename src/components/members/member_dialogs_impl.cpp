/*
 * Forwards each call to the matching dialog function or drawer, using the page shown at the moment
 * of the call as its context.
 */
#include "components/members/member_dialogs_impl.h"
#include "common/navigator.h"
#include "components/members/member_charge_dialog.h"
#include "components/members/member_list_drawer.h"
#include "components/members/search_member_dialog.h"

namespace {
// Null when there is no navigator or its current page is not a QWidget.
QWidget* currentPage()
{
    Navigator* nav = Navigator::find();
    return nav ? qobject_cast<QWidget*>(nav->currentPage()) : nullptr;
}
} // namespace

QCoro::Task<std::optional<MemberInfoEntity>> MemberDialogsImpl::searchMemberDialog(std::vector<MemberLevelEntity> levels)
{
    // The leading :: selects the free function; without it the name would find this method.
    return ::searchMemberDialog(currentPage(), std::move(levels));
}

QCoro::Task<std::optional<MemberChargeRecordEntity>> MemberDialogsImpl::memberChargeDialog(MemberInfoEntity member,
                                                                                         std::function<void(MemberInfoEntity)> onFresh)
{
    return ::memberChargeDialog(currentPage(), std::move(member), std::move(onFresh));
}

void MemberDialogsImpl::showMemberDrawer(MemberInfoEntity member)
{
    // Without a drawer for the page the call does nothing. The member is set before open(), so the
    // drawer opens with the new one.
    if (MemberListDrawer* d = MemberListDrawer::of(currentPage())) {
        d->member = std::move(member);
        d->open();
    }
}
