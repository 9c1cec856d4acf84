#pragma once
// The member's six-digit payment password before a balance or card payment. It is compared at
// the till with the MD5 digest in the member record, in constant time; the typed digits are
// never shown, logged or stored. Five wrong tries lock the member's password payments on this
// till for ten minutes.
#include "model/member_info_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class NumKeyboard;
class QLabel;

class MemberPayPasswordDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxAttempts = 5;
    static constexpr qint64 lockMs = 10 * 60 * 1000;

    explicit MemberPayPasswordDialog(MemberInfoEntity member, QWidget* parent = nullptr);
    ~MemberPayPasswordDialog() override;

    void onKey(const QString& key);
    QCoro::Task<void> check();
    int typedLength() const { return int(m_typed.size()); }
    NumKeyboard* keyboard() const { return m_keyboard; }

    // The typed password matches the member's digest (compared in constant time).
    static bool matches(const QString& typed, const std::optional<QString>& digest);
    // The member may not try again yet (too many wrong tries).
    static bool isLocked(const QString& memberId);

private:
    void sync();
    MemberInfoEntity m_member;
    QString m_typed;
    bool m_checking = false;
    QList<QLabel*> m_dots;
    NumKeyboard* m_keyboard;
};

// True when the typed password matched; false when the dialog was closed any other way.
QCoro::Task<bool> memberPayPasswordDialog(MemberInfoEntity member);
