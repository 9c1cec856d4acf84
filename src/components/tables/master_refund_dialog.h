#pragma once
// "退单" of one dish line of a table's open order: how many units go back. Returns minus the
// confirmed quantity, or 0 when closed without confirming; the table page refunds it.
#include "model/goods_cart_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

class MasterRefundDialog : public QWidget {
    Q_OBJECT
public:
    explicit MasterRefundDialog(GoodsCartEntity line, QWidget* parent = nullptr);
    double quantity() const { return m_quantity; }
    // The quantity as shown: cut to hundredths, without needless decimals.
    static QString quantityText(double q);
    void minus();
    void plus();
    // A value from the keypad or the scale: at most the line's quantity (and 9999); whole units
    // for counted goods (a fraction is refused with a toast: false, the quantity unchanged).
    bool setTyped(double q);
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* quantityButton() const { return m_value; }

private:
    void show_();
    GoodsCartEntity m_line;
    double m_quantity;
    QPushButton* m_value = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};

QCoro::Task<double> masterRefundDialog(QWidget* context, GoodsCartEntity line);
