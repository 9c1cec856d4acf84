#include "components/tables/table_subscribe_info_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_confirm_dialog.h"
#include "controller/tables/table_subscribe_manage_controller.h"
#include "model/enums.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDateTime>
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
    const auto& r = m_reservation;
    auto at = [](std::optional<qint64> ms) { return ms ? QDateTime::fromMSecsSinceEpoch(*ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); };
    m_lines = {QStringLiteral("联系人：") + r.name.value_or(QString()),
               QStringLiteral("手机号码：") + r.telephone.value_or(QString()),
               QStringLiteral("房台：") + r.tableName.value_or(QString()),
               QStringLiteral("用餐人数：") + QString::number(r.persons.value_or(0)) + QStringLiteral("人"),
               QStringLiteral("到店时间：") + at(r.accurateTime),
               QStringLiteral("定金：") + Utils::formatMoneyBySystem(r.prePayAmount.value_or(0.0)),
               QStringLiteral("备注：") + r.remark.value_or(QString()),
               QStringLiteral("状态：") + Utils::getEnumDesc<TableSubscribeStatus>(r.status).value_or(QString()),
               QStringLiteral("创建时间：") + at(r.createdAt)};
    for (const QString& l : m_lines) {
        auto* label = new QLabel(l, box);
        label->setFont(MyThemeData::font(Scale::sp(22)));
        label->setWordWrap(true);
        col->addWidget(label);
    }
    if (r.status == QLatin1String("waitEffectuate")) {
        m_cancel = new QPushButton(QStringLiteral("取消预订"), box);
        m_cancel->setObjectName(QStringLiteral("cancelReservation"));
        m_cancel->setFixedHeight(Scale::hi(64));
        m_cancel->setFont(MyThemeData::font(Scale::sp(24)));
        m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #E53935; border: 1px solid #E53935; border-radius: 6px; }"));
        connect(m_cancel, &QPushButton::clicked, this, [this] { spawn(cancelReservation(), "cancel reservation"); });
        col->addWidget(m_cancel);
    }
    box->body()->addLayout(col);
}

QCoro::Task<void> TableSubscribeInfoDialog::cancelReservation()
{
    QPointer<TableSubscribeInfoDialog> self(this);
    auto ask = publicConfirmDialog(this, QStringLiteral("确认取消该预订吗？"));
    const std::optional<bool> yes = co_await std::move(ask);
    if (!self || !yes || !*yes)
        co_return;
    auto cancel = TableSubscribeManageController::cancelTableSubscribe(m_reservation);
    const bool done = co_await std::move(cancel);
    if (!self)
        co_return;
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
    co_await std::move(shown);
}
