#pragma once
// Binds this PC as a named terminal of the signed-in shop, with the background picture of its
// pages. Registered by the "/init-terminal" route.
#include "common/controller.h"
#include "state/sign_in/init_terminal_state.h"
#include <QString>
#include <qcoro/qcorotask.h>

struct KeyEvent;

class InitTerminalController : public Controller {
    Q_OBJECT
public:
    static constexpr int bgCount = 7;
    static inline const QString keyEventName = QStringLiteral("initTerminalKeyEvent");

    void onInit() override;
    void onClose() override;

    InitTerminalState state;
    // The text of the name field.
    Observable<QString> nameController;

    QCoro::Task<void> bindTerminal();
    QCoro::Task<void> cancelBind();
    void setBgIndex(int index);
    static QString bgAsset(int index);
    bool isBusy() const { return m_busy; }
    void handleKey(const KeyEvent& e);

private:
    bool m_busy = false;
};
