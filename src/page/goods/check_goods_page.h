#pragma once
// "/goods/check", "商品沽清": the limited SKUs with their remainders on the left (a search over
// the catalogue above them, "全部取消沽清" below), the goods of the chosen category as tiles
// showing the selling screen's remainders, and the top-level categories on the right.
#include "page/goods/catalogue_page.h"

class CheckGoodsController;
class GoodsGridView;
class GoodsInfoEntity;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class CheckGoodsPage : public CataloguePage {
    Q_OBJECT
public:
    explicit CheckGoodsPage(QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QWidget* limitList() const { return m_limitList; }
    // The rows of the sell-out list and their "取消" buttons, in order.
    QList<QWidget*> limitRows() const;
    QList<QPushButton*> cancelButtons() const;
    QWidget* searchResults() const { return m_results; }
    QPushButton* cancelAllButton() const { return m_cancelAll; }
    GoodsGridView* grid() const { return m_grid; }

private:
    QWidget* buildLimitPanel();
    void refreshLimits();
    void refreshResults();
    void choose(GoodsInfoEntity goods, bool fromSearch);
    CheckGoodsController* m_controller;
    QLineEdit* m_search = nullptr;
    QWidget* m_limitArea = nullptr;
    QScrollArea* m_limitScroll = nullptr;
    QWidget* m_limitList = nullptr;
    QVBoxLayout* m_limitCol = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_results = nullptr;
    QVBoxLayout* m_resultCol = nullptr;
    QPushButton* m_cancelAll = nullptr;
    GoodsGridView* m_grid = nullptr;
};
