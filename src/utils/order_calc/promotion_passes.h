#pragma once
// The sales-promotion passes of a recomputation: sale discount, interval discount ("the Mth
// piece at N"), reduction, product discount and cheapest-free, in that order, each walking the
// promotions in force; then the best cheapest-free candidate is applied. Every applied promotion
// adds one discount entry and its id to the applied ids.
#include "model/goods_cart_entity.h"
#include "utils/order_calc/recalc_state.h"
#include <vector>

struct SalePromotionEntity;

class PromotionPasses {
public:
    explicit PromotionPasses(RecalcState& s) : m_s(s) {}

    void runPasses();
    void applyBestCheapFree();

private:
    // One line that replaces the cart lines of an id: built from its source line only for the
    // candidate that is applied.
    struct Merged {
        size_t source = 0;       // the cart line of its first piece
        long long pieces = 0;
        Decimal total;           // what its paid pieces cost
        bool firstFree = false;  // its first piece was free
        bool anyFree = false;
    };
    struct Candidate {
        const SalePromotionEntity* promotion = nullptr;
        Decimal discount;            // what the free pieces were worth
        std::vector<size_t> scope;   // the lines in scope; it replaces every line of their ids
        std::vector<Merged> merged;  // in order of first insertion
    };
    // Turns the merged line's source line into the merged line, in place.
    void merge(const Merged& m);
    // For each cart line, the first line with the same id (lines of one id merge into one).
    const std::vector<size_t>& firstOfId();

    bool passesGate(const SalePromotionEntity& p) const;
    // The lines the promotion's goods, categories or whole order reach, by position.
    std::vector<char> reachOf(const SalePromotionEntity& p) const;
    // Member-priced lines take part only when the promotion stacks with member prices.
    static bool takesMemberLine(const SalePromotionEntity& p, const GoodsCartEntity& line);

    void saleDiscount(const SalePromotionEntity& p);
    void intervalDiscount(const SalePromotionEntity& p);
    void reduction(const SalePromotionEntity& p);
    void productDiscount(const SalePromotionEntity& p);
    void cheapFreeCandidate(const SalePromotionEntity& p);

    void applied(const SalePromotionEntity& p, const Decimal& amount);

    RecalcState& m_s;
    std::vector<Candidate> m_candidates;
    std::vector<size_t> m_firstOfId; // filled by the first cheapest-free pass; the cart keeps its shape until the best is applied
};
