/*
 * Registers the category row; status is readOnly, so writing a category leaves it out and a copy
 * has 0.
 */
#include "model/goods_category_info_entity.h"

KV_RECORD_FIELDS(GoodsCategoryInfoEntity, KV_F(id), KV_F(pid), KV_F(tree), KV_F(categoryCode), KV_F(pic), KV_F(shopId),
                 KV_F(name), KV_F(style), KV_F(status).readOnly(), KV_F(sort), KV_F(isShow), KV_F(isShowMall),
                 KV_F(createdAt), KV_F(updatedAt))
