#pragma once
// The tile of one pay type in the pay type rows of the checkout, the top-up and the prepayment
// dialogs: its picture and name. It keeps no state: the screen that shows it draws the mark of
// the chosen tile.
#include "model/pay_type_info_entity.h"
#include <QWidget>
#include <functional>

class QLabel;

class PayTypeNewCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double tileWidth = 140;
    static constexpr double nameEdge = 6;
    PayTypeNewCard(const PayTypeInfoEntity& payType, std::function<void()> onTap, QWidget* parent = nullptr);

    // The picture's resource path ("" for the cash tile, drawn with the currency sign).
    static QString pictureOf(const QString& payType);
    static QString nameOf(const PayTypeInfoEntity& payType);
    QString name() const;
    const PayTypeInfoEntity& payType() const { return m_payType; }

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    PayTypeInfoEntity m_payType;
    std::function<void()> m_onTap;
    QLabel* m_name;
    bool m_pressed = false;
};
