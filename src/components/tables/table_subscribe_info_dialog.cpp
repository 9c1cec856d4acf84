/*
 * Shows a reservation as titled values and lets a waiting one be cancelled. The constructor builds
 * the whole view once from m_reservation and records the same texts in m_lines. The cancel button
 * starts cancelReservation, which asks first, then has the controller cancel, and closes the
 * dialog only when that succeeds. tableSubscribeInfoDialog shows the widget through DialogHost and
 * completes once it is closed.
 */
#include "components/tables/table_subscribe_info_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_confirm_dialog.h"
#include "controller/tables/table_subscribe_manage_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QFontMetrics>
#include <cmath>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TableSubscribeInfoDialog::TableSubscribeInfoDialog(TableSubscribeEntity reservation, QWidget* parent) : QWidget(parent), m_reservation(std::move(reservation))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(640), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("预订详情"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* col = new QVBoxLayout();
    col->setContentsMargins(Scale::wi(30), Scale::hi(16), Scale::wi(30), Scale::hi(20));
    col->setSpacing(Scale::hi(6));
    const auto& r = m_reservation;
    // accurateTime is in milliseconds since the epoch and is shown in the local time zone; without
    // it the row has the day alone.
    const QString clock = r.accurateTime ? QDateTime::fromMSecsSinceEpoch(*r.accurateTime).toString(QStringLiteral("HH:mm")) : QString();
    // A deposit reads with at least one decimal (0.0, 100.0, 88.5).
    const double deposit = r.prePayAmount.value_or(0.0);
    // A whole amount equals its own floor: 100 takes the first branch and reads "100.0", while
    // 88.5 floors to 88 and goes to endInteger.
    const QString depositText = deposit == std::floor(deposit) ? QString::number(deposit, 'f', 1) : Utils::endInteger(deposit);
    const std::vector<std::pair<QString, QString>> rows{
        {QStringLiteral("房台信息"), r.tableName.value_or(QString())},
        {QStringLiteral("联系人信息"), r.name.value_or(QString()) + QLatin1Char(' ') + r.telephone.value_or(QString())},
        {QStringLiteral("预定时间"), r.theDay.value_or(QString()) + QLatin1Char(' ') + clock},
        {QStringLiteral("顾客人数"), QString::number(r.persons.value_or(0))},
        {QStringLiteral("订金(结算时会自动抵扣)"), depositText},
        {QStringLiteral("备注"), r.remark.value_or(QString())},
    };
    for (const auto& [title, value] : rows) {
        // Titles and values alternate in m_lines: row i has its title at 2 * i and its value at 2
        // * i + 1, so the remark's text is at 11.
        m_lines << title << value;
        auto* head = new QLabel(title, box);
        head->setFont(MyThemeData::font(Scale::sp(22), 700));
        col->addWidget(head);
        auto* label = new QLabel(value, box);
        label->setFont(MyThemeData::font(Scale::sp(22)));
        label->setStyleSheet(QStringLiteral("color: #555555;"));
        label->setWordWrap(true);
        // Keeps the height of one text line for an empty value, such as an absent remark, so that
        // its row does not collapse.
        label->setMinimumHeight(QFontMetrics(label->font()).height());
        col->addWidget(label);
        col->addSpacing(Scale::hi(8));
    }
    // In any other status no button is made and cancelButton() returns null, so callers must check
    // it.
    if (r.status == QLatin1String("waitEffectuate")) {
        m_cancel = new QPushButton(QStringLiteral("取消预订"), box);
        m_cancel->setObjectName(QStringLiteral("cancelReservation"));
        m_cancel->setFixedHeight(Scale::hi(64));
        m_cancel->setFont(MyThemeData::font(Scale::sp(24)));
        m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: #E53935; color: white; border: none; border-radius: 6px; }"));
        connect(m_cancel, &QPushButton::clicked, this, [this] { spawn(cancelReservation(), "cancel reservation"); });
        col->addWidget(m_cancel);
    }
    box->body()->addLayout(col);
}

QCoro::Task<void> TableSubscribeInfoDialog::cancelReservation()
{
    // The dialog can be destroyed while this coroutine is suspended. After each co_await self is
    // therefore tested before a member or this is used again.
    QPointer<TableSubscribeInfoDialog> self(this);
    auto ask = publicConfirmDialog(this, QStringLiteral("确认要取消预定吗？如果取消订金将原路退回"));
    const std::optional<bool> yes = co_await std::move(ask);
    // A question closed without an answer counts as a no: an empty optional and false both leave
    // the reservation as it is.
    if (!self || !yes || !*yes)
        co_return;
    auto cancel = TableSubscribeManageController::cancelTableSubscribe(m_reservation);
    const bool done = co_await std::move(cancel);
    if (!self)
        co_return;
    // On failure the dialog stays open with its button, so the cancellation can be tried again.
    if (done) {
        ToastUtils::toastSuccess(QStringLiteral("取消成功"));
        DialogHost::finish(this, QVariant(true));
    }
}

QCoro::Task<void> tableSubscribeInfoDialog(QWidget* context, TableSubscribeEntity reservation)
{
    auto* d = new TableSubscribeInfoDialog(std::move(reservation));
    // Closed only by its own buttons.
    auto shown = DialogHost::show<bool>(context, d, false);
    // The bool result is dropped: the caller learns that the dialog has closed, not whether the
    // reservation was cancelled.
    co_await std::move(shown);
}
