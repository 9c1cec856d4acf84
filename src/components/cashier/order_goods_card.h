#pragma once
// One line of the current order in the cart column: name (with an extra unit in red), total,
// discount, sales guides, 规格 and add-on chips, set-meal contents, and the quantity with the
// gift and take-away marks (or the bar code in the "market" mode). The selected line is tinted.
// A tap selects the line; a tap on a mark takes that mark off.
#include "model/goods_cart_entity.h"
#include <QWidget>

class MainController;
class QLabel;
class QVBoxLayout;

class OrderGoodsCard : public QWidget {
    Q_OBJECT
public:
    OrderGoodsCard(MainController* controller, QWidget* parent = nullptr);
    // Shows the line (the card is reused for whichever line stands at its place).
    void setLine(const GoodsCartEntity& line, const QString& actionGoodsId, bool market);
    const GoodsCartEntity& line() const { return m_line; }
    bool isSelected() const { return m_selected; }
    // The texts of the rows, top to bottom (tests read them).
    QStringList texts() const;
    QWidget* giveMark() const { return m_give; }
    QWidget* takeawayMark() const { return m_takeaway; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild(bool market);
    MainController* m_controller;
    GoodsCartEntity m_line;
    QString m_key; // what the card shows, to skip rebuilding an unchanged line
    bool m_selected = false;
    QVBoxLayout* m_col;
    QWidget* m_give = nullptr;
    QWidget* m_takeaway = nullptr;
};
