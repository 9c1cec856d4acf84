/*
 * Takes a payment code, hands the step to PayService and shows its progress. Two stacked panels
 * share the dialog: entry with the keypad, and waiting with the status and two buttons;
 * PayService's isOnlinePay flag chooses between them. A code reaches onEnter() either from
 * submit() after typing or straight from the constructor when the row already carries one.
 * onEnter() checks it, makes the row the current m_row and sends it. From then on the service's
 * observables drive the panel and buttons, and its stepPaid signal for m_row's id finishes the
 * dialog. m_busy keeps a send and a rescan check from overlapping.
 */
#include "components/checkout/scan_code_pay_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/bouncing_dots.h"
#include "components/checkout/pay_dialog_frame.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/kv_glyph.h"
#include "model/enums.h"
#include "service/pay_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// m_tileId is read from m_row, not from the parameter, which has been moved from by then. This
// relies on m_row being declared before m_tileId.
ScanCodePayDialog::ScanCodePayDialog(OrderEntityPaymentList row, PayCallback callback, bool isOnlinePay, QWidget* parent)
    : QWidget(parent), m_row(std::move(row)), m_tileId(m_row.payTypeId.value_or(QString())), m_callback(std::move(callback))
{
    PayService* pay = PayService::to();
    // Set before the listener below is attached and before the panels exist, so this assignment
    // cannot reach syncPanel() too early. The explicit syncPanel() at the end shows the result.
    if (pay)
        pay->state.isOnlinePay = isOnlinePay;
    // The amount is fixed as formatted text here; submit() parses this same text back, so the sum
    // sent is the one on screen.
    m_amount = Utils::formatMoneyBySystem(m_row.amount ? m_row.amount->toDouble() : 0.0);
    m_code = m_row.authCode.value_or(QString());

    PayDialogFrame* frame = new PayDialogFrame(m_row.payName.value_or(QString()), this);
    connect(frame, &PayDialogFrame::closeClicked, this, [this] { DialogHost::cancel(this); });
    m_panels = new QStackedWidget(frame);
    frame->right()->addWidget(m_panels);

    // entry panel: amount, code, keypad
    auto* entry = new QWidget(m_panels);
    auto* ec = new QVBoxLayout(entry);
    ec->setContentsMargins(0, 0, 0, 0);
    ec->setSpacing(Scale::hi(20));
    ec->addWidget(PayDialogFrame::amountRow(m_row.payName.value_or(QString()), m_amount, entry));
    m_codeLabel = PayDialogFrame::codeField(QStringLiteral("请扫描或输入付款码"), entry);
    ec->addWidget(m_codeLabel);
    ec->addStretch(1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(380), QStringLiteral("清除"), QStringLiteral("支付"),
                                 QColor(), QMargins(0, 0, 0, 0), entry);
    ec->addWidget(m_keyboard);
    // The entry panel must be added first: syncPanel() and isWaiting() rely on index 0 for entry
    // and 1 for waiting.
    m_panels->addWidget(entry);

    // waiting panel: wallet, spinner, status, the two buttons
    auto* waiting = new QWidget(m_panels);
    auto* wc = new QVBoxLayout(waiting);
    wc->setContentsMargins(Scale::wi(40), Scale::hi(60), Scale::wi(40), Scale::hi(40));
    wc->setSpacing(Scale::hi(26));
    m_wallet = new QLabel(waiting);
    m_wallet->setObjectName(QStringLiteral("wallet"));
    wc->addWidget(m_wallet, 0, Qt::AlignHCenter);
    wc->addWidget(new BouncingDots(QColor(0xBA5050), Scale::w(24), waiting), 0, Qt::AlignHCenter);
    m_status = new QLabel(waiting);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFont(MyThemeData::font(Scale::sp(30)));
    m_status->setStyleSheet(QStringLiteral("color: #333333;"));
    wc->addWidget(m_status);
    wc->addStretch(1);
    m_query = PayDialogFrame::waitButton(QStringLiteral("查询支付结果"), false, waiting);
    m_query->setObjectName(QStringLiteral("query"));
    m_rescan = PayDialogFrame::waitButton(QStringLiteral("重新扫码"), true, waiting);
    m_rescan->setObjectName(QStringLiteral("rescan"));
    wc->addWidget(m_query);
    wc->addWidget(m_rescan);
    m_panels->addWidget(waiting);
    // The button handlers cannot await, so the coroutines are spawned, with a label for each.
    connect(m_query, &QPushButton::clicked, this, [this] { spawn(query(), "payment query"); });
    connect(m_rescan, &QPushButton::clicked, this, [this] { spawn(rescan(), "rescan"); });

    if (pay) {
        pay->state.isOnlinePay.listen(this, [this] { syncPanel(); });
        pay->payStatusText.listen(this, [this] { syncButtons(); });
        pay->canRetry.listen(this, [this] { syncButtons(); });
        pay->canRescan.listen(this, [this] { syncButtons(); });
        // a success closes the dialog of its own step only
        connect(pay, &PayService::stepPaid, this, [this](const QString& id) {
            if (id == m_row.id)
                DialogHost::finish(this, true);
        });
    }
    // Everything is brought in line once by hand, as the listeners report later changes.
    showCode();
    syncPanel();
    syncButtons();
    // A row that arrives with a code is sent at once under its own id, without passing through
    // submit().
    if (!m_code.isEmpty())
        spawn(onEnter(m_row), "scan-code payment");
}

bool ScanCodePayDialog::isWaiting() const { return m_panels->currentIndex() == 1; }

// Colour and glyph follow the wallet that PayService reads from the code; a code of no listed
// wallet gets the last pair.
std::pair<uint, QColor> ScanCodePayDialog::payTypeImage(const QString& code)
{
    const auto wallet = PayService::walletOf(code);
    if (wallet == QLatin1String("wechatPay"))
        return {0xE68C, QColor(0x09BB07)};
    if (wallet == QLatin1String("aliPay"))
        return {0xE68D, QColor(0x3988FF)};
    if (wallet == QLatin1String("cloudQkPay"))
        return {0xE6C9, QColor(Qt::red)};
    return {0xE68F, QColor(0xFF5722)};
}

void ScanCodePayDialog::showCode()
{
    m_codeLabel->setText(m_code);
    // The icon follows the row's code, not the digits being typed, so it changes only when
    // onEnter() has taken a step.
    const auto [glyph, color] = payTypeImage(m_row.authCode.value_or(QStringLiteral("168")));
    m_wallet->setPixmap(Utils::cashFontIcon(glyph, color, Scale::w(120)));
}

void ScanCodePayDialog::syncPanel()
{
    const PayService* pay = PayService::to();
    // Without the service the dialog stays on the entry panel.
    m_panels->setCurrentIndex(pay && pay->state.isOnlinePay.get() ? 1 : 0);
}

// Query needs canRetry; rescan needs canRetry and canRescan. m_busy disables both, but it is a
// plain flag that notifies nobody, so a change to it shows only at the next call.
void ScanCodePayDialog::syncButtons()
{
    const PayService* pay = PayService::to();
    const bool retry = pay && pay->canRetry.get();
    m_query->setEnabled(retry && !m_busy);
    m_rescan->setEnabled(retry && pay->canRescan.get() && !m_busy);
    const QString text = pay ? pay->payStatusText.get() : QString();
    m_status->setToolTip(text);
    // A long status is cut with an ellipsis to fit one line; the tooltip set above holds the full
    // text.
    m_status->setText(QFontMetrics(m_status->font()).elidedText(text, Qt::ElideRight, Scale::wi(560)));
}

void ScanCodePayDialog::onKey(const QString& key)
{
    // While a step is waiting every key is dropped, "esc" included, so the keypad can neither
    // alter the code nor cancel the dialog.
    if (isWaiting())
        return;
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
    } else if (key == QLatin1String("enter")) {
        spawn(submit(), "scan-code payment");
    } else if (key == QLatin1String("clear")) {
        m_code.clear();
    } else if (key == QLatin1String("del") || key == QLatin1String(".") || (key.size() == 1 && key[0].isDigit())) {
        m_code = Utils::virtualNumberKeyboardTextUpdate(m_code, key, 2, false, true, 20);
    }
    showCode();
}

QCoro::Task<void> ScanCodePayDialog::submit()
{
    // If the amount text does not parse, 0 is used, which onEnter() then refuses with its amount
    // message.
    const auto amount = Decimal::parseText(m_amount);
    const double a = amount ? amount->toDouble() : 0.0;
    // Works on a copy, so a code that is refused leaves m_row as it was. m_row may hold an earlier
    // attempt, hence the new id and the tile's own pay type id.
    OrderEntityPaymentList row = m_row;
    row.authCode = m_code;
    row.received = Num(a);
    row.amount = Num(a);
    row.id = Utils::uuid();
    row.payTypeId = m_tileId;
    auto t = onEnter(row);
    co_await std::move(t);
}

QCoro::Task<void> ScanCodePayDialog::onEnter(OrderEntityPaymentList row)
{
    // The dialog can be closed and destroyed while the send is pending, for instance by stepPaid.
    // After the co_await no member may be touched until this pointer has been checked.
    QPointer<ScanCodePayDialog> self(this);
    const QString code = row.authCode.value_or(QString());
    if (code.isEmpty()) {
        ToastUtils::toastError(QStringLiteral("付款码不能为空"));
        co_return;
    }
    // Codes under 10 characters are refused without asking for a wallet; longer ones are refused
    // when no wallet claims them. Both end in the same format message.
    const auto wallet = code.size() < 10 ? std::nullopt : PayService::walletOf(code);
    if (!wallet) {
        ToastUtils::toastError(QStringLiteral("条码格式错误"));
        co_return;
    }
    // A missing received amount is treated like zero or less.
    if (!row.received || row.received->toDouble() <= 0) {
        ToastUtils::toastError(QStringLiteral("支付金额不正确"));
        co_return;
    }
    // The wallet found replaces the tile's type and name in the row. Its name must also be a
    // PayType name, because the lookup result is dereferenced directly.
    row.payType = *wallet;
    row.payName = enumLabel(*enumFromName<PayType>(*wallet));
    PayService* pay = PayService::to();
    // Checked before m_row is replaced: a second "enter" during a send must not swap the id that
    // stepPaid is compared with.
    if (!pay || m_busy)
        co_return;
    // the step on screen is this one from now on: its success closes this dialog
    m_row = row;
    showCode();
    m_busy = true;
    auto send = pay->orderPayEvent(row, m_callback);
    co_await std::move(send);
    if (!self)
        co_return;
    m_busy = false;
    syncButtons();
}

// Asks about the current step and uses no return value; whatever it changes in the service's
// observables reaches the screen through the listeners.
QCoro::Task<void> ScanCodePayDialog::query()
{
    QPointer<ScanCodePayDialog> self(this);
    PayService* pay = PayService::to();
    if (!pay)
        co_return;
    auto q = pay->searchPayStatusByPaymentId(m_row);
    co_await std::move(q);
}

QCoro::Task<void> ScanCodePayDialog::rescan()
{
    QPointer<ScanCodePayDialog> self(this);
    PayService* pay = PayService::to();
    if (!pay || m_busy)
        co_return;
    // Held during the check so that no other code is sent and both buttons are disabled until the
    // answer is in.
    m_busy = true;
    syncButtons();
    auto check = pay->prepareRescan(m_row);
    const bool allowed = co_await std::move(check);
    if (!self)
        co_return;
    m_busy = false;
    syncButtons();
    // When the service does not allow it, the dialog stays on the waiting panel with the same
    // step.
    if (!allowed)
        co_return;
    // The listener on this flag brings back the entry panel. m_row keeps the old step until
    // another code is accepted, so a late success of that step still closes the dialog.
    pay->state.isOnlinePay = false;
    m_code.clear();
    showCode();
}

QCoro::Task<void> scanCodePayDialog(OrderEntityPaymentList row, PayCallback callback, bool isOnlinePay)
{
    auto shown = DialogHost::show<bool>(nullptr, new ScanCodePayDialog(std::move(row), std::move(callback), isOnlinePay));
    co_await std::move(shown);
}
