/*
 * Lists the nine payment parameters for the record schema, each as a plain entry.
 */
#include "model/pay_service_params_entity.h"

KV_RECORD_FIELDS(PayServiceParamsdEntity, KV_F(orderId), KV_F(payAmount), KV_F(realAmount), KV_F(changeAmount),
                 KV_F(memberChargeAmount), KV_F(code), KV_F(memberId), KV_F(masterType), KV_F(minAmount))
