#pragma once
// The clerk's password change: the new password twice, at least six characters, both alike.
// "确认" hands the new password to the caller's function; the dialog closes when that function
// has finished, whatever it answered (a failed change is tried again by opening it anew).
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class FormTextField;
class QPushButton;

class ClerkUpdatePasswordDialog : public QWidget {
    Q_OBJECT
public:
    using OnConfirm = std::function<QCoro::Task<bool>(QString password)>;
    explicit ClerkUpdatePasswordDialog(OnConfirm onConfirm, QWidget* parent = nullptr);
    FormTextField* passwordField() const { return m_password; }
    FormTextField* againField() const { return m_again; }
    QPushButton* confirmButton() const { return m_confirm; }
    // The messages of the two fields (empty: passes).
    static std::pair<QString, QString> messages(const QString& password, const QString& again);

private:
    void confirm();
    OnConfirm m_onConfirm;
    FormTextField* m_password;
    FormTextField* m_again;
    QPushButton* m_confirm;
    bool m_busy = false;
};

QCoro::Task<void> clerkUpdatePasswordDialog(QWidget* context, ClerkUpdatePasswordDialog::OnConfirm onConfirm);
