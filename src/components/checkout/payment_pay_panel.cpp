/*
 * Builds the payment side of the checkout page: amount due, paid and discount sums, payment tiles,
 * the amount being entered, quick cash buttons and a number keyboard. The controller holds the
 * order, the chosen payment type and the amount; the widgets only mirror it, and its change
 * signals lead to a full or partial redraw. Keys, tiles and quick amounts write back through the
 * controller, whose signals then refresh the labels. Two flags tell an amount typed by hand from
 * one filled in, which decides whether the next digit appends or starts over. The popups are built
 * from the order's current lists each time their builders run.
 */
#include "components/checkout/payment_pay_panel.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/checkout/pay_type_tile_row.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/layout_clear.h"
#include "components/shared/message_popup_menu.h"
#include "components/shared/message_popup_menu_controller.h"
#include "components/shared/text_label.h"
#include "controller/checkout/payment_controller.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Read afresh on each call. The two bare currency labels made in the constructor keep the text of
// that moment, while the paid, discount and side box texts take a new value at their next refresh.
QString currency() { return CashConfigHolder::current().currency; }

QLabel* label(const QString& text, double size, const QString& color, QWidget* parent, int weight = 400,
              const QString& family = QStringLiteral("微软雅黑"))
{
    return textLabel(text, parent, size, color, weight, family);
}

// A popup's white box of rows; a tap on it (outside its links) closes it.
class PopupBox : public QWidget {
public:
    // May stay empty, as in the wipe popup; a tap on the box itself then does nothing.
    std::function<void()> onTap;
    explicit PopupBox(QWidget* parent = nullptr) : QWidget(parent)
    {
        // A plain QWidget subclass does not paint a style sheet background without this attribute.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("PopupBox, QWidget#popupBox { background: white; border-radius: 6px; }"));
        // The class has no Q_OBJECT, so Qt's style engine sees it as a QWidget and the PopupBox
        // selector finds no match. This name is what gives the box its white background, and it
        // keeps the style off the labels and buttons inside.
        setObjectName(QStringLiteral("popupBox"));
    }

protected:
    // Labels leave mouse events unaccepted, so a release on a row's text travels up to here. Push
    // buttons accept theirs, so they run their own handler instead.
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onTap)
            onTap();
    }
};

} // namespace

// Builds all widgets first, then subscribes, then fills them in, because the refresh methods write
// to the labels and rows without checking that they exist. A null controller is allowed: the panel
// is laid out, but its labels stay empty.
PaymentPayPanel::PaymentPayPanel(PaymentController* controller, QWidget* parent) : QWidget(parent), m_c(controller)
{
    setObjectName(QStringLiteral("payPanel"));
    setFixedWidth(Scale::wi(panelWidth));
    setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the white background and rounded corners to the panel; a bare rule
    // would pass down to the child widgets.
    setStyleSheet(QStringLiteral("#payPanel { background: white; border-radius: %1px; }").arg(Scale::w(8)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Scale::wi(24), Scale::hi(20), Scale::wi(24), 0);
    col->setSpacing(Scale::hi(12));

    // amount due
    auto* dueRow = new QHBoxLayout();
    dueRow->addWidget(label(QStringLiteral("应收:"), 30, QStringLiteral("#333333"), this), 0, Qt::AlignBottom);
    dueRow->addWidget(label(currency(), 36, QStringLiteral("#FF5722"), this, 600), 0, Qt::AlignBottom);
    m_due = label(QString(), 64, QStringLiteral("#FF5722"), this, 700, QStringLiteral("DIN"));
    m_due->setObjectName(QStringLiteral("due"));
    dueRow->addWidget(m_due, 0, Qt::AlignBottom);
    dueRow->addStretch(1);
    col->addLayout(dueRow);

    // paid, discount, wipe-zero
    auto* summary = new QHBoxLayout();
    m_paid = label(QString(), 26, QStringLiteral("#9E9E9E"), nullptr);
    m_paid->setObjectName(QStringLiteral("paid"));
    // The rows come from the order as it stands when the menu calls this builder, so a redraw of
    // the panel has no need to update the popup.
    m_paidMenu = new MessagePopupMenu(m_paid, [this](MessagePopupMenuController*) { return paidPopup(); }, Scale::h(10), nullptr, 10, this);
    summary->addWidget(m_paidMenu);
    summary->addSpacing(Scale::wi(40));
    m_discount = label(QString(), 26, QStringLiteral("#9E9E9E"), nullptr);
    m_discount->setObjectName(QStringLiteral("discount"));
    m_discountMenu = new MessagePopupMenu(m_discount, [this](MessagePopupMenuController*) { return discountPopup(); }, Scale::h(10), nullptr, 10, this);
    summary->addWidget(m_discountMenu);
    summary->addStretch(1);
    auto* wipeButton = new QLabel(QStringLiteral("抹零"), nullptr);
    wipeButton->setObjectName(QStringLiteral("wipeZero"));
    wipeButton->setAlignment(Qt::AlignCenter);
    wipeButton->setFixedSize(Scale::wi(110), Scale::hi(48));
    wipeButton->setFont(MyThemeData::font(Scale::sp(24)));
    wipeButton->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: %2px;")
                                  .arg(cssColor(MyThemeData::lightThemeData().primary))
                                  .arg(Scale::w(6)));
    m_wipe = new MessagePopupMenu(wipeButton, [this](MessagePopupMenuController*) { return wipePopup(); }, Scale::h(10), nullptr, 10, this);
    summary->addWidget(m_wipe);
    col->addLayout(summary);

    // tiles
    m_tileRow = new PayTypeTileRow(this);
    col->addWidget(m_tileRow);

    // amount of the step, and what stands beside it
    auto* amountRow = new QHBoxLayout();
    auto* amountBox = new QWidget(this);
    amountBox->setObjectName(QStringLiteral("amountBox"));
    amountBox->setAttribute(Qt::WA_StyledBackground);
    amountBox->setStyleSheet(QStringLiteral("#amountBox { background: #333333; border-radius: %1px; }").arg(Scale::w(8)));
    amountBox->setFixedHeight(Scale::hi(96));
    auto* ab = new QHBoxLayout(amountBox);
    ab->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    m_payName = label(QString(), 26, QStringLiteral("#9CCC65"), amountBox);
    m_payName->setObjectName(QStringLiteral("payName"));
    ab->addWidget(m_payName);
    ab->addStretch(1);
    ab->addWidget(label(currency(), 34, QStringLiteral("white"), amountBox, 600));
    m_amount = label(QString(), 52, QStringLiteral("white"), amountBox, 700, QStringLiteral("DIN"));
    m_amount->setObjectName(QStringLiteral("amount"));
    ab->addWidget(m_amount);
    amountRow->addWidget(amountBox, 1);
    m_beside = new QWidget(this);
    m_beside->setObjectName(QStringLiteral("beside"));
    m_beside->setFixedSize(Scale::wi(250), Scale::hi(96));
    m_beside->setAttribute(Qt::WA_StyledBackground);
    m_beside->setStyleSheet(QStringLiteral("#beside { background: #FFF3E0; border-radius: %1px; }").arg(Scale::w(8)));
    auto* bs = new QVBoxLayout(m_beside);
    bs->setContentsMargins(Scale::wi(16), Scale::hi(6), Scale::wi(16), Scale::hi(6));
    bs->setSpacing(0);
    m_besideCaption = label(QString(), 22, QStringLiteral("#757575"), m_beside);
    m_besideValue = label(QString(), 36, QStringLiteral("#FF5722"), m_beside, 700, QStringLiteral("DIN"));
    m_besideValue->setObjectName(QStringLiteral("besideValue"));
    bs->addWidget(m_besideCaption);
    bs->addWidget(m_besideValue);
    amountRow->addWidget(m_beside);
    col->addLayout(amountRow);

    // quick cash amounts
    m_quickRow = new QWidget(this);
    // The row keeps its height even without buttons, so the keyboard below does not jump when the
    // cashier switches between cash and another type.
    m_quickRow->setFixedHeight(Scale::hi(70));
    m_quick = new QHBoxLayout(m_quickRow);
    m_quick->setContentsMargins(0, 0, 0, 0);
    m_quick->setSpacing(Scale::wi(16));
    col->addWidget(m_quickRow);

    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(380), QStringLiteral("清除"), QStringLiteral("结算"),
                                 QColor(0xFF9800), QMargins(0, Scale::hi(10), 0, Scale::hi(20)), this);
    col->addWidget(m_keyboard);

    // An order, payment type or member change redraws everything, a new type list only the tiles,
    // and a change of difference, amount or change text only the amount row. The cheap path
    // matters for typing, since each key changes the amount.
    if (m_c) {
        auto& s = m_c->state;
        s.order.listen(this, [this] { rebuild(); });
        s.payTypeList.listen(this, [this] { rebuildTiles(); });
        s.payType.listen(this, [this] { rebuild(); });
        s.member.listen(this, [this] { rebuild(); });
        s.difference.listen(this, [this] { syncAmounts(); });
        m_c->amountField.listen(this, [this] {
            // Whatever sets the amount but the keys (the rest due, a tile, a quick amount) fills it in.
            if (!m_typing)
                m_filledIn = true;
            syncAmounts();
        });
        m_c->changeField.listen(this, [this] { syncAmounts(); });
    }
    rebuild();
}

// Refreshes the sums, then the tiles, quick amounts and amount row. The null check here also
// covers those three helpers, which use the controller unchecked; their other callers are
// listeners that exist only when there is a controller.
void PaymentPayPanel::rebuild()
{
    if (!m_c)
        return;
    const OrderEntity& o = m_c->state.order.get();
    m_due->setText(Utils::formatMoneyBySystem(o.payAmount.toDouble()));
    const double paid = o.paidAmount.toDouble();
    // The sign is dropped for display, but the arrow and the highlight colour depend on the signed
    // value. A paid amount of -5 shows as 5, grey and without an arrow.
    m_paid->setText(QStringLiteral("已付:") + currency() + Utils::formatMoneyBySystem(std::abs(paid)) + (paid > 0 ? QStringLiteral(" ▾") : QString()));
    m_paid->setStyleSheet(QStringLiteral("color: %1;").arg(paid > 0 ? cssColor(MyThemeData::lightThemeData().primary) : QStringLiteral("#9E9E9E")));
    m_paid->setAttribute(Qt::WA_TransparentForMouseEvents, !(paid > 0));
    // The arrow follows the list, not the sum: discounts that cancel out to 0 still can be opened
    // and looked at.
    const bool hasDiscounts = !o.discountAmountList.empty();
    m_discount->setText(QStringLiteral("优惠:") + currency() + Utils::formatMoneyBySystem(std::abs(o.discountAmount)) +
                        (hasDiscounts ? QStringLiteral(" ▾") : QString()));
    m_discount->setStyleSheet(QStringLiteral("color: %1;").arg(hasDiscounts ? QStringLiteral("#FF9800") : QStringLiteral("#9E9E9E")));
    m_discount->setAttribute(Qt::WA_TransparentForMouseEvents, !hasDiscounts);
    rebuildTiles();
    rebuildQuickAmounts();
    syncAmounts();
}

void PaymentPayPanel::rebuildTiles()
{
    // The tile row keeps the selection callback, so it holds a guarded pointer; once the
    // controller is gone, each tile simply reports that it is not selected.
    QPointer<PaymentController> c(m_c);
    m_tileRow->setTiles(
        m_c->state.payTypeList.get(), [c](const PayTypeInfoEntity& t) { return c && c->isSelected(t); }, [this](int i) { tapTile(i); });
}

void PaymentPayPanel::rebuildQuickAmounts()
{
    clearLayoutLater(m_quick);
    // The type is optional, and an absent one compares unequal to "cash". The row was emptied just
    // before, so buttons from an earlier cash choice do not linger for other types.
    const bool cash = m_c->state.payType.get().payType == QLatin1String("cash");
    if (!cash)
        return;
    const auto amounts = OrderCalcUtils::getCashPayGroup(m_c->state.order.get().payAmount.toDouble());
    for (int i = 0; i < amounts.size(); ++i) {
        auto* b = new QPushButton(Utils::endInteger(amounts[i]), m_quickRow);
        b->setObjectName(QStringLiteral("quick"));
        b->setFixedSize(Scale::wi(130), Scale::hi(64));
        b->setFont(MyThemeData::font(Scale::sp(30), 600, QStringLiteral("DIN")));
        b->setStyleSheet(QStringLiteral("QPushButton { background: #FFF3E0; color: #E65100; border: none; border-radius: %1px; }").arg(Scale::w(8)));
        // The button carries its position, not its amount. The tap handler works out the list
        // again from the amount due, so both places must use the same function and input.
        connect(b, &QPushButton::clicked, this, [this, i] { tapQuickAmount(i); });
        m_quick->addWidget(b);
    }
    m_quick->addStretch(1);
}

// Fills the amount row and picks what the side box shows. A difference of 5 gives change for cash,
// the card's balance for cardPay, and nothing for other types. A difference of 0 shows only the
// card balance. With -3, every type shows the amount still to pay.
void PaymentPayPanel::syncAmounts()
{
    const PayTypeInfoEntity& t = m_c->state.payType.get();
    m_payName->setText(t.payName.value_or(QString()));
    m_amount->setText(m_c->amountField.get());
    const double diff = m_c->state.difference.get();
    const QString kind = t.payType.value_or(QString());
    QString caption, value;
    if (kind == QLatin1String("cash") && diff > 0) {
        caption = QStringLiteral("找零");
        value = m_c->changeField.get();
    } else if (kind == QLatin1String("cardPay") && diff >= 0) {
        caption = QStringLiteral("余额");
        // A card without a known balance is shown as 0.
        value = Utils::formatMoneyBySystem(t.balance.value_or(0.0));
    } else if (diff < 0) {
        caption = QStringLiteral("待支付");
        value = m_c->changeField.get();
    }
    // Hiding the box lets the dark amount box stretch over its place. The empty caption is also
    // how besideText() knows there is nothing to report.
    m_beside->setVisible(!caption.isEmpty());
    m_besideCaption->setText(caption);
    m_besideValue->setText(currency() + value);
}

void PaymentPayPanel::onKey(const QString& key)
{
    // With a dialog open, keys must not alter the amount or start a settlement behind it.
    if (!m_c || !DialogHost::openDialogs().isEmpty())
        return;
    if (key == QLatin1String("esc")) {
        if (auto* nav = Navigator::find())
            nav->back();
    } else if (key == QLatin1String("enter")) {
        spawn(m_c->settleThrottled(), "checkout settle");
    } else if (key == QLatin1String("del") || key == QLatin1String("clear")) {
        // Deleting works on the current text even when it was filled in. typeAmount() then marks
        // it as typed, so a following digit continues from what is left.
        typeAmount(Utils::virtualNumberKeyboardTextUpdate(m_c->amountField.get(), key));
    } else if (key == QLatin1String(".") || (key.size() == 1 && key[0].isDigit())) {
        // The amount filled in gives way to the first digit: the cashier types the amount taken.
        const QString base = m_filledIn ? QString() : m_c->amountField.get();
        typeAmount(Utils::virtualNumberKeyboardTextUpdate(base, key, 2, true, true, 11));
    }
}

// Writes a keyed amount to the controller. m_typing must be raised around the assignment, since
// the field's listener would otherwise take the new text for a filled-in one, and each further
// digit would start over.
void PaymentPayPanel::typeAmount(const QString& text)
{
    m_filledIn = false;
    m_typing = true;
    // The controller may replace the text during this assignment, while m_typing still silences
    // the listener; hence the comparison afterwards. With 50 due on a card, typing 80 may come
    // back as 50, which differs, so the next digit starts a new amount.
    m_c->amountField = text;
    m_typing = false;
    // Put back at once (a card takes no more than is due): that amount is filled in again.
    if (m_c->amountField.get() != text)
        m_filledIn = true;
}

void PaymentPayPanel::tapTile(int index)
{
    // A copy, so the chosen entry stays valid even if selecting it changes the list. The index is
    // checked because it dates from when the tiles were drawn.
    const auto tiles = m_c->state.payTypeList.get();
    if (index < 0 || index >= int(tiles.size()))
        return;
    // The result says whether this type settles at once; if so, the tap takes the same throttled
    // path as the enter key.
    const bool settleNow = m_c->selectPayType(tiles[size_t(index)]);
    m_filledIn = true; // also when the rest due equals what was typed
    if (settleNow)
        spawn(m_c->settleThrottled(), "checkout settle");
}

void PaymentPayPanel::tapQuickAmount(int index)
{
    // Recomputed from the current amount due; an index beyond a list that has since become shorter
    // is ignored.
    const auto amounts = OrderCalcUtils::getCashPayGroup(m_c->state.order.get().payAmount.toDouble());
    if (index >= 0 && index < amounts.size()) {
        // The field gets the money format, which can differ from the button's caption, made with
        // endInteger().
        m_c->amountField = Utils::formatMoneyBySystem(amounts[index]);
        m_filledIn = true;
    }
}

QWidget* PaymentPayPanel::paidPopup()
{
    // Created without a parent and handed to the caller; the panel keeps no pointer to it.
    auto* box = new PopupBox();
    box->onTap = [this] { m_paidMenu->controller()->hideMenu(); };
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Scale::wi(20), Scale::hi(14), Scale::wi(20), Scale::hi(14));
    for (const auto& p : m_c->state.order.get().paymentList) {
        auto* row = new QHBoxLayout();
        row->addWidget(label(p.payName.value_or(QString()) + QStringLiteral(":"), 24, QStringLiteral("#333333"), box));
        row->addSpacing(Scale::wi(40));
        row->addStretch(1);
        // A payment without an amount is listed as 0.
        row->addWidget(label(currency() + Utils::formatMoneyBySystem(p.amount ? p.amount->toDouble() : 0.0), 24, QStringLiteral("#333333"), box));
        col->addLayout(row);
    }
    box->adjustSize();
    return box;
}

// Lists the order's discounts with a cancel button where allowed. Each button works on its own
// copy of the entry, not on the list.
QWidget* PaymentPayPanel::discountPopup()
{
    auto* box = new PopupBox();
    box->onTap = [this] { m_discountMenu->controller()->hideMenu(); };
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Scale::wi(20), Scale::hi(14), Scale::wi(20), Scale::hi(14));
    QPointer<PaymentController> c(m_c);
    for (const auto& e : m_c->state.order.get().discountAmountList) {
        auto* row = new QHBoxLayout();
        row->addWidget(label(e.name.value_or(QString()) + QStringLiteral(":"), 24, QStringLiteral("#333333"), box));
        row->addSpacing(Scale::wi(30));
        row->addStretch(1);
        // Shown with its own sign and without currency, unlike the total on the panel, which drops
        // the sign.
        row->addWidget(label(QString::fromStdString(Decimal::fromDouble(e.amount.value_or(0)).toString()), 24, QStringLiteral("#333333"), box));
        // An entry marked 1 is listed but cannot be cancelled here.
        if (e.isSubOrder != 1) {
            auto* cancel = new QPushButton(QStringLiteral("取消"), box);
            cancel->setObjectName(QStringLiteral("cancel_") + e.id.value_or(QString()));
            cancel->setFlat(true);
            cancel->setFont(MyThemeData::font(Scale::sp(24)));
            cancel->setStyleSheet(QStringLiteral("color: #F44336; border: none; background: transparent;"));
            // Copied because the loop reference points into the order, whose list may be replaced
            // before the button is tapped.
            const OrderEntityDiscountAmountList entry = e;
            connect(cancel, &QPushButton::clicked, this, [this, c, entry] {
                m_discountMenu->controller()->hideMenu();
                if (c)
                    c->cancelDiscount(entry);
            });
            row->addWidget(cancel);
        }
        col->addLayout(row);
    }
    box->adjustSize();
    return box;
}

QWidget* PaymentPayPanel::wipePopup()
{
    auto* box = new PopupBox();
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Scale::wi(12), Scale::hi(12), Scale::wi(12), Scale::hi(12));
    col->setSpacing(Scale::hi(10));
    const std::pair<const char*, PaymentController::Wipe> kinds[] = {
        {"抹元", PaymentController::Wipe::yuan}, {"抹角", PaymentController::Wipe::jiao}, {"抹分", PaymentController::Wipe::fen}};
    QPointer<PaymentController> c(m_c);
    for (const auto& [text, kind] : kinds) {
        auto* b = new QPushButton(QString::fromUtf8(text), box);
        b->setObjectName(QStringLiteral("wipe_") + QString::number(int(kind)));
        b->setFixedSize(Scale::wi(140), Scale::hi(56));
        b->setFont(MyThemeData::font(Scale::sp(24)));
        b->setStyleSheet(QStringLiteral("QPushButton { background: #F5F5F5; border: none; border-radius: 6px; }"));
        // A structured binding cannot be captured by a lambda in C++17, so the value goes into a
        // plain variable first.
        const PaymentController::Wipe k = kind;
        connect(b, &QPushButton::clicked, this, [this, c, k] {
            m_wipe->controller()->hideMenu();
            if (c)
                spawn(c->wipeZero(k), "wipe zero");
        });
        col->addWidget(b);
    }
    box->adjustSize();
    return box;
}

// These accessors return the text on screen, not the controller's values: paidText() includes its
// caption, the currency and, when something is paid, the arrow.
QString PaymentPayPanel::dueText() const { return m_due->text(); }
QString PaymentPayPanel::paidText() const { return m_paid->text(); }
QString PaymentPayPanel::discountText() const { return m_discount->text(); }
QString PaymentPayPanel::amountText() const { return m_amount->text(); }
QString PaymentPayPanel::besideText() const
{
    if (m_besideCaption->text().isEmpty())
        return QString();
    // Cuts the currency off by its length, so it must be as long as when syncAmounts() wrote the
    // label. With "¥", a value of "¥13.50" under the caption 找零 gives "找零 13.50".
    return m_besideCaption->text() + QLatin1Char(' ') + m_besideValue->text().mid(currency().size());
}

QStringList PaymentPayPanel::quickAmounts() const
{
    QStringList out;
    for (auto* b : m_quickRow->findChildren<QPushButton*>(QStringLiteral("quick")))
        out << b->text();
    return out;
}

QStringList PaymentPayPanel::tileNames() const { return m_tileRow->names(); }
QWidget* PaymentPayPanel::tile(const QString& name) const { return m_tileRow->tile(name); }

QString PaymentPayPanel::chosenTile() const { return m_tileRow->chosenName(); }
