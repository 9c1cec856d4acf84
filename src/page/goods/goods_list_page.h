#pragma once
// "/goods/list", "商品管理": the category tree with "新建", "编辑", "删除" on the left; the search,
// "新增商品" and the goods of the chosen category, 30 a page, on the right.
#include <QPixmap>
#include <QSet>
#include <QWidget>

class GoodsInfoEntity;
class GoodsListController;
class PageSubHeader;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RefreshListView;

class GoodsListPage : public QWidget {
    Q_OBJECT
public:
    // The tree rows' arrows: down while collapsed, up while expanded.
    static constexpr int kArrowDown = 0xE68B;
    static constexpr int kArrowUp = 0xE687;

    explicit GoodsListPage(QWidget* parent = nullptr);

    PageSubHeader* header() const { return m_header; }
    // The shown tree rows ("全部" first), each named "treeRow" with the category id as "id".
    QList<QPushButton*> treeRows() const;
    QPushButton* treeRow(const QString& name) const;
    // The two columns, and what stands in their place while the tree is built.
    QWidget* columns() const { return m_columns; }
    QWidget* loadingView() const { return m_loading; }
    QPushButton* newCategoryButton() const { return m_newCategory; }
    QPushButton* editCategoryButton() const { return m_editCategory; }
    QPushButton* deleteCategoryButton() const { return m_deleteCategory; }
    QLineEdit* searchField() const { return m_search; }
    QPushButton* addGoodsButton() const { return m_addGoods; }
    RefreshListView* list() const { return m_list; }
    // The goods rows and a row's buttons ("edit", "delete").
    QList<QWidget*> goodsRows() const;
    QPushButton* rowButton(QWidget* row, const QString& name) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QWidget* buildTreeColumn();
    QWidget* buildGoodsColumn();
    void refreshTree();
    void showLoading();
    QWidget* goodsRow(const GoodsInfoEntity& g);
    bool canEdit() const;
    GoodsListController* m_controller;
    QPixmap m_background;
    QSet<QString> m_expanded;
    PageSubHeader* m_header = nullptr;
    QWidget* m_columns = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_tree = nullptr;
    QVBoxLayout* m_treeCol = nullptr;
    QPushButton* m_newCategory = nullptr;
    QPushButton* m_editCategory = nullptr;
    QPushButton* m_deleteCategory = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_addGoods = nullptr;
    RefreshListView* m_list = nullptr;
};
