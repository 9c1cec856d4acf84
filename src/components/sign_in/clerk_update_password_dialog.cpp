/*
 * Collects a new password twice and passes it to the caller's coroutine function. confirm() shows
 * the result of messages() under the fields and goes on only when both are empty; a spawned
 * coroutine then awaits the function and finishes the dialog. The outer function waits for the
 * dialog to close and drops its answer, so a caller learns the outcome only inside its own
 * onConfirm.
 */
#include "components/sign_in/clerk_update_password_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "components/sign_in/form_text_field.h"
#include "utils/async_utils.h"
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ClerkUpdatePasswordDialog::ClerkUpdatePasswordDialog(OnConfirm onConfirm, QWidget* parent) : QWidget(parent), m_onConfirm(std::move(onConfirm))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(640), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("修改密码"), Scale::w(28), Scale::sp(32), Scale::w(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* body = new QVBoxLayout();
    body->setContentsMargins(Scale::wi(36), Scale::hi(24), Scale::wi(36), Scale::hi(30));
    body->setSpacing(Scale::hi(10));
    FormTextField::Options o;
    o.obscure = true;
    o.fontSize = 28;
    m_password = new FormTextField(QStringLiteral("请输入新密码"), o, box);
    m_password->setObjectName(QStringLiteral("newPassword"));
    body->addWidget(m_password);
    m_again = new FormTextField(QStringLiteral("请再次输入新密码"), o, box);
    m_again->setObjectName(QStringLiteral("againPassword"));
    body->addWidget(m_again);
    auto* hint = new QLabel(QStringLiteral("提示：密码长度应大于或等于6位"), box);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setFont(MyThemeData::font(Scale::sp(24)));
    hint->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    body->addWidget(hint);
    body->addSpacing(Scale::hi(16));
    m_confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 76, 30, box);
    body->addWidget(m_confirm);
    box->body()->addLayout(body);
    connect(m_confirm, &QPushButton::clicked, this, &ClerkUpdatePasswordDialog::confirm);
}

std::pair<QString, QString> ClerkUpdatePasswordDialog::messages(const QString& password, const QString& again)
{
    const QString tooShort = QStringLiteral("请输入最少6位");
    QString first = password.size() < 6 ? tooShort : QString();
    QString second;
    // Length is tested before equality, so a short repeat is called too short, not different:
    // "123456" with "123" gives the length message, with "123457" the mismatch. The first field is
    // judged by length alone.
    if (again.size() < 6)
        second = tooShort;
    else if (again != password)
        second = QStringLiteral("密码输入不一致");
    return {first, second};
}

void ClerkUpdatePasswordDialog::confirm()
{
    if (m_busy)
        return;
    const auto [a, b] = messages(m_password->text(), m_again->text());
    m_password->setErrorText(a);
    m_again->setErrorText(b);
    if (!a.isEmpty() || !b.isEmpty())
        return;
    // Not reset anywhere, because the coroutine ends by finishing the dialog; a further attempt
    // needs a new one.
    m_busy = true;
    QPointer<ClerkUpdatePasswordDialog> self(this);
    // The function and the password are copied into the coroutine, so the change can run on if the
    // dialog is closed meanwhile; the QPointer then skips the finish.
    spawn([](QPointer<ClerkUpdatePasswordDialog> self, OnConfirm f, QString password) -> QCoro::Task<void> {
        // An empty function is allowed: the dialog then just closes.
        if (f) {
            auto t = f(password);
            // The returned bool is not looked at; the dialog closes on either answer.
            co_await std::move(t);
        }
        if (self)
            DialogHost::finish(self, true);
    }(self, m_onConfirm, m_password->text()), "password change");
}

QCoro::Task<void> clerkUpdatePasswordDialog(QWidget* context, ClerkUpdatePasswordDialog::OnConfirm onConfirm)
{
    auto shown = DialogHost::show<bool>(context, new ClerkUpdatePasswordDialog(std::move(onConfirm)));
    co_await std::move(shown);
}
