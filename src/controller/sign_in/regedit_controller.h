#pragma once
// A new merchant opens a shop account from the till ("/regedit"): an SMS code to the mobile
// number, then the sign-up form. On success the new account becomes the seller number that the
// clerk sign-in keeps.
#include "common/controller.h"
#include "common/json.h"
#include "state/sign_in/regedit_state.h"
#include <QString>
#include <qcoro/qcorotask.h>

class Timer;

class RegeditController : public Controller {
    Q_OBJECT
public:
    static constexpr qint64 countdownStepMs = 1000;

    void onInit() override;
    void onClose() override;

    RegeditState state;
    // The field texts.
    Observable<QString> telephoneController;
    Observable<QString> passwordController;
    Observable<QString> rePasswordController;
    Observable<QString> shopNameController;
    Observable<QString> codeController;

    QCoro::Task<void> getAuthCode(QString phone);
    // Runs only when every field passes (see validate).
    QCoro::Task<void> shopRegedit();
    // Checks every field; the messages go to the state. True when all pass.
    bool validate();
    // The sign-up form as sent.
    Json form() const;

    // The countdown: total ms, reported at once and after every step of a second.
    void startCountdown(qint64 totalMs);
    void stopCountdown();
    bool countdownRunning() const;

private:
    void report(qint64 ms);
    Timer* m_timer = nullptr;
    qint64 m_remainingMs = 0;
};
