#pragma once
// The technician choice of a cart line. No technician list is kept yet, so it shows nothing and
// gives the line back as it came.
#include "model/goods_cart_entity.h"
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<GoodsCartEntity> goodsServiceUserDialog(QWidget* context, GoodsCartEntity line);
