/*
 * Binds the cash-desk settings and their preset discounts to JSON; the order of the macro lists is
 * the order in which keys are written.
 */
#include "model/cash_config_entity.h"

KV_RECORD_FIELDS(CashConfigDiscountConfigs, KV_F(id), KV_F(discount), KV_F(name))

KV_RECORD_FIELDS(CashConfigEntity, KV_F(id), KV_F(shopId), KV_F(currency), KV_F(decimalsDigits),
                 KV_F(registerMemberSms), KV_F(autoLockScreen), KV_F(voiceNotification), KV_F(discountRound),
                 KV_F(merchantId), KV_F(smallChange), KV_F(enableCustomDiscount), KV_F(maxDiscount),
                 KV_F(maxPercent), KV_F(prepareAmount), KV_F(memberPassword), KV_F(discountConfigs))
