/*
 * Turns a member's points into an order discount in whole yuan. limitsOf() first works out how
 * many points may be used, and without usable rules the dialog is never built. Keypad input and
 * the maximum button both end in choose(), which settles m_points and m_yuan and refreshes the
 * subtotals. On "enter", result() builds the discount entry from m_yuan, and the coroutine returns
 * it to the caller. The field's text is only display: the outcome rests on m_yuan.
 */
#include "components/checkout/score_discount_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/discount_dialog_frame.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_text_field.h"
#include "model/enums.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// a / b at 4 places, cut to a whole number.
qint64 wholeYuan(const Decimal& a, qint64 b) { return a.divide(Decimal(b), 4, RoundingMode::Down).wholePart().toLongLong(); }

} // namespace

std::optional<ScoreDiscountDialog::Limits> ScoreDiscountDialog::limitsOf(const OrderEntity& order,
                                                                         const std::optional<ShopScoreConfigEntity>& rules)
{
    // Also keeps the division by deductNumber below, and the one in choose(), away from zero.
    if (!rules || rules->deductNumber <= 0)
        return std::nullopt;
    Limits l;
    l.deductNumber = rules->deductNumber;
    // An order without a member, or a member with a negative score, counts as 0 points, so the
    // maximum becomes 0.
    const qint64 score = order.memberSnap ? std::max<qint64>(0, order.memberSnap->score) : 0;
    // maxDeductRatio is used as a fraction. A payable 58.60 at 0.5 gives 29.30, so 29 yuan; 2550
    // points at 100 per yuan buy 25. The smaller wins and maxScore is 25 * 100 = 2500.
    const Decimal byRatio = Decimal::fromDouble(order.payAmount.toDouble()) * Decimal::fromDouble(rules->maxDeductRatio);
    const qint64 yuanByRatio = std::max<qint64>(0, byRatio.wholePart().toLongLong());
    const qint64 yuanByPoints = wholeYuan(Decimal(score), l.deductNumber);
    // Only points that buy whole yuan are ever used.
    l.maxScore = std::min(yuanByRatio, yuanByPoints) * l.deductNumber;
    return l;
}

// Only the limits and two amounts are copied out of the order, so the dialog does not depend on it
// afterwards. Nothing is chosen at the start: confirming at once gives no entry.
ScoreDiscountDialog::ScoreDiscountDialog(const OrderEntity& order, Limits limits, QWidget* parent)
    : QWidget(parent), m_limits(limits), m_payable(order.payAmount.toDouble()), m_amount(order.amount)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new DiscountDialogFrame(QStringLiteral("积分抵扣"), QStringLiteral("抵扣后小计"), [this](const QString& k) { onKey(k); }, this);
    outer->addWidget(m_frame);
    connect(m_frame, &DiscountDialogFrame::closeClicked, this, [this] { DialogHost::cancel(this); });

    const QString max = QString::number(m_limits.maxScore);
    auto* row = new QHBoxLayout();
    row->setSpacing(int(PublicStyle::spacing() + 0.5));
    PublicTextField::Options o;
    o.isShowClear = false;
    o.readOnly = true;
    o.textType = QStringLiteral("number");
    auto* sign = new QLabel(CashConfigHolder::current().currency);
    sign->setFont(MyThemeData::font(Scale::sp(26), 500));
    o.suffix = sign;
    o.textStyle = MyThemeData::font(Scale::sp(30), 500, QStringLiteral("DIN"));
    const QString label = QStringLiteral("请输入抵扣积分,最大") + max + QStringLiteral("分");
    m_field = new PublicTextField(label, label, o, m_frame);
    m_field->setObjectName(QStringLiteral("scoreField"));
    // The line edit takes no focus; its text comes from choose() and the "clear" key.
    m_field->lineEdit()->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_field, 1);
    m_max = new QPushButton(max, m_frame);
    m_max->setObjectName(QStringLiteral("maxScore"));
    m_max->setFocusPolicy(Qt::NoFocus);
    m_max->setFixedHeight(Scale::hi(54));
    m_max->setMinimumWidth(Scale::wi(120));
    m_max->setFont(MyThemeData::font(Scale::sp(24), 500));
    m_max->setStyleSheet(PublicStyle::getThemeTextButtonStyle(MyThemeData::lightThemeData()));
    connect(m_max, &QPushButton::clicked, this, [this] { chooseMax(); });
    row->addWidget(m_max, 0, Qt::AlignBottom);
    m_frame->content()->addLayout(row);
    // The first subtotals are shown without any deduction.
    m_frame->setSubtotals(m_amount, m_payable);
}

// The three command keys return early; what remains is treated as an edit of the shown text and
// goes through choose(), which may correct it.
void ScoreDiscountDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        DiscountDialogFrame::close(this, result());
        return;
    }
    if (key == QLatin1String("clear")) {
        m_field->clear(); // the points chosen stay
        return;
    }
    choose(Utils::virtualNumberKeyboardTextUpdate(m_field->text(), key));
}

void ScoreDiscountDialog::chooseMax() { choose(QString::number(m_limits.maxScore)); }

// Text that is no whole number counts as 0, and anything outside 1 to maxScore jumps to the
// maximum. With 2500 as the maximum, "3000", "0" and an empty text all become 2500. If the maximum
// itself is 0, the choice stays 0 and buys nothing.
void ScoreDiscountDialog::choose(const QString& text)
{
    bool ok = false;
    qint64 c = text.toLongLong(&ok);
    if (!ok)
        c = 0;
    QString shown = text;
    if (c < 1 || c > m_limits.maxScore) {
        c = m_limits.maxScore;
        shown = QString::number(c);
    }
    m_points = c;
    // Rounded down: 250 points at 100 per yuan give 2 yuan, and result() then charges 200 points,
    // not 250.
    m_yuan = wholeYuan(Decimal(c), m_limits.deductNumber);
    m_field->setText(shown);
    // Subtracts from the original payable each time, so repeated choices replace one another
    // instead of adding up.
    m_frame->setSubtotals(m_amount, Money::sub(m_payable, double(m_yuan)));
}

std::optional<OrderEntityDiscountAmountList> ScoreDiscountDialog::result() const
{
    // Too few points for one yuan, such as 99 at 100 per yuan, give no entry, although they show
    // in the field.
    if (m_yuan <= 0)
        return std::nullopt;
    OrderEntityDiscountAmountList e;
    e.id = QStringLiteral("score");
    e.type = enumName(DiscountType::score);
    e.name = enumLabel(DiscountType::score);
    e.amount = double(m_yuan);
    // The points the yuan cost, never the points typed beyond them.
    e.score = m_yuan * m_limits.deductNumber;
    return e;
}

QCoro::Task<std::optional<OrderEntityDiscountAmountList>> scoreDiscountDialog(QWidget* context, const OrderEntity& order,
                                                                              std::optional<ShopScoreConfigEntity> rules)
{
    // The order is a reference and is read only before the co_await, so it need not outlive the
    // wait.
    const auto limits = ScoreDiscountDialog::limitsOf(order, rules);
    if (!limits) {
        ToastUtils::toastError(QStringLiteral("积分抵扣规则未设置"));
        co_return std::nullopt;
    }
    auto shown = showKeypadDialog<OrderEntityDiscountAmountList>(context, new ScoreDiscountDialog(order, *limits));
    std::optional<OrderEntityDiscountAmountList> r = co_await std::move(shown);
    co_return r;
}
