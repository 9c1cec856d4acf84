#pragma once
// What the sell-out and price-adjust pages share: the background picture, the header with its
// title and back control, a body row of panels, and the column of top-level categories at its
// right end that chooses the grid's category.
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class CatalogueGrid;
class CatalogueGridState;
class CategoryColumn;
class GoodsGridView;
class PageSubHeader;
class QPushButton;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

class CataloguePage : public QWidget {
    Q_OBJECT
public:
    PageSubHeader* header() const { return m_header; }
    CategoryColumn* categories() const { return m_categories; }

protected:
    CataloguePage(const QString& title, QWidget* parent);
    QHBoxLayout* body() const { return m_body; }
    // Adds the category column after the grid and keeps it on the state's categories.
    void addCategoryColumn(CatalogueGrid& grid, CatalogueGridState& state, GoodsGridView* view);
    // A scrolling column for the search results; their rows go into rows.
    static QScrollArea* resultList(QWidget* parent, QVBoxLayout*& rows);
    // The results laid over the top of their area, as high as their rows (at most 540).
    static void placeResults(QWidget* results, QWidget* area, int rowCount);
    // "全部取消沽清", which asks first; the controller's cancelAllCheckGoods runs only on a confirmation.
    template <class C> QPushButton* makeCancelAllButton(QWidget* parent, C* controller)
    {
        QPointer<C> c(controller);
        return makeCancelAllButton(parent, std::function<QCoro::Task<bool>()>([c]() -> QCoro::Task<bool> {
            if (!c)
                co_return false;
            auto run = c->cancelAllCheckGoods();
            co_return co_await std::move(run);
        }));
    }
    QPushButton* makeCancelAllButton(QWidget* parent, std::function<QCoro::Task<bool>()> cancelAll);
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_background;
    PageSubHeader* m_header;
    QHBoxLayout* m_body;
    CategoryColumn* m_categories = nullptr;
};
