#pragma once
// The price-tag page: the goods to print (each with the one SKU scanned or picked, and its count
// of tags in printNumber), and the count "批量填充" gives them all.
#include "common/observable.h"
#include "model/goods_info_entity.h"
#include <vector>

class LabelPrinterState {
public:
    Observable<std::vector<GoodsInfoEntity>> goodsList;
    Observable<int> batchNumber{1};
    Observable<bool> printing{false};
};
