#pragma once
// Dialogs as awaitable functions. A dialog is a widget shown over the calling screen's window on
// a dimmed mask; the coroutine that opened it resumes with the user's result, or std::nullopt
// when the dialog was cancelled (closed, Escape, a tap outside when allowed, or the whole route
// stack replaced under it).
//
//   auto* d = new MyDialogWidget(...);             // calls DialogHost::finish(this, value)
//   std::optional<QString> r = co_await DialogHost::show<QString>(context, d);
#include "common/completer.h"
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogMask : public QWidget {
    Q_OBJECT
public:
    DialogMask(QWidget* window, QWidget* content, bool barrierDismissible);
    QWidget* content() const { return m_content; }
    void finish(const QVariant& result, bool cancelled);
    bool isFinished() const { return m_done.isCompleted(); }
    Completer<std::optional<QVariant>>& completer() { return m_done; }
    // A side panel: the content along the window's left edge, full height, over a lighter shade.
    void setLeftPanel(QColor shade = QColor(0, 0, 0, 40));
    // Whether Escape closes the dialog (default yes; a wait that must not be left says no).
    void setEscapeCloses(bool on) { m_escapeCloses = on; }
    // The content at that distance below the window's top (centred across it), not in the middle.
    void setTopOffset(int y);
    // Asked before a tap outside or Escape closes the dialog: false keeps it (a request runs).
    void setDismissGuard(std::function<bool()> allowed) { m_dismissGuard = std::move(allowed); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void place();
    QPointer<QWidget> m_content;
    bool m_barrier;
    bool m_leftPanel = false;
    bool m_escapeCloses = true;
    int m_top = -1;
    std::function<bool()> m_dismissGuard;
    QColor m_shade{0, 0, 0, 128};
    Completer<std::optional<QVariant>> m_done;
};

class DialogHost {
public:
    // Opens content over the window of context and waits for its result.
    template <class R>
    static QCoro::Task<std::optional<R>> show(QWidget* context, QWidget* content, bool barrierDismissible = false)
    {
        DialogMask* mask = open(context, content, barrierDismissible);
        auto done = mask->completer();
        std::optional<QVariant> v = co_await done;
        if (!v)
            co_return std::nullopt;
        if constexpr (std::is_same_v<R, QVariant>)
            co_return *v;
        else
            co_return v->template value<R>();
    }
    // Opens a list dialog and fills it: its first refresh() runs while it is shown; returns once
    // it has closed.
    template <class D> static QCoro::Task<void> showRefreshed(QPointer<QWidget> context, QPointer<D> dialog)
    {
        if (!dialog)
            co_return;
        auto shown = show<bool>(context, dialog);
        if (dialog) {
            auto first = dialog->refresh();
            co_await std::move(first);
        }
        co_await std::move(shown);
    }
    // Called by a dialog's content: closes it with a result / as cancelled.
    static void finish(QWidget* content, const QVariant& result);
    static void cancel(QWidget* content);
    // The open dialogs, topmost last (the keyboard hub sends keys to the topmost only).
    static QList<DialogMask*> openDialogs();
    static DialogMask* open(QWidget* context, QWidget* content, bool barrierDismissible);
};
