#pragma once
// A modal dialog that asks for one number on the numeric keypad ("修改<title>"); completes with
// the number, or nothing when closed without confirming (close mark or Escape).
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class NumKeyboard;

class NumberKeyboardDialog : public QWidget {
    Q_OBJECT
public:
    // emptyGivesNothing: confirming an empty field closes without a number (instead of 0).
    NumberKeyboardDialog(const QString& title, std::optional<double> defaultValue, bool emptyGivesNothing = false, QWidget* parent = nullptr);
    QLineEdit* input() const { return m_input; }
    NumKeyboard* keyboard() const { return m_keyboard; }
    void onKey(const QString& key);

private:
    QLineEdit* m_input;
    NumKeyboard* m_keyboard;
    bool m_emptyGivesNothing;
};

QCoro::Task<std::optional<double>> numberKeyboardDialog(QWidget* context, const QString& title, std::optional<double> defaultValue = std::nullopt,
                                                        bool emptyGivesNothing = false);
