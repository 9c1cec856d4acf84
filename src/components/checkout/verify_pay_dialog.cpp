/*
 * Collects a code on the keypad and submits a payment row carrying it. What is shown follows from
 * m_code and m_countdown, and each change of either is followed by sync. The send link runs
 * getVerifyCode, which starts the countdown from the wait the backend returns; the timer then
 * counts it down to zero. The keypad's "enter" runs submit, which builds a new row from m_row at
 * each attempt and does not close the dialog itself.
 */
#include "components/checkout/verify_pay_dialog.h"
#include "api/system_api.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/pay_dialog_frame.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "service/pay_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

VerifyPayDialog::VerifyPayDialog(OrderEntityPaymentList row, PayCallback callback, QWidget* parent)
    : QWidget(parent), m_row(std::move(row)), m_callback(std::move(callback))
{
    // This text is both what the cashier sees and what submit parses back, so the amount paid is
    // the formatted one. The code field starts with the row's authCode if it has one.
    m_amount = Utils::formatMoneyBySystem(m_row.amount ? m_row.amount->toDouble() : 0.0);
    m_code = m_row.authCode.value_or(QString());
    auto* frame = new PayDialogFrame(m_row.payName.value_or(QString()), this);
    connect(frame, &PayDialogFrame::closeClicked, this, [this] { DialogHost::cancel(this); });
    auto* col = frame->right();
    col->setSpacing(Scale::hi(20));

    auto* phoneRow = new QHBoxLayout();
    // The dash is for the screen only; getVerifyCode reads the row again and sends nothing when
    // the number is empty.
    auto* phone = new QLabel(m_row.telephone.value_or(QString()).isEmpty() ? QStringLiteral("-") : *m_row.telephone, frame);
    phone->setObjectName(QStringLiteral("telephone"));
    phone->setFont(MyThemeData::font(Scale::sp(32), 600, QStringLiteral("DIN")));
    phoneRow->addWidget(phone, 1);
    m_countdownLabel = new QLabel(frame);
    m_countdownLabel->setObjectName(QStringLiteral("countdown"));
    m_countdownLabel->setFont(MyThemeData::font(Scale::sp(28)));
    m_countdownLabel->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    phoneRow->addWidget(m_countdownLabel);
    m_send = new QPushButton(QStringLiteral("发送验证码"), frame);
    m_send->setObjectName(QStringLiteral("sendCode"));
    m_send->setFlat(true);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setFont(MyThemeData::font(Scale::sp(28)));
    m_send->setStyleSheet(QStringLiteral("color: %1; border: none; background: transparent;").arg(cssColor(MyThemeData::lightThemeData().primary)));
    phoneRow->addWidget(m_send);
    col->addLayout(phoneRow);
    col->addWidget(PayDialogFrame::amountRow(m_row.payName.value_or(QString()), m_amount, frame));
    m_codeLabel = PayDialogFrame::codeField(QStringLiteral("请输入验证码"), frame);
    col->addWidget(m_codeLabel);
    col->addStretch(1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(380), QStringLiteral("清除"), QStringLiteral("支付"),
                                 QColor(), QMargins(0, 0, 0, 0), frame);
    col->addWidget(m_keyboard);

    // A repeating timer owned by the dialog. It is created idle and started by getVerifyCode.
    m_timer = Clock::current().createTimer(this);
    m_timer->setSingleShot(false);
    connect(m_timer, &Timer::timeout, this, [this] {
        // With a wait of 2 the first tick leaves 1 and the second leaves 0, which stops the timer
        // and brings the send link back.
        if (m_countdown > 0)
            --m_countdown;
        if (m_countdown == 0)
            m_timer->stop();
        sync();
    });
    connect(m_send, &QPushButton::clicked, this, [this] { spawn(getVerifyCode(), "SMS code"); });
    sync();
}

// The countdown and the send link take turns: at zero the link is visible, at any other value the
// seconds are.
void VerifyPayDialog::sync()
{
    m_codeLabel->setText(m_code);
    m_countdownLabel->setVisible(m_countdown != 0);
    m_countdownLabel->setText(QString::number(m_countdown) + QStringLiteral("s"));
    m_send->setVisible(m_countdown == 0);
}

QCoro::Task<void> VerifyPayDialog::getVerifyCode()
{
    QPointer<VerifyPayDialog> self(this);
    const QString telephone = m_row.telephone.value_or(QString());
    // No code is requested without a phone number or before the last countdown has run out.
    if (telephone.isEmpty() || m_countdown != 0)
        co_return;
    ToastUtils::showLoading();
    auto send = system_api::sendVerifyPayCode(m_row.memberId.value_or(QString()), telephone);
    const qint64 wait = co_await std::move(send);
    // Taken down before the check below, so the loading sign also goes when the dialog was closed
    // during the wait.
    ToastUtils::dismiss();
    if (!self)
        co_return;
    // A negative wait counts as 0, which leaves the link available at once and the timer stopped;
    // a wait of 30 shows "30s" and starts the ticks.
    m_countdown = int(std::max<qint64>(0, wait));
    if (m_countdown > 0)
        m_timer->start(1000);
    sync();
}

void VerifyPayDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        spawn(submit(), "SMS-code payment");
        return;
    }
    // Other keys than those named here leave the code unchanged.
    if (key == QLatin1String("clear"))
        m_code.clear();
    else if (key == QLatin1String("del") || key == QLatin1String(".") || (key.size() == 1 && key[0].isDigit()))
        m_code = Utils::virtualNumberKeyboardTextUpdate(m_code, key, 2, false, false, 20);
    sync();
}

QCoro::Task<void> VerifyPayDialog::submit()
{
    const auto amount = Decimal::parseText(m_amount);
    // Works on a copy, so m_row keeps its original values for the next attempt. Each attempt gets
    // its own id, and the received sum equals the amount.
    OrderEntityPaymentList row = m_row;
    row.authCode = m_code;
    row.amount = Num(amount ? amount->toDouble() : 0.0);
    row.received = row.amount;
    row.id = Utils::uuid();
    // Only the length is checked: "123" and "1234567" are refused, "1234" to "123456" go on to the
    // payment service.
    if (m_code.size() < 4 || m_code.size() > 6) {
        ToastUtils::toastError(QStringLiteral("验证码格式错误"));
        co_return;
    }
    // No member is used after the wait, which is why no QPointer is kept here, unlike in
    // getVerifyCode.
    if (auto* pay = PayService::to()) {
        auto t = pay->orderPayEvent(row, m_callback);
        co_await std::move(t);
    }
}

// The dialog's bool result is dropped: the caller learns only that it has closed.
QCoro::Task<void> verifyPayDialog(OrderEntityPaymentList row, PayCallback callback)
{
    auto shown = DialogHost::show<bool>(nullptr, new VerifyPayDialog(std::move(row), std::move(callback)));
    co_await std::move(shown);
}
