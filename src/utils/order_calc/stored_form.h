#pragma once
// A cart line as a trip through its JSON form would leave it: the fields that live in memory only
// (never written) go back to their defaults. Cheaper than writing and reading the line.
#include "model/goods_cart_entity.h"

inline void toStoredForm(GoodsCartEntity& line)
{
    line.isMemberPrice = false;
    line.maxRefundPrice = 0.0;
    line.maxRefundNumber = 0.0;
    line.parentGroupCategoryName.clear();
}
