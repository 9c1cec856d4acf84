#pragma once
// The cart area of the selling pages: the lines of the current order as cart-line cards (one card
// per line, reused as the order changes), or, while the order is empty, the open table's name in
// large grey type over a hint; and the last settled order floating over the empty cart.
#include <QString>
#include <QWidget>
#include <vector>

class MainController;
class OrderGoodsCard;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class UpOrderCard;

class OrderCartList : public QWidget {
    Q_OBJECT
public:
    // market: the scanning page (bar codes on the lines, the table's name after the last line,
    // the last order shown also while a table is open).
    OrderCartList(MainController* controller, bool market, const QString& emptyHint, QWidget* parent = nullptr);
    ~OrderCartList() override;
    // The line step lines below (above, when negative) the selected one becomes the selected line
    // (the keyboard's Down and Up); with none selected, Down takes the first and Up the last.
    void moveSelection(int step);

    std::vector<OrderGoodsCard*> cards() const;
    QLabel* emptyHint() const { return m_hint; }
    QLabel* emptyTableName() const { return m_emptyTable; }
    QLabel* trailingTableName() const { return m_trailingTable; }
    UpOrderCard* upOrderCard() const { return m_upOrder; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    void placeUpOrder();
    MainController* m_controller;
    bool m_market;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QVBoxLayout* m_listCol;
    std::vector<OrderGoodsCard*> m_cards;
    QLabel* m_trailingTable;
    QWidget* m_empty;
    QLabel* m_emptyTable;
    QLabel* m_hint;
    UpOrderCard* m_upOrder;
    QString m_shownSelection; // the selected line last scrolled into view
    QString m_keyHandler;     // its name at the key hub
};
