#pragma once
// "/login": the merchant login of older installations; a plain brand half at the left, the
// form at the right.
#include <QWidget>

class LoginController;
class FormTextField;
class QPushButton;

class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);
    LoginController* controller() const { return m_controller; }
    FormTextField* accountField() const { return m_account; }
    FormTextField* passwordField() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    LoginController* m_controller;
    FormTextField* m_account;
    FormTextField* m_password;
    QPushButton* m_login;
};
