#pragma once
// The platform's hardware keyboard: one place that sees every key event of the program's windows
// once, before the focused control gets it. Handlers never consume an event.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

enum class KeyEventKind { down, up, repeat };

struct KeyEvent {
    KeyEventKind kind = KeyEventKind::down;
    QString character; // the text the key types ("" for Enter, Backspace, arrows ...)
    int key = 0;       // Qt::Key
    bool keypad = false; // the key lies on the numeric keypad (its Enter is not the main Enter)
    // When the window system saw the key, in its own milliseconds (-1: not known). A busy screen
    // may hand keys on late and in a bunch; their own times still tell how fast they were typed.
    qint64 timestampMs = -1;

    bool isDown() const { return kind == KeyEventKind::down; }
    bool isMainEnter() const { return key == 0x01000004 /* Qt::Key_Return */ && !keypad; }
    bool isAnyEnter() const { return key == 0x01000004 || key == 0x01000005 /* Qt::Key_Enter */; }
    bool isDigit() const { return character.size() == 1 && character[0].isDigit() && character[0].unicode() < 128; }
    static KeyEvent down(int key, const QString& text = QString(), bool keypad = false) { return {KeyEventKind::down, text, key, keypad}; }
    KeyEvent at(qint64 ms) const
    {
        KeyEvent k = *this;
        k.timestampMs = ms;
        return k;
    }
};

class HardwareKeyboard {
public:
    using Handler = std::function<void(const KeyEvent&)>;
    virtual ~HardwareKeyboard() = default;
    // Returns an id for removeHandler.
    virtual int addHandler(Handler h) = 0;
    virtual void removeHandler(int id) = 0;
};

// Listens to the key events that the window system delivers to the program's windows.
class QtHardwareKeyboard : public QObject, public HardwareKeyboard {
    Q_OBJECT
public:
    QtHardwareKeyboard();
    ~QtHardwareKeyboard() override;
    int addHandler(Handler h) override;
    void removeHandler(int id) override;
    static KeyEvent fromQt(const class QKeyEvent& e);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::vector<std::pair<int, Handler>> m_handlers;
    int m_next = 1;
};
