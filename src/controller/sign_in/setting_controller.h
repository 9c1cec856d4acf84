#pragma once
// The settings page's actions: resetting the terminal (sign-out that wipes every local setting
// and table, after the clerk's confirmation, a warning while outgoing records are not yet
// acknowledged, and a manager's authorisation) and starting the remote-help client.
#include "common/controller.h"
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class SettingController : public Controller {
    Q_OBJECT
public:
    // What the page shows for the controller (the controller itself shows nothing).
    struct Prompts {
        // Shows the reset dialog; "确认" calls onConfirm, which answers whether the dialog may
        // close. Completes with true when it closed confirmed.
        std::function<QCoro::Task<bool>(std::function<QCoro::Task<bool>()> onConfirm)> resetDialog;
        // The shared question (title, message): true, false, or nothing when closed.
        std::function<QCoro::Task<std::optional<bool>>(QString title, QString message)> confirm;
        // A manager's authorisation; true when granted.
        std::function<QCoro::Task<bool>()> authorise;
    };

    SettingController() = default;
    void setPrompts(Prompts p) { m_prompts = std::move(p); }
    // Outgoing records not yet acknowledged by the backend, the one being sent included.
    void setPendingCount(std::function<int()> f) { m_pendingCount = std::move(f); }
    int pendingCount() const { return m_pendingCount ? m_pendingCount() : 0; }

    QCoro::Task<void> resetTerminal();
    QCoro::Task<void> help();
    // The remote-help client (a setting; a file in the data directory by default).
    static QString helpClientPath();
    static QString warningText() { return QStringLiteral("有剩余待同步数据未上传完成，确认要清除所有数据吗？"); }

private:
    QCoro::Task<bool> confirmReset();
    QCoro::Task<void> signOut();
    Prompts m_prompts;
    std::function<int()> m_pendingCount;
};
