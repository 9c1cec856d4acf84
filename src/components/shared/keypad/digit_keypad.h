#pragma once
// The plain 3 x 4 digit keypad of the search and code fields: "1".."9", a key with a keypad
// picture and no action, "0" and delete. Keys are reported by name ("0".."9", "del"); holding
// delete down reports "clear" once instead. Hardware keys are the owner's business.
#include <QWidget>
#include <functional>

class QPushButton;
class Timer;

class DigitKeypad : public QWidget {
    Q_OBJECT
public:
    using OnKey = std::function<void(const QString&)>;
    static constexpr qint64 kLongPressMs = 600;
    DigitKeypad(OnKey onKey, double keyHeight, QWidget* parent = nullptr);
    QPushButton* keyButton(const QString& name) const;

private:
    OnKey m_onKey;
    Timer* m_hold = nullptr;
    bool m_held = false;
};
