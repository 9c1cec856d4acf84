#pragma once
// Taps a control the way a finger would, for every widget and flow test. The tap fails the test
// (and sends nothing) when no finger could press the control: it is hidden, disabled, has no size,
// is clipped by a parent (part of its rectangle lies outside an ancestor's; a list a finger would
// scroll is scrolled first, so that only a control no scrolling shows whole fails), lies under another
// window's modal dialog, or something else is drawn over its centre (another widget, an
// overlay). Otherwise the press and the release go to the window at that point, so whatever
// really takes a press there receives it.
//
// tapAt taps one point of a widget (a cell of a list's viewport, one half of a switch, the corner
// of an overlay) and drag presses at one point, moves in steps and releases at another; both check
// their (first) point as tap checks a centre: inside the widget, inside every ancestor, and not
// under another widget.
//
//   ASSERT_TRUE(tap(button));
//   tap(tile, TapHow::twice); // a double tap
//   ASSERT_TRUE(tapAt(list->viewport(), list->visualRect(index).center()));
//   ASSERT_TRUE(drag(canvas, grip, grip + QPoint(100, 80)));
//
// pressAndHold puts a finger down and keeps it there (a pull shown while it lasts, a long press).
//
// wheel turns a mouse wheel over one point of a widget (checked as tapAt checks it): what a mouse
// reaches that no finger presses, a row that scrolls.
//
//   ASSERT_TRUE(wheel(row, row->rect().center(), -2)); // two notches towards the user
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <gtest/gtest.h>
#include <source_location>

enum class TapHow { once, twice };

namespace tap_detail {

inline QString describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        s += QStringLiteral(" \"%1\"").arg(w->objectName());
    const QVariant text = w->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        s += QStringLiteral(" [%1]").arg(text.toString());
    return s;
}

// A finger scrolls a list until the control it wants is in view: each scroll area around w
// scrolls it whole into its viewport, innermost first. A list that is still filling (tiles added
// as a member is taken) moves the control again, so the scroll is repeated until it holds.
inline void scrollIntoView(QWidget* w)
{
    for (int round = 0; round < 3 && w; ++round) {
        // Laid out first, so that the control's place is where it will be drawn.
        QCoreApplication::processEvents();
        bool moved = false;
        for (QWidget* p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                const QPoint before(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
                area->ensureWidgetVisible(w, 0, 0);
                moved = moved || before != QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
            }
        if (!moved)
            break;
    }
    QCoreApplication::processEvents();
}

// Why no finger could press w at all (hidden, disabled, no size, under a modal); empty when one could.
inline QString unreachable(QWidget* w)
{
    if (!w)
        return QStringLiteral("no control");
    QWidget* win = w->window();
    if (!win->isVisible() || !w->isVisible())
        return QStringLiteral("%1 is hidden").arg(describe(w));
    if (!w->isEnabled())
        return QStringLiteral("%1 is disabled").arg(describe(w));
    if (w->width() <= 0 || w->height() <= 0)
        return QStringLiteral("%1 has no size").arg(describe(w));
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != win && !modal->isAncestorOf(w))
        return QStringLiteral("%1 lies under the modal %2").arg(describe(w), describe(modal));
    return {};
}

// Why a finger could not press w at its point p (w's coordinates): p outside w, outside an
// ancestor, or under another widget; empty when it could.
inline QString pointObstacle(QWidget* w, QPoint p)
{
    const auto where = [p] { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); };
    if (!w->rect().contains(p))
        return QStringLiteral("%1 %2 lies outside its %3x%4").arg(describe(w), where()).arg(w->width()).arg(w->height());
    for (QWidget* a = w->parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget())
        if (!a->rect().contains(w->mapTo(a, p)))
            return QStringLiteral("%1 %2 is clipped by %3").arg(describe(w), where(), describe(a));
    QWidget* win = w->window();
    QWidget* top = win->childAt(w->mapTo(win, p));
    if (!top)
        top = win;
    if (top != w && !w->isAncestorOf(top))
        return QStringLiteral("%1 is covered at %2 by %3").arg(describe(w), where(), describe(top));
    return {};
}

// Why a finger could not press w at its centre; empty when it could.
inline QString obstacle(QWidget* w)
{
    if (QString why = unreachable(w); !why.isEmpty())
        return why;
    const QRect full = w->rect();
    for (QWidget* p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        const QRect inP(w->mapTo(p, full.topLeft()), full.size());
        if (!p->rect().contains(inP))
            return QStringLiteral("%1 is clipped by %2: %3x%4 of %5x%6 shown")
                .arg(describe(w), describe(p))
                .arg(inP.intersected(p->rect()).width())
                .arg(inP.intersected(p->rect()).height())
                .arg(full.width())
                .arg(full.height());
    }
    return pointObstacle(w, full.center());
}

// Why a finger could not press w at p; empty when it could.
inline QString obstacleAt(QWidget* w, QPoint p)
{
    if (QString why = unreachable(w); !why.isEmpty())
        return why;
    return pointObstacle(w, p);
}

// The window handle of w's window, or a failure recorded at the caller's line.
inline QWindow* handleOf(QWidget* w, const std::source_location& at)
{
    QWindow* handle = w->window()->windowHandle();
    if (!handle)
        ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line())) << "cannot tap: the window has no handle";
    return handle;
}

inline bool refuse(const QString& why, const char* what, const std::source_location& at)
{
    if (why.isEmpty())
        return false;
    ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line())) << what << why.toStdString();
    return true;
}

// The window handle to send to at w's point p, or null (with a failure recorded at the caller's
// line) when no finger or mouse could reach p.
inline QWindow* reachAt(QWidget* w, QPoint p, const char* what, const std::source_location& at)
{
    if (refuse(obstacleAt(w, p), what, at))
        return nullptr;
    return handleOf(w, at);
}

// Sends a tap (or a double tap) to w's window at w's point p.
inline void send(QWidget* w, QPoint p, TapHow how, QWindow* handle)
{
    const QPoint point = w->mapTo(w->window(), p);
    if (how == TapHow::twice)
        QTest::mouseDClick(handle, Qt::LeftButton, {}, point);
    else
        QTest::mouseClick(handle, Qt::LeftButton, {}, point);
    QCoreApplication::processEvents();
}

} // namespace tap_detail

// True when the tap was sent; otherwise records a failure at the caller's line.
inline bool tap(QWidget* w, TapHow how = TapHow::once,
                std::source_location at = std::source_location::current())
{
    tap_detail::scrollIntoView(w);
    if (tap_detail::refuse(tap_detail::obstacle(w), "cannot tap: ", at))
        return false;
    QWindow* handle = tap_detail::handleOf(w, at);
    if (!handle)
        return false;
    tap_detail::send(w, w->rect().center(), how, handle);
    return true;
}

// Taps w at its point p (w's coordinates), as tap does at a centre.
inline bool tapAt(QWidget* w, QPoint p, TapHow how = TapHow::once,
                  std::source_location at = std::source_location::current())
{
    QWindow* handle = tap_detail::reachAt(w, p, "cannot tap: ", at);
    if (!handle)
        return false;
    tap_detail::send(w, p, how, handle);
    return true;
}

// A finger pressed on w at `from`, moved in `steps` even steps to `to` and lifted there (both in
// w's coordinates; `to` may leave w, as a finger may). Only the start is checked: where the
// finger goes after it is the widget's affair.
inline bool drag(QWidget* w, QPoint from, QPoint to, int steps = 5,
                 std::source_location at = std::source_location::current())
{
    QWindow* handle = tap_detail::reachAt(w, from, "cannot drag: ", at);
    if (!handle)
        return false;
    const QPoint start = w->mapTo(w->window(), from);
    const QPoint end = w->mapTo(w->window(), to);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QCoreApplication::processEvents();
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(handle, start + (end - start) * i / steps, 20);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
    QCoreApplication::processEvents();
    return true;
}

// A finger put down on w at `from` (checked as tapAt checks its point) and held there: moveTo
// moves it (w's coordinates; it may leave w, as a finger may), lift lifts it where it is (also
// when the finger goes out of scope). A long press is one held while time passes:
//   auto finger = pressAndHold(tile, tile->rect().center());
//   ASSERT_TRUE(finger);
//   waitFor([] { return detailsOpen(); });   // or clock().advance(ms) on virtual time
//   finger->lift();
class HeldFinger {
public:
    HeldFinger(QWidget* w, QWindow* handle, QPoint at) : m_w(w), m_handle(handle), m_at(at) {}
    HeldFinger(const HeldFinger&) = delete;
    HeldFinger& operator=(const HeldFinger&) = delete;
    HeldFinger(HeldFinger&& o) noexcept : m_w(o.m_w), m_handle(o.m_handle), m_at(o.m_at), m_down(o.m_down) { o.m_down = false; }
    ~HeldFinger() { lift(); }
    void moveTo(QPoint p, int steps = 3)
    {
        if (!m_down || !m_w || !m_handle)
            return;
        const QPoint end = m_w->mapTo(m_w->window(), p);
        steps = std::max(1, steps);
        const QPoint start = m_at;
        for (int i = 1; i <= steps; ++i) {
            m_at = start + (end - start) * i / steps;
            QTest::mouseMove(m_handle, m_at, 20);
            QCoreApplication::processEvents();
        }
    }
    void lift()
    {
        if (!m_down)
            return;
        m_down = false;
        if (m_handle)
            QTest::mouseRelease(m_handle, Qt::LeftButton, {}, m_at);
        QCoreApplication::processEvents();
    }

private:
    QPointer<QWidget> m_w;
    QPointer<QWindow> m_handle;
    QPoint m_at; // in the window's coordinates
    bool m_down = true;
};

inline std::optional<HeldFinger> pressAndHold(QWidget* w, QPoint from, std::source_location at = std::source_location::current())
{
    QWindow* handle = tap_detail::reachAt(w, from, "cannot press: ", at);
    if (!handle)
        return std::nullopt;
    const QPoint start = w->mapTo(w->window(), from);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QCoreApplication::processEvents();
    return std::optional<HeldFinger>(std::in_place, w, handle, start);
}

// A mouse wheel over w at p (w's coordinates) turned by `notches` (120 eighths of a degree each;
// negative: towards the user, which scrolls a list down), upright unless `sideways`.
inline bool wheel(QWidget* w, QPoint p, int notches, bool sideways = false,
                  std::source_location at = std::source_location::current())
{
    QWindow* handle = tap_detail::reachAt(w, p, "cannot turn the wheel: ", at);
    if (!handle)
        return false;
    const QPoint point = w->mapTo(w->window(), p);
    const QPoint angle = sideways ? QPoint(120 * notches, 0) : QPoint(0, 120 * notches);
    QWheelEvent e(QPointF(point), QPointF(handle->mapToGlobal(point)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // As from the mouse itself (sendEvent would take that away): only such a turn goes on to the
    // parents that the widget under the pointer leaves it to (a tile in a scrolling row).
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(handle, &e);
    QCoreApplication::processEvents();
    return true;
}

// Whether a finger could press w now (for tests that check a control is out of reach).
inline bool tappable(QWidget* w) { return tap_detail::obstacle(w).isEmpty(); }
inline QString whyNotTappable(QWidget* w) { return tap_detail::obstacle(w); }
inline bool tappableAt(QWidget* w, QPoint p) { return tap_detail::obstacleAt(w, p).isEmpty(); }
