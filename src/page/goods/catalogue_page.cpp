#include "page/goods/catalogue_page.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_view.h"
#include "components/goods/category_column.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/page_background.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/catalogue_grid.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QPainter>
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

void CataloguePage::addCategoryColumn(CatalogueGrid& grid, CatalogueGridState& state, GoodsGridView* view)
{
    m_categories = new CategoryColumn(Scale::wi(180), [&grid, view](const GoodsCategoryInfoEntity& c) {
        view->scrollToTop();
        spawn(grid.setCategoryActionId(c), "catalogue category");
    }, this);
    m_body->addWidget(m_categories);
    auto refresh = [this, &state] { m_categories->setCategories(state.categoryList.get(), state.selectedCategory.get().id); };
    state.categoryList.listen(this, refresh);
    state.selectedCategory.listen(this, refresh);
    refresh();
}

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

void CataloguePage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
}
