/*
 * Builds the detail panel of one member-card use as a single column: heading with close button,
 * the shared head lines, caption and value pairs for the member, and a print button. The
 * constructor moves the record into the panel and reads everything from that copy. Later only the
 * buttons act, closing through the given callback or queueing the record for printing.
 */
#include "components/orders/member_card_order_info.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/member_view_parts.h"
#include "service/printer/printer_service.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace P = MemberViewParts;

MemberCardOrderInfo::MemberCardOrderInfo(MemberCardVerifyRecordEntity record, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_record(std::move(record))
{
    const QString primary = MyThemeData::lightThemeData().primary.name();
    auto* col = P::recordPanelColumn(this, QStringLiteral("cardUseInfo"));
    col->setSpacing(Scale::hi(10));
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setFlat(true);
    m_close->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; font-size: %2px; }").arg(primary).arg(Scale::spi(22)));
    col->addLayout(P::recordHeading(m_record.orderId.value_or(QString()), m_close, std::move(onClose), this));
    col->addWidget(P::rule(this, true));
    for (const QString& t : P::recordHeadLines(m_record))
        col->addWidget(P::label(t, 22, QStringLiteral("#616161"), this));
    col->addWidget(P::rule(this));
    const auto& m = m_record.memberSnap;
    // Puts the caption at the left edge and the value at the right, with the stretch taking up the
    // space between. It captures locals by reference and must not outlive the constructor.
    auto pair = [&](const QString& label, const QString& value) {
        auto* row = new QHBoxLayout();
        row->addWidget(P::label(label, 22, QStringLiteral("#616161"), this));
        row->addStretch(1);
        row->addWidget(P::label(value, 22, QStringLiteral("#333333"), this));
        col->addLayout(row);
    };
    pair(QStringLiteral("会员名称："), m ? m->name.value_or(QString()) : QString());
    pair(QStringLiteral("会员手机："), m ? m->telephone.value_or(QString()) : QString());
    // A record without a number shows 0 uses.
    pair(QStringLiteral("抵扣次数："), QString::number(m_record.number.value_or(0)));
    // The stretch takes the spare height, so the lines stay at the top and the print button at the
    // bottom.
    col->addStretch(1);
    m_print = P::printRecordButton(this, [this](PrinterService& printer) { printer.addCashPrintTask(m_record); });
    col->addWidget(m_print);
}

QStringList MemberCardOrderInfo::texts() const { return P::labelTexts(this); }
