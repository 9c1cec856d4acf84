#pragma once
// "/goods-sale-statistic", the shift page: computes the running shift's figures once when it
// opens (they do not change while it stays open) and leads on to the hand-over.
#include "common/controller.h"
#include "state/handover/goods_sale_statistic_state.h"
#include <qcoro/qcorotask.h>

class GoodsSaleStatisticController : public Controller {
    Q_OBJECT
public:
    static inline const QString route = QStringLiteral("/goods-sale-statistic");

    GoodsSaleStatisticController();
    static GoodsSaleStatisticController* find();

    void onInit() override;
    // The pay types, then the figures (onInit starts it).
    QCoro::Task<void> load();
    QCoro::Task<void> getPayTypeAllList();
    bool isLoaded() const { return m_loaded; }
    // True once the record holds a computed shift (a hand-over needs its times).
    bool hasFigures() const;

    GoodsSaleStatisticState state;

Q_SIGNALS:
    void loaded();

private:
    bool m_loaded = false;
};
