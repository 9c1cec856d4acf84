/*
 * Takes a cash prepayment through a keypad and stores it as one payment row of the given order.
 * Callers enter through advancePaymentDialog, which loads the cash pay types under a loading mark
 * before it builds the dialog and awaits its result. Keys reach onKey, which edits the typed text
 * or starts confirm; confirm checks, stores and finishes the dialog with the stored row. The busy
 * flag lets one store run at a time.
 */
#include "components/checkout/advance_payment_dialog.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/pay_type_tile_row.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/checkout/payment_row_of.h"
#include "sql/service/pay_type_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>


AdvancePaymentDialog::AdvancePaymentDialog(OrderEntity order, std::vector<PayTypeInfoEntity> cashTypes, QWidget* parent)
    : QWidget(parent), m_order(std::move(order)), m_types(std::move(cashTypes))
{
    // Read once while building, so the subtotal and the sign beside the amount show the same
    // currency for as long as the dialog is open.
    const QString currency = CashConfigHolder::current().currency;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(680), Scale::h(960), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("预付"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* col = new QVBoxLayout();
    col->setContentsMargins(Scale::wi(30), Scale::hi(24), Scale::wi(30), 0);
    col->setSpacing(Scale::hi(18));
    auto* sub = new QHBoxLayout();
    auto* caption = new QLabel(QStringLiteral("金额小计:"), box);
    caption->setFont(MyThemeData::font(Scale::sp(28)));
    sub->addWidget(caption);
    sub->addStretch(1);
    // the payable as it is held, not rounded to the shop's decimals
    m_subtotal = new QLabel(currency + QString::fromStdString(m_order.payAmount.toJson().dump()), box);
    m_subtotal->setObjectName(QStringLiteral("subtotal"));
    m_subtotal->setFont(MyThemeData::font(Scale::sp(32), 700, QStringLiteral("DIN")));
    m_subtotal->setStyleSheet(QStringLiteral("color: #FF5722;"));
    sub->addWidget(m_subtotal);
    col->addLayout(sub);
    auto* field = new QWidget(box);
    field->setObjectName(QStringLiteral("field"));
    // A plain QWidget needs this attribute to paint the box its style sheet describes. The #field
    // selector keeps the border off the labels inside.
    field->setAttribute(Qt::WA_StyledBackground);
    field->setStyleSheet(QStringLiteral("#field { border: 2px solid #BDBDBD; border-radius: %1px; }").arg(Scale::w(8)));
    field->setFixedHeight(Scale::hi(96));
    auto* fl = new QHBoxLayout(field);
    fl->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    auto* hint = new QLabel(QStringLiteral("请输入预付金额"), field);
    hint->setFont(MyThemeData::font(Scale::sp(24)));
    hint->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    fl->addWidget(hint);
    m_amount = new QLabel(field);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setFont(MyThemeData::font(Scale::sp(46), 700, QStringLiteral("DIN")));
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fl->addWidget(m_amount, 1);
    auto* sign = new QLabel(currency, field);
    sign->setFont(MyThemeData::font(Scale::sp(30)));
    sign->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    fl->addWidget(sign);
    col->addWidget(field);
    // every cash tile is the one used: each carries the mark; a tap does nothing
    auto* tiles = new PayTypeTileRow(box);
    tiles->setTiles(m_types, [](const PayTypeInfoEntity&) { return true; }, nullptr);
    col->addWidget(tiles);
    col->addStretch(1);
    box->body()->addLayout(col, 1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(380), QStringLiteral("清空"), QStringLiteral("确认"),
                                 QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
}

QString AdvancePaymentDialog::subtotalText() const { return m_subtotal->text(); }

QCoro::Task<std::vector<PayTypeInfoEntity>> AdvancePaymentDialog::cashPayTypes()
{
    PayTypeSqlService types;
    auto all = types.getAllList();
    std::vector<PayTypeInfoEntity> list = co_await std::move(all);
    // Keeps the order of the rows that remain: cash A, card, cash B becomes cash A, cash B. The
    // order matters because confirm books on the first entry.
    list.erase(std::remove_if(list.begin(), list.end(), [](const PayTypeInfoEntity& p) { return p.payType != QLatin1String("cash"); }),
               list.end());
    co_return list;
}

void AdvancePaymentDialog::onKey(const QString& key)
{
    if (key == QLatin1String("enter")) {
        // Started without waiting, so onKey returns at once and further keys can arrive while the
        // row is being stored.
        spawn(confirm(), "prepayment");
        return;
    }
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    // Other keys leave the text as it is. The number of decimals is read on each key from the
    // current cash settings.
    if (key == QLatin1String("del") || key == QLatin1String("clear") || key == QLatin1String(".") || (key.size() == 1 && key[0].isDigit()))
        m_text = Utils::virtualNumberKeyboardTextUpdate(m_text, key, CashConfigHolder::current().decimalsDigits, true, true, 7);
    m_amount->setText(m_text);
}

QCoro::Task<void> AdvancePaymentDialog::confirm()
{
    // The dialog can be closed and deleted while the store runs, so a guarded pointer is taken
    // before the wait.
    QPointer<AdvancePaymentDialog> self(this);
    // A second enter during a running store ends here; otherwise the same prepayment would be
    // stored twice.
    if (m_busy)
        co_return;
    // Covers both a shop with no cash pay type and a first type without an id, since the row is
    // built from that type.
    if (m_types.empty() || !m_types.front().id) {
        ToastUtils::toastInfo(QStringLiteral("支付方式异常"));
        co_return;
    }
    const auto amount = Decimal::parseText(m_text);
    // Text that does not parse and amounts of zero or less are both refused: 0.00 has sign 0 and
    // stops here, 50 goes on.
    if (!amount || amount->sign() <= 0) {
        // a prepayment of nothing would only add an empty row to the table's order
        ToastUtils::toastInfo(QStringLiteral("请输入预付金额"));
        co_return;
    }
    const PayTypeInfoEntity& cash = m_types.front();
    OrderEntityPaymentList row = paymentRowOf(cash, m_order.id);
    // The whole sum counts as received with no change due: typing 50 gives amount 50, received 50
    // and changeFee 0.
    row.amount = Num(amount->toDouble());
    row.changeFee = Num(0.0);
    row.status = 1;
    row.isPrePay = 1;
    row.received = row.amount;
    row.createdAt = Clock::current().nowMs();
    // Set only after the checks, because their early returns would otherwise leave the dialog busy
    // and deaf to enter.
    m_busy = true;
    PaymentListSqlService payments;
    auto add = payments.add(row);
    const bool stored = co_await std::move(add);
    // Must come before any member is touched. If the dialog is gone, the row may still have been
    // stored, but nobody is handed it here.
    if (!self)
        co_return;
    // Cleared for a failed store too, so the cashier can press enter again with the typed amount
    // still in place.
    m_busy = false;
    if (!stored) {
        ToastUtils::toastInfo(QStringLiteral("存储失败，请重试"));
        co_return;
    }
    DialogHost::finish(this, QVariant::fromValue(row));
}

QCoro::Task<std::optional<OrderEntityPaymentList>> advancePaymentDialog(OrderEntity order)
{
    ToastUtils::showLoading();
    auto load = AdvancePaymentDialog::cashPayTypes();
    std::vector<PayTypeInfoEntity> types = co_await std::move(load);
    // The loading mark goes before the dialog is shown; the dialog also opens with an empty type
    // list, and confirm then reports it.
    ToastUtils::dismiss();
    auto shown = DialogHost::show<OrderEntityPaymentList>(nullptr, new AdvancePaymentDialog(std::move(order), std::move(types)));
    std::optional<OrderEntityPaymentList> row = co_await std::move(shown);
    co_return row;
}
