#pragma once
// The clerk sign-in: on line in two steps (the signed account check gives the clerk's shops,
// choosing one gives the sign-in token), or off line against the clerks who signed in here
// before. Registered by the "/clerk/login" route; the page reads its state and fields.
//
// The stored clerk list (preference cashierList) maps each account to {"account", "password":
// a PasswordHash digest, "cashierInfo": the clerk record, "token": that clerk's last sign-in
// token}; off line a clerk can only continue under a token of the clerk's own.
#include "common/controller.h"
#include "common/json.h"
#include "model/cashier_info_entity.h"
#include "model/update_version_info_entity.h"
#include "sql/sync_row_counts.h"
#include "state/sign_in/clerk_login_state.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct KeyEvent;

class ClerkLoginController : public Controller {
    Q_OBJECT
public:
    // What the page shows for the controller.
    struct Prompts {
        // The shared question (title, message): true, false, or nothing when closed.
        std::function<QCoro::Task<std::optional<bool>>(QString title, QString message)> confirm;
        // The update offer for a newer version.
        std::function<QCoro::Task<void>(UpdateVersionInfoEntity)> updateDialog;
    };

    ClerkLoginController();
    static ClerkLoginController* find();

    void onInit() override;
    void onReady() override;
    void onClose() override;

    ClerkLoginState state;
    // The texts of the account and password fields.
    Observable<QString> accountController;
    Observable<QString> passwordController;
    // Not shown: the seller number kept at the next sign-in (the sign-up page sets it).
    QString sellerNoController;
    const QString keyEventName;

    void setPrompts(Prompts p) { m_prompts = std::move(p); }

    // Step 1, the account check.
    QCoro::Task<void> getShopList();
    // Step 2, the choice of a shop.
    QCoro::Task<void> getToken(QString shopId);
    QCoro::Task<void> offlineGetToken();
    QStringList getAccountList(const QString& text) const;
    void onSelectedAccount(const QString& account) { accountController = account; }
    void setPassword(const QString& password) { state.password = password; }
    QCoro::Task<void> getNewVersion();
    // "取消" of the shop list.
    void clearShopList() { state.shopList.set(QList<ShopInfoEntity>()); }
    void setOffline(bool offline) { state.isOffline = offline; }
    void toggleObscure() { state.isObscure = !state.isObscure.get(); }

    // Checks the fields (the messages go to the state) and, when both pass, saves the form.
    bool validateAndSave();
    static std::optional<QString> accountMessage(const QString& account);
    static std::optional<QString> passwordMessage(const QString& password);
    // The message of a shop switch that would drop outgoing records not yet acknowledged or
    // incoming ones not yet applied (nothing: they could not be counted).
    static QString pendingUploadsWarning(std::optional<SyncRowCounts> counts);
    // True while a sign-in step runs (a second press of Enter does nothing then).
    bool isBusy() const { return m_busy; }
    void handleKey(const KeyEvent& e);

private:
    friend struct ClerkLoginBusy;
    QCoro::Task<void> checkNetwork();
    // The stored sync rows; nothing when they cannot be counted.
    static QCoro::Task<std::optional<SyncRowCounts>> pendingSyncCount();
    void setSyncClerk(const CashierInfoEntity& clerk);
    Prompts m_prompts;
    bool m_busy = false;
};
