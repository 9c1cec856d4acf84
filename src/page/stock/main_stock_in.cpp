/*
 * Sets up the shared StockDocumentTab for stock in; the tab's behaviour comes from that base.
 */
#include "page/stock/main_stock_in.h"
#include "controller/stock/main_stock_controller.h"

MainStockIn::MainStockIn(QWidget* parent)
    : StockDocumentTab({MainStockController::stockInTab, QStringLiteral("商品入库"), QStringLiteral("提交"), false, true}, parent)
{
    setObjectName(QStringLiteral("MainStockIn"));
}
