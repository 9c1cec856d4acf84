#pragma once
// A manager's authorisation of one action the signed-in clerk may not do: the authoriser's
// staff number and six-character password, checked by the backend. True only when the backend
// accepted them (the dialog then closes by itself); false when it was closed otherwise.
#include <QSet>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class PublicTextField;
class QPushButton;

class AuthCheckPasswordDialog : public QWidget {
    Q_OBJECT
public:
    explicit AuthCheckPasswordDialog(QWidget* parent = nullptr);
    PublicTextField* codeField() const { return m_code; }
    PublicTextField* passwordField() const { return m_password; }
    QPushButton* confirmButton() const { return m_confirm; }
    // The fields that fail ("code", "authCode"); nothing is sent while any does.
    static QSet<QString> errors(const QString& code, const QString& password);
    bool result() const { return m_result; }

private:
    void confirm();
    PublicTextField* m_code;
    PublicTextField* m_password;
    QPushButton* m_confirm;
    bool m_result = false;
    bool m_busy = false;
};

QCoro::Task<bool> authCheckPasswordDialog(QWidget* context);
