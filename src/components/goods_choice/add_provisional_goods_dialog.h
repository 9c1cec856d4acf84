#pragma once
// The goods without a code of their own: a normal goods (a piece count) or a weighed one (kg,
// from the scale or typed), an optional name and the unit price; gives a one-off goods made from
// the catalogue's placeholder goods, or nothing when cancelled.
#include "controller/goods_choice/provisional_goods_entry.h"
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class NumKeyboard;
class PublicTextField;
class QLabel;
class QPushButton;

class AddProvisionalGoodsDialog : public QWidget {
    Q_OBJECT
public:
    using Slot = std::shared_ptr<std::optional<GoodsInfoEntity>>;
    AddProvisionalGoodsDialog(GoodsInfoEntity placeholder, Slot out, QWidget* parent = nullptr);
    ~AddProvisionalGoodsDialog() override;

    ProvisionalGoodsEntry& entry() { return m_entry; }
    void onKey(const QString& key);
    void onReading(double kg);
    void setWeigh(bool weigh);
    QPushButton* normalButton() const { return m_normal; }
    QPushButton* weighButton() const { return m_weigh; }
    PublicTextField* nameField() const { return m_name; }
    PublicTextField* priceField() const { return m_price; }
    PublicTextField* numberField() const { return m_number; }
    NumKeyboard* keyboard() const { return m_keyboard; }

private:
    void refresh();
    ProvisionalGoodsEntry m_entry;
    Slot m_out;
    QPushButton* m_normal;
    QPushButton* m_weigh;
    PublicTextField* m_name;
    PublicTextField* m_price;
    PublicTextField* m_number;
    QLabel* m_numberSuffix;
    NumKeyboard* m_keyboard;
};

QCoro::Task<std::optional<GoodsInfoEntity>> addProvisionalGoodsDialog(QWidget* context, GoodsInfoEntity placeholder);
