/*
 * Looks up the registered member screens and, for the drawer, loads the member by id in a spawned
 * coroutine first.
 */
#include "components/members/member_dialogs.h"
#include "api/member_api.h"
#include "common/registry.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"

MemberDialogs* MemberDialogs::find() { return Registry::instance().find<MemberDialogs>(); }

void MemberDialogs::showFreshDrawer(QString memberId)
{
    // The id is a parameter, not a capture: parameters live in the coroutine frame, while the
    // lambda object is gone after this statement.
    spawn([](QString id) -> QCoro::Task<void> {
        ToastUtils::showLoading();
        auto find = member_api::searchMemberById(id);
        const std::optional<MemberInfoEntity> member = co_await std::move(find);
        ToastUtils::dismiss();
        // Looked up after the wait, so the registration current at that moment is used.
        if (MemberDialogs* d = MemberDialogs::find(); d && member)
            d->showMemberDrawer(*member);
    }(std::move(memberId)),
          "member drawer");
}
