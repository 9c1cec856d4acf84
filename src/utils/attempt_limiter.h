#pragma once
// Slows down guessing of a secret checked on this till (the off-line sign-in password, the
// manager's authorisation code, the screen lock's password): five failures in a row are free,
// then every further try waits, the wait doubling from 30 s up to 15 min. A success clears it.
// The failures and the end of the wait are kept in a file of their own beside the preferences
// ("attempt_limits.json" in the data directory, which a sign-out's wipe of the preferences leaves
// alone), so neither a restart nor a sign-out in the middle of a lock-out gives fresh guesses.
// Time comes from the Clock.
#include <QString>
#include <QtGlobal>
#include <string>

class AttemptLimiter {
public:
    static constexpr int freeFailures = 5;
    static constexpr qint64 firstWaitMs = 30 * 1000;
    static constexpr qint64 longestWaitMs = 15 * 60 * 1000;

    explicit AttemptLimiter(std::string name) : m_name(std::move(name)) {}

    // How long the next try must still wait (0: it may go now).
    qint64 waitMs() const;
    void failed();
    void succeeded();
    // "密码错误次数过多，请30秒后再试" for the wait still to go.
    QString refusal() const;

    // The limiters of the three secrets, registered on first use.
    static AttemptLimiter& offlinePassword();
    static AttemptLimiter& managerCode();
    static AttemptLimiter& screenLock();

private:
    struct Count {
        int failures = 0;
        qint64 until = 0;
    };
    Count load() const;
    void save(const Count& c) const;

    std::string m_name;
};
