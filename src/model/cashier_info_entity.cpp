/*
 * Maps a clerk and the nested person to JSON; menuSnap passes through as text, not parsed here.
 */
#include "model/cashier_info_entity.h"

KV_RECORD_FIELDS(CashierInfoEmployeeSnap, KV_F(name), KV_F(code), KV_F(telephone))

KV_RECORD_FIELDS(CashierInfoEntity, KV_F(id), KV_F(employeeSnap), KV_F(shopId), KV_F(deviceId), KV_F(merchantId),
                 KV_F(menuSnap), KV_F(code), KV_F(authCode), KV_F(maxDiscountAmount))
