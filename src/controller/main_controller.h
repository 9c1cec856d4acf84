#pragma once
// The cashier controller of the main screen. It owns the current order, the cash-desk settings,
// the scanner's buffer and the goods search text, the auto-lock, the customer-display window and
// sign-out. Registered first by the "/main" route; found by type while the main screen is up.
// This is its beginning: the selling operations arrive with the selling screen.
#include "common/controller.h"
#include "common/json.h"
#include "model/cash_config_entity.h"
#include "service/keyboard_service.h"
#include "state/main_state.h"
#include <QPointer>
#include <memory>
#include <qcoro/qcorotask.h>

class CustomerDisplayLink;
class Timer;
struct HandoverWorkRecordEntity;

class MainController : public Controller, public CashierKeyTarget {
    Q_OBJECT
public:
    static constexpr qint64 subWindowDelayMs = 2000;

    MainController();
    ~MainController() override;
    static MainController* find();

    void onInit() override;
    void onClose() override;

    MainState state;
    // The cash-desk settings (defaults until loaded).
    CashConfigEntity cashConfig;
    // The goods search box of the selling page, and the scanner's input buffer.
    Observable<QString> searchText;
    QString scanCode;

    // Re-arms the auto-lock when it is on and the screen is not locked.
    void autoLockScreen();
    bool isLock() const { return m_isLock; }
    // Locks now (the idle timer calls it).
    void lockScreen();
    void closeLockScreen();

    QCoro::Task<void> logout();
    // The drawer's password change for the signed-in clerk; true when the backend confirmed it.
    QCoro::Task<bool> updateClerkLoginPassword(QString password);
    QCoro::Task<void> jumpSystemManageBackground();
    void setGoodsShowMode(const QString& mode);
    // Writes now what waits for a debounce (the counter order), before the program ends.
    void flushPendingWrites();

    // The customer-display window: opened when the computer has a second screen.
    CustomerDisplayLink* subWindow() const { return m_subWindow.get(); }
    void openSubWindow();
    // Keeps an open window link (openSubWindow's, or one started elsewhere).
    void attachSubWindow(std::unique_ptr<CustomerDisplayLink> link);
    void closeSubWindow();
    // Sends the current order to the window ("orderEvent").
    void sendOrderToSubWindow();
    static Json subWindowArgs();

    // The shift hand-over (main_controller_handover.cpp). The running shift's figures, or
    // nothing when they could not be computed (said on screen).
    QCoro::Task<std::optional<HandoverWorkRecordEntity>> createHandoverWorkData();
    // Online orders still waiting for the cashier; the closing drops them.
    QCoro::Task<int> waitingOnlineOrderCount();
    // Ends the shift (or the business day) with the handed-in cash and the reason of the given
    // record. True when the shift was closed: the till has left for "/exit-data-sync" and this
    // controller is gone. False when nothing was changed (said on screen); the cashier may try
    // again. acceptedWaitingOrders: the waiting online orders the cashier agreed to drop.
    QCoro::Task<bool> confirmHandoverWork(HandoverWorkRecordEntity record, bool isEndOfBusiness, int acceptedWaitingOrders = 0);
    bool isHandingOver() const { return m_handingOver; }
    // Where the running shift began: the stored start, or the end of the last hand-over stored
    // here when that is later (a closing cut short after its commit).
    qint64 shiftStartTime() const;

    // CashierKeyTarget
    Context keyContext() const override;
    QString& scanBuffer() override { return scanCode; }
    void marketSearchGoodsByBarCode(const QString& code) override;
    void searchMemberByCardNumber(const QString& code) override;
    void fastScanCodePay(const QString& code) override;
    void stockKeyboardSearchGoods(const QString& code) override;
    void openPayment() override;

Q_SIGNALS:
    // The screen was locked by the idle timer (the lock dialog opens on it).
    void screenLocked();

private:
    void loadSettings();
    std::unique_ptr<CustomerDisplayLink> m_subWindow;
    Timer* m_lockTimer = nullptr;
    bool m_isLock = false;
    bool m_handingOver = false;
};
