/*
 * Adapts SyncDataService to the SyncEngineLink interface by forwarding calls through one raw
 * pointer. It keeps no other state, so reads and writes land directly in the engine. m_engine is
 * used without a null test, so it must be valid from the first call on.
 */
#pragma once
// The sync engine seen through SyncEngineLink; registered at start-up beside the engine.
#include "service/sync/sync_data_service.h"
#include "service/sync_engine_link.h"

class SyncDataServiceLink : public SyncEngineLink {
public:
    explicit SyncDataServiceLink(SyncDataService* engine) : m_engine(engine) {}

    PJQueue& queue() override { return m_engine->applyQueue(); }
    Observable<int>& remainingCount() override { return m_engine->remainingCount; }
    // An empty upload id means that nothing waits for its acknowledgement.
    bool uploadInFlight() const override { return !m_engine->currentUploadId().isEmpty(); }
    QCoro::Task<void> replay() override { return m_engine->initData(); }
    QCoro::Task<int> storedUploadCount() override { return m_engine->pendingUploadCount(); }
    QString registerType() const override { return m_engine->registerType; }
    void setRegisterType(const QString& type) override { m_engine->registerType = type; }
    void setBackground(const QString& path) override { m_engine->bg = path; }
    std::optional<TerminalInfoEntity> terminal() const override { return m_engine->terminalInfoEntity; }
    void setTerminal(const TerminalInfoEntity& t) override { m_engine->terminalInfoEntity = t; }

private:
    SyncDataService* m_engine; // registered for the program's life, like this link
};
