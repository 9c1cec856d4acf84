#pragma once
// Taps a control the way a finger would, for every widget and flow test. The tap fails the test
// (and sends nothing) when no finger could press the control: it is hidden, disabled, has no size,
// is clipped by a parent (part of its rectangle lies outside an ancestor's; a list a finger would
// scroll is scrolled first, so that only a control no scrolling shows whole fails), lies under another
// window's modal dialog, or something else is drawn over its centre (another widget, an
// overlay). Otherwise the press and the release go to the window at that point, so whatever
// really takes a press there receives it.
//
//   ASSERT_TRUE(tap(button));
//   tap(tile, TapHow::twice); // a double tap
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <QWindow>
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
// scrolls it whole into its viewport, innermost first.
inline void scrollIntoView(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(w, 0, 0);
    QCoreApplication::processEvents();
}

// Why a finger could not press w at its centre; empty when it could.
inline QString obstacle(QWidget* w)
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
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != win && !modal->isAncestorOf(w))
        return QStringLiteral("%1 lies under the modal %2").arg(describe(w), describe(modal));
    const QPoint centre = w->mapTo(win, full.center());
    QWidget* top = win->childAt(centre);
    if (!top)
        top = win;
    if (top != w && !w->isAncestorOf(top))
        return QStringLiteral("%1 is covered at its centre by %2").arg(describe(w), describe(top));
    return {};
}

} // namespace tap_detail

// True when the tap was sent; otherwise records a failure at the caller's line.
inline bool tap(QWidget* w, TapHow how = TapHow::once,
                std::source_location at = std::source_location::current())
{
    tap_detail::scrollIntoView(w);
    const QString why = tap_detail::obstacle(w);
    if (!why.isEmpty()) {
        ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line())) << "cannot tap: " << why.toStdString();
        return false;
    }
    QWidget* win = w->window();
    const QPoint point = w->mapTo(win, w->rect().center());
    QWindow* handle = win->windowHandle();
    if (!handle) {
        ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line())) << "cannot tap: the window has no handle";
        return false;
    }
    if (how == TapHow::twice)
        QTest::mouseDClick(handle, Qt::LeftButton, {}, point);
    else
        QTest::mouseClick(handle, Qt::LeftButton, {}, point);
    QCoreApplication::processEvents();
    return true;
}

// Whether a finger could press w now (for tests that check a control is out of reach).
inline bool tappable(QWidget* w) { return tap_detail::obstacle(w).isEmpty(); }
inline QString whyNotTappable(QWidget* w) { return tap_detail::obstacle(w); }
