#pragma once
// The merchant login of older installations ("/login"): the shop's merchant account signs in,
// then the clerk sign-in opens. No screen of the till leads here.
#include "common/controller.h"
#include "state/sign_in/login_state.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class LoginController : public Controller {
    Q_OBJECT
public:
    // The fields start from the installation's presets (none by default).
    LoginController();

    LoginState state;
    void setAccount(const QString& account) { state.account = account; }
    void setPassword(const QString& password) { state.password = password; }
    // Checks the typed texts (messages into the state) and, when both pass, saves them.
    bool validateAndSave(const QString& account, const QString& password);
    static std::optional<QString> accountMessage(const QString& account);
    static std::optional<QString> passwordMessage(const QString& password);
    QCoro::Task<void> getToken();
};
