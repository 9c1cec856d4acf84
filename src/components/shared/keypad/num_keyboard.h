#pragma once
// The on-screen numeric keypad: digits, point, delete, clear and confirm. It edits nothing itself:
// every key is reported to the owner by name ("0".."9", ".", "del", "clear", "enter"). While it is
// on screen the physical digits, point, Enter, Backspace (with auto-repeat) and Escape ("esc")
// report the same names, but only to a keypad on the topmost layer (a dialog above a page).
#include <QColor>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

struct KeyEvent;
class QPushButton;

class NumKeyboard : public QWidget {
    Q_OBJECT
public:
    using OnKey = std::function<void(const QString&)>;
    NumKeyboard(OnKey onKey, double height, QString clearText, QString confirmText, QColor confirmColor = QColor(),
                std::optional<QMargins> padding = std::nullopt, QWidget* parent = nullptr);
    ~NumKeyboard() override;

    void setOnKey(OnKey onKey) { m_onKey = std::move(onKey); }
    QString id() const { return m_id; }
    QPushButton* keyButton(const QString& name) const;
    // The physical-key handler registered with the hub.
    void handleKeyEvent(const KeyEvent& e);

private:
    void report(const QString& name);
    OnKey m_onKey;
    QString m_id;
};
