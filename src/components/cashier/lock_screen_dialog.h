#pragma once
// "已锁屏": covers the till until the signed-in clerk's password is typed. It has no close mark,
// a tap beside it and Escape do nothing; only a password that `check` accepts closes it.
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class NumKeyboard;

class LockScreenDialog : public QWidget {
    Q_OBJECT
public:
    // check: true when the typed password opens the till (it says "密码错误" itself otherwise).
    explicit LockScreenDialog(std::function<bool(const QString&)> check, QWidget* parent = nullptr);
    QLineEdit* input() const { return m_input; }
    NumKeyboard* keyboard() const { return m_keyboard; }
    void onKey(const QString& key);

private:
    std::function<bool(const QString&)> m_check;
    QLineEdit* m_input;
    NumKeyboard* m_keyboard;
};

QCoro::Task<void> lockScreenDialog(QWidget* context, std::function<bool(const QString&)> check);
