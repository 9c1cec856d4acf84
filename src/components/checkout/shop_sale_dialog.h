#pragma once
// The checkout's promotion panel: the sales promotions running now, along the left edge of the
// screen. Tapping one that a recomputation applied switches it off for the order being settled,
// or back on; the checkout then recomputes the order. A tap outside closes the panel.
#include "common/observable.h"
#include "model/order_entity.h"
#include "model/sale_promotion_entity.h"
#include <QStringList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

class SalePromotionCard;
class QVBoxLayout;

// What the checkout lends the panel: its list of switched-off promotion ids (it outlives the
// panel) and the refresh of its order, which recomputes it.
struct SalePromotionChoice {
    QStringList* excludedPromotionIds = nullptr;
    std::function<void()> refreshOrder;
};

class ShopSaleDialog : public QWidget {
    Q_OBJECT
public:
    ShopSaleDialog(Observable<std::vector<SalePromotionEntity>>& promotions, const OrderEntity& order, SalePromotionChoice choice,
                   QWidget* parent = nullptr);

    void tap(const SalePromotionEntity& promotion);
    QList<SalePromotionCard*> cards() const;
    QStringList texts() const;

private:
    void rebuild();

    Observable<std::vector<SalePromotionEntity>>& m_promotions;
    QSet<QString> m_appliedIds; // ids of the order's discount entries
    SalePromotionChoice m_choice;
    QWidget* m_listBox;
    QVBoxLayout* m_list;
};

// Completes when the panel closes.
QCoro::Task<void> shopSaleDialog(QWidget* context, Observable<std::vector<SalePromotionEntity>>& promotions, const OrderEntity& order,
                                 SalePromotionChoice choice);
