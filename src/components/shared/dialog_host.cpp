/*
 * Shows a widget as a dialog on a mask that covers its window, and turns the way it ends into one
 * result. DialogHost::open() creates the mask, which takes over the content; the content later
 * calls finish() or cancel(), which look up the mask through the parent chain. Taps outside,
 * Escape and a reset of the route stack end in the same DialogMask::finish(). That completes the
 * completer a coroutine may be waiting on, then hides the mask and schedules its deletion.
 */
#include "components/shared/dialog_host.h"
#include "common/navigator.h"
#include "service/keyboard_service.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {
// Starts at the widget itself, so any descendant of the content works too. Outside a dialog the
// result is null, and finish() and cancel() then do nothing.
DialogMask* maskOf(QWidget* content)
{
    for (QWidget* w = content; w; w = w->parentWidget())
        if (auto* m = qobject_cast<DialogMask*>(w))
            return m;
    return nullptr;
}
} // namespace

DialogMask::DialogMask(QWidget* window, QWidget* content, bool barrier) : QWidget(window), m_content(content), m_barrier(barrier)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // Reparenting makes the mask own the content, which is deleted with it. It also hides the
    // content, hence the explicit show() below.
    content->setParent(this);
    window->installEventFilter(this);
    // A dialog belongs to the pages it was opened over: when they all go (the sign-in page in
    // place of everything after a 401), so does the dialog, answered as cancelled.
    if (auto* nav = Navigator::find())
        connect(nav, &Navigator::stackResetting, this, [this] { finish(QVariant(), true); });
    place();
    show();
    raise();
    content->show();
    // Without the focus, Escape would not reach keyPressEvent().
    setFocus();
}

void DialogMask::place()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    if (m_content && m_leftPanel) {
        m_content->setGeometry(QRect(0, 0, m_content->sizeHint().width(), height()));
    } else if (m_content) {
        m_content->adjustSize();
        // Content larger than the window is cut to its size, so neither position below turns
        // negative. In a 1000 by 800 window, content of 400 by 300 lands at (300, 250); a top
        // offset of 600 is pulled up to 500 to keep the bottom visible.
        QSize s = m_content->size().boundedTo(size());
        const int top = m_top >= 0 ? qMin(m_top, height() - s.height()) : (height() - s.height()) / 2;
        m_content->setGeometry(QRect(QPoint((width() - s.width()) / 2, top), s));
    }
}

void DialogMask::setTopOffset(int y)
{
    m_top = y;
    place();
}

void DialogMask::setLeftPanel(QColor shade)
{
    m_leftPanel = true;
    m_shade = shade;
    place();
    update();
}

bool DialogMask::eventFilter(QObject* o, QEvent* e)
{
    if (o == parentWidget() && e->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(o, e);
}

void DialogMask::mousePressEvent(QMouseEvent* e)
{
    // Accepted in every case, so a press doesn't go on to the window's widgets below. Presses the
    // content ignores arrive here too, which is why its geometry is tested.
    e->accept();
    if (m_barrier && m_content && !m_content->geometry().contains(e->pos()) && (!m_dismissGuard || m_dismissGuard()))
        finish(QVariant(), true);
}

void DialogMask::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        if (m_escapeCloses && (!m_dismissGuard || m_dismissGuard()))
            finish(QVariant(), true);
        // Escape is used up even when the dialog stays open, so no parent acts on it.
        return;
    }
    QWidget::keyPressEvent(e);
}

void DialogMask::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_shade);
}

// The first answer wins: a second click or a stack reset after it changes nothing. Deletion is
// deferred because the call often comes from a signal of the content, which must outlive its own
// handler.
void DialogMask::finish(const QVariant& result, bool cancelled)
{
    if (m_done.isCompleted())
        return;
    if (cancelled)
        m_done.complete(std::nullopt);
    else
        m_done.complete(std::optional<QVariant>(result));
    hide();
    deleteLater();
}

DialogMask* DialogHost::open(QWidget* context, QWidget* content, bool barrier)
{
    // digits collected for a scan before the dialog do not belong to what follows it
    if (auto* k = KeyboardService::to())
        k->clearScanBuffer();
    QWidget* window = context ? context->window() : nullptr;
    // Without a context, the first visible top-level window takes the dialog.
    if (!window) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                window = w;
                break;
            }
    }
    return new DialogMask(window, content, barrier);
}

void DialogHost::finish(QWidget* content, const QVariant& result)
{
    if (auto* m = maskOf(content))
        m->finish(result, false);
}

void DialogHost::cancel(QWidget* content)
{
    if (auto* m = maskOf(content))
        m->finish(QVariant(), true);
}

QList<DialogMask*> DialogHost::openDialogs()
{
    QList<DialogMask*> r;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (DialogMask* m : top->findChildren<DialogMask*>())
            if (!m->isFinished())
                r << m;
    return r;
}
