/*
 * Connects the payment dialog interface to the actual dialogs. Most methods only move their
 * arguments on and return the dialog's own task, so the caller awaits the dialog directly. The
 * change notice is awaited here, whereas the loading wait and the refund notice return to the
 * caller without waiting for the dialog to close.
 */
#include "components/checkout/pay_dialogs_impl.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/loading_pay_dialog.h"
#include "components/checkout/member_pay_password_dialog.h"
#include "components/checkout/scan_code_pay_dialog.h"
#include "components/checkout/user_accounting_dialog.h"
#include "components/checkout/verify_pay_dialog.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/public_success_dialog.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QLabel>
#include <QVBoxLayout>

QCoro::Task<void> PayDialogsImpl::scanCodePay(OrderEntityPaymentList row, PayCallback callback, bool isOnlinePay)
{
    return scanCodePayDialog(std::move(row), std::move(callback), isOnlinePay);
}

QCoro::Task<void> PayDialogsImpl::verifyPay(OrderEntityPaymentList row, PayCallback callback)
{
    return verifyPayDialog(std::move(row), std::move(callback));
}

// Gives no task back: the caller carries on while the wait is on screen.
void PayDialogsImpl::loadingPay(OrderEntityPaymentList row) { loadingPayDialog(std::move(row)); }

QCoro::Task<bool> PayDialogsImpl::memberPayPassword(MemberInfoEntity member) { return memberPayPasswordDialog(std::move(member)); }

QCoro::Task<OrderEntityPaymentList> PayDialogsImpl::userAccountingPayment(OrderEntityPaymentList row, PayCallback callback)
{
    return userAccountingPaymentDialog(std::move(row), std::move(callback));
}

QString PayDialogsImpl::changeText(double change)
{
    return QStringLiteral("顾客需找零") + CashConfigHolder::current().currency + Utils::formatMoneyBySystem(change);
}

// Puts the change text in large type into the success dialog and completes when that dialog's task
// does.
QCoro::Task<void> PayDialogsImpl::changeDue(double change)
{
    auto* content = new QWidget();
    auto* col = new QVBoxLayout(content);
    auto* text = new QLabel(changeText(change), content);
    text->setObjectName(QStringLiteral("change"));
    text->setAlignment(Qt::AlignCenter);
    text->setFont(MyThemeData::font(Scale::sp(50), 700));
    col->addWidget(text);
    auto shown = publicSuccessDialog(nullptr, QStringLiteral("结算成功"), content);
    co_await std::move(shown);
}

// A row without an amount reads as 0 and one without a pay name leaves that place blank. The three
// values are filled in one pass, so a percent sign inside a name is not taken for a placeholder.
QString PayDialogsImpl::refundText(const OrderEntityPaymentList& row)
{
    return QStringLiteral("订单已结算，又收到一笔%1 %2%3，请退款给顾客")
        .arg(row.payName.value_or(QString()), CashConfigHolder::current().currency,
             Utils::formatMoneyBySystem(row.amount ? row.amount->toDouble() : 0.0));
}

// The notice appears both as a toast and as a dialog. The dialog runs as a separate task so that
// the caller is not held up, and its answer is not used: both buttons merely acknowledge.
void PayDialogsImpl::refundNeeded(OrderEntityPaymentList row)
{
    const QString message = refundText(row);
    ToastUtils::toastError(message);
    ConfirmTexts texts;
    texts.title = QStringLiteral("需要退款");
    texts.confirmText = QStringLiteral("知道了");
    texts.cancelText = QStringLiteral("关闭");
    // Message and texts are parameters so that the coroutine frame owns them; captures would
    // belong to the temporary lambda, which is gone while the dialog is still open.
    spawn([](QString message, ConfirmTexts texts) -> QCoro::Task<void> {
        auto ask = publicConfirmDialog(nullptr, message, texts);
        co_await std::move(ask);
    }(message, texts), "refund notice");
}
