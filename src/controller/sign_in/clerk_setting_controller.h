#pragma once
// The signed-in clerk's profile ("/clerk-setting") and the password change that it and the main
// screen's drawer offer.
#include "common/controller.h"
#include "model/cashier_info_entity.h"
#include <QString>
#include <qcoro/qcorotask.h>

class ClerkSettingController : public Controller {
    Q_OBJECT
public:
    void onInit() override;

    // The clerk held by the cashier screen when the page opened.
    CashierInfoEntity cashierInfoEntity;

    // Changes the clerk's sign-in password; true when the backend confirmed it.
    QCoro::Task<bool> updateClerkLoginPassword(QString password);
    // The change for a clerk id, under the busy overlay, with "修改密码成功" on success.
    static QCoro::Task<bool> changePassword(QString cashierId, QString password);
};
