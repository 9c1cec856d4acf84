#pragma once
// The frame the checkout's keypad dialogs share (whole-order discount, points): a dialog box with
// its header bar, the caller's rows, the two subtotal lines ("优惠前小计" and the one after the
// deduction) and the numeric keypad with "清空" and "确认" at the bottom.
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "model/order_entity.h"
#include "service/keyboard_service.h"
#include <QWidget>

class QLabel;
class QVBoxLayout;
class DialogBox;

class DiscountDialogFrame : public QWidget {
    Q_OBJECT
public:
    DiscountDialogFrame(const QString& title, const QString& afterLabel, NumKeyboard::OnKey onKey, QWidget* parent = nullptr);

    // Where the dialog's own rows go (between the header and the subtotal lines).
    QVBoxLayout* content() const { return m_content; }
    void setSubtotals(double before, double after);
    QLabel* beforeText() const { return m_before; }
    QLabel* afterText() const { return m_after; }
    NumKeyboard* keyboard() const { return m_keyboard; }
    // Closes the dialog of content with its entry, or as cancelled when there is none.
    static void close(QWidget* content, const std::optional<OrderEntityDiscountAmountList>& entry);

Q_SIGNALS:
    void closeClicked();

private:
    QVBoxLayout* m_content;
    QLabel* m_before;
    QLabel* m_after;
    NumKeyboard* m_keyboard;
};

// Shows a keypad dialog and waits for its result; afterwards gives back the single key handler
// that was set before it (another screen's handler is left alone).
template <class R> QCoro::Task<std::optional<R>> showKeypadDialog(QWidget* context, QWidget* content)
{
    KeyboardService* hub = KeyboardService::to();
    KeyboardService::Handler before = hub ? hub->singleHandler() : nullptr;
    auto shown = DialogHost::show<R>(context, content);
    std::optional<R> r = co_await std::move(shown);
    if (auto* h = KeyboardService::to(); h && h == hub)
        h->setSingleHandler(before);
    co_return r;
}
