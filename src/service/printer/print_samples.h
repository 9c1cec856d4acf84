#pragma once
// Sample records to print: the mock receipt of the receipt-printer set-up, the test prints,
// and the tests and benchmark of the tickets. Times are the clock's now.
#include "model/deposit_info_entity.h"
#include "model/handover_work_record_entity.h"
#include "model/member_card_verify_record_entity.h"
#include "model/member_charge_record_entity.h"
#include "model/order_entity.h"
#include "model/sale_statistic_info_entity.h"

class PrintSamples {
public:
    // A paid counter order of `lines` cart lines (cash 100 for the total, change given, the
    // drawer opened by the cash payment), with a member, a discount and a wipe-zero entry.
    static OrderEntity paidOrder(int lines = 6);
    static HandoverWorkRecordEntity handover();
    static GoodsSaleStatisticPrintEntity goodsSales();
    static MemberChargeRecordEntity memberCharge();
    static MemberCardVerifyRecordEntity cardVerify();
    static DepositInfoEntity deposit();
};
