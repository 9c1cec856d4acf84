#pragma once
// The one way code shows short toasts and the busy spinner. The overlay that draws them is put
// into the registry as a ToastSink by the main window; headless tests put a recording sink.
#include <QString>

enum class ToastKind { info, success, error, plain };

class ToastSink {
public:
    virtual ~ToastSink() = default;
    virtual void toast(ToastKind kind, const QString& text) = 0;
    virtual void showLoading(const QString& status) = 0;
    virtual void dismiss() = 0;
};

class ToastUtils {
public:
    static void toastInfo(const QString& text);
    // The text alone, without a mark.
    static void toast(const QString& text);
    static void toastSuccess(const QString& text);
    static void toastError(const QString& text);
    // The busy spinner, optionally with a status text; stays until dismissed (every route change
    // dismisses it too).
    static void showLoading(const QString& status = QString());
    static void dismiss();
};
