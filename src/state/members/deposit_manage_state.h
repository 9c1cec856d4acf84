#pragma once
// The deposit page's state: the vouchers listed, and the form of a new voucher (member, storage
// months, goods cart, the goods picker's category and goods).
#include "common/observable.h"
#include "model/deposit_info_entity.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include "model/member_info_entity.h"
#include <vector>

class DepositManageState {
public:
    Observable<std::vector<GoodsCategoryInfoEntity>> categoryList;
    Observable<std::vector<GoodsInfoEntity>> goodsList;
    Observable<std::vector<DepositInfoEntity>> depositList;
    Observable<std::vector<DepositCartEntity>> cartList;
    Observable<GoodsCategoryInfoEntity> currentCategory;
    Observable<MemberInfoEntity> member;
    Observable<int> storeMonth{3};
    Observable<bool> depositEmpty{false};
};
