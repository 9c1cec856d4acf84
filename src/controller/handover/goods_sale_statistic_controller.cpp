/*
 * Loads the shift page's data in two awaited steps: the pay types to show, then the record that
 * the main controller computes. Both land in state, and loaded() is emitted once at the end of a
 * load. Each coroutine holds a QPointer to its own object and tests it after an await before
 * touching members, since the controller may be destroyed while it is suspended.
 */
#include "controller/handover/goods_sale_statistic_controller.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "sql/service/pay_type_sql_service.h"
#include "utils/async_utils.h"
#include <QPointer>

GoodsSaleStatisticController::GoodsSaleStatisticController() = default;

GoodsSaleStatisticController* GoodsSaleStatisticController::find() { return Registry::instance().find<GoodsSaleStatisticController>(); }

void GoodsSaleStatisticController::onInit() { spawn(load(), "shift page"); }

bool GoodsSaleStatisticController::hasFigures() const
{
    const auto& r = state.record.get();
    return r.startTime.has_value() && r.endTime.has_value();
}

QCoro::Task<void> GoodsSaleStatisticController::getPayTypeAllList()
{
    QPointer<GoodsSaleStatisticController> self(this);
    PayTypeSqlService table;
    auto read = table.getAllList();
    const std::vector<PayTypeInfoEntity> all = co_await std::move(read);
    if (!self)
        co_return;
    std::vector<PayTypeInfoEntity> shown;
    std::optional<PayTypeInfoEntity> deposit;
    for (const PayTypeInfoEntity& p : all) {
        if (p.isShowShortcut != 1)
            continue;
        // Stored value comes last, after the money the shop takes in.
        if (p.payType == QStringLiteral("deposit"))
            deposit = p;
        else
            shown.push_back(p);
    }
    if (deposit)
        shown.push_back(*deposit);
    state.payTypes.update([&](std::vector<PayTypeInfoEntity>& v) { v = std::move(shown); });
}

QCoro::Task<void> GoodsSaleStatisticController::load()
{
    QPointer<GoodsSaleStatisticController> self(this);
    auto payTypes = getPayTypeAllList();
    co_await std::move(payTypes);
    if (!self)
        co_return;
    if (MainController* main = MainController::find()) {
        auto compute = main->createHandoverWorkData();
        auto record = co_await std::move(compute);
        if (!self)
            co_return;
        if (record)
            state.record = std::move(*record);
    }
    // Set even when there is no main controller or no record came back, so isLoaded() says only
    // that the attempt is over; hasFigures() tells whether there is a shift to hand over.
    m_loaded = true;
    Q_EMIT loaded();
}
