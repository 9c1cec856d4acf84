#pragma once
// The checkout's points deduction: the member pays part of the order with points, by the shop's
// points rules (deductNumber points buy one yuan; points pay at most maxDeductRatio of the
// payable amount). Completes with the "score" entry (whole yuan, the points they use) when
// confirmed with at least one yuan, else with nothing.
#include "model/order_entity.h"
#include "model/shop_score_config_entity.h"
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class DiscountDialogFrame;
class PublicTextField;
class QPushButton;

class ScoreDiscountDialog : public QWidget {
    Q_OBJECT
public:
    // The largest number of points the order may use, and the points those buy; nothing when the
    // rules cannot price points (no rules, or 0 points per yuan).
    struct Limits {
        qint64 deductNumber = 0; // D
        qint64 maxScore = 0;     // Smax
    };
    static std::optional<Limits> limitsOf(const OrderEntity& order, const std::optional<ShopScoreConfigEntity>& rules);

    ScoreDiscountDialog(const OrderEntity& order, Limits limits, QWidget* parent = nullptr);

    void onKey(const QString& key);
    void chooseMax();
    qint64 points() const { return m_points; }
    qint64 yuan() const { return m_yuan; }
    PublicTextField* field() const { return m_field; }
    QPushButton* maxButton() const { return m_max; }
    DiscountDialogFrame* frame() const { return m_frame; }
    std::optional<OrderEntityDiscountAmountList> result() const;

private:
    void choose(const QString& text);

    DiscountDialogFrame* m_frame;
    PublicTextField* m_field;
    QPushButton* m_max;
    Limits m_limits;
    double m_payable;
    double m_amount;
    qint64 m_points = 0; // c
    qint64 m_yuan = 0;   // y
};

// rules: the shop's points rules held by the cashier screen (nothing when never loaded). Without
// usable rules the dialog does not open: an error toast says so and nothing comes back.
QCoro::Task<std::optional<OrderEntityDiscountAmountList>> scoreDiscountDialog(QWidget* context, const OrderEntity& order,
                                                                              std::optional<ShopScoreConfigEntity> rules);
