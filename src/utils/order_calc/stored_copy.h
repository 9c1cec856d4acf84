#pragma once
// A cart line as a copy through its JSON form would give it: the fields that live in memory only
// (never written) come back at their defaults. Cheaper than writing and reading the line.
#include "model/goods_cart_entity.h"

inline GoodsCartEntity storedCopy(const GoodsCartEntity& line)
{
    GoodsCartEntity c = line;
    c.isMemberPrice = false;
    c.maxRefundPrice = 0.0;
    c.maxRefundNumber = 0.0;
    c.parentGroupCategoryName.clear();
    return c;
}
