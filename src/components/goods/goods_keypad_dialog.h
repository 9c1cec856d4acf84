#pragma once
// The number dialogs of one goods (a sell-out remainder, a new price): the title bar, the goods'
// name (and its SKU's spec), the number with its suffix, and the keypad, whose keys and the
// hardware keys edit the number. Subclasses take the number on "确认".
#include "model/goods_info_entity.h"
#include <QWidget>

class NumKeyboard;
class QLineEdit;

class GoodsKeypadDialog : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString title;
        QString hint;
        QString suffix;
        int decimals = 3;
        int maxLength = 6;
    };
    GoodsKeypadDialog(const GoodsInfoEntity& goods, Look look, QWidget* parent = nullptr);
    void onKey(const QString& key);
    QLineEdit* number() const { return m_number; }
    NumKeyboard* keyboard() const { return m_keyboard; }

protected:
    // The text at "确认": true when it was taken (the dialog closes), else the dialog says why.
    virtual bool accept(const QString& text) = 0;
    GoodsInfoEntity m_goods;

private:
    Look m_look;
    QLineEdit* m_number;
    NumKeyboard* m_keyboard;
};
