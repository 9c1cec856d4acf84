#pragma once
// The card of one dish line of a table's order on the selected-table panel: its number, name (the
// sale unit in red after it), quantity (hours and minutes for the time charge), amount, the
// set-meal dishes, spec and recipe chips and the "赠送" / "打包" tags. A tap on it reports itself; the
// selected card is tinted and shows the line's actions ("退单", "厨打", "催单", "转菜", and "赠送"
// while the line is not a gift), each reported by its text.
#include "model/goods_cart_entity.h"
#include <QWidget>
#include <functional>

class QPushButton;
class QVBoxLayout;

class TableGoodsCard : public QWidget {
    Q_OBJECT
public:
    // The line's actions by what it allows (the panel's list).
    TableGoodsCard(const GoodsCartEntity& line, int number, QStringList actions, QWidget* parent = nullptr);

    const GoodsCartEntity& line() const { return m_line; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    QPushButton* actionButton(const QString& text) const;
    // The part of the card a tap chooses it by (all but its actions).
    QWidget* face() const { return m_face; }
    // What the card shows, top to bottom (the actions only while selected).
    QStringList texts() const;
    // The quantity as the card writes it.
    static QString quantityText(const GoodsCartEntity& line);

    std::function<void()> onTap;
    std::function<void(const QString& action)> onAction;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    GoodsCartEntity m_line;
    bool m_selected = false;
    QWidget* m_face;
    QWidget* m_actions;
};
