#include "platform_service/hardware_keyboard.h"
#include <QCoreApplication>
#include <QKeyEvent>

QtHardwareKeyboard::QtHardwareKeyboard()
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QtHardwareKeyboard::~QtHardwareKeyboard()
{
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

int QtHardwareKeyboard::addHandler(Handler h)
{
    m_handlers.emplace_back(m_next, std::move(h));
    return m_next++;
}

void QtHardwareKeyboard::removeHandler(int id)
{
    std::erase_if(m_handlers, [id](auto& p) { return p.first == id; });
}

KeyEvent QtHardwareKeyboard::fromQt(const QKeyEvent& e)
{
    KeyEvent k;
    k.kind = e.type() == QEvent::KeyRelease ? KeyEventKind::up : e.isAutoRepeat() ? KeyEventKind::repeat : KeyEventKind::down;
    k.character = e.text();
    k.key = e.key();
    k.keypad = e.modifiers().testFlag(Qt::KeypadModifier);
    if (e.timestamp() > 0)
        k.timestampMs = qint64(e.timestamp());
    return k;
}

bool QtHardwareKeyboard::eventFilter(QObject* o, QEvent* e)
{
    // The window system hands each key to a window first, and the window passes it on to its
    // focused control: looking at the window's copy only sees every key exactly once.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && o->isWindowType()) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (!(e->type() == QEvent::KeyRelease && ke->isAutoRepeat())) {
            const KeyEvent k = fromQt(*ke);
            auto handlers = m_handlers; // a handler may add or remove handlers
            for (auto& [id, h] : handlers)
                h(k);
        }
    }
    return QObject::eventFilter(o, e);
}
