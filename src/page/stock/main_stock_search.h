#pragma once
// The stock query tab: the search row ("商品检索: ", the box, "重置", "查询"), the backend's
// stock per SKU ten rows a page (a spinner while it loads) with "详情" opening a SKU's batches,
// and the page bar. What it shows lives in the stock controller.
#include <QWidget>

class MainStockController;
class NumberPagination;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class MainStockSearch : public QWidget {
    Q_OBJECT
public:
    explicit MainStockSearch(QWidget* parent = nullptr);
    QLineEdit* searchField() const { return m_search; }
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* queryButton() const { return m_query; }
    NumberPagination* pager() const { return m_pager; }
    // The rows shown (each holds its cells as labels and its "详情").
    QList<QWidget*> rows() const;
    bool spinnerShown() const;

private:
    void redrawRows();
    void firstPageShown();
    MainStockController* m_c;
    QLineEdit* m_search;
    QPushButton* m_reset;
    QPushButton* m_query;
    QStackedWidget* m_table;
    QWidget* m_rowsWidget;
    QVBoxLayout* m_rowCol;
    NumberPagination* m_pager;
    bool m_settingPage = false;
};
