#include "page/goods/goods_adjust_price_page.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/search_goods_card.h"
#include "components/goods/catalogue_goods_grid.h"
#include "components/goods/catalogue_search_box.h"
#include "components/goods/goods_adjust_price_dialog.h"
#include "components/shared/layout_clear.h"
#include "components/shared/rounded_panel.h"
#include "controller/goods/goods_adjust_price_controller.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

GoodsAdjustPricePage::GoodsAdjustPricePage(QWidget* parent)
    : CataloguePage(QStringLiteral("商品调价"), parent), m_controller(Registry::instance().find<GoodsAdjustPriceController>())
{
    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    panel->setFixedWidth(Scale::wi(560));
    auto* left = new QVBoxLayout(panel);
    const int pad = Scale::wi(20);
    left->setContentsMargins(pad, pad, pad, pad);
    left->setSpacing(Scale::hi(16));
    auto* box = new CatalogueSearchBox([this](const QString& t) { m_controller->grid.marketSearchGoods(t); }, [this] { m_controller->grid.clearSearch(); },
                                       panel);
    m_search = box->field();
    left->addWidget(box);
    QScrollArea* results = resultList(panel, m_resultCol);
    results->setMaximumHeight(Scale::hi(540));
    m_results = results;
    left->addWidget(results);
    left->addStretch(1);
    body()->addWidget(panel);

    CatalogueGridState& s = m_controller->state;
    m_grid = catalogueGoodsGrid(m_controller->grid, s, 6, this);
    m_grid->setObjectName(QStringLiteral("adjustPriceGrid"));
    connect(m_grid, &GoodsGridView::tapped, this, [this](int row) {
        if (const GoodsInfoEntity* g = m_grid->model()->goodsAt(row))
            askPrice(*g);
    });
    body()->addWidget(m_grid, 1);
    addCategoryColumn(m_controller->grid, s, m_grid);
    s.searchGoodsList.listen(this, [this] { refreshResults(); });
    refreshResults();
}

void GoodsAdjustPricePage::refreshResults()
{
    clearLayoutLater(m_resultCol);
    const auto& list = m_controller->state.searchGoodsList.get();
    for (const GoodsInfoEntity& g : list)
        m_resultCol->addWidget(new SearchGoodsCard(g, [this, g] {
            m_search->clear();
            m_controller->grid.clearSearch();
            askPrice(g);
        }, m_results));
    m_resultCol->addStretch(1);
    m_results->setVisible(!list.empty());
}

void GoodsAdjustPricePage::askPrice(GoodsInfoEntity goods)
{
    QPointer<GoodsAdjustPricePage> self(this);
    auto run = [](QPointer<GoodsAdjustPricePage> self, GoodsInfoEntity goods) -> QCoro::Task<void> {
        auto ask = goodsAdjustPriceDialog(self, goods);
        const std::optional<double> price = co_await std::move(ask);
        if (!self || !price)
            co_return;
        auto adjust = self->m_controller->adjustPrice(goods, *price);
        co_await std::move(adjust);
    };
    spawn(run(self, std::move(goods)), "price adjust");
}
