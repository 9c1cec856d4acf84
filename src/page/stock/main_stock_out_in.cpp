/*
 * Sets up StockDocumentTab as the stock in tab does, but with the stock out index and title.
 */
#include "page/stock/main_stock_out_in.h"
#include "controller/stock/main_stock_controller.h"

MainStockOutIn::MainStockOutIn(QWidget* parent)
    : StockDocumentTab({MainStockController::stockOutTab, QStringLiteral("商品出库"), QStringLiteral("提交"), false, true}, parent)
{
    setObjectName(QStringLiteral("MainStockOutIn"));
}
