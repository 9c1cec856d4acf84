/*
 * Finds orders by a pick-up code and marks the chosen one as collected. Keys pass through onKey()
 * into slots_, and enter on a full code starts lookUp(), which puts its results in found.
 * Listeners redraw the widgets from that state: the keypad page shows while found is empty,
 * otherwise the rows with the back and confirm buttons. lookUp() and confirm() share m_busy, so
 * neither starts while the other is waiting for its answer.
 */
#include "components/orders/order_pickup_check_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/orders/order_list_item_card.h"
#include "components/orders/refunded_stamp.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/orders/order_controller.h"
#include "controller/orders/refund_order_builder.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Must match the number of empty strings slots_ is initialised with in the header; the slot labels
// and the padding in onKey() are counted from it.
constexpr int kCodeLength = 4;

// One found order, an order list row of its own: no table line, the collection label for the
// state, always the paid amount, and a stamp over each column; a tap chooses it.
class PickupRow : public QWidget {
public:
    PickupRow(const OrderEntity& o, bool selected, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_selected(selected), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("pickupRow"));
        setObjectName(QStringLiteral("pickupRow"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Scale::wi(20), Scale::wi(14), Scale::wi(20), Scale::wi(14));
        auto* left = new QVBoxLayout();
        OrderListItemCard::addNumberAndTime(o, this, left);
        row->addLayout(left, 1);
        auto* rightBox = new QWidget(this);
        rightBox->setFixedWidth(Scale::wi(200));
        auto* right = new QVBoxLayout(rightBox);
        right->setContentsMargins(0, 0, 0, 0);
        // A missing claim status counts as 0, so the order reads as not collected.
        const bool collected = o.claimStatus.value_or(0) == 1;
        auto* state = OrderListItemCard::label(collected ? QStringLiteral("已提") : QStringLiteral("未提"), rightBox, 24,
                                               collected ? QColor(0xFFBA5050) : QColor(0xFF9E9E9E));
        state->setObjectName(QStringLiteral("pickupState"));
        state->setAlignment(Qt::AlignRight);
        right->addWidget(state);
        auto* amount = OrderListItemCard::label(Utils::formatMoneyBySystem(o.payAmount.toDouble()), rightBox, 28, QColor(0xFF222222), 500,
                                                QStringLiteral("DIN"));
        amount->setAlignment(Qt::AlignRight);
        right->addWidget(amount);
        row->addWidget(rightBox);
        if (RefundOrderBuilder::isFullyRefunded(o)) {
            (new RefundedStamp(this, 24))->move(Scale::wi(300), 0);
            (new RefundedStamp(this, 24))->move(Scale::wi(440), 0);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override { OrderListItemCard::paintRow(this, m_selected ? QColor(0xFFEEEEEE) : QColor()); }
    // Letting go outside the row cancels the tap.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    bool m_selected;
    std::function<void()> m_onTap;
};

// fill goes into the style sheet as it is, so it must be a colour in CSS form such as "#9E9E9E";
// that is why the theme colour is passed through cssColor().
QPushButton* barButton(const QString& text, const QString& fill, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFont(MyThemeData::font(Scale::w(26), 500));
    b->setMinimumHeight(Scale::wi(76));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; }").arg(fill));
    return b;
}
} // namespace

OrderPickupCheckDialog::OrderPickupCheckDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("orderPickupCheckDialog"));
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("自提核验"), Scale::w(28), Scale::w(36), Scale::w(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    // showFound() switches pages by index, so the order in which they are added matters: code
    // entry is 0 and the found orders are 1.
    m_views = new QStackedWidget(box);
    box->body()->addWidget(m_views, 1);

    // Code entry
    auto* entry = new QWidget(m_views);
    auto* entryCol = new QVBoxLayout(entry);
    entryCol->setContentsMargins(Scale::wi(40), Scale::wi(60), Scale::wi(40), Scale::wi(20));
    auto* slotRow = new QHBoxLayout();
    slotRow->setSpacing(Scale::wi(24));
    slotRow->addStretch(1);
    for (int i = 0; i < kCodeLength; ++i) {
        auto* l = new QLabel(entry);
        l->setObjectName(QStringLiteral("codeSlot"));
        l->setFixedSize(Scale::wi(100), Scale::wi(110));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(MyThemeData::font(Scale::w(64), 600, QStringLiteral("DIN")));
        l->setStyleSheet(QStringLiteral("QLabel { border-bottom: %1px solid #333333; }").arg(Scale::wi(5)));
        slotRow->addWidget(l);
        // The position in this vector is the slot index that showSlots() writes to.
        m_slotLabels.push_back(l);
    }
    slotRow->addStretch(1);
    entryCol->addLayout(slotRow);
    entryCol->addStretch(1);
    QPointer<OrderPickupCheckDialog> self(this);
    m_keyboard = new NumKeyboard(
        [self](const QString& key) {
            if (self)
                self->onKey(key);
        },
        Scale::h(480), QStringLiteral("清除"), QStringLiteral("确认"), theme.primary, std::nullopt, entry);
    entryCol->addWidget(m_keyboard);
    m_views->addWidget(entry);

    // Found orders
    auto* foundView = new QWidget(m_views);
    auto* foundCol = new QVBoxLayout(foundView);
    foundCol->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(foundView);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // white under the rows, so the chosen one's grey shows
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    auto* rowsBox = new QWidget(scroll);
    m_rows = new QVBoxLayout(rowsBox);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // This stretch keeps the rows at the top and has to remain the last item: showFound() clears
    // everything before it and inserts new rows ahead of it.
    m_rows->addStretch(1);
    scroll->setWidget(rowsBox);
    foundCol->addWidget(scroll, 1);
    auto* bar = new QHBoxLayout();
    bar->setSpacing(0);
    m_back = barButton(QStringLiteral("后退"), QStringLiteral("#9E9E9E"), foundView);
    m_confirm = barButton(QStringLiteral("确认"), cssColor(theme.primary), foundView);
    bar->addWidget(m_back, 1);
    bar->addWidget(m_confirm, 1);
    foundCol->addLayout(bar);
    m_views->addWidget(foundView);
    connect(m_back, &QPushButton::clicked, this, [this] { back(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "pick-up confirmation"); });

    // found and chosen share one redraw, since a row's grey depends on both.
    slots_.listen(this, [this] { showSlots(); });
    found.listen(this, [this] { showFound(); });
    chosen.listen(this, [this] { showFound(); });
    // The first draw needs the slot labels, the row layout and both pages, so it comes after all
    // of them are built.
    showSlots();
    showFound();
}

// Handles the control keys first, so that only keys which edit the code reach the text update
// below. Each edit rebuilds the whole slot list from the joined code.
void OrderPickupCheckDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        // Enter is ignored while the code is short, for example "123", or while a request is still
        // running.
        if (code().size() == kCodeLength && !m_busy)
            spawn(lookUp(), "pick-up look-up");
        return;
    }
    if (key == QLatin1String("."))
        return;
    // Codes may begin with zeros: "0" then "0" gives "00".
    const QString next = Utils::virtualNumberKeyboardTextUpdate(code(), key, 3, false, false, kCodeLength).left(kCodeLength);
    // Pads the code to one entry per slot: "12" becomes "1", "2", "", "", and code() joins these
    // back into "12".
    QStringList s;
    for (int i = 0; i < kCodeLength; ++i)
        s << (i < next.size() ? QString(next[i]) : QString());
    slots_.set(s);
}

// Started by onKey(), which has already checked the code length and m_busy. The dialog may be
// closed during the wait, so no member is touched after it until self has been tested.
QCoro::Task<void> OrderPickupCheckDialog::lookUp()
{
    QPointer<OrderPickupCheckDialog> self(this);
    auto* c = OrderController::find();
    if (!c)
        co_return;
    m_busy = true;
    ToastUtils::showLoading();
    auto read = c->getPickupOrderListByCode(code());
    std::vector<OrderEntity> orders = co_await std::move(read);
    // Comes before the test of self so that the loading toast goes away even if the dialog has
    // been destroyed meanwhile.
    ToastUtils::dismiss();
    if (!self)
        co_return;
    // Cleared before the empty check, so that after a code with no orders the user can correct it
    // and press enter again.
    m_busy = false;
    if (orders.empty()) {
        ToastUtils::toastInfo(QStringLiteral("没有自提订单"));
        co_return;
    }
    // Filling found triggers showFound(), which is what turns the page from the keypad to the
    // rows.
    found.update([&](std::vector<OrderEntity>& list) { list.insert(list.end(), orders.begin(), orders.end()); });
}

// Emptying the list is enough to go back, because showFound() then selects the keypad page. slots_
// is left alone, so the code typed before is still there.
void OrderPickupCheckDialog::back() { found.update([](std::vector<OrderEntity>& list) { list.clear(); }); }

QCoro::Task<void> OrderPickupCheckDialog::confirm()
{
    QPointer<OrderPickupCheckDialog> self(this);
    // An empty id means no row has been tapped yet; the button then does nothing. The m_busy test
    // keeps a second click from sending the confirmation twice.
    if (chosen.get().id.isEmpty() || m_busy)
        co_return;
    auto* c = OrderController::find();
    if (!c)
        co_return;
    m_busy = true;
    auto mark = c->orderPickupConfirm(chosen.get());
    const bool ok = co_await std::move(mark);
    // The dialog can be gone by the time the answer arrives, so this test precedes any use of its
    // members.
    if (!self)
        co_return;
    m_busy = false;
    // Success closes the dialog with true, the bool that show<bool>() was opened for. On failure
    // it stays open with m_busy cleared, and the user can try again.
    if (ok)
        DialogHost::finish(this, true);
}

void OrderPickupCheckDialog::showSlots()
{
    // value() gives an empty string for an index past the end of the list, so a shorter list would
    // blank the remaining slots.
    for (int i = 0; i < kCodeLength; ++i)
        m_slotLabels[size_t(i)]->setText(slots_.get().value(i));
}

void OrderPickupCheckDialog::showFound()
{
    // Stops at one item to spare the trailing stretch: with three rows there are four items, and
    // three are removed.
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        // Deferred deletion is essential here. Tapping a row sets chosen, whose listener calls
        // this method while that row is still inside its mouse handler, so deleting it at once
        // would destroy the object in use.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    QPointer<OrderPickupCheckDialog> self(this);
    int i = 0;
    for (const OrderEntity& o : found.get()) {
        // The callback keeps its own copy of the order, so a tap does not depend on the loop
        // variable or on what found holds by then.
        auto* row = new PickupRow(
            o, !chosen.get().id.isEmpty() && chosen.get().id == o.id,
            [self, o] {
                if (self)
                    self->chosen.set(o);
            },
            m_rows->parentWidget());
        // Counting up from 0 keeps the rows in the order of found and ahead of the stretch.
        m_rows->insertWidget(i++, row);
    }
    m_views->setCurrentIndex(found.get().empty() ? 0 : 1);
}

// Completes when the dialog closes. The result is dropped, so the caller does not learn whether an
// order was marked.
QCoro::Task<void> orderPickupCheckDialog(QWidget* context)
{
    auto shown = DialogHost::show<bool>(context, new OrderPickupCheckDialog());
    co_await std::move(shown);
}
