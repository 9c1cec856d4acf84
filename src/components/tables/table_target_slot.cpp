/*
 * Stacks an empty panel and a table card in one fixed square and shows one at a time. Both exist
 * from the start, so card() is valid before a target is set.
 */
#include "components/tables/table_target_slot.h"
#include "common/screen_scale.h"
#include "components/shared/rounded_panel.h"
#include "components/tables/table_card.h"
#include <QStackedLayout>

TableTargetSlot::TableTargetSlot(double side, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("targetSlot"));
    setFixedSize(Scale::wi(side), Scale::wi(side));
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_empty = new RoundedPanel(QColor(0xFFF3F3F3), Scale::w(8), this);
    m_empty->setObjectName(QStringLiteral("emptyTarget"));
    stack->addWidget(m_empty);
    m_card = new TableCard(TableInfoEntity(), std::nullopt, this);
    m_card->setObjectName(QStringLiteral("targetCard"));
    stack->addWidget(m_card);
    stack->setCurrentWidget(m_empty);
}

void TableTargetSlot::setTarget(const TableInfoEntity& table, std::optional<OrderEntity> order)
{
    m_card->setData(table, std::move(order));
    // The card is filled before it comes to the front. The cast relies on the constructor's
    // QStackedLayout.
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(m_card);
}
