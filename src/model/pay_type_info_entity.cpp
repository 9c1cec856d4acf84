/*
 * Lists the pay type fields; mainstayId and balance are readOnly because they describe a checkout
 * entry in memory, not the stored pay type.
 */
#include "model/pay_type_info_entity.h"

KV_RECORD_FIELDS(PayTypeInfoEntity, KV_F(id), KV_F(shopId), KV_F(isSystem), KV_F(isShowShortcut), KV_F(payType),
                 KV_F(payName), KV_F(isRefundable), KV_F(isOpenCashDrawer), KV_F(isDisplay), KV_F(isIdeal), KV_F(sort),
                 KV_F(mainstayId).readOnly(), KV_F(balance).readOnly())
