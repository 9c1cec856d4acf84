/*
 * Runs the price-adjust page, where a tapped tile or search result opens a price dialog through
 * askPrice() and the answer goes to the controller. Scanned codes take another way: a keyboard
 * handler passes them to the controller, which looks after them itself. Three refresh methods copy
 * the state into the results overlay, the sub-category tabs and the empty view, driven by
 * listeners and run once at the end of the constructor. The handler is registered under a key made
 * for this page, and the destructor removes it by that key.
 */
#include "page/goods/goods_adjust_price_page.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/search_goods_card.h"
#include "components/goods/catalogue_goods_grid.h"
#include "components/goods/catalogue_search_box.h"
#include "components/goods/goods_adjust_price_dialog.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/data_null.h"
#include "components/shared/layout_clear.h"
#include "components/shared/rounded_panel.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/goods_adjust_price_controller.h"
#include "service/keyboard_service.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// A fresh uuid per page keeps two instances from sharing a handler key, so destroying one leaves
// the other's keys working.
GoodsAdjustPricePage::GoodsAdjustPricePage(QWidget* parent)
    : CataloguePage(QStringLiteral("商品调价"), parent), m_controller(Registry::instance().find<GoodsAdjustPriceController>()), m_keyHandler(Utils::uuid())
{
    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    panel->setObjectName(QStringLiteral("searchPanel"));
    panel->setFixedWidth(Scale::wi(560));
    auto* left = new QVBoxLayout(panel);
    const int pad = Scale::wi(20);
    left->setContentsMargins(pad, pad, pad, pad);
    left->setSpacing(Scale::hi(16));
    auto* box = new CatalogueSearchBox([this](const QString& t) { m_controller->grid.marketSearchGoods(t); }, [this] { m_controller->grid.clearSearch(); },
                                       panel);
    m_search = box->field();
    left->addWidget(box);
    // The result area: the empty view beneath, the search results laid over its top.
    m_area = new QWidget(panel);
    auto* area = new QVBoxLayout(m_area);
    area->setContentsMargins(0, 0, 0, 0);
    m_empty = new DataNull(QStringLiteral("没有沽清的商品"), std::nullopt, m_area);
    area->addWidget(m_empty, 1);
    left->addWidget(m_area, 1);
    QScrollArea* results = resultList(m_area, m_resultCol);
    results->setStyleSheet(QStringLiteral("QScrollArea { background: white; border: 1px solid #EEEEEE; }"));
    m_results = results;
    // Hidden until refreshResults() has rows to place.
    m_results->hide();
    m_cancelAll = makeCancelAllButton(panel, m_controller);
    left->addWidget(m_cancelAll);
    body()->addWidget(panel);

    CatalogueGridState& s = m_controller->state;
    auto* middle = new QVBoxLayout();
    middle->setSpacing(Scale::hi(12));
    // The children on a white strip of their own, above the grid.
    m_subPanel = new RoundedPanel(Qt::white, Scale::w(8), this);
    m_subPanel->setObjectName(QStringLiteral("subCategoryPanel"));
    auto* subRow = new QHBoxLayout(m_subPanel);
    subRow->setContentsMargins(Scale::wi(12), Scale::hi(8), Scale::wi(12), Scale::hi(8));
    m_subTabs = new CategoryTabBar(CategoryTabBar::Style::boxed, 60, m_subPanel);
    m_subTabs->setObjectName(QStringLiteral("subCategoryTabs"));
    subRow->addWidget(m_subTabs);
    connect(m_subTabs, &CategoryTabBar::tapped, this, [this](int i) {
        const auto& subs = m_controller->state.subCategoryMap.value(m_controller->state.selectedCategory.get().id);
        // Tab 0 is \"全部\" and stands for an empty category, so the tabs run one ahead of the list:
        // with three children, tab 2 is subs[1]. An index past the end, such as 4, also falls back
        // to the empty category instead of reading outside the list.
        const GoodsCategoryInfoEntity sub = i == 0 || i > int(subs.size()) ? GoodsCategoryInfoEntity() : subs[size_t(i - 1)];
        m_grid->scrollToTop();
        spawn(m_controller->grid.setSubCategoryActionId(sub), "price adjust sub-category");
    });
    middle->addWidget(m_subPanel);
    m_grid = catalogueGoodsGrid(m_controller->grid, s, 6, this);
    m_grid->setObjectName(QStringLiteral("adjustPriceGrid"));
    // As the goods are passed by value, the dialog keeps working on the tile as it was when
    // tapped.
    connect(m_grid, &GoodsGridView::tapped, this, [this](int row) {
        if (const GoodsInfoEntity* g = m_grid->model()->goodsAt(row))
            askPrice(*g);
    });
    middle->addWidget(m_grid, 1);
    body()->addLayout(middle, 1);
    // Called after the middle column has been added, which puts the categories at the right end of
    // the body.
    addCategoryColumn(m_controller->grid, s, m_grid);
    s.searchGoodsList.listen(this, [this] { refreshResults(); });
    // The tabs depend on three things: the categories loaded, the top-level one chosen and the
    // child chosen. A change in any of them rebuilds the strip.
    s.categoryList.listen(this, [this] { refreshSubCategories(); });
    s.selectedCategory.listen(this, [this] { refreshSubCategories(); });
    s.selectedSubCategory.listen(this, [this] { refreshSubCategories(); });
    if (MainController* main = MainController::find())
        main->state.checkGoodsMap.listen(this, [this] { refreshEmpty(); });
    // The widgets are all in place by now, so each view can be drawn from the state as it stands.
    refreshResults();
    refreshSubCategories();
    refreshEmpty();

    // Hardware keys while the page is on top: a scanner's code finds its goods, Escape leaves. A
    // code typed or scanned into the search field is the field's own search.
    if (auto* hub = KeyboardService::to())
        hub->addHandler(m_keyHandler, [this](const KeyEvent& e) {
            // Only the key press counts, as reacting to the release too would go back twice.
            // Returning here also keeps this press away from the scan detection.
            if (e.isDown() && e.key == Qt::Key_Escape) {
                if (Navigator* nav = Navigator::find())
                    nav->back();
                return;
            }
            // The key goes to scanKey before the focus is looked at, so the controller sees the
            // keys even while a field has the focus. A finished code is then dropped if the focus
            // is in a line edit, where the same characters have been typed already.
            const std::optional<QString> code = m_controller->scanKey(e);
            if (!code || qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                return;
            // Puts the code where the cashier can see it, then lets the controller handle the
            // scan. The result of that task is not used here.
            m_search->setText(*code);
            spawn(withoutResult(m_controller->scanned(*code)), "price adjust scan");
        }, this);
}

// The handler captures this page, so it must not stay registered after the page is gone. The
// service is looked up again because it may no longer exist at that point.
GoodsAdjustPricePage::~GoodsAdjustPricePage()
{
    if (auto* hub = KeyboardService::to())
        hub->removeHandler(m_keyHandler);
}

// Replaces all cards with the current hits and then sizes the overlay to their number; an empty
// list hides it.
void GoodsAdjustPricePage::refreshResults()
{
    clearLayoutLater(m_resultCol);
    const auto& list = m_controller->state.searchGoodsList.get();
    for (const GoodsInfoEntity& g : list)
        m_resultCol->addWidget(new SearchGoodsCard(g, [this, g] {
            // Here the search is closed before the dialog opens, so the results do not come back
            // if the cashier dismisses it without a price.
            m_search->clear();
            m_controller->grid.clearSearch();
            askPrice(g);
        }, m_results));
    m_resultCol->addStretch(1);
    placeResults(m_results, m_area, int(list.size()));
}

void GoodsAdjustPricePage::refreshSubCategories()
{
    const CatalogueGridState& s = m_controller->state;
    const QString parent = s.selectedCategory.get().id;
    // With no top-level category chosen the map is not consulted at all, and the empty list hides
    // the strip.
    const std::vector<GoodsCategoryInfoEntity> subs = parent.isEmpty() ? std::vector<GoodsCategoryInfoEntity>{} : s.subCategoryMap.value(parent);
    QStringList labels{QStringLiteral("全部")};
    int current = 0;
    for (size_t i = 0; i < subs.size(); ++i) {
        labels << subs[i].name;
        // The position is shifted by one for \"全部\": if the second of two children is chosen, i is
        // 1 and current becomes 2. The test for an empty id stops a child without an id from
        // matching when no sub-category is chosen. With no match, \"全部\" stays current.
        if (subs[i].id == s.selectedSubCategory.get().id && !subs[i].id.isEmpty())
            current = int(i) + 1;
    }
    m_subTabs->setTabs(labels);
    // Comes after setTabs because the index counts in the new labels.
    m_subTabs->setCurrent(current);
    m_subPanel->setVisible(!subs.empty());
}

void GoodsAdjustPricePage::refreshEmpty()
{
    // Beneath the results: the empty view while nothing is sold out, else nothing.
    MainController* main = MainController::find();
    // Without a main controller there is no map to ask, and the empty view is shown as if nothing
    // were sold out.
    m_empty->setVisible(!main || main->state.checkGoodsMap.get().isEmpty());
}

// Takes the goods by value because the coroutine outlives this call and the list or model the
// goods came from.
void GoodsAdjustPricePage::askPrice(GoodsInfoEntity goods)
{
    QPointer<GoodsAdjustPricePage> self(this);
    // Page and goods are passed as parameters, not captured, so that they are kept in the
    // coroutine's frame while the dialog is open.
    auto run = [](QPointer<GoodsAdjustPricePage> self, GoodsInfoEntity goods) -> QCoro::Task<void> {
        auto ask = goodsAdjustPriceDialog(self, goods);
        const std::optional<double> price = co_await std::move(ask);
        // Ends quietly if the page was closed during the dialog or no price was given. A price of
        // 0 does count as an answer, since the test is on the optional and not on its value.
        if (!self || !price)
            co_return;
        auto adjust = self->m_controller->adjustPrice(goods, *price);
        co_await std::move(adjust);
    };
    spawn(run(self, std::move(goods)), "price adjust");
}
