/*
 * Wraps a TableCard in a margin where the parent paints a frame while the tile is chosen, and
 * passes taps to onTap.
 */
#include "components/tables/table_choice_tile.h"
#include "common/screen_scale.h"
#include "components/tables/table_card.h"
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

TableChoiceTile::TableChoiceTile(const TableInfoEntity& table, std::optional<OrderEntity> order, QWidget* parent) : QWidget(parent)
{
    auto* card = new TableCard(table, std::move(order), this);
    auto* l = new QVBoxLayout(this);
    // The card covers whatever the tile paints beneath it, so the frame shows only in this margin.
    const int b = Scale::wi(4);
    l->setContentsMargins(b, b, b, b);
    l->addWidget(card);
    setAccessibleName(table.name.value_or(QString()));
}

void TableChoiceTile::setChosen(bool chosen)
{
    if (m_chosen == chosen)
        return;
    m_chosen = chosen;
    update();
}

void TableChoiceTile::paintEvent(QPaintEvent*)
{
    if (!m_chosen)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF187EAD), Scale::w(3)));
    // A pen is centred on its path; the inset of 1.5, half the unscaled width of 3, keeps the
    // outer half from being clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), Scale::w(10), Scale::w(10));
}

void TableChoiceTile::mouseReleaseEvent(QMouseEvent* e)
{
    // A release outside the tile does not count as a tap.
    if (rect().contains(e->position().toPoint()) && onTap)
        onTap();
}
