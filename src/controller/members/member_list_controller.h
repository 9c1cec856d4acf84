#pragma once
// The member centre's controller, registered by the cashier screen after the cashier controller
// and found by type by every screen that needs a member by id (checkout, selling pages, tables,
// the member picker). It owns the search text the member tab's keypad edits, the result rows and
// the member shown in the detail panel.
#include "common/controller.h"
#include "common/observable.h"
#include "state/members/member_list_state.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class Timer;

class MemberListController : public Controller {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    static constexpr qint64 kBalanceWaitMs = 2000; // the backend credits a top-up from its upload
    static constexpr qint64 kRefreshWaitMs = 1000;
    static constexpr qint64 kSearchDebounceMs = 1000; // typing pauses this long before a search

    void onInit() override;

    static MemberListController* find();

    MemberListState state;
    Observable<QString> searchText;

    // Page 1 of the backend's members for the search text (nothing asked for an empty text). A
    // reply that comes after a newer search started is dropped.
    QCoro::Task<void> searchMemberList();
    // Each change of the search text: one search 1 s after the last change, unless that text was
    // searched already (the keypad's search key searches at once).
    void searchMember();
    // The member with its cards under the busy spinner; null when not found or failed (the call
    // has shown the backend's message).
    QCoro::Task<std::optional<MemberInfoEntity>> searchMemberById(QString id);
    // The stored-value balance; null when it could not be read (never a made-up 0).
    QCoro::Task<std::optional<double>> getMemberBalanceById(QString id);
    // Waits a second, then the member by id as above.
    QCoro::Task<std::optional<MemberInfoEntity>> refreshMemberById(QString id);

    // A tapped row: the member as freshly fetched becomes the current one.
    QCoro::Task<void> chooseMember(QString id);
    // A member registered with "新增": heads the list and becomes the current one.
    void addRegistered(const MemberInfoEntity& member);
    // The member reloaded after a change: current, and its row (when listed) shows it.
    void replaceMember(const MemberInfoEntity& member);
    void leaveMember();

    // "客单价": "-" without purchases, else the spend per purchase, rounded to the shop's decimals.
    static QString averageSpendText(const MemberInfoEntity& member);

private:
    Timer* m_searchTimer = nullptr;
    quint64 m_searchSeq = 0;
    QString m_lastSearched;
};
