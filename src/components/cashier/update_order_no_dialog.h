#pragma once
// "修改提货单号": the cashier types the pick-up number of the current order on the keypad.
// Completes with the text as typed, or nothing when closed (close mark or Escape).
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class NumKeyboard;

class UpdateOrderNoDialog : public QWidget {
    Q_OBJECT
public:
    explicit UpdateOrderNoDialog(QWidget* parent = nullptr);
    QLineEdit* input() const { return m_input; }
    NumKeyboard* keyboard() const { return m_keyboard; }
    void onKey(const QString& key);

private:
    QLineEdit* m_input;
    NumKeyboard* m_keyboard;
};

QCoro::Task<std::optional<QString>> updateOrderNoDialog(QWidget* context);
