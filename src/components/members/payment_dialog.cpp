/*
 * Lays out a top-up payment screen and ties it to PayService, which holds the current order, the
 * chosen pay type, the entered amount and the difference. paymentDialog puts the order into the
 * service, loads the pay types and shows the dialog. The service's observables then drive sync and
 * rebuildTiles, so keys and tile taps change service fields and not the labels. The settle key
 * builds a payment row and gives it to the service together with the handler from paidHandler.
 * That handler works on a shared TopUp record, so it can still add up rows and run the callback
 * after the widget is gone.
 */
#include "components/members/payment_dialog.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/pay_type_tile_row.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/message_popup_menu.h"
#include "components/shared/message_popup_menu_controller.h"
#include "components/shared/text_label.h"
#include "controller/checkout/payment_row_of.h"
#include "model/base/num_or_zero.h"
#include "service/pay_service.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/function_extend.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QString currency() { return CashConfigHolder::current().currency; }

QLabel* label(const QString& t, double size, const QString& color, QWidget* parent, int weight = 400,
              const QString& family = QStringLiteral("微软雅黑"))
{
    return textLabel(t, parent, size, color, weight, family);
}

// Rows are matched by id alone, so the same payment reported twice is added once even if its other
// fields differ.
bool contains(const OrderEntity& o, const OrderEntityPaymentList& row)
{
    return std::any_of(o.paymentList.begin(), o.paymentList.end(), [&](const auto& p) { return p.id == row.id; });
}

// Negative once more has been paid than is due; tapTile clamps it to zero before filling the
// amount.
double restOf(const OrderEntity& o) { return Money::sub(o.payAmount.toDouble(), o.paidAmount.toDouble()); }

} // namespace

// The closure owns a share of the TopUp, not of the dialog, and takes one payment row per call. It
// adds the row, sums over the whole list again and stops there until the sum reaches payAmount.
// For an order of 100, a row of 60 leaves it open and a further row of 40 completes it.
PayCallback PaymentDialog::paidHandler(std::shared_ptr<TopUp> topUp)
{
    return [topUp](OrderEntityPaymentList row) -> QCoro::Task<void> {
        // A row of another order is dropped, so a late payment cannot count towards the wrong
        // top-up. A row without an order id is compared as an empty string.
        if (row.orderId.value_or(QString()) != topUp->order.id)
            co_return;
        if (!contains(topUp->order, row))
            topUp->order.paymentList.push_back(row);
        // The service's order is a separate copy and may by now belong to a later opening. It gets
        // the row only while the ids agree, with its own duplicate check because the two lists can
        // differ.
        if (auto* pay = PayService::to(); pay && pay->state.order.get().id == topUp->order.id)
            pay->state.order.update([&](OrderEntity& o) {
                if (!contains(o, row))
                    o.paymentList.push_back(row);
            });
        // Summed in Decimal because doubles can fall just short: 0.7 + 0.1 gives
        // 0.7999999999999999, which would leave an order of 0.8 open. A missing amount counts as
        // zero.
        Decimal paid;
        for (const auto& p : topUp->order.paymentList)
            paid += Decimal::fromDouble(numOrZero(p.amount));
        // A row that arrives after completion is still stored above, but it does not run the
        // callback a second time.
        if (topUp->done || paid < Decimal::fromDouble(topUp->order.payAmount.toDouble()))
            co_return;
        // Set before the dialog is closed and the callback awaited, so another row that comes in
        // during that wait stops at the check above.
        topUp->done = true;
        // The QPointer is null once the dialog has been destroyed; the callback below runs all the
        // same.
        if (topUp->dialog)
            DialogHost::finish(topUp->dialog, true);
        if (topUp->callback) {
            // The round trip through JSON gives the callback an order of its own, detached from
            // the one kept in topUp.
            auto record = topUp->callback(OrderEntity::fromJson(topUp->order.toJson()));
            co_await std::move(record);
        }
    };
}

PaymentDialog::PaymentDialog(OrderEntity order, TopUpCallback callback, QWidget* parent)
    : QWidget(parent), m_topUp(std::make_shared<TopUp>())
{
    // The TopUp gets its own copy of the order, so a later opening that replaces the order in the
    // service leaves this one as it is.
    m_topUp->order = order;
    m_topUp->callback = std::move(callback);
    m_topUp->dialog = this;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), Scale::h(1030), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("会员充值"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* col = new QVBoxLayout();
    col->setContentsMargins(Scale::wi(30), Scale::hi(20), Scale::wi(30), 0);
    col->setSpacing(Scale::hi(14));
    auto* dueRow = new QHBoxLayout();
    dueRow->addWidget(label(QStringLiteral("应收:"), 30, QStringLiteral("#333333"), box), 0, Qt::AlignBottom);
    dueRow->addWidget(label(currency(), 36, QStringLiteral("#FF5722"), box, 600), 0, Qt::AlignBottom);
    m_due = label(QString(), 60, QStringLiteral("#FF5722"), box, 700, QStringLiteral("DIN"));
    m_due->setObjectName(QStringLiteral("due"));
    dueRow->addWidget(m_due, 0, Qt::AlignBottom);
    dueRow->addStretch(1);
    col->addLayout(dueRow);
    m_paid = label(QString(), 26, QStringLiteral("#9E9E9E"), nullptr);
    m_paid->setObjectName(QStringLiteral("paid"));
    m_paidMenu = new MessagePopupMenu(
        m_paid,
        [this](MessagePopupMenuController* c) {
            auto* list = new QWidget();
            list->setAttribute(Qt::WA_StyledBackground);
            list->setStyleSheet(QStringLiteral("background: white; border-radius: 6px;"));
            auto* l = new QVBoxLayout(list);
            l->setContentsMargins(Scale::wi(20), Scale::hi(12), Scale::wi(20), Scale::hi(12));
            // The payments are read from the service when the popup content is built, so it lists
            // those known at that moment and not those at construction.
            if (auto* pay = PayService::to())
                for (const auto& p : pay->state.order.get().paymentList)
                    l->addWidget(label(p.payName.value_or(QString()) + QStringLiteral(":  ") + currency() + Utils::formatMoneyBySystem(numOrZero(p.amount)), 24,
                                       QStringLiteral("#333333"), list));
            Q_UNUSED(c);
            return list;
        },
        Scale::h(10), nullptr, 10, box);
    col->addWidget(m_paidMenu, 0, Qt::AlignLeft);

    m_tileRow = new PayTypeTileRow(box);
    col->addWidget(m_tileRow);

    auto* payRow = new QHBoxLayout();
    auto* amountBox = new QWidget(box);
    amountBox->setObjectName(QStringLiteral("amountBox"));
    amountBox->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the dark background on the box itself; a rule without it would also
    // apply to the labels inside.
    amountBox->setStyleSheet(QStringLiteral("#amountBox { background: #333333; border-radius: %1px; }").arg(Scale::w(8)));
    amountBox->setFixedHeight(Scale::hi(90));
    auto* ab = new QHBoxLayout(amountBox);
    ab->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    m_payName = label(QString(), 26, QStringLiteral("#9CCC65"), amountBox);
    ab->addWidget(m_payName);
    ab->addStretch(1);
    m_amount = label(QString(), 48, QStringLiteral("white"), amountBox, 700, QStringLiteral("DIN"));
    m_amount->setObjectName(QStringLiteral("amount"));
    ab->addWidget(m_amount);
    payRow->addWidget(amountBox, 1);
    m_beside = label(QString(), 26, QStringLiteral("#E65100"), box, 600);
    m_beside->setObjectName(QStringLiteral("beside"));
    m_beside->setFixedWidth(Scale::wi(220));
    m_beside->setAlignment(Qt::AlignCenter);
    m_beside->setStyleSheet(QStringLiteral("color: #E65100; background: #FFF3E0; border-radius: 8px;"));
    payRow->addWidget(m_beside);
    col->addLayout(payRow);
    col->addStretch(1);
    box->body()->addLayout(col, 1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(380), QStringLiteral("清空"), QStringLiteral("结算"),
                                 QColor(0xFF9800), std::nullopt, box);
    box->body()->addWidget(m_keyboard);

    // The value labels made above start empty. sync refills them together, whichever of these
    // values has changed, and only a new list of pay types needs the tiles rebuilt.
    if (auto* pay = PayService::to()) {
        pay->state.order.listen(this, [this] { sync(); });
        pay->state.payType.listen(this, [this] { sync(); });
        pay->state.payTypeList.listen(this, [this] { rebuildTiles(); });
        pay->state.difference.listen(this, [this] { sync(); });
        pay->amountField.listen(this, [this] { sync(); });
        pay->changeField.listen(this, [this] { sync(); });
    }
}

// Destroying the dialog drops only its own share of the TopUp; a handler still held by a running
// payment keeps the record alive.
PaymentDialog::~PaymentDialog() = default;

void PaymentDialog::rebuildTiles()
{
    const PayService* pay = PayService::to();
    if (!pay)
        return;
    m_tileRow->setTiles(
        pay->state.payTypeList.get(),
        [](const PayTypeInfoEntity& t) {
            // Compares with the service's pay type at the time of the call instead of a captured
            // one, so the marks can be refreshed from sync without rebuilding the tiles.
            const PayService* p = PayService::to();
            return p && t.id == p->state.payType.get().id;
        },
        [this](int i) { tapTile(i); });
}

// Reads the service state and writes nothing back to it, so several listeners may run it one after
// the other without setting off further changes.
void PaymentDialog::sync()
{
    const PayService* pay = PayService::to();
    if (!pay)
        return;
    const OrderEntity& o = pay->state.order.get();
    m_due->setText(Utils::formatMoneyBySystem(o.payAmount.toDouble()));
    const double paid = o.paidAmount.toDouble();
    m_paid->setText(QStringLiteral("已付:") + currency() + Utils::formatMoneyBySystem(paid) + (paid > 0 ? QStringLiteral(" ▾") : QString()));
    m_paid->setStyleSheet(QStringLiteral("color: %1;").arg(paid > 0 ? cssColor(MyThemeData::lightThemeData().primary) : QStringLiteral("#9E9E9E")));
    // With nothing paid the label takes no mouse events, in line with the missing arrow and the
    // grey colour.
    m_paid->setAttribute(Qt::WA_TransparentForMouseEvents, !(paid > 0));
    m_payName->setText(pay->state.payType.get().payName.value_or(QString()));
    m_amount->setText(pay->amountField.get());
    // The sign decides what changeField means: above zero it is change to hand back, shown for
    // cash only, and below zero it is what is still to be paid. In the remaining cases the text is
    // empty and the label is hidden.
    const double diff = pay->state.difference.get();
    QString beside;
    if (pay->state.payType.get().payType == QLatin1String("cash") && diff > 0)
        beside = QStringLiteral("找零 ") + currency() + pay->changeField.get();
    else if (diff < 0)
        beside = QStringLiteral("待支付 ") + currency() + pay->changeField.get();
    m_beside->setText(beside);
    m_beside->setVisible(!beside.isEmpty());
    m_tileRow->refreshMarks();
}

void PaymentDialog::onKey(const QString& key)
{
    PayService* pay = PayService::to();
    if (!pay)
        return;
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
    } else if (key == QLatin1String("clear")) {
        pay->amountField = QString();
    } else if (key == QLatin1String("enter")) {
        QPointer<PaymentDialog> self(this);
        // self is a parameter, which the coroutine keeps in its own frame; a capture would live in
        // the temporary lambda and be gone after the first suspension. The throttle keeps quick
        // repeated presses from each starting a payment.
        spawn([](QPointer<PaymentDialog> self) -> QCoro::Task<void> {
            auto once = FunctionExtend::throttle(QStringLiteral("topUp.settle"), [self]() -> QCoro::Task<void> {
                if (self) {
                    auto t = self->settle();
                    co_await std::move(t);
                }
            });
            co_await std::move(once);
        }(self), "top-up settle");
    } else if (key == QLatin1String("del") || key == QLatin1String(".") || (key.size() == 1 && key[0].isDigit())) {
        // Only del, the point and single digits reach the editing helper; other keys not named
        // above are ignored.
        pay->amountField = Utils::virtualNumberKeyboardTextUpdate(pay->amountField.get(), key);
    }
}

void PaymentDialog::tapTile(int index)
{
    PayService* pay = PayService::to();
    if (!pay)
        return;
    const auto tiles = pay->state.payTypeList.get();
    if (index < 0 || index >= int(tiles.size()))
        return;
    // Offers what is still open: with 100 due and 30 paid the field becomes 70. It is set before
    // the pay type, so a listener on the pay type already finds the new amount.
    pay->amountField = Utils::formatMoneyBySystem(std::max(0.0, restOf(pay->state.order.get())));
    pay->state.payType = tiles[size_t(index)];
}

// Turns the entered amount into one payment row and passes it on. It neither completes the top-up
// nor closes the dialog; both are left to the handler.
QCoro::Task<void> PaymentDialog::settle()
{
    PayService* pay = PayService::to();
    if (!pay || m_topUp->done)
        co_return;
    const auto entered = Decimal::parseText(pay->amountField.get());
    const auto second = Decimal::parseText(pay->changeField.get());
    // Text that does not parse as a number counts as zero, for both fields.
    const Decimal e = entered ? *entered : Decimal();
    const Decimal s = second ? *second : Decimal();
    const PayTypeInfoEntity tile = pay->state.payType.get();
    const OrderEntity& o = m_topUp->order;
    // changeField is change only while the difference is positive; otherwise it must not be
    // subtracted. With 100 entered and 20 in changeField as change, the row gets received 100,
    // amount 80 and changeFee 20. With 50 entered towards 80, it gets received 50, amount 50 and
    // changeFee 0.
    const bool change = pay->state.difference.get() > 0;
    OrderEntityPaymentList row = paymentRowOf(tile, o.id);
    row.memberId = o.memberId;
    row.isOpenCashDrawer = tile.isOpenCashDrawer;
    row.received = Num(e.toDouble());
    // paidHandler sums this field, so it has to be net of change; received keeps what was handed
    // over.
    row.amount = Num(change ? (e - s).toDouble() : e.toDouble());
    row.changeFee = Num(change ? s.toDouble() : 0.0);
    row.createdAt = Clock::current().nowMs();
    const PayCallback handler = paidHandler(m_topUp);
    const QString kind = tile.payType.value_or(QString());
    // a wallet takes the customer's code: every on-line kind goes through the scan-code dialog
    if (kind == QLatin1String("scanCode") || PayService::isOnlineKind(kind)) {
        // Spawned and not awaited: settle returns once the scan step is started, and the outcome
        // reaches the top-up through handler.
        spawn(pay->createScanCodePayDialog(row, handler), "top-up scan-code payment");
        co_return;
    }
    auto t = pay->orderPayEvent(row, handler);
    co_await std::move(t);
}

QStringList PaymentDialog::tileNames() const { return m_tileRow->names(); }
QWidget* PaymentDialog::tile(const QString& name) const { return m_tileRow->tile(name); }

QString PaymentDialog::paidText() const { return m_paid->text(); }
QString PaymentDialog::amountText() const { return m_amount->text(); }
// isVisibleTo asks whether the label would show if the dialog did, so this also works before the
// dialog is on screen.
QString PaymentDialog::besideText() const { return m_beside->isVisibleTo(this) ? m_beside->text() : QString(); }

QCoro::Task<void> paymentDialog(OrderEntity order, TopUpCallback callback)
{
    // Without the service nothing is shown and the callback does not run.
    PayService* pay = PayService::to();
    if (!pay)
        co_return;
    // Built before the service gets the order, so the dialog's listeners are in place when the
    // order and the pay types arrive.
    auto* content = new PaymentDialog(order, std::move(callback));
    pay->state.order.update([&](OrderEntity& o) { o = order; });
    auto tiles = pay->getPayTypeAllList();
    co_await std::move(tiles);
    // Starts the field at the full amount due, replacing whatever it held before.
    pay->amountField = Utils::formatMoneyBySystem(order.payAmount.toDouble());
    auto shown = DialogHost::show<bool>(nullptr, content);
    co_await std::move(shown);
}
