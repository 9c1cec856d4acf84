/*
 * Texts and spinner calls go to whichever ToastSink the registry holds at the moment of the call,
 * looked up afresh each time. With no sink registered, a toast is written to the debug log and the
 * spinner calls do nothing.
 */
#include "utils/toast_utils.h"
#include "common/registry.h"
#include <QDebug>

namespace {
ToastSink* sink() { return Registry::instance().find<ToastSink>(); }
void show(ToastKind k, const QString& t)
{
    if (auto* s = sink())
        s->toast(k, t);
    else
        qDebug().noquote() << "toast:" << t;
}
} // namespace

void ToastUtils::toastInfo(const QString& text) { show(ToastKind::info, text); }
void ToastUtils::toast(const QString& text) { show(ToastKind::plain, text); }
void ToastUtils::toastSuccess(const QString& text) { show(ToastKind::success, text); }
void ToastUtils::toastError(const QString& text) { show(ToastKind::error, text); }
void ToastUtils::showLoading(const QString& status)
{
    if (auto* s = sink())
        s->showLoading(status);
}
void ToastUtils::dismiss()
{
    if (auto* s = sink())
        s->dismiss();
}
