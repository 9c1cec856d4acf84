/*
 * Runs a shop sign-up confirmed by an SMS code. getAuthCode requests the code and starts a
 * countdown of the seconds the backend returns; until state.countdown is back at zero, further
 * requests are ignored. shopRegedit sends the form without checking it, so validate has to run
 * first.
 */
#include "controller/sign_in/regedit_controller.h"
#include "api/system_api.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "controller/sign_in/clerk_login_controller.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>
#include <QRegularExpression>

void RegeditController::onInit()
{
    m_timer = Clock::current().createTimer(this);
    m_timer->setSingleShot(false);
    connect(m_timer, &Timer::timeout, this, [this] {
        // Held at zero so that a total which is no multiple of the step still ends: 2500 goes to
        // 1500, 500 and then 0, where report stops the timer.
        m_remainingMs = std::max<qint64>(0, m_remainingMs - countdownStepMs);
        report(m_remainingMs);
    });
}

void RegeditController::onClose() { stopCountdown(); }

bool RegeditController::countdownRunning() const { return m_timer && m_timer->isActive(); }

void RegeditController::startCountdown(qint64 totalMs)
{
    // A running countdown is left alone, which is why getAuthCode stops the old one before
    // starting anew. Before onInit there is no timer and nothing happens.
    if (!m_timer || m_timer->isActive())
        return;
    m_remainingMs = totalMs;
    m_timer->start(countdownStepMs);
    report(totalMs);
}

void RegeditController::stopCountdown()
{
    if (m_timer)
        m_timer->stop();
}

void RegeditController::report(qint64 ms)
{
    if (ms != 0) {
        // Whole seconds, rounded down: 1500 ms gives 1, and 500 ms gives 0 although the timer
        // still has one step to run.
        state.countdown = int(ms / 1000);
        return;
    }
    stopCountdown();
    state.countdown = 0;
}

QCoro::Task<void> RegeditController::getAuthCode(QString phone)
{
    if (state.countdown.get() > 0)
        co_return;
    if (phone.isEmpty()) {
        ToastUtils::toastError(QStringLiteral("手机号不能为空"));
        co_return;
    }
    static const QRegularExpression mobile(QStringLiteral("^1[0-9]{10}$"));
    if (!mobile.match(phone).hasMatch()) {
        ToastUtils::toastError(QStringLiteral("手机号格式不正确"));
        co_return;
    }
    QPointer<RegeditController> self(this);
    ToastUtils::showLoading();
    auto call = system_api::getAuthCode(phone);
    const qint64 seconds = co_await std::move(call);
    ToastUtils::dismiss();
    // Without a positive number of seconds no countdown starts, so another code can be requested
    // at once.
    if (!self || seconds <= 0)
        co_return;
    stopCountdown();
    startCountdown(seconds * 1000);
}

bool RegeditController::validate()
{
    // Built afresh and assigned as a whole, so messages of fields that now pass disappear.
    QMap<QString, QString> e;
    if (shopNameController.get().isEmpty())
        e[QStringLiteral("shopName")] = QStringLiteral("请输入店铺名称");
    static const QRegularExpression digits(QStringLiteral("^[0-9]{11}$"));
    if (!digits.match(telephoneController.get()).hasMatch())
        e[QStringLiteral("telephone")] = QStringLiteral("请输入11位手机号码");
    if (codeController.get().size() != 6)
        e[QStringLiteral("code")] = QStringLiteral("请输入6位验证码");
    const QString pw = passwordController.get();
    if (pw.isEmpty())
        e[QStringLiteral("password")] = QStringLiteral("密码格式不正确");
    else if (Utils::isChinese(pw))
        e[QStringLiteral("password")] = QStringLiteral("不能用中文字符作为密码");
    const QString again = rePasswordController.get();
    // The length is checked on the repeated password only. Since both must be equal, a form that
    // passes has at least six characters in each.
    if (again.size() < 6)
        e[QStringLiteral("rePassword")] = QStringLiteral("请输入最少6位");
    else if (again != pw)
        e[QStringLiteral("rePassword")] = QStringLiteral("密码输入不一致");
    state.errors = e;
    return e.isEmpty();
}

Json RegeditController::form() const
{
    Json f = Json::object();
    f["password"] = Utils::md5(passwordController.get()).toStdString();
    f["shopName"] = shopNameController.get().toStdString();
    f["account"] = telephoneController.get().toStdString();
    f["registerType"] = state.businessType.get().toStdString();
    f["verifyCode"] = codeController.get().toStdString();
    return f;
}

QCoro::Task<void> RegeditController::shopRegedit()
{
    QPointer<RegeditController> self(this);
    // Read before the wait, because the account is handed to the clerk sign-in even if this
    // controller is gone by then.
    const QString account = telephoneController.get();
    ToastUtils::showLoading();
    auto call = system_api::shopRegedit(form());
    const bool ok = co_await std::move(call);
    ToastUtils::dismiss();
    if (!ok)
        co_return;
    if (auto* login = ClerkLoginController::find())
        login->sellerNoController = account;
    ToastUtils::toastSuccess(QStringLiteral("注册成功"));
    if (self)
        if (auto* nav = Navigator::find())
            nav->back();
}
