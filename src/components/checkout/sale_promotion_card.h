#pragma once
// One running sales promotion as a card of the promotion choice panel: a bar across the top (the
// theme colour when a recomputation applied the promotion, grey otherwise), its title with a mark
// (the theme colour while it is applied to this order), its period and, for a sale discount, its
// categories. Display only; a tap is reported through clicked().
#include "components/shared/tap_card.h"
#include "model/sale_promotion_entity.h"

class QLabel;

class SalePromotionCard : public TapCard {
    Q_OBJECT
public:
    SalePromotionCard(SalePromotionEntity promotion, bool appliedToOrder, QWidget* parent = nullptr);

    const SalePromotionEntity& promotion() const { return m_promotion; }
    bool appliedToOrder() const { return m_applied; }
    // The texts shown, top to bottom: title, period, and the categories of a sale discount.
    QStringList texts() const;

    static QString periodText(const SalePromotionEntity& p);
    // Empty for kinds other than a sale discount.
    static QString categoryText(const SalePromotionEntity& p);

protected:
    void decorate(QPainter& p) override;

private:
    SalePromotionEntity m_promotion;
    bool m_applied;
    QList<QLabel*> m_texts;
};
