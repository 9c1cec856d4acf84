#pragma once
// What the shop sign-up page shows: the code button's countdown, the chosen business type, the
// shared mask of both password fields and the messages under the fields.
#include "common/observable.h"
#include <QMap>
#include <QString>

class RegeditState {
public:
    // Whole seconds until another code may be asked for; 0: now.
    Observable<int> countdown{0};
    // An AppVerType value name.
    Observable<QString> businessType{QStringLiteral("restaurant")};
    Observable<bool> passwordsHidden{true};
    // Field name ("shopName", "telephone", "code", "password", "rePassword") to its message.
    Observable<QMap<QString, QString>> errors;
};
