#pragma once
// The screen of a refund, shared by the refund of an order and of a table's sub-order: the reason
// with its presets, the order's summary, one row per line with what was bought, what may still be
// refunded and a quantity stepper, the refund amount as it is recomputed, "整单全退" and the
// confirm button. It edits the orders controller's refund (started before it opens); confirming
// saves it while the dialog stays open, so that a failed save can be tried again.
#include <QString>
#include <QWidget>
#include <vector>

class OrderController;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class RefundOrderPanel : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList presets{QStringLiteral("顾客取消"), QStringLiteral("等待时间长"), QStringLiteral("支付错误"),
                                            QStringLiteral("商品不满意"), QStringLiteral("服务态度不满意")};

    RefundOrderPanel(OrderController* controller, const QString& confirmText, QWidget* parent = nullptr);

    QLineEdit* quantityField(int line) const { return m_fields.at(size_t(line)); }
    QPushButton* minusButton(int line) const { return m_minus.at(size_t(line)); }
    QPushButton* plusButton(int line) const { return m_plus.at(size_t(line)); }
    QPushButton* wholeButton() const { return m_whole; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* presetButton(const QString& text) const;
    QPlainTextEdit* reasonField() const { return m_reason; }
    QString refundAmountText() const;

    // The stepper of a line (a long press goes to the end).
    void stepUp(int line, bool longPress = false);
    void stepDown(int line, bool longPress = false);
    void typed(int line, const QString& text);
    void refundWhole();
    void confirm();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void setQuantity(int line, double q);
    void rebuild();
    void showAmount();
    double quantity(int line) const;
    double maxOf(int line) const;

    OrderController* m_c;
    std::vector<QLineEdit*> m_fields;
    std::vector<QPushButton*> m_minus;
    std::vector<QPushButton*> m_plus;
    QPushButton* m_whole = nullptr;
    QPushButton* m_confirm = nullptr;
    QPlainTextEdit* m_reason = nullptr;
    QLabel* m_amount = nullptr;
    bool m_whileSaving = false;
};
