#pragma once
// A sync engine for the screens that wait on it: a queue, a count and an upload in flight that
// the test sets, and the values it keeps for other parts.
#include "service/sync_engine_link.h"
#include "utils/pj_queue.h"

class FakeSyncEngine : public SyncEngineLink {
public:
    PJQueue& queue() override { return m_queue; }
    Observable<int>& remainingCount() override { return count; }
    bool uploadInFlight() const override { return inFlight; }
    QCoro::Task<void> replay() override
    {
        ++replays;
        co_return;
    }
    QCoro::Task<int> storedUploadCount() override { co_return stored; }
    QString registerType() const override { return type; }
    void setRegisterType(const QString& t) override { type = t; }
    void setBackground(const QString& p) override { background = p; }
    std::optional<TerminalInfoEntity> terminal() const override { return terminalRecord; }
    void setTerminal(const TerminalInfoEntity& t) override { terminalRecord = t; }

    Observable<int> count{0};
    bool inFlight = false;
    int stored = 0; // outgoing rows in the table
    int replays = 0;
    QString type = QStringLiteral("market");
    QString background;
    std::optional<TerminalInfoEntity> terminalRecord;

private:
    PJQueue m_queue;
};
