#pragma once
// The stock in tab of the stock page ("商品入库").
#include "page/stock/stock_document_tab.h"

class MainStockIn : public StockDocumentTab {
    Q_OBJECT
public:
    explicit MainStockIn(QWidget* parent = nullptr);
};
