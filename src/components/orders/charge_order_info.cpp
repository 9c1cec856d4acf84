/*
 * Builds the detail panel of one top-up record: a heading with the close button, a scrolling body
 * of text lines, and a print button below it. The constructor moves the record into the panel and
 * does all the layout through the shared member view helpers. Afterwards only the two buttons act,
 * one through the given callback, the other by queueing the stored record for printing.
 */
#include "components/orders/charge_order_info.h"
#include "common/screen_scale.h"
#include "components/members/member_view_parts.h"
#include "service/printer/printer_service.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace P = MemberViewParts;

ChargeOrderInfo::ChargeOrderInfo(MemberChargeRecordEntity record, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_record(std::move(record))
{
    const QString cur = CashConfigHolder::current().currency;
    auto* col = P::recordPanelColumn(this, QStringLiteral("chargeOrderInfo"));
    m_close = new QPushButton(QStringLiteral("✕"), this);
    m_close->setFixedSize(Scale::wi(48), Scale::wi(48));
    m_close->setStyleSheet(QStringLiteral("QPushButton { background: #EEEEEE; border: none; border-radius: %1px; font-size: %2px; }")
                               .arg(Scale::wi(24))
                               .arg(Scale::spi(22)));
    col->addLayout(P::recordHeading(m_record.orderNo.value_or(QString()), m_close, std::move(onClose), this));
    col->addWidget(P::rule(this, true));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* bc = new QVBoxLayout(body);
    bc->setSpacing(Scale::hi(10));
    // Captures by reference, which is fine because the helper is used only while the constructor
    // runs.
    auto line = [&](const QString& t) { bc->addWidget(P::label(t, 22, QStringLiteral("#616161"), body)); };
    for (const QString& t : P::recordHeadLines(m_record))
        line(t);
    bc->addWidget(P::rule(body));
    const auto& m = m_record.memberSnap;
    // The member snapshot is optional: without it, or without a name or phone in it, the caption
    // stays and the value is blank.
    line(QStringLiteral("会员名称: ") + (m ? m->name.value_or(QString()) : QString()));
    line(QStringLiteral("会员手机: ") + (m ? m->telephone.value_or(QString()) : QString()));
    line(QStringLiteral("实际到帐: ") + Utils::formatMoneyBySystem(m_record.amount.value_or(0)));
    line(QStringLiteral("应付: ") + cur + Utils::formatMoneyBySystem(m_record.payAmount.value_or(0)));
    bc->addWidget(P::rule(body));
    // Each payment gets its own line, and one without an amount shows as zero. An empty payment
    // list leaves nothing below the rule.
    for (const OrderEntityPaymentList& p : m_record.paymentList)
        line(p.payName.value_or(QString()) + QStringLiteral(": ") + cur + Utils::formatMoneyBySystem(p.amount ? p.amount->toDouble() : 0));
    bc->addStretch(1);
    // The body is handed over once its layout is in place, as QScrollArea requires for the content
    // to show.
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    // The lambda reads m_record when it is called, so the print task gets the panel's own copy and
    // not the moved-from argument.
    m_print = P::printRecordButton(this, [this](PrinterService& printer) { printer.addCashPrintTask(m_record); });
    col->addWidget(m_print);
}

QStringList ChargeOrderInfo::texts() const { return P::labelTexts(this); }
