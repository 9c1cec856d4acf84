/*
 * Puts model, delegate and view together for a catalogue page and wires them to the grid's loading
 * state and to the sell-out numbers. Changes of data flow in through listeners that repaint the
 * tiles or update the view's flags; gestures flow out as coroutines started on the grid.
 */
#include "components/goods/catalogue_goods_grid.h"
#include "components/cashier/cashier_time_spans.h"
#include "components/cashier/goods_grid_delegate.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/goods_sell_out_dialog.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/catalogue_grid.h"
#include "utils/async_utils.h"

// The lambdas hold the grid by reference, so it must outlive the returned view.
GoodsGridView* catalogueGoodsGrid(CatalogueGrid& grid, CatalogueGridState& state, int columns, QWidget* parent, bool timeSpans)
{
    GoodsGridModel::Sources src;
    src.cartNumber = [](const GoodsInfoEntity&) { return 0.0; };
    // No value means that no remainder is recorded, which differs from 0: with the map {A: 0}, A
    // gives 0 and B gives nothing.
    src.remainNumber = [](const GoodsInfoEntity& g) -> std::optional<double> {
        MainController* main = MainController::find();
        if (!main)
            return std::nullopt;
        const auto& map = main->state.checkGoodsMap.get();
        auto it = map.constFind(g.id);
        return it == map.constEnd() ? std::nullopt : std::optional<double>(*it);
    };
    auto* model = new GoodsGridModel(state.categoryGoodsList, src, parent);
    // The empty function leaves the tile inputs untouched when time spans are off.
    GoodsGridDelegate::TimeSpans spans = [](GoodsTileLook::Inputs&) {};
    if (timeSpans)
        spans = &CashierTimeSpans::fill;
    auto* delegate = new GoodsGridDelegate(model, spans, parent);
    auto* view = new GoodsGridView(model, delegate, parent);
    if (timeSpans)
        CashierTimeSpans::onChange(view, [model] { model->refreshAll(); });
    view->setKind(GoodsTileLook::Kind::text);
    view->setShape(columns, 1.0, 10);
    if (MainController* main = MainController::find())
        main->state.checkGoodsMap.listen(view, [model] { model->refreshAll(); });
    grid.pages.state.listen(view, [view, &grid] {
        const PageLoadState st = grid.pages.state.get();
        view->setLoading(st.loading);
        view->setHasMore(!st.noMore);
    });
    QObject::connect(view, &GoodsGridView::longPressed, view, [view, model](int row) {
        // A row may have no goods behind it, and a press there does nothing.
        if (const GoodsInfoEntity* g = model->goodsAt(row))
            spawn(goodsSellOutDialog(view, *g), "goods details");
    });
    QObject::connect(view, &GoodsGridView::refreshRequested, view, [&grid] { spawn(grid.onGoodsRefresh(), "catalogue grid"); });
    QObject::connect(view, &GoodsGridView::loadMoreRequested, view, [&grid] { spawn(grid.getGoodsList(), "catalogue grid page"); });
    return view;
}
