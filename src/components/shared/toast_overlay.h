#pragma once
// The busy and toast overlay drawn over the whole window: a spinner with an optional status text
// that stays until dismissed, and short info/success/error toasts.
#include "utils/toast_utils.h"
#include <QWidget>

class Timer;

class ToastOverlay : public QWidget, public ToastSink {
    Q_OBJECT
public:
    explicit ToastOverlay(QWidget* window);
    void toast(ToastKind kind, const QString& text) override;
    void showLoading(const QString& status) override;
    void dismiss() override;

    bool isLoading() const { return m_loading; }
    QString toastText() const { return m_toast; }
    QString statusText() const { return m_status; }
    static constexpr qint64 toastMs = 2000;
    // Where the toast shown now is drawn, in the overlay's (the window's) coordinates; empty
    // when none is shown.
    QRectF toastRect() const;
    // A control a toast must never cover (a link the cashier may need while the toast shows):
    // the toast moves below it, or above it when there is no room below.
    static void keepClear(QWidget* w);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void relayout();
    bool m_loading = false;
    QString m_status;
    QString m_toast;
    ToastKind m_kind = ToastKind::info;
    int m_angle = 0;
    Timer* m_toastTimer;
    Timer* m_spinTimer;
};
