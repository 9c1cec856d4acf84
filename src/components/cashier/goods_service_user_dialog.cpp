/*
 * Completes without suspending, so an awaiting caller goes straight on.
 */
#include "components/cashier/goods_service_user_dialog.h"

QCoro::Task<GoodsCartEntity> goodsServiceUserDialog(QWidget*, GoodsCartEntity line) { co_return line; }
