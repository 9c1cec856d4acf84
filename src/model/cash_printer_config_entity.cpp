/*
 * Defines the receipt layout's key table; a null or unconvertible value leaves the member's
 * default, such as "shopName" for title.
 */
#include "model/cash_printer_config_entity.h"

KV_RECORD_FIELDS(CashPrinterConfigEntity, KV_F(id), KV_F(title), KV_F(showMemberCode), KV_F(showMemberScore),
                 KV_F(showMemberWallet), KV_F(showSerialNo), KV_F(showContactInfo), KV_F(headerText),
                 KV_F(footerRemark), KV_F(footerText), KV_F(logo), KV_F(footerImage), KV_F(createdAt),
                 KV_F(updatedAt))
