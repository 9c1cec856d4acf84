#pragma once
// What the clerk sign-in page shows: the mode, the account form's messages and, after the
// account check, the clerk's shops (a non-empty list replaces the form).
#include "common/observable.h"
#include "model/shop_info_entity.h"
#include <QString>
#include <QList>

class ClerkLoginState {
public:
    // Set from the password field when the form is saved.
    Observable<QString> password;
    // The kept copy of a sign-in token; off-line mode is offered only when there is one.
    Observable<QString> copyToken;
    Observable<bool> isObscure{true};
    Observable<bool> isOffline{false};
    Observable<QList<ShopInfoEntity>> shopList;
    // The messages under the fields (empty: the field passed or was not checked yet).
    Observable<QString> accountError;
    Observable<QString> passwordError;
};
