/*
 * Builds a row with a reservation number and a tappable detail link. A tap starts openDetail(),
 * which reads the reservation by its id and then shows it in a dialog, or shows a toast when there
 * is no table floor or no such reservation.
 */
#include "components/tables/reservation_no_row.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/tap_row.h"
#include "components/tables/table_subscribe_info_dialog.h"
#include "controller/orders/order_table_hooks.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace {
QLabel* label(const QString& t, double size, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(t, parent);
    // Plain text keeps Qt from reading markup into a reservation number.
    l->setTextFormat(Qt::PlainText);
    l->setFont(MyThemeData::font(Scale::sp(size)));
    // name() gives #rrggbb, so an alpha value in the color has no effect.
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

// Both parameters are taken by value: the coroutine keeps its own copies across the waits,
// whatever becomes of the row and its tap handler.
QCoro::Task<void> openDetail(QPointer<QWidget> context, QString id)
{
    OrderTableHooks* tables = OrderTableHooks::find();
    if (!tables) {
        ToastUtils::toastInfo(QStringLiteral("当前模式没有房台预订"));
        co_return;
    }
    ToastUtils::showLoading();
    auto read = tables->getTableSubscribeInfoById(id);
    const std::optional<TableSubscribeEntity> found = co_await std::move(read);
    // Dismissed before the result is examined, so every outcome ends the loading state.
    ToastUtils::dismiss();
    if (!found) {
        ToastUtils::toastInfo(QStringLiteral("未找到该预订单"));
        co_return;
    }
    // The row may have been destroyed during the read; without it there is no window to open the
    // dialog on.
    if (!context)
        co_return;
    auto shown = tableSubscribeInfoDialog(context->window(), *found);
    co_await std::move(shown);
}
} // namespace

QWidget* reservationNoRow(const QString& reservationId, double fontSize, const QColor& color, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("reservationNoRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(Scale::wi(8));
    h->addWidget(label(QStringLiteral("预订单号："), fontSize, color, row));
    auto* id = label(reservationId, fontSize, QColor(0xFF757575), row);
    id->setObjectName(QStringLiteral("reservationNo"));
    h->addWidget(id, 1);
    auto* link = new TapRow(row);
    link->setObjectName(QStringLiteral("reservationDetail"));
    link->setCursor(Qt::PointingHandCursor);
    auto* linkRow = new QHBoxLayout(link);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->addWidget(label(QStringLiteral("详情"), fontSize, MyThemeData::lightThemeData().primary, link));
    QPointer<QWidget> self(row);
    link->setOnTap([self, reservationId] { spawn(openDetail(self, reservationId), "reservation detail"); });
    h->addWidget(link);
    return row;
}
