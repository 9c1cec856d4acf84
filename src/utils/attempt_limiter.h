#pragma once
// Slows down guessing of a secret checked on this till (the off-line sign-in password, the
// manager's authorisation code): five failures in a row are free, then every further try waits,
// the wait doubling from 30 s up to 15 min. A success clears it. Time comes from the Clock; the
// limiters live in the registry for the whole run.
#include <QString>
#include <QtGlobal>

class AttemptLimiter {
public:
    static constexpr int freeFailures = 5;
    static constexpr qint64 firstWaitMs = 30 * 1000;
    static constexpr qint64 longestWaitMs = 15 * 60 * 1000;

    // How long the next try must still wait (0: it may go now).
    qint64 waitMs() const;
    void failed();
    void succeeded();
    // "密码错误次数过多，请30秒后再试" for the wait still to go.
    QString refusal() const;

    // The run's limiters, registered on first use.
    static AttemptLimiter& offlinePassword();
    static AttemptLimiter& managerCode();

private:
    int m_failures = 0;
    qint64 m_until = 0;
};
