#pragma once
// The scrolling row of pay type tiles of the payment screens (checkout, top-up, prepayment), with
// the bar under the chosen tile. The screen says which tile is chosen and what a tap does. A
// finger drags the row; a mouse wheel turns it either way, the vertical wheel included.
#include "model/pay_type_info_entity.h"
#include <QScrollArea>
#include <functional>
#include <vector>

class QHBoxLayout;

class PayTypeTileRow : public QScrollArea {
    Q_OBJECT
public:
    using IsChosen = std::function<bool(const PayTypeInfoEntity&)>;
    explicit PayTypeTileRow(QWidget* parent = nullptr);

    // The tiles of the list; the same list again keeps its tiles and where the row stands.
    void setTiles(const std::vector<PayTypeInfoEntity>& tiles, IsChosen chosen, std::function<void(int)> onTap);
    // The chosen tile may have changed: the bars are drawn again and it is scrolled into view.
    void refreshMarks();
    QStringList names() const;
    QString chosenName() const;
    // The tile of that name (null when none).
    QWidget* tile(const QString& name) const;

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    void layOutNow();

    QWidget* m_row;
    QHBoxLayout* m_tiles;
    IsChosen m_chosen;
    Json m_shown; // the tiles' records as JSON, to tell the same list again
};
