/*
 * Lists the fields of a charge rule and its two parts: price entries, held as a vector in
 * reckonRules, and one overtime step in exceedSpanRule; both may be unset.
 */
#include "model/table_reckon_rules_entity.h"

KV_RECORD_FIELDS(TableReckonRulesReckonRules, KV_F(start), KV_F(end), KV_F(amount), KV_F(period))

KV_RECORD_FIELDS(TableReckonRulesExceedSpanRule, KV_F(perMinute), KV_F(minute), KV_F(type), KV_F(spanMinute))

KV_RECORD_FIELDS(TableReckonRulesEntity, KV_F(id), KV_F(title), KV_F(type), KV_F(maxAmount), KV_F(shopId),
                 KV_F(reckonRules), KV_F(status), KV_F(startMinute), KV_F(startAmount), KV_F(exceedType),
                 KV_F(exceedPerHour), KV_F(exceedSpanRule), KV_F(hasServiceFee), KV_F(serviceFeeMax),
                 KV_F(serviceFeeRules))
