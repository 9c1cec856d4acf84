#pragma once
// "/goods/adjust-price", "商品调价": the search on the left (the empty view while nothing is sold
// out, "全部取消沽清" below), the goods as tiles in the middle under the chosen category's
// children, and the top-level categories on the right; a tap on a tile or a search result asks for
// its new price. A scanner's code finds its goods; Escape leaves the page.
#include "page/goods/catalogue_page.h"

class CategoryTabBar;
class GoodsAdjustPriceController;
class GoodsGridView;
class GoodsInfoEntity;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class GoodsAdjustPricePage : public CataloguePage {
    Q_OBJECT
public:
    explicit GoodsAdjustPricePage(QWidget* parent = nullptr);
    ~GoodsAdjustPricePage() override;
    QLineEdit* searchField() const { return m_search; }
    QWidget* searchResults() const { return m_results; }
    // "没有沽清的商品", shown while the selling screen holds no sell-out limit.
    QWidget* emptyView() const { return m_empty; }
    QPushButton* cancelAllButton() const { return m_cancelAll; }
    // "全部" and the chosen category's children (hidden while it has none).
    CategoryTabBar* subCategories() const { return m_subTabs; }
    GoodsGridView* grid() const { return m_grid; }

private:
    void refreshResults();
    void refreshSubCategories();
    void refreshEmpty();
    void askPrice(GoodsInfoEntity goods);
    GoodsAdjustPriceController* m_controller;
    QString m_keyHandler;
    QLineEdit* m_search = nullptr;
    QWidget* m_area = nullptr;
    QWidget* m_results = nullptr;
    QVBoxLayout* m_resultCol = nullptr;
    QWidget* m_empty = nullptr;
    QPushButton* m_cancelAll = nullptr;
    QWidget* m_subPanel = nullptr;
    CategoryTabBar* m_subTabs = nullptr;
    GoodsGridView* m_grid = nullptr;
};
