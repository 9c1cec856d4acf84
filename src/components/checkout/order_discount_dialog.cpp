/*
 * Turns a typed rate, amount off or amount received into one figure, the discount m_value taken
 * from the payable m_payable. Keypad keys and direct edits of a field both end in apply(), which
 * limits the input for the current mode, sets m_value and refreshes the subtotals. Confirming
 * closes the dialog with result(), which builds the discount entry from m_value; leaving by the
 * close mark or Escape zeroes m_value and cancels.
 */
#include "components/checkout/order_discount_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/card_list.h"
#include "components/checkout/discount_dialog_frame.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_text_field.h"
#include "model/enums.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A real as its shortest decimal text, whole numbers with ".0" (35.0).
QString realText(double v)
{
    QString t = QString::fromStdString(Decimal::fromDouble(v).toString());
    if (!t.contains(QLatin1Char('.')))
        t += QStringLiteral(".0");
    return t;
}

// Empty or unreadable text gives no number, which apply() must tell apart from a typed 0 when an
// amount received is entered.
std::optional<double> numberIn(const QString& text)
{
    bool ok = false;
    const double x = text.toDouble(&ok);
    return ok ? std::optional(x) : std::nullopt;
}

QLabel* suffixLabel(const QString& text)
{
    auto* l = new QLabel(text);
    l->setFont(MyThemeData::font(Scale::sp(26), 500));
    l->setStyleSheet(QStringLiteral("color: #333333;"));
    return l;
}

} // namespace

// Payable and amount are copied here and stay fixed while the dialog is open, so each input is
// applied to the original payable and discounts do not add up.
OrderDiscountDialog::OrderDiscountDialog(const OrderEntity& order, QWidget* parent)
    : QWidget(parent), m_payable(order.payAmount.toDouble()), m_amount(order.amount)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new DiscountDialogFrame(QStringLiteral("选择折扣/优惠"), QStringLiteral("折后小计"), [this](const QString& k) { onKey(k); }, this);
    outer->addWidget(m_frame);
    connect(m_frame, &DiscountDialogFrame::closeClicked, this, [this] {
        m_value = 0;
        DialogHost::cancel(this);
    });

    auto* modes = new QHBoxLayout();
    modes->setSpacing(int(PublicStyle::spacing() + 0.5));
    const QString names[] = {QStringLiteral("折扣优惠"), QStringLiteral("金额优惠"), QStringLiteral("金额实收")};
    for (int i = 0; i < 3; ++i) {
        auto* b = makeChoiceButton(names[i], QStringLiteral("mode%1").arg(i), m_frame);
        connect(b, &QPushButton::clicked, this, [this, i] { setMode(i); });
        modes->addWidget(b, 1);
        m_modeButtons[size_t(i)] = b;
    }
    m_frame->content()->addLayout(modes);

    const QString currency = CashConfigHolder::current().currency;
    const QString hints[] = {QStringLiteral("请输入折扣"), QStringLiteral("请输入优惠金额"), QStringLiteral("请输入实收金额")};
    for (int i = 0; i < 3; ++i) {
        PublicTextField::Options o;
        o.isShowClear = false;
        o.textType = QStringLiteral("number");
        o.suffix = suffixLabel(i == rate ? QStringLiteral("折") : currency);
        o.textStyle = MyThemeData::font(Scale::sp(30), 500, QStringLiteral("DIN"));
        // Four characters are enough for the highest rate accepted, "9.99".
        if (i == rate)
            o.maxLength = 4;
        auto* f = new PublicTextField(hints[i], hints[i], o, m_frame);
        f->setObjectName(QStringLiteral("field%1").arg(i));
        // Physical keys reach the keypad's handler; a focused field would take them a second
        // time. Text put into the field otherwise follows the same rule as the keypad.
        f->lineEdit()->setFocusPolicy(Qt::NoFocus);
        connect(f->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { apply(t); });
        m_frame->content()->addWidget(f);
        m_fields[size_t(i)] = f;
    }
    setMode(rate);
    showValue();
}

// Just one field is visible at a time; onKey() and apply() work on the field of m_mode.
void OrderDiscountDialog::setMode(int mode)
{
    m_mode = mode;
    for (int i = 0; i < 3; ++i) {
        m_fields[size_t(i)]->setVisible(i == mode);
        setChoiceButtonChosen(m_modeButtons[size_t(i)], i == mode);
    }
}

void OrderDiscountDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        m_value = 0;
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        DiscountDialogFrame::close(this, result());
        return;
    }
    // The keypad works out the new text from the field's present one, with at most 4 characters
    // for a rate and 13 for an amount, and apply() then holds it to the payable.
    const int maxLength = m_mode == rate ? 4 : 13;
    apply(Utils::virtualNumberKeyboardTextUpdate(field(m_mode)->text(), key, 2, true, true, maxLength));
}

void OrderDiscountDialog::apply(const QString& input)
{
    PublicTextField* f = field(m_mode);
    QString text = input;
    const std::optional<double> x = numberIn(text);
    switch (m_mode) {
    case rate:
        // A rate of 10 would mean no discount, so 10 and above become 9.99. The text is replaced
        // before it is parsed, so the value follows what the field will show.
        if (x.value_or(0) >= 10)
            text = QStringLiteral("9.99");
        if (const auto r = Decimal::parse(text.toStdString()))
            m_value = (Decimal::fromDouble(m_payable) * (Decimal(1) - r->divide(Decimal(10), 20))).toDouble();
        else
            m_value = 0;
        break;
    case amountOff:
        // No more than the payable can be taken off: 80 typed against 50 becomes "50.0" and leaves
        // a subtotal of 0.
        if (x.value_or(0) > m_payable) {
            m_value = m_payable;
            text = realText(m_value);
        } else {
            m_value = x.value_or(0);
        }
        break;
    default:
        // Receiving more than the payable is no discount: 80 against 50 becomes "50.0" with a
        // discount of 0.
        if (x.value_or(0) > m_payable) {
            m_value = 0;
            text = realText(m_payable);
        } else {
            // With 50 payable, 35 received gives a discount of 15. An empty field gives 0; read as
            // nothing received, it would take off the whole payable.
            m_value = x ? Money::sub(m_payable, *x) : 0;
        }
        break;
    }
    // Writes back only a text that was changed above. QLineEdit sends textEdited for the user's
    // edits and not for text set by code, so this does not start apply() again.
    if (f->text() != text)
        f->setText(text);
    showValue();
}

void OrderDiscountDialog::showValue() { m_frame->setSubtotals(m_amount, Money::sub(m_payable, m_value)); }

std::optional<OrderEntityDiscountAmountList> OrderDiscountDialog::result() const
{
    // Written as a negation so that a value that is not a number is refused along with 0 and
    // negatives.
    if (!(m_value > 0))
        return std::nullopt;
    OrderEntityDiscountAmountList e;
    e.id = QStringLiteral("discount");
    e.type = enumName(DiscountType::discount);
    e.name = enumLabel(DiscountType::discount);
    e.amount = m_value;
    return e;
}

QCoro::Task<std::optional<OrderEntityDiscountAmountList>> orderDiscountDialog(QWidget* context, const OrderEntity& order)
{
    // The constructor takes what it needs from the order before the coroutine suspends; the
    // reference is not used after the wait.
    auto shown = showKeypadDialog<OrderEntityDiscountAmountList>(context, new OrderDiscountDialog(order));
    std::optional<OrderEntityDiscountAmountList> r = co_await std::move(shown);
    co_return r;
}
