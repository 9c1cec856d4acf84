#pragma once
// One line of a new deposit's cart on a light grey card: the name and the line total, the 规格
// values of goods with variants, and delete, minus, the quantity (a tap edits it) and plus.
#include "model/deposit_info_entity.h"
#include <QWidget>

class DepositManageController;
class QLabel;
class QPushButton;

class DepositGoodsCard : public QWidget {
    Q_OBJECT
public:
    DepositGoodsCard(DepositManageController* controller, const DepositCartEntity& line, QWidget* parent = nullptr);
    const QString& skuId() const { return m_skuId; }
    QPushButton* control(const QString& name) const; // "delete", "minus", "quantity", "plus"
    QString totalText() const;

private:
    QString m_skuId;
    QLabel* m_total;
};
