#pragma once
// The 规格 picker of the stock and sell-out pages: the 规格 half of the 规格 and add-on dialog,
// opening on the goods' first SKU; the SKU of the chosen values, or nothing.
#include "model/goods_info_entity.h"
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

QCoro::Task<std::optional<GoodsInfoSkuList>> goodsOnlySkuDialog(QWidget* context, QString goodsId);
