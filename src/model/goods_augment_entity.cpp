/*
 * Registers the option group and its options; content nests whole GoodsAugmentContent records
 * inside the group.
 */
#include "model/goods_augment_entity.h"

KV_RECORD_FIELDS(GoodsAugmentContent, KV_F(id), KV_F(basicPrice), KV_F(bindNumber), KV_F(multiple), KV_F(name), KV_F(sort))

KV_RECORD_FIELDS(GoodsAugmentEntity, KV_F(id), KV_F(name), KV_F(number), KV_F(content), KV_F(sort), KV_F(status))
