#pragma once
// "/goods/adjust-price", "商品调价": the search on the left, the goods as tiles in the middle and
// the top-level categories on the right; a tap on a tile or a search result asks for its new price.
#include "page/goods/catalogue_page.h"

class GoodsAdjustPriceController;
class GoodsGridView;
class GoodsInfoEntity;
class QLineEdit;
class QVBoxLayout;

class GoodsAdjustPricePage : public CataloguePage {
    Q_OBJECT
public:
    explicit GoodsAdjustPricePage(QWidget* parent = nullptr);
    QLineEdit* searchField() const { return m_search; }
    QWidget* searchResults() const { return m_results; }
    GoodsGridView* grid() const { return m_grid; }

private:
    void refreshResults();
    void askPrice(GoodsInfoEntity goods);
    GoodsAdjustPriceController* m_controller;
    QLineEdit* m_search = nullptr;
    QWidget* m_results = nullptr;
    QVBoxLayout* m_resultCol = nullptr;
    GoodsGridView* m_grid = nullptr;
};
