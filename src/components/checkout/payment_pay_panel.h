#pragma once
// The right panel of the checkout page: what the order costs, what is paid and what was taken
// off (each with its popup), the wipe-zero menu, the pay type tiles, the amount of the next step
// with the change or the amount still due beside it, quick cash amounts, and the keypad whose
// "结算" starts the step.
#include <QWidget>

class MessagePopupMenu;
class NumKeyboard;
class PayTypeTileRow;
class PaymentController;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

class PaymentPayPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double panelWidth = 820;
    explicit PaymentPayPanel(PaymentController* controller, QWidget* parent = nullptr);

    void onKey(const QString& key);
    // The texts a cashier reads (tests and screenshots).
    QString dueText() const;
    QString paidText() const;
    QString discountText() const;
    QString amountText() const;
    // "找零 12.50", "余额 300.00", "待支付 17.50" or "".
    QString besideText() const;
    QStringList quickAmounts() const;
    QStringList tileNames() const;
    QWidget* tile(const QString& name) const;
    // The tile shown as chosen.
    QString chosenTile() const;
    void tapTile(int index);
    void tapQuickAmount(int index);
    NumKeyboard* keyboard() const { return m_keyboard; }
    MessagePopupMenu* wipeMenu() const { return m_wipe; }
    MessagePopupMenu* paidMenu() const { return m_paidMenu; }
    MessagePopupMenu* discountMenu() const { return m_discountMenu; }

private:
    // The keys' text becomes the amount.
    void typeAmount(const QString& text);
    void rebuild();
    void rebuildTiles();
    void rebuildQuickAmounts();
    void syncAmounts();
    QWidget* paidPopup();
    QWidget* discountPopup();
    QWidget* wipePopup();

    PaymentController* m_c;
    QLabel* m_due;
    QLabel* m_paid;
    QLabel* m_discount;
    MessagePopupMenu* m_paidMenu;
    MessagePopupMenu* m_discountMenu;
    MessagePopupMenu* m_wipe;
    PayTypeTileRow* m_tileRow;
    QLabel* m_payName;
    QLabel* m_amount;
    QLabel* m_besideCaption;
    QLabel* m_besideValue;
    QWidget* m_beside;
    QWidget* m_quickRow;
    QHBoxLayout* m_quick;
    NumKeyboard* m_keyboard;
    bool m_filledIn = true; // the amount shown was filled in, not typed: the next digit replaces it
    bool m_typing = false;
};
