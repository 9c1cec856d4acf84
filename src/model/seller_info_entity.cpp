/*
 * Lists the merchant record's fields: its name, logo and id.
 */
#include "model/seller_info_entity.h"

KV_RECORD_FIELDS(SellerInfoEntity, KV_F(sellerName), KV_F(logo), KV_F(id))
