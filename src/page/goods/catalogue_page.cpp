/*
 * Supplies the frame for the catalogue pages derived from it, along with the pieces they would
 * otherwise each build: the category column, the search-result overlay and the cancel-all button.
 * The body row fills from left to right, so a derived constructor adds its own panels before it
 * calls addCategoryColumn. The column follows the state through listeners and sends a tapped
 * category to the grid controller. The result list belongs to no layout, so a page must call
 * placeResults whenever the number of rows changes.
 */
#include "page/goods/catalogue_page.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_view.h"
#include "components/goods/category_column.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/page_background.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/catalogue_grid.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CataloguePage::CataloguePage(const QString& title, QWidget* parent) : QWidget(parent), m_background(PageBackground::load())
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), title, HeaderSources::current(), this);
    col->addWidget(m_header);
    m_body = new QHBoxLayout();
    const int gap = Scale::wi(16);
    m_body->setContentsMargins(gap, gap, gap, gap);
    m_body->setSpacing(gap);
    col->addLayout(m_body, 1);
}

// The grid and the state are captured by reference, so both must outlive the column and its
// listeners.
void CataloguePage::addCategoryColumn(CatalogueGrid& grid, CatalogueGridState& state, GoodsGridView* view)
{
    m_categories = new CategoryColumn(Scale::wi(180), [&grid, view](const GoodsCategoryInfoEntity& c) {
        // Scrolling back first means the new category is seen from its first row, not from where
        // the old one was left.
        view->scrollToTop();
        spawn(grid.setCategoryActionId(c), "catalogue category");
    }, this);
    m_body->addWidget(m_categories);
    auto refresh = [this, &state] { m_categories->setCategories(state.categoryList.get(), state.selectedCategory.get().id); };
    state.categoryList.listen(this, refresh);
    state.selectedCategory.listen(this, refresh);
    // The listeners report later changes; this call fills the column with what the state holds
    // already.
    refresh();
}

// The rows parameter is an output: it receives the layout inside the scrolled widget, to which the
// caller adds its cards. The parent only owns the list, and placeResults gives it its position.
QScrollArea* CataloguePage::resultList(QWidget* parent, QVBoxLayout*& rows)
{
    auto* results = new QScrollArea(parent);
    results->setObjectName(QStringLiteral("searchResults"));
    results->setFrameShape(QFrame::NoFrame);
    results->setWidgetResizable(true);
    results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(results);
    rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    results->setWidget(list);
    TouchScrollBehavior::apply(results);
    return results;
}

// At a scale of 1, three rows give 3 * 110 + 2 = 332, while five would give 552 and are cut to
// 540, after which the list scrolls. With no rows the overlay is hidden and its old geometry is
// left alone.
void CataloguePage::placeResults(QWidget* results, QWidget* area, int rowCount)
{
    results->setVisible(rowCount > 0);
    if (rowCount == 0)
        return;
    const int h = qMin(Scale::hi(540), rowCount * Scale::hi(110) + 2);
    results->setGeometry(0, 0, area->width(), h);
    // The overlay shares its parent with the widgets it covers, so it is raised above them each
    // time.
    results->raise();
}

QPushButton* CataloguePage::makeCancelAllButton(QWidget* parent, std::function<QCoro::Task<bool>()> cancelAll)
{
    auto* b = new QPushButton(QStringLiteral("全部取消沽清"), parent);
    b->setObjectName(QStringLiteral("cancelAll"));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(Scale::hi(80));
    b->setStyleSheet(QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-radius: %1px; font-size: %2px; }")
                         .arg(Scale::wi(8))
                         .arg(int(Scale::sp(28))));
    connect(b, &QPushButton::clicked, this, [this, cancelAll] {
        // The coroutine lambda captures nothing and takes its data as parameters, because
        // parameters are copied into the coroutine's frame. Captures would live in the lambda
        // object, which is gone once this handler returns.
        auto run = [](QPointer<QWidget> page, std::function<QCoro::Task<bool>()> cancelAll) -> QCoro::Task<void> {
            auto ask = publicConfirmDialog(page, QStringLiteral("确认取消所有沽清商品吗?"));
            const std::optional<bool> yes = co_await std::move(ask);
            // The page may have been destroyed while the dialog was open, which empties the
            // QPointer. A missing answer counts the same as a refusal.
            if (!page || !yes || !*yes)
                co_return;
            auto cancel = cancelAll();
            co_await std::move(cancel);
        };
        spawn(run(this, cancelAll), "cancel all limits");
    });
    return b;
}

void CataloguePage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Drawing into rect() stretches the picture to the page's current size, whatever its own
    // proportions are.
    p.drawPixmap(rect(), m_background);
}
