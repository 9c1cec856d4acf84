#pragma once
// The spec picker of the stock and sell-out pages: the spec half of the spec and add-on dialog,
// opening on the goods' first SKU; the SKU of the chosen values, or nothing.
#include "model/goods_info_entity.h"
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

QCoro::Task<std::optional<GoodsInfoSkuList>> goodsOnlySkuDialog(QWidget* context, QString goodsId);
