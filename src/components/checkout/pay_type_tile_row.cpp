#include "components/checkout/pay_type_tile_row.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/pay_type_new_card.h"
#include "components/shared/layout_clear.h"
#include "components/shared/touch_scroll_behavior.h"
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace {
// A tile with room for the chosen bar under it.
class TileSlot : public QWidget {
public:
    bool chosen = false;
    PayTypeNewCard* card = nullptr;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (chosen)
            QPainter(this).fillRect(QRectF(0, height() - Scale::h(6), width(), Scale::h(6)), MyThemeData::lightThemeData().primary);
    }
};
} // namespace

PayTypeTileRow::PayTypeTileRow(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(Scale::hi(190));
    setStyleSheet(QStringLiteral("background: transparent;"));
    TouchScrollBehavior::apply(this);
    m_row = new QWidget(this);
    m_tiles = new QHBoxLayout(m_row);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(Scale::wi(20));
    setWidget(m_row);
}

void PayTypeTileRow::setTiles(const std::vector<PayTypeInfoEntity>& tiles, IsChosen chosen, std::function<void(int)> onTap)
{
    m_chosen = std::move(chosen);
    Json shown = Json::array();
    for (const PayTypeInfoEntity& t : tiles)
        shown.push_back(t.toJson());
    // A tap on a tile changes the order and the chosen type, and the screen hands the same list
    // again: tiles rebuilt then would throw the row back to its start, away from the chosen one.
    if (shown == m_shown && m_tiles->count() > 0) {
        refreshMarks();
        return;
    }
    m_shown = std::move(shown);
    clearLayoutLater(m_tiles);
    for (int i = 0; i < int(tiles.size()); ++i) {
        auto* slot = new TileSlot(m_row);
        slot->setFixedWidth(Scale::wi(PayTypeNewCard::tileWidth));
        auto* sl = new QVBoxLayout(slot);
        sl->setContentsMargins(0, 0, 0, Scale::hi(12));
        slot->card = new PayTypeNewCard(tiles[size_t(i)], [onTap, i] {
            if (onTap)
                onTap(i);
        }, slot);
        sl->addWidget(slot->card);
        m_tiles->addWidget(slot);
    }
    m_tiles->addStretch(1);
    layOutNow();
    refreshMarks();
}

void PayTypeTileRow::layOutNow()
{
    // The new tiles take their places now, not on a later turn, so that the chosen one can be
    // scrolled to at once.
    m_tiles->activate();
    m_row->resize(std::max(viewport()->width(), m_row->minimumSizeHint().width()), viewport()->height());
}

void PayTypeTileRow::wheelEvent(QWheelEvent* e)
{
    // The row only runs sideways: a wheel turned up or down moves it as a sideways wheel would.
    const QPoint turn = e->angleDelta();
    const int notch = std::abs(turn.y()) > std::abs(turn.x()) ? turn.y() : turn.x();
    if (notch == 0) {
        QScrollArea::wheelEvent(e);
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    // A notch (120) moves the row by one tile.
    const int step = Scale::wi(PayTypeNewCard::tileWidth) + m_tiles->spacing();
    bar->setValue(bar->value() - notch * step / 120);
    e->accept();
}

void PayTypeTileRow::refreshMarks()
{
    for (int i = 0; i < m_tiles->count(); ++i) {
        auto* slot = dynamic_cast<TileSlot*>(m_tiles->itemAt(i)->widget());
        if (!slot)
            continue;
        slot->chosen = m_chosen && m_chosen(slot->card->payType());
        slot->update();
        if (slot->chosen)
            ensureWidgetVisible(slot, 0, 0);
    }
}

QStringList PayTypeTileRow::names() const
{
    QStringList out;
    for (int i = 0; i < m_tiles->count(); ++i)
        if (auto* slot = dynamic_cast<TileSlot*>(m_tiles->itemAt(i)->widget()))
            out << slot->card->name();
    return out;
}

QWidget* PayTypeTileRow::tile(const QString& name) const
{
    for (int i = 0; i < m_tiles->count(); ++i)
        if (auto* slot = dynamic_cast<TileSlot*>(m_tiles->itemAt(i)->widget()); slot && slot->card->name() == name)
            return slot->card;
    return nullptr;
}

QString PayTypeTileRow::chosenName() const
{
    for (int i = 0; i < m_tiles->count(); ++i)
        if (auto* slot = dynamic_cast<TileSlot*>(m_tiles->itemAt(i)->widget()); slot && slot->chosen)
            return slot->card->name();
    return QString();
}
