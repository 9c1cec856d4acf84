/*
 * Lists the fields of the service agent and of the shop; the shop holds its agent in proxyInfo,
 * which is optional and so may be unset.
 */
#include "model/shop_info_entity.h"

KV_RECORD_FIELDS(ProxyInfoModel, KV_F(id), KV_F(proxyName), KV_F(connectName), KV_F(connectTelephone),
                 KV_F(isPrincipal))

KV_RECORD_FIELDS(ShopInfoEntity, KV_F(id), KV_F(merchantId), KV_F(chainType), KV_F(shopCode), KV_F(proxyId),
                 KV_F(shopName), KV_F(phone), KV_F(logo), KV_F(isShareMember), KV_F(isDeposit), KV_F(isSupply),
                 KV_F(coverImg), KV_F(shareImg), KV_F(detail), KV_F(lat), KV_F(lng), KV_F(address), KV_F(city),
                 KV_F(type), KV_F(industry), KV_F(businessTime), KV_F(registerType), KV_F(proxyInfo),
                 KV_F(postTime))
