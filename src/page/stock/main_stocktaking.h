#pragma once
// The stocktaking tab of the stock page ("新建单据").
#include "page/stock/stock_document_tab.h"

class MainStocktaking : public StockDocumentTab {
    Q_OBJECT
public:
    explicit MainStocktaking(QWidget* parent = nullptr);
};
