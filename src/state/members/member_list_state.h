#pragma once
// The member centre's state: the search running, its rows, and the member shown in the detail
// panel (a member without id: none chosen).
#include "common/observable.h"
#include "model/member_info_entity.h"
#include <vector>

class MemberListState {
public:
    Observable<bool> loading{false};
    Observable<std::vector<MemberInfoEntity>> memberList;
    Observable<MemberInfoEntity> currentMember;
};
