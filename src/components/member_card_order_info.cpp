/*
 * Builds a read-only view of one member card use record, from the number and close button at the
 * top to the print button at the bottom. The constructor lays out the whole content once from its
 * own copy of the record, with nothing that refreshes it later. Closing is left to the callback
 * given by the owner, while printing hands the stored record to the printer service. The texts on
 * show can be read back from the labels.
 */
#include "components/member_card_order_info.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/member_view_parts.h"
#include "service/printer/printer_service.h"
#include "utils/toast_utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace P = MemberViewParts;

MemberCardOrderInfo::MemberCardOrderInfo(MemberCardVerifyRecordEntity record, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_record(std::move(record))
{
    setObjectName(QStringLiteral("cardUseInfo"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#cardUseInfo { background: white; }"));
    const QString primary = MyThemeData::lightThemeData().primary.name();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Scale::wi(24), Scale::hi(20), Scale::wi(24), Scale::hi(20));
    col->setSpacing(Scale::hi(10));
    auto* head = new QHBoxLayout();
    head->addWidget(P::label(m_record.orderId.value_or(QString()), 30, QStringLiteral("#333333"), this, 700), 1);
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setFlat(true);
    m_close->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; font-size: %2px; }").arg(primary).arg(Scale::spi(22)));
    // The callback moves into the closure, so the constructor must not use onClose after this
    // point. An empty function is allowed: the tap then does nothing instead of throwing
    // std::bad_function_call.
    connect(m_close, &QPushButton::clicked, this, [f = std::move(onClose)] {
        if (f)
            f();
    });
    head->addWidget(m_close);
    col->addLayout(head);
    auto* dark = new QWidget(this);
    dark->setFixedHeight(2);
    dark->setStyleSheet(QStringLiteral("background: %1;").arg(MyThemeData::lightThemeData().primaryDark.name()));
    col->addWidget(dark);
    auto line = [&](const QString& t) { col->addWidget(P::label(t, 22, QStringLiteral("#616161"), this)); };
    line(QStringLiteral("收银员：") + (m_record.cashierSnap ? m_record.cashierSnap->code.value_or(QString()) : QString()));
    // A missing creation time counts as 0 and prints the epoch in local time, for example
    // 1970-01-01 08:00:00 at UTC+8, not an empty value.
    line(QStringLiteral("创建时间：") + QDateTime::fromMSecsSinceEpoch(m_record.createdAt.value_or(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    line(QStringLiteral("终端：") + (m_record.terminalSnap ? m_record.terminalSnap->name.value_or(QString()) : QString()));
    // An absent and an empty remark both drop the row, unlike the cashier and terminal rows, which
    // stay with an empty value.
    if (m_record.remark && !m_record.remark->isEmpty())
        line(QStringLiteral("备注：") + *m_record.remark);
    auto* thin = new QWidget(this);
    thin->setFixedHeight(1);
    thin->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    col->addWidget(thin);
    // The member snapshot may be absent; both member rows then keep their captions and show empty
    // values.
    const auto& m = m_record.memberSnap;
    auto pair = [&](const QString& label, const QString& value) {
        auto* row = new QHBoxLayout();
        row->addWidget(P::label(label, 22, QStringLiteral("#616161"), this));
        row->addStretch(1);
        row->addWidget(P::label(value, 22, QStringLiteral("#333333"), this));
        col->addLayout(row);
    };
    pair(QStringLiteral("会员名称："), m ? m->name.value_or(QString()) : QString());
    pair(QStringLiteral("会员手机："), m ? m->telephone.value_or(QString()) : QString());
    pair(QStringLiteral("抵扣次数："), QString::number(m_record.number.value_or(0)));
    col->addStretch(1);
    m_print = new QPushButton(QStringLiteral("打印订单"), this);
    m_print->setObjectName(QStringLiteral("print"));
    m_print->setMinimumHeight(Scale::hi(64));
    m_print->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid %1; border-radius: %2px; font-size: %3px; }")
                               .arg(primary)
                               .arg(Scale::hi(8))
                               .arg(Scale::spi(24)));
    // The printer is looked up at each tap, so one added while this view is open is found by the
    // next tap. Without a service or a cash printer the tap ends in a toast and nothing is queued.
    connect(m_print, &QPushButton::clicked, this, [this] {
        PrinterService* printer = PrinterService::to();
        if (!printer || !printer->hasCashPrinter()) {
            ToastUtils::toastInfo(QStringLiteral("您还没有添加打印设备"));
            return;
        }
        printer->addCashPrintTask(m_record);
    });
    col->addWidget(m_print);
}

// Collects the text of each label below this widget, nested ones included. Button texts such as
// "关闭" are not in the list, because buttons are not labels.
QStringList MemberCardOrderInfo::texts() const
{
    QStringList out;
    for (QLabel* l : findChildren<QLabel*>())
        out << l->text();
    return out;
}
