#pragma once
// The checkout's whole-order discount: by rate ("折": 8.5 means the customer pays 85 %), by an
// amount off, or by the amount actually received. Completes with the "discount" entry (its amount
// positive, not rounded) when a discount above 0 was confirmed, else with nothing.
#include "model/order_entity.h"
#include <QWidget>
#include <array>
#include <optional>
#include <qcoro/qcorotask.h>

class DiscountDialogFrame;
class PublicTextField;
class QPushButton;

class OrderDiscountDialog : public QWidget {
    Q_OBJECT
public:
    enum Mode { rate = 0, amountOff = 1, received = 2 };

    // order: the recomputed order without an earlier manual discount.
    explicit OrderDiscountDialog(const OrderEntity& order, QWidget* parent = nullptr);

    void onKey(const QString& key);
    void setMode(int mode);
    int mode() const { return m_mode; }
    double value() const { return m_value; }
    PublicTextField* field(int mode) const { return m_fields[size_t(mode)]; }
    QPushButton* modeButton(int mode) const { return m_modeButtons[size_t(mode)]; }
    DiscountDialogFrame* frame() const { return m_frame; }
    // The entry the dialog would give now (V > 0), else nothing.
    std::optional<OrderEntityDiscountAmountList> result() const;

private:
    // Applies the rule of the current mode to a new text of its field.
    void apply(const QString& text);
    void showValue();

    DiscountDialogFrame* m_frame;
    std::array<PublicTextField*, 3> m_fields{};
    std::array<QPushButton*, 3> m_modeButtons{};
    int m_mode = rate;
    double m_value = 0;  // V
    double m_payable;    // P
    double m_amount;     // the order's amount before the discount
};

QCoro::Task<std::optional<OrderEntityDiscountAmountList>> orderDiscountDialog(QWidget* context, const OrderEntity& order);
