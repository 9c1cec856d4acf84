#pragma once
// One line of a stock document: the goods name and its quantity stepper, the SKU's bar code and
// unit, on a count what it is counted against (its batch and book figure), its spec and "移除".
// The owner hears each new quantity and the removal.
#include "model/goods_info_entity.h"
#include <QWidget>
#include <functional>

class NumberAddSubGroupWidget;
class QPushButton;

class StockLineCard : public QWidget {
    Q_OBJECT
public:
    // book: "批次 B20231113 · 账面 30袋" on a count line, empty elsewhere.
    StockLineCard(const GoodsInfoEntity& line, const QString& book, std::function<void(double)> onNumber, std::function<void()> onRemove,
                  QWidget* parent = nullptr);
    NumberAddSubGroupWidget* stepper() const { return m_stepper; }
    QPushButton* removeButton() const { return m_remove; }

private:
    NumberAddSubGroupWidget* m_stepper;
    QPushButton* m_remove;
};
