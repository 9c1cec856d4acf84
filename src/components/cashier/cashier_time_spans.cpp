/*
 * Lends goods tiles the cashier controller's time spans and reports price changes; without a
 * controller both functions do nothing.
 */
#include "components/cashier/cashier_time_spans.h"
#include "controller/cashier/main_controller.h"

void CashierTimeSpans::fill(GoodsTileLook::Inputs& in)
{
    MainController* c = MainController::find();
    if (!c)
        return;
    // These point into the controller, so the inputs must not outlive it.
    in.timeSpanPriceMap = &c->state.timeSpanPriceMap.get();
    in.timeSpanGoodsIds = &c->timeSpanGoodsIds;
}

void CashierTimeSpans::onChange(QObject* owner, std::function<void()> f)
{
    if (MainController* c = MainController::find())
        c->state.timeSpanPriceMap.listen(owner, std::move(f));
}
