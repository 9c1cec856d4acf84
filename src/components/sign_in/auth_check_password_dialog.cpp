/*
 * Asks for an authoriser's number and password and turns the backend's reply into a bool for the
 * awaiting caller. A click on the confirm button runs confirm(), which checks the fields, then the
 * attempt limiter, and only then starts a coroutine for the request. The reply is kept in
 * m_result: a true one finishes the dialog, a false one leaves it open for another try.
 */
#include "components/sign_in/auth_check_password_dialog.h"
#include "api/system_api.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "components/shared/public_text_field.h"
#include "utils/async_utils.h"
#include "utils/attempt_limiter.h"
#include "utils/toast_utils.h"
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AuthCheckPasswordDialog::AuthCheckPasswordDialog(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(600), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("申请授权"), Scale::w(28), Scale::sp(32), Scale::w(74), box);
    // Closing answers what the last check answered: a true answer has closed the dialog already.
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::finish(this, m_result); });
    box->body()->addWidget(header);
    auto* body = new QVBoxLayout();
    body->setContentsMargins(Scale::wi(36), Scale::hi(26), Scale::wi(36), Scale::hi(30));
    body->setSpacing(Scale::hi(22));
    auto* text = new QLabel(QStringLiteral("您的帐号没有该功能权限, 需要授权!"), box);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    text->setFont(MyThemeData::font(Scale::sp(28)));
    body->addWidget(text);
    PublicTextField::Options co;
    co.request = true;
    m_code = new PublicTextField(QStringLiteral("授权人"), QStringLiteral("请输入授权人编号"), co, box);
    m_code->setObjectName(QStringLiteral("code"));
    body->addWidget(m_code);
    PublicTextField::Options po;
    po.request = true;
    po.obscureText = true;
    m_password = new PublicTextField(QStringLiteral("密码"), QStringLiteral("请输入密码"), po, box);
    m_password->setObjectName(QStringLiteral("authCode"));
    body->addWidget(m_password);
    body->addSpacing(Scale::hi(8));
    m_confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 76, 30, box);
    body->addWidget(m_confirm);
    box->body()->addLayout(body);
    connect(m_confirm, &QPushButton::clicked, this, &AuthCheckPasswordDialog::confirm);
}

QSet<QString> AuthCheckPasswordDialog::errors(const QString& code, const QString& password)
{
    QSet<QString> e;
    if (code.isEmpty())
        e << QStringLiteral("code");
    // The length must be exactly six: five or seven characters both mark the field.
    if (password.size() != 6)
        e << QStringLiteral("authCode");
    return e;
}

void AuthCheckPasswordDialog::confirm()
{
    if (m_busy)
        return;
    const QSet<QString> e = errors(m_code->text(), m_password->text());
    // Both marks are set on each pass, so one left from an earlier try goes away once its field
    // passes.
    m_code->setError(e.contains(QStringLiteral("code")));
    m_password->setError(e.contains(QStringLiteral("authCode")));
    if (!e.isEmpty())
        return;
    // The code is six characters: without a wait after repeated failures it could be guessed.
    if (AttemptLimiter::managerCode().waitMs() > 0) {
        ToastUtils::toastError(AttemptLimiter::managerCode().refusal());
        return;
    }
    // Set only after the checks above, since their early returns would otherwise leave the button
    // dead. It stops a second click from sending another request while one is running.
    m_busy = true;
    QPointer<AuthCheckPasswordDialog> self(this);
    // The lambda captures nothing and takes its data as parameters: these are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement.
    spawn([](QPointer<AuthCheckPasswordDialog> self, QString code, QString password) -> QCoro::Task<void> {
        ToastUtils::showLoading();
        auto call = system_api::authCheckPassword(code, password);
        const bool ok = co_await std::move(call);
        ToastUtils::dismiss();
        if (ok)
            AttemptLimiter::managerCode().succeeded();
        else
            AttemptLimiter::managerCode().failed();
        // The dialog may have been closed during the wait. The loading overlay and the attempt
        // count are dealt with before this test, so they are settled even then.
        if (!self)
            co_return;
        self->m_busy = false;
        self->m_result = ok;
        if (ok)
            DialogHost::finish(self, true);
    }(self, m_code->text(), m_password->text()), "manager authorisation");
}

QCoro::Task<bool> authCheckPasswordDialog(QWidget* context)
{
    auto shown = DialogHost::show<bool>(context, new AuthCheckPasswordDialog());
    const std::optional<bool> r = co_await std::move(shown);
    // A dialog that ends without an answer counts as not authorised.
    co_return r.value_or(false);
}
