#pragma once
// "商品改价": a new unit price for one cart line, typed on the keypad (two decimals, at most seven
// characters). Completes with a copy of the line carrying the price and a fresh id, or nothing
// when closed (close mark or Escape). The given line is never changed.
#include "model/goods_cart_entity.h"
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class NumKeyboard;
class NetworkImage;

class GoodsPriceDialog : public QWidget {
    Q_OBJECT
public:
    explicit GoodsPriceDialog(GoodsCartEntity line, QWidget* parent = nullptr);
    QLineEdit* input() const { return m_input; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* barCodeLabel() const { return m_barCode; }
    NetworkImage* cover() const { return m_cover; }
    NumKeyboard* keyboard() const { return m_keyboard; }
    void onKey(const QString& key);
    // The copy a confirmed price gives: price, original price and first member price set, new id.
    static GoodsCartEntity pricedCopy(const GoodsCartEntity& line, double price);

private:
    GoodsCartEntity m_line;
    QLineEdit* m_input;
    QLabel* m_name;
    QLabel* m_barCode;
    NetworkImage* m_cover;
    NumKeyboard* m_keyboard;
};

QCoro::Task<std::optional<GoodsCartEntity>> goodsPriceDialog(QWidget* context, GoodsCartEntity line);
