#pragma once
// The on-account customer page's state: the customer on show, its account entries, the entries
// ticked for settling (in the order they were ticked) and their total, and the order shown in
// the side panel.
#include "common/observable.h"
#include "model/customer_account_detail_entity.h"
#include "model/customer_info_entity.h"
#include "model/member_info_entity.h"
#include "model/order_entity.h"
#include <vector>

class CustomerAccountListState {
public:
    Observable<std::vector<CustomerAccountDetailEntity>> accountList;
    Observable<MemberInfoEntity> member;
    Observable<CustomerInfoEntity> customerInfo;
    // Ticked entries, one per id, in ticking order.
    Observable<std::vector<CustomerAccountDetailEntity>> selectMap;
    Observable<double> selectTotal{0.0};
    Observable<OrderEntity> detailOrder;
};
