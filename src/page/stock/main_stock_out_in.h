#pragma once
// The stock out tab of the stock page ("商品出库").
#include "page/stock/stock_document_tab.h"

class MainStockOutIn : public StockDocumentTab {
    Q_OBJECT
public:
    explicit MainStockOutIn(QWidget* parent = nullptr);
};
