#pragma once
// The merchant login form: the texts saved from its fields and their messages.
#include "common/observable.h"
#include <QString>

class LoginState {
public:
    Observable<QString> account;
    Observable<QString> password;
    Observable<QString> accountError;
    Observable<QString> passwordError;
};
