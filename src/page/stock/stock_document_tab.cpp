/*
 * Builds the screen on which a stock document is put together: the lines at the left, goods tiles
 * in the middle, categories at the right. Taps, searches and edits go to the stock controller, and
 * its observable state comes back through listeners that rebuild the lines and the drop-down, so
 * the widgets hold no document data of their own. The panels have to exist before those listeners
 * are registered, since the listeners write to them. The Look decides which search text is used,
 * which operation the submit button starts and how stocktaking differs.
 */
#include "page/stock/stock_document_tab.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/cashier_time_spans.h"
#include "components/cashier/goods_grid_delegate.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/goods_sell_out_dialog.h"
#include "components/cashier/search_goods_card.h"
#include "components/goods/catalogue_search_box.h"
#include "components/goods/category_column.h"
#include "components/goods/task_result.h"
#include "components/shared/data_null.h"
#include "components/shared/layout_clear.h"
#include "components/shared/primary_button.h"
#include "components/shared/toggles/kv_checkbox.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/stock/stock_line_card.h"
#include "controller/cashier/main_controller.h"
#include "controller/stock/main_stock_controller.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Returns the scroll area and, through the two reference parameters, the widget and the layout
// that rows are later added to. The scroll area owns both, so callers must not delete them.
QScrollArea* scrollColumn(const QString& name, QWidget* parent, QWidget*& list, QVBoxLayout*& rows)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list = new QWidget(scroll);
    list->setStyleSheet(QStringLiteral("background: white;"));
    rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The layout is installed on the widget before this call, the order Qt asks for; a layout
    // added afterwards can leave the content invisible.
    scroll->setWidget(list);
    TouchScrollBehavior::apply(scroll);
    return scroll;
}
} // namespace

StockDocumentTab::StockDocumentTab(Look look, QWidget* parent) : QWidget(parent), m_look(std::move(look)), m_c(MainStockController::find())
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scale::wi(16));
    row->addWidget(buildLinesPanel());
    // Sets both m_grid and m_categories, so it has to run before the two addWidget calls below.
    buildGrid();
    row->addWidget(m_grid, 1);
    row->addWidget(m_categories);
    MainStockState& s = m_c->state;
    s.selectedGoodsList.listen(this, [this] { refreshLines(); });
    s.searchGoodsList.listen(this, [this] { refreshResults(); });
    s.submitting.listen(this, [this] { m_submit->setEnabled(!m_c->state.submitting.get()); });
    // The controller may already hold lines, results or a running submit when the tab is built, so
    // the present state is applied once by hand here and after.
    m_submit->setEnabled(!s.submitting.get());
    refreshLines();
    refreshResults();
    // Without a reload the grid starts with whatever the controller's category list already holds.
    if (m_look.reloadGrid)
        spawn(m_c->onGoodsRefresh(), "stock goods");
}

QWidget* StockDocumentTab::buildLinesPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("linesPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#linesPanel { background: white; border-radius: %1px; }").arg(Scale::wi(8)));
    panel->setFixedWidth(Scale::wi(560));
    auto* col = new QVBoxLayout(panel);
    const int pad = Scale::wi(20);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(14));
    auto* title = new QLabel(m_look.title, panel);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(MyThemeData::font(Scale::sp(28), 700));
    title->setStyleSheet(QStringLiteral("color: #333333;"));
    col->addWidget(title);

    MainStockController* c = m_c;
    const int tab = m_look.tab;
    auto* box = new CatalogueSearchBox(
        [c, tab](const QString& t) {
            // The text is stored under this tab's number before the search starts, so the listener
            // below finds box and controller in agreement.
            c->searchTextOf(tab) = t;
            c->localMarketSearchGoods(t);
        },
        [c, tab] {
            c->searchTextOf(tab) = QString();
            c->clearSearch();
        },
        panel);
    m_search = box->field();
    m_clearSearch = box->clearButton();
    m_search->setText(c->searchTextOf(tab).get());
    // The way back from controller to box, needed when a pick empties the text. The comparison
    // stops a needless setText, which would move the cursor to the end: if the box holds "ab" and
    // "ab" was just stored, nothing is written.
    c->searchTextOf(tab).listen(this, [this, c, tab] {
        if (m_search->text() != c->searchTextOf(tab).get())
            m_search->setText(c->searchTextOf(tab).get());
    });
    col->addWidget(box);

    // The lines, with the search results laid over their top.
    m_linesArea = new QWidget(panel);
    auto* area = new QVBoxLayout(m_linesArea);
    area->setContentsMargins(0, 0, 0, 0);
    m_linesScroll = scrollColumn(QStringLiteral("lines"), m_linesArea, m_linesList, m_linesCol);
    area->addWidget(m_linesScroll, 1);
    m_empty = new DataNull(QStringLiteral("没有商品"), std::nullopt, m_linesArea);
    area->addWidget(m_empty, 1);
    col->addWidget(m_linesArea, 1);
    QWidget* resultList = nullptr;
    // Not added to the area's layout, because it has to float over the lines; placeResults gives
    // it its geometry.
    m_results = scrollColumn(QStringLiteral("searchResults"), m_linesArea, resultList, m_resultCol);
    // The selector names the object, so the border does not spread to the cards inside.
    m_results->setStyleSheet(QStringLiteral("QScrollArea#searchResults { background: white; border: 1px solid #EEEEEE; }"));
    m_results->hide();

    auto* footer = new QHBoxLayout();
    footer->setSpacing(Scale::wi(10));
    // The box is ticked and stays so: a tap does not untick it. Its tick is drawn, so the cashier
    // sees the state.
    m_printBox = new KvCheckbox(Scale::w(30), true, [this](bool) { m_printBox->setValue(true); }, QColor(0xFFBBBBBB), KvCheckbox::tick(Scale::w(22)), panel);
    m_printBox->setObjectName(QStringLiteral("printBox"));
    footer->addWidget(m_printBox);
    auto* printLabel = new QLabel(QStringLiteral("打印单据"), panel);
    printLabel->setFont(MyThemeData::font(Scale::sp(24)));
    footer->addWidget(printLabel);
    footer->addStretch(1);
    m_submit = primaryButton(m_look.submitText, QStringLiteral("submit"), 70, 26, panel, true);
    m_submit->setMinimumWidth(Scale::wi(200));
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    footer->addWidget(m_submit);
    col->addLayout(footer);
    return panel;
}

// Connects one model, fed by the controller's category goods, to the tile view and the category
// column. Most callbacks capture the controller or the view directly, and the view, the column or
// this tab serves as the listening object.
void StockDocumentTab::buildGrid()
{
    MainStockController* c = m_c;
    GoodsGridModel::Sources src;
    // Tiles show neither a cart count nor a remaining number here, so the sources answer 0 and no
    // value whatever the goods.
    src.cartNumber = [](const GoodsInfoEntity&) { return 0.0; };
    src.remainNumber = [](const GoodsInfoEntity&) -> std::optional<double> { return std::nullopt; };
    auto* model = new GoodsGridModel(c->state.categoryGoodsList, src, this);
    auto* delegate = new GoodsGridDelegate(model, &CashierTimeSpans::fill, this);
    m_grid = new GoodsGridView(model, delegate, this);
    // The delegate takes its fill function from CashierTimeSpans, so a change there has to refresh
    // the tiles already shown.
    CashierTimeSpans::onChange(m_grid, [model] { model->refreshAll(); });
    m_grid->setObjectName(QStringLiteral("stockGoodsGrid"));
    // The tiles as the selling screen draws them: pictures 3 to a row, or text tiles 4 to a row.
    if (MainController* main = MainController::find()) {
        auto applyMode = [view = m_grid, main] {
            // Whatever is not "image", an empty mode included, gives text tiles.
            const bool image = main->state.goodsShowMode.get() == QLatin1String("image");
            view->setKind(image ? GoodsTileLook::Kind::image : GoodsTileLook::Kind::text);
            view->setShape(image ? 3 : 4, image ? 0.62 : 1.0, 10);
        };
        applyMode();
        main->state.goodsShowMode.listen(m_grid, applyMode);
    } else {
        // Without the selling screen's controller there is no mode to follow: four tiles to a row,
        // and the view keeps its own default kind.
        m_grid->setShape(4, 1.0, 10);
    }
    m_categories = new CategoryColumn(Scale::wi(180), [c](const GoodsCategoryInfoEntity& cat) { c->setCategoryActionId(cat); }, this);
    const bool counting = m_look.stocktaking;
    // goodsAt can give null for a row, hence the test. A tile's pick passes the stocktaking flag
    // on, whereas a pick from the search results passes false.
    connect(m_grid, &GoodsGridView::tapped, this, [c, model, counting](int row) {
        if (const GoodsInfoEntity* g = model->goodsAt(row))
            spawn(c->setGoodsInfo(*g, counting), "stock pick");
    });
    connect(m_grid, &GoodsGridView::longPressed, this, [this, model](int row) {
        if (const GoodsInfoEntity* g = model->goodsAt(row))
            spawn(goodsSellOutDialog(this, *g), "goods details");
    });
    connect(m_grid, &GoodsGridView::refreshRequested, this, [c] { spawn(c->onGoodsRefresh(), "stock goods"); });
    connect(m_grid, &GoodsGridView::loadMoreRequested, this, [c] { spawn(c->getGoodsList(), "stock goods page"); });
    connect(c, &MainStockController::goodsScrollToTop, m_grid, &GoodsGridView::scrollToTop);
    // Translates the page state for the view, turning noMore round into hasMore. It runs once for
    // the present state and again on later changes.
    auto footer = [view = m_grid, c] {
        const PageLoadState st = c->goodsPages.state.get();
        view->setLoading(st.loading);
        view->setHasMore(!st.noMore);
    };
    footer();
    c->goodsPages.state.listen(m_grid, footer);
    // List and selected id are handed over together, so a change of either one redraws the column
    // with a matching pair.
    auto categories = [this, c] { m_categories->setCategories(c->state.categoryList.get(), c->state.selectedCategory.get().id); };
    c->state.categoryList.listen(m_categories, categories);
    c->state.selectedCategory.listen(m_categories, categories);
    categories();
}

// Finds the cards by the object name that refreshResults gives them; the two names must stay
// equal.
QList<QWidget*> StockDocumentTab::resultRows() const { return m_results->widget()->findChildren<QWidget*>(QStringLiteral("searchGoodsCard")); }

QList<QWidget*> StockDocumentTab::lineCards() const { return m_linesList->findChildren<QWidget*>(QStringLiteral("stockLine")); }

// Rebuilds the cards from the controller's list instead of patching single ones. Their edits go
// back by line id, and the changed list leads here again.
void StockDocumentTab::refreshLines()
{
    // A card's own callback can lead here, so the old cards have to outlive this call.
    clearLayoutLater(m_linesCol);
    const auto& lines = m_c->state.selectedGoodsList.get();
    MainStockController* c = m_c;
    for (const GoodsInfoEntity& line : lines) {
        // The callbacks run long after the loop, when the reference into the list may be stale, so
        // they capture a copy of the id.
        const QString id = line.id;
        const QString book = m_look.stocktaking ? StockDocuments::bookText(line, c->skuBatchMap()) : QString();
        m_linesCol->addWidget(new StockLineCard(line, book, [c, id](double v) { c->setLineNumber(id, v); }, [c, id] { c->removeLine(id); }, m_linesList));
    }
    // The clearing above took the former stretch along, so it is added again to keep a few cards
    // at the top.
    m_linesCol->addStretch(1);
    m_linesScroll->setVisible(!lines.empty());
    m_empty->setVisible(lines.empty());
}

void StockDocumentTab::refreshResults()
{
    clearLayoutLater(m_resultCol);
    const auto& list = m_c->state.searchGoodsList.get();
    MainStockController* c = m_c;
    const int tab = m_look.tab;
    for (const GoodsInfoEntity& g : list) {
        // The goods are copied into the callback because clearing the search empties the list they
        // came from.
        auto* card = new SearchGoodsCard(g, [c, g, tab] {
            // The drop-down goes and the box empties before the pick's dialogs open.
            c->clearSearch();
            c->searchTextOf(tab) = QString();
            spawn(c->setGoodsInfo(g, false), "stock pick");
        }, m_results->widget());
        card->setObjectName(QStringLiteral("searchGoodsCard"));
        m_resultCol->addWidget(card);
    }
    m_resultCol->addStretch(1);
    // Visibility comes first, since placeResults returns early for a hidden drop-down.
    m_results->setVisible(!list.empty());
    placeResults();
}

void StockDocumentTab::placeResults()
{
    if (!m_results->isVisible())
        return;
    const int rows = int(m_c->state.searchGoodsList.get().size());
    // The height is the smallest of a fixed cap, the lines area and the rows' own need, plus 2 for
    // the one-pixel border above and below. At scale 1 with an area 700 high, 3 results take 332,
    // while 8 would need 882 and are cut to 540, the rest being scrolled to.
    const int h = qMin(Scale::hi(540), qMin(m_linesArea->height(), rows * Scale::hi(110) + 2));
    m_results->setGeometry(0, 0, m_linesArea->width(), h);
    m_results->raise();
}

void StockDocumentTab::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The drop-down stands outside the layouts, so its width and height have to follow a resize by
    // hand.
    placeResults();
}

// Picks the controller operation by tab number; a number other than stock-in or stock-out counts
// as stocktaking. The button is not locked here but by the listener on the controller's submitting
// state.
void StockDocumentTab::submit()
{
    switch (m_look.tab) {
    case MainStockController::stockInTab: spawn(withoutResult(m_c->goodsBatchInStock()), "stock in"); break;
    case MainStockController::stockOutTab: spawn(withoutResult(m_c->goodsBatchOutStock()), "stock out"); break;
    default: spawn(withoutResult(m_c->goodsStocktaking()), "stocktaking"); break;
    }
}
