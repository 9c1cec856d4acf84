/*
 * Shows the promotions as a scrolling list of cards in a left-hand panel and lets a tap switch one
 * of them off or on again for the order. The cards are rebuilt whenever the observable list
 * changes, while the ids already applied are taken from the order once, at construction. A tap
 * edits the caller's list of excluded ids, asks for a refresh and closes the panel. The coroutine
 * therefore returns no value: the choice travels through that list and the callback.
 */
#include "components/checkout/shop_sale_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/card_list.h"
#include "components/checkout/sale_promotion_card.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_host.h"
#include "components/shared/layout_clear.h"
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// The observable is held by reference and must outlive the dialog. The order is read only here, so
// later rebuilds mark cards by the same applied ids.
ShopSaleDialog::ShopSaleDialog(Observable<std::vector<SalePromotionEntity>>& promotions, const OrderEntity& order, SalePromotionChoice choice,
                               QWidget* parent)
    : QWidget(parent), m_promotions(promotions), m_choice(std::move(choice))
{
    for (const auto& e : order.discountAmountList)
        if (e.id)
            m_appliedIds.insert(*e.id);
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector below names the panel, so the cards do not inherit its colour.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("shopSalePanel"));
    setStyleSheet(QStringLiteral("#shopSalePanel { background: #F2F2F2; }"));
    setFixedWidth(Scale::wi(520));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const CardList cards = makeCardList(this, QStringLiteral("promotionList"), int(PublicStyle::doubleSpacing() + 0.5));
    m_listBox = cards.box;
    m_list = cards.list;
    col->addWidget(cards.area);
    // Needs m_list and m_listBox, so it comes after the card list is made; the listener then
    // covers later changes.
    rebuild();
    m_promotions.listen(this, [this] { rebuild(); });
}

void ShopSaleDialog::rebuild()
{
    // The old cards leave the layout first, otherwise each change would append a second set.
    clearLayoutLater(m_list);
    const auto& list = m_promotions.get();
    if (list.empty()) {
        m_list->addWidget(new DataNull(QStringLiteral("活动列表是空的"), std::nullopt, m_listBox));
    } else {
        for (const SalePromotionEntity& p : list) {
            auto* card = new SalePromotionCard(p, p.id && m_appliedIds.contains(*p.id), m_listBox);
            // The lambda keeps its own copy of the promotion, since the observable's vector may be
            // replaced while the card is still on screen.
            connect(card, &SalePromotionCard::clicked, this, [this, p] { tap(p); });
            m_list->addWidget(card);
        }
    }
    // The stretch stays last and keeps a short list at the top.
    m_list->addStretch(1);
}

void ShopSaleDialog::tap(const SalePromotionEntity& promotion)
{
    // A promotion that is not ok cannot be toggled, and without a list to record the choice in, a
    // tap does nothing and leaves the panel open.
    if (!promotion.isOk || !m_choice.excludedPromotionIds)
        return;
    // This is the caller's own list, edited in place: an id not yet in it is added, one already
    // there is removed with all its duplicates.
    QStringList& excluded = *m_choice.excludedPromotionIds;
    const QString id = promotion.id.value_or(QString());
    if (excluded.contains(id))
        excluded.removeAll(id);
    else
        excluded << id;
    // Called after the list has changed, so the refresh can see the new choice, and before the
    // panel closes.
    if (m_choice.refreshOrder)
        m_choice.refreshOrder();
    DialogHost::cancel(this);
}

QList<SalePromotionCard*> ShopSaleDialog::cards() const { return m_listBox->findChildren<SalePromotionCard*>(); }

// Collects the visible labels of all cards, or of the empty notice; labels without text, such as
// the pixmap marks, are skipped.
QStringList ShopSaleDialog::texts() const
{
    QStringList out;
    for (const QLabel* l : m_listBox->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

QCoro::Task<void> shopSaleDialog(QWidget* context, Observable<std::vector<SalePromotionEntity>>& promotions, const OrderEntity& order,
                                 SalePromotionChoice choice)
{
    // Opened through open() instead of show() because the mask itself is needed, to place the
    // panel at the left and to wait on its completer.
    DialogMask* mask = DialogHost::open(context, new ShopSaleDialog(promotions, order, std::move(choice)), true);
    mask->setLeftPanel();
    auto done = mask->completer();
    co_await done;
}
