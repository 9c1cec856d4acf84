/*
 * Lays out a finished hand-over as read-only cards and offers to print it. The constructor does
 * nearly all the work: it takes over the record, works out the difference once and turns the
 * figures into rows, leaving out those with nothing to tell. Later the dialog only looks up labels
 * by name, cancels itself from the header or passes the stored record to the printer service.
 */
#include "components/handover/handover_work_info_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/card_list.h"
#include "components/handover/handover_cards.h"
#include "components/handover/handover_texts.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "components/shared/rounded_panel.h"
#include "service/printer/printer_service.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The difference is computed from m_record, not from the parameter, which has been moved from by
// then. This works because m_record is declared before m_difference and members are initialised in
// that order; swapping the declarations would read an unbuilt record.
HandoverWorkInfoDialog::HandoverWorkInfoDialog(HandoverWorkRecordEntity record, QWidget* parent)
    : QWidget(parent), m_record(std::move(record)), m_difference(HandoverTexts::difference(m_record.realCashAmount, m_record.receivedAmount))
{
    const HandoverWorkRecordEntity& r = m_record;
    setFixedSize(Scale::wi(800), Scale::hi(960));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new RoundedPanel(QColor(0xFFF2F2F2), -1, this);
    outer->addWidget(panel);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new DialogHeaderBar(QStringLiteral("交班详情"), Scale::sp(28), Scale::w(32), Scale::h(80), panel);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    col->addWidget(header);

    // One gap for the card list and for the margins around the print button, so both line up.
    const int gap = Scale::wi(20);
    const CardList column = makeCardList(panel, QStringLiteral("cards"), gap);
    QVBoxLayout* list = column.list;

    QVBoxLayout* pay = HandoverCards::card(list, QStringLiteral("paymentCard"));
    HandoverCards::heading(pay, QStringLiteral("支付信息"), true);
    auto* takings = new QHBoxLayout();
    auto* takingsLabel = new QLabel(QStringLiteral("当班总收款："));
    takingsLabel->setFont(MyThemeData::font(Scale::sp(24)));
    takings->addWidget(takingsLabel);
    auto* takingsValue = new QLabel(HandoverTexts::money(r.totalTurnoverAmount));
    takingsValue->setObjectName(QStringLiteral("totalTurnoverAmount"));
    takingsValue->setFont(MyThemeData::font(Scale::sp(40), 700, QStringLiteral("DIN")));
    takingsValue->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(HandoverCards::red())));
    takings->addWidget(takingsValue);
    takings->addStretch(1);
    pay->addLayout(takings);
    HandoverCards::rule(pay);
    HandoverCards::row(pay, QStringLiteral("备用金"), HandoverTexts::money(r.prepareAmount), QStringLiteral("prepareAmount"));
    // Pay types are written without the currency sign, whereas the cash float above carries it.
    for (const SaleStatisticPaymentInfo& p : r.paymentList)
        HandoverCards::row(pay, p.payName.value_or(QString()), Utils::formatMoneyBySystem(p.totalAmount), QStringLiteral("payTypeAmount"));
    HandoverCards::rule(pay);
    // The row exists only for a real deviation. With 480 handed in and 500 due it shows -20 in
    // red, a surplus is green, and at exactly 0 no label named "difference" is created, so value()
    // returns null for it.
    if (m_difference != 0)
        HandoverCards::row(pay, QStringLiteral("差额"), Utils::formatMoneyBySystem(m_difference), QStringLiteral("difference"),
                           m_difference > 0 ? HandoverCards::green() : HandoverCards::red());
    // A missing remark and an empty one are treated alike: neither the extra rule nor the row
    // appears.
    if (r.remark && !r.remark->isEmpty()) {
        HandoverCards::rule(pay);
        HandoverCards::row(pay, QStringLiteral("偏差原因"), *r.remark, QStringLiteral("remark"));
    }

    // From here on the cards use the "¥" format with whole cents, while the payment card above
    // follows the shop's own decimals.
    HandoverCards::discountCard(list, r, HandoverTexts::yuan);
    HandoverCards::memberCard(list, r, HandoverTexts::yuan);
    // The clerk and the till of the hand-over itself, whoever looks at it now.
    const QString clerk = r.cashierSnap ? r.cashierSnap->name.value_or(QString()) : QString();
    const QString terminal = r.terminalSnap ? r.terminalSnap->name.value_or(QString()) : QString();
    HandoverCards::shiftCard(list, r, clerk, QStringLiteral("终端：") + terminal, HandoverTexts::yuan);
    list->addStretch(1);
    col->addWidget(column.area, 1);

    auto* bottom = new QVBoxLayout();
    bottom->setContentsMargins(gap, 0, gap, gap);
    m_print = primaryButton(QStringLiteral("打印交班记录"), QStringLiteral("print"), 80, 28, panel);
    connect(m_print, &QPushButton::clicked, this, &HandoverWorkInfoDialog::print);
    bottom->addWidget(m_print);
    col->addLayout(bottom);
}

// Searches all descendants, not just direct children, because the labels sit deep inside the
// cards. Pay type rows share one object name, so for "payTypeAmount" this gives a single one of
// them.
QLabel* HandoverWorkInfoDialog::value(const QString& objectName) const { return findChild<QLabel*>(objectName); }

// Needs both a printer service and a cash printer; lacking either, the user gets a notice and no
// task is queued.
void HandoverWorkInfoDialog::print()
{
    PrinterService* printing = PrinterService::to();
    if (!printing || !printing->hasCashPrinter()) {
        ToastUtils::toastInfo(QStringLiteral("您还没有添加打印设备"));
        return;
    }
    printing->addCashPrintTask(m_record);
}

// The awaited value is dropped: the dialog's own close handler only cancels, so there is no answer
// to pass on.
QCoro::Task<void> handoverWorkInfoDialog(QWidget* context, HandoverWorkRecordEntity record)
{
    auto shown = DialogHost::show<bool>(context, new HandoverWorkInfoDialog(std::move(record)));
    co_await std::move(shown);
}
