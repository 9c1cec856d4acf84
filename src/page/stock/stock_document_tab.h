#pragma once
// What the three stock document tabs share: the lines panel (title, search box with its
// drop-down of results, the lines, "打印单据" and the submit button), the goods grid of the
// chosen category and the category column. The tab's own points are its Look. Built by the
// stock page only while the stock controller is registered.
#include <QWidget>

class CategoryColumn;
class GoodsGridView;
class KvCheckbox;
class MainStockController;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class DataNull;

class StockDocumentTab : public QWidget {
    Q_OBJECT
public:
    struct Look {
        int tab;                  // MainStockController::Tab
        QString title;            // of the lines panel
        QString submitText;
        bool stocktaking = false; // a tile's pick asks for the batch of shelf-life goods
        bool reloadGrid = true;   // the grid starts again at its first page when shown
    };

    QLineEdit* searchField() const { return m_search; }
    QPushButton* clearSearchButton() const { return m_clearSearch; }
    QScrollArea* results() const { return m_results; }
    QList<QWidget*> resultRows() const;
    QList<QWidget*> lineCards() const;
    DataNull* emptyView() const { return m_empty; }
    KvCheckbox* printBox() const { return m_printBox; }
    QPushButton* submitButton() const { return m_submit; }
    GoodsGridView* grid() const { return m_grid; }
    CategoryColumn* categories() const { return m_categories; }

protected:
    StockDocumentTab(Look look, QWidget* parent);
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* buildLinesPanel();
    void buildGrid();
    void refreshLines();
    void refreshResults();
    void placeResults();
    void submit();

    Look m_look;
    MainStockController* m_c;
    QLineEdit* m_search = nullptr;
    QPushButton* m_clearSearch = nullptr;
    QWidget* m_linesArea = nullptr;
    QScrollArea* m_linesScroll = nullptr;
    QWidget* m_linesList = nullptr;
    QVBoxLayout* m_linesCol = nullptr;
    DataNull* m_empty = nullptr;
    QScrollArea* m_results = nullptr;
    QVBoxLayout* m_resultCol = nullptr;
    KvCheckbox* m_printBox = nullptr;
    QPushButton* m_submit = nullptr;
    GoodsGridView* m_grid = nullptr;
    CategoryColumn* m_categories = nullptr;
};
