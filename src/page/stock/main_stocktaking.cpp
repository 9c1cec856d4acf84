/*
 * Supplies the shared document tab with its stocktaking settings: batch-aware tile picks, and no
 * grid reload at start.
 */
#include "page/stock/main_stocktaking.h"
#include "controller/stock/main_stock_controller.h"

MainStocktaking::MainStocktaking(QWidget* parent)
    : StockDocumentTab({MainStockController::stocktakingTab, QStringLiteral("新建单据"), QStringLiteral("完成盘点"), true, false}, parent)
{
    setObjectName(QStringLiteral("MainStocktaking"));
}
