#pragma once
// One recomputation of an order, as a fixed sequence of named steps over the order and its
// context. Each step reads what the steps before it left; a step that meets a value it cannot
// use throws, which ends the run (the order keeps what was written until then).
#include "utils/order_calc/promotion_passes.h"
#include "utils/order_calc/recalc_state.h"
#include <span>

class OrderRecalc {
public:
    struct Step {
        const char* name;
        void (OrderRecalc::*run)();
    };

    OrderRecalc(OrderEntity& order, const OrderCalcContext& ctx) : m_s(order, ctx), m_promotions(m_s) {}

    // Runs every step in order; a failure is rethrown as OrderCalcError naming the step.
    void run();
    const QStringList& appliedPromotionIds() const { return m_s.appliedPromotionIds; }

    static std::span<const Step> steps();

private:
    void keepEntries();
    void removeTimeFeeLine();
    void priceLines();
    void setSendType();
    void writeRefundAmount();
    void addTableFee();
    void writeRecipeTotal();
    void applyCoupons();
    void promotionPasses();
    void applyBestCheapFree();
    void addMemberPriceEntry();
    void spreadOrderDiscounts();
    void computePayable();
    void giveRoundingRest();
    void writeTotals();
    void reportPromotions();

    RecalcState m_s;
    PromotionPasses m_promotions;
};
