/*
 * Lets the cashier choose how much of each order line to refund, and shows the resulting amount.
 * The quantity fields hold the chosen numbers: steppers, typing and the whole-refund button write
 * to them, then rebuild() reads all of them back and hands them to the controller. The
 * controller's refundOrderInfo in turn drives showAmount(). The controller's refund target must be
 * ready before the panel is built, since the rows are laid out once, in the constructor. Fields,
 * buttons and cart lines share one index, so their order must stay the same.
 */
#include "components/orders/refund_order_panel.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/orders/order_view_parts.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "controller/orders/order_controller.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include "utils/yuan_text.h"
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr qint64 kLongPressMs = 600;
using OrderViewParts::kRed;

// The order panels' text.
using OrderViewParts::text;

QString qtyText(double v) { return Utils::endInteger(v, 3); }

// Why the order goes back whole, in the cashier's words (the reasons of the whole-refund rule).
QString wholeRefundReason(const OrderEntity& o)
{
    if (!o.paymentList.empty() && o.paymentList.front().payType == QLatin1String("accounting"))
        return QStringLiteral("挂帐订单只能整单全退，退货数量不可修改");
    for (const auto& e : o.discountAmountList)
        if (e.type == QLatin1String("cheapFree"))
            return QStringLiteral("订单参与了买赠免单活动，只能整单全退，退货数量不可修改");
    return QStringLiteral("订单由%1笔支付完成，只能整单全退，退货数量不可修改").arg(o.paymentList.size());
}

// A round icon button that tells a tap from a long press. Disabled, its glyph is drawn in the
// pale grey of a rule: the style's own greying left the plus as dark as a live minus.
QPushButton* stepButton(unsigned glyph, const QColor& color, QWidget* parent, std::function<void(bool)> onStep)
{
    auto* b = new QPushButton(parent);
    QIcon icon(Utils::cashFontIcon(glyph, color, Scale::w(36)));
    icon.addPixmap(Utils::cashFontIcon(glyph, MyThemeData::lightThemeData().divider, Scale::w(36)), QIcon::Disabled);
    b->setIcon(icon);
    b->setIconSize(QSize(Scale::wi(36), Scale::wi(36)));
    b->setFixedSize(Scale::wi(44), Scale::wi(44));
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Both handlers share this press time, and their captures keep it alive as long as the
    // connections exist.
    auto pressedAt = std::make_shared<qint64>(0);
    QObject::connect(b, &QPushButton::pressed, b, [pressedAt] { *pressedAt = Clock::current().nowMs(); });
    // The step happens once, on release, and not while the button is held. Pressed at 1000 ms and
    // released at 1600 ms gives 600, which counts as a long press; a release at 1599 ms is still a
    // tap.
    QObject::connect(b, &QPushButton::clicked, b, [pressedAt, onStep] { onStep(Clock::current().nowMs() - *pressedAt >= kLongPressMs); });
    return b;
}
} // namespace

RefundOrderPanel::RefundOrderPanel(OrderController* controller, const QString& confirmText, QWidget* parent)
    : QWidget(parent), m_c(controller)
{
    setObjectName(QStringLiteral("refundOrderPanel"));
    const ThemeData theme = MyThemeData::lightThemeData();
    const OrderEntity& order = m_c->refundTarget();
    // Read once for the layout of the panel; the step and typing handlers ask the controller again
    // each time.
    const bool whole = m_c->refundWholeOnly();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1700), Scale::h(980), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("退单"), Scale::w(28), Scale::w(36), Scale::w(74), box);
    // Closing is ignored while a save is running, so the dialog stays until the result is known.
    connect(header, &DialogHeaderBar::closeClicked, this, [this] {
        if (!m_whileSaving)
            DialogHost::cancel(this);
    });
    box->body()->addWidget(header);
    box->body()->addLayout(OrderViewParts::warningRow(QStringLiteral("收款金额会原路退回,请谨慎操作!"), box));
    if (whole) {
        // The quantities are fixed: say so where the steppers would be used.
        auto* why = new QHBoxLayout();
        why->setContentsMargins(Scale::wi(24), 0, Scale::wi(24), Scale::wi(10));
        auto* info = new QLabel(box);
        info->setPixmap(Utils::cashFontIcon(0xE66E, theme.primary, Scale::w(28)));
        why->addWidget(info);
        auto* reason = text(wholeRefundReason(order), box, 24, theme.primary);
        reason->setObjectName(QStringLiteral("refundWholeReason"));
        why->addWidget(reason);
        why->addStretch(1);
        box->body()->addLayout(why);
    }

    auto* cols = new QHBoxLayout();
    cols->setContentsMargins(Scale::wi(24), 0, Scale::wi(24), Scale::wi(24));
    cols->setSpacing(Scale::wi(24));
    box->body()->addLayout(cols, 1);

    // Reason
    auto* left = new QWidget(box);
    left->setFixedWidth(Scale::wi(480));
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, 0, 0, 0);
    m_reason = new QPlainTextEdit(left);
    m_reason->setObjectName(QStringLiteral("refundReason"));
    m_reason->setPlaceholderText(QStringLiteral("请输入退单原因"));
    m_reason->setFont(MyThemeData::font(Scale::w(24)));
    m_reason->setFixedHeight(Scale::wi(4 * 36 + 24));
    m_reason->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #BDBDBD; border-radius: %1px; padding: %2px; }")
                                .arg(Scale::wi(6))
                                .arg(Scale::wi(8)));
    // The controller's remark is put in before the signal is connected, so this first fill is not
    // written back to it.
    m_reason->setPlainText(m_c->refundRemarkController.get());
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] { m_c->refundRemarkController.set(m_reason->toPlainText()); });
    leftCol->addWidget(m_reason);
    auto* presetGrid = new QGridLayout();
    presetGrid->setSpacing(Scale::wi(12));
    for (int i = 0; i < presets.size(); ++i) {
        auto* b = new QPushButton(presets[i], left);
        b->setObjectName(QStringLiteral("refundPreset"));
        b->setFont(MyThemeData::font(Scale::w(22)));
        b->setMinimumHeight(Scale::wi(52));
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; color: %1; border-radius: %2px; padding: 0 %3px; }")
                             .arg(cssColor(theme.primary))
                             .arg(Scale::wi(6))
                             .arg(Scale::wi(12)));
        const QString preset = presets[i];
        // A preset is appended, never put in place of what is there: "顾客取消" followed by "支付错误"
        // gives "顾客取消、支付错误". Setting the text fires textChanged, which passes the new reason on to
        // the controller.
        connect(b, &QPushButton::clicked, this, [this, preset] {
            const QString now = m_reason->toPlainText();
            m_reason->setPlainText(now.isEmpty() ? preset : now + QStringLiteral("、") + preset);
        });
        // Two presets to a row: index 3 goes to row 1, column 1, and the fifth preset stands alone
        // in row 2.
        presetGrid->addWidget(b, i / 2, i % 2);
    }
    leftCol->addLayout(presetGrid);
    leftCol->addStretch(1);
    cols->addWidget(left);

    // Order and its lines
    auto* right = new QVBoxLayout();
    right->setSpacing(Scale::wi(12));
    auto* summary = new QWidget(box);
    summary->setObjectName(QStringLiteral("refundSummary"));
    summary->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and the radius to the box itself; a bare rule would
    // also reach the labels inside it.
    summary->setStyleSheet(QStringLiteral("#refundSummary { background: #F5F5F5; border-radius: %1px; }").arg(Scale::wi(8)));
    auto* sumCol = new QVBoxLayout(summary);
    sumCol->addWidget(text(QStringLiteral("单号：") + order.orderNo, summary));
    sumCol->addWidget(text(QStringLiteral("下单时间：") +
                               QDateTime::fromMSecsSinceEpoch(order.createdAt.value_or(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                           summary));
    auto* amounts = new QHBoxLayout();
    amounts->addWidget(text(QStringLiteral("金额：") + YuanText::full(order.originAmount), summary));
    amounts->addWidget(text(QStringLiteral("优惠：") + YuanText::full(order.discountAmount), summary));
    amounts->addWidget(text(QStringLiteral("包装费：") + YuanText::full(order.packFee), summary));
    // The refunded amount is added, not subtracted, so it lowers the rest only when the order
    // carries it as a negative number: 100 paid and -30 refunded leave 70.
    const double rest = Money::add(order.payAmount.toDouble(), order.refundAmount);
    auto* restLabel = text(QStringLiteral("可退额：") + YuanText::full(rest), summary, 22, kRed, 700);
    restLabel->setObjectName(QStringLiteral("refundable"));
    amounts->addWidget(restLabel);
    amounts->addStretch(1);
    sumCol->addLayout(amounts);
    right->addWidget(summary);

    auto* table = new QWidget(box);
    auto* grid = new QGridLayout(table);
    grid->setHorizontalSpacing(Scale::wi(12));
    grid->setVerticalSpacing(Scale::wi(10));
    const QStringList heads{QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("购买数量"), QStringLiteral("可退数量"),
                            QStringLiteral("退货数量")};
    auto* headBar = new QWidget(table);
    headBar->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    // The bar spans the whole header row and is created before the titles, so they are drawn on
    // top of it.
    grid->addWidget(headBar, 0, 0, 1, heads.size());
    for (int i = 0; i < heads.size(); ++i)
        grid->addWidget(text(heads[i], table, 22, theme.grey600), 0, i, i == 0 ? Qt::AlignLeft : Qt::AlignCenter);
    for (size_t i = 0; i < order.cartList.size(); ++i) {
        const GoodsCartEntity& line = order.cartList[i];
        const int r = int(i) + 1;
        auto* name = text(line.name, table);
        name->setObjectName(QStringLiteral("refundLineName"));
        grid->addWidget(name, r, 0);
        grid->addWidget(text(Utils::formatMoneyBySystem(line.salePrice), table), r, 1, Qt::AlignCenter);
        grid->addWidget(text(qtyText(line.number), table), r, 2, Qt::AlignCenter);
        auto* max = text(qtyText(line.maxRefundNumber), table);
        max->setObjectName(QStringLiteral("refundMax"));
        grid->addWidget(max, r, 3, Qt::AlignCenter);
        auto* stepper = new QHBoxLayout();
        // The handlers capture the line's index, not a reference to the line, and look the line up
        // through the controller when they run.
        const int line_ = int(i);
        auto* minus = stepButton(0xE729, theme.grey600, table, [this, line_](bool longPress) { stepDown(line_, longPress); });
        auto* field = new QLineEdit(QStringLiteral("0"), table);
        field->setObjectName(QStringLiteral("refundQuantity"));
        field->setAlignment(Qt::AlignCenter);
        field->setFont(MyThemeData::font(Scale::w(24)));
        field->setFixedWidth(Scale::wi(110));
        field->setReadOnly(whole);
        if (whole)
            field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; }")
                                     .arg(cssColor(theme.pageBackground), cssColor(theme.grey), cssColor(theme.divider)));
        // textEdited fires for the user's edits only. With textChanged, the setText in setQuantity
        // would call typed() again.
        connect(field, &QLineEdit::textEdited, this, [this, line_](const QString& t) { typed(line_, t); });
        auto* plus = stepButton(0xE72A, theme.primary, table, [this, line_](bool longPress) { stepUp(line_, longPress); });
        // A whole refund takes every line in full: the steppers are greyed, not silently dead.
        minus->setEnabled(!whole);
        plus->setEnabled(!whole);
        stepper->addWidget(minus);
        stepper->addWidget(field);
        stepper->addWidget(plus);
        grid->addLayout(stepper, r, 4, Qt::AlignCenter);
        // Pushed once per cart line, in cart order; quantity(), maxOf() and rebuild() rely on
        // index i meaning the same line everywhere.
        m_fields.push_back(field);
        m_minus.push_back(minus);
        m_plus.push_back(plus);
    }
    grid->setColumnStretch(0, 3);
    // The empty row after the last line takes the spare height, so a short order stays at the top:
    // with 3 lines that is row 4.
    grid->setRowStretch(int(order.cartList.size()) + 1, 1);
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(table);
    right->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout();
    auto* amountCol = new QVBoxLayout();
    amountCol->addWidget(text(QStringLiteral("退单金额:"), box, 22, theme.grey600));
    m_amount = text(QString(), box, 34, kRed, 700);
    m_amount->setObjectName(QStringLiteral("refundAmount"));
    amountCol->addWidget(m_amount);
    bottom->addLayout(amountCol);
    bottom->addStretch(1);
    m_whole = new QPushButton(QStringLiteral("整单全退"), box);
    m_whole->setObjectName(QStringLiteral("refundWhole"));
    m_confirm = new QPushButton(confirmText, box);
    m_confirm->setObjectName(QStringLiteral("refundConfirm"));
    for (auto [b, fill] : {std::pair{m_whole, QStringLiteral("#9E9E9E")}, std::pair{m_confirm, cssColor(theme.primary)}}) {
        b->setFont(MyThemeData::font(Scale::w(26), 500));
        b->setMinimumSize(Scale::wi(200), Scale::wi(72));
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }").arg(fill).arg(Scale::wi(8)));
        bottom->addWidget(b);
    }
    connect(m_whole, &QPushButton::clicked, this, [this] { refundWhole(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    right->addLayout(bottom);
    cols->addLayout(right, 1);

    m_c->state.refundOrderInfo.listen(this, [this] { showAmount(); });
    // A whole refund starts with every field at its maximum and the controller told so. Otherwise
    // the fields stay at 0 and no quantities are sent until the first change.
    if (whole)
        refundWhole();
    // Fills the amount label, which was created empty, whether or not the listener has run by now.
    showAmount();
}

// Searches by object name and then by the exact text; the result is null when no preset reads like
// that.
QPushButton* RefundOrderPanel::presetButton(const QString& t) const
{
    for (QPushButton* b : findChildren<QPushButton*>(QStringLiteral("refundPreset")))
        if (b->text() == t)
            return b;
    return nullptr;
}

QString RefundOrderPanel::refundAmountText() const { return m_amount->text(); }

// Text that cannot be parsed as a number counts as 0. An index outside the lines throws, because
// of at().
double RefundOrderPanel::quantity(int line) const
{
    const auto d = Decimal::parseText(m_fields.at(size_t(line))->text());
    return d ? d->toDouble() : 0.0;
}

double RefundOrderPanel::maxOf(int line) const { return m_c->refundTarget().cartList.at(size_t(line)).maxRefundNumber; }

// Writes the value as given: the limits of 0 and maxOf() are kept by the callers, so a new caller
// has to clamp first.
void RefundOrderPanel::setQuantity(int line, double q)
{
    m_fields.at(size_t(line))->setText(qtyText(q));
    rebuild();
}

// Sends the quantities of all lines, not just the changed one, as a list in cart order.
void RefundOrderPanel::rebuild()
{
    std::vector<double> q;
    for (size_t i = 0; i < m_fields.size(); ++i)
        q.push_back(quantity(int(i)));
    m_c->setRefundQuantities(q);
}

void RefundOrderPanel::stepUp(int line, bool longPress)
{
    // A long press is taken before the whole-refund check; it sets the maximum, which the lines of
    // such an order hold already.
    if (longPress) {
        setQuantity(line, maxOf(line));
        return;
    }
    if (m_c->refundWholeOnly())
        return;
    const double q = Money::add(quantity(line), 1);
    // The last step may be a partial one: with a maximum of 2.5, a step up from 2 gives 3 and is
    // cut to 2.5.
    setQuantity(line, std::min(q, maxOf(line)));
}

void RefundOrderPanel::stepDown(int line, bool longPress)
{
    // Checked before the long press here, since either way down would lower a line that has to go
    // back in full.
    if (m_c->refundWholeOnly())
        return;
    if (longPress) {
        setQuantity(line, 0);
        return;
    }
    // Stops at zero: a step down from 0.5 gives -0.5, which becomes 0.
    setQuantity(line, std::max(0.0, Money::sub(quantity(line), 1)));
}

void RefundOrderPanel::typed(int line, const QString& t)
{
    if (m_c->refundWholeOnly())
        return;
    const auto d = Decimal::parseText(t);
    // The sign is dropped and unreadable text becomes 0. The result is then limited to the line's
    // maximum, so 7 typed against a maximum of 5 ends as 5.
    double q = d ? d->abs().toDouble() : 0.0;
    // Never more than may still be refunded of the line.
    if (q >= maxOf(line))
        q = maxOf(line);
    setQuantity(line, q);
}

// Sets the fields directly and rebuilds once at the end; going through setQuantity would send the
// controller a half-filled list for each line.
void RefundOrderPanel::refundWhole()
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(qtyText(maxOf(int(i))));
    rebuild();
}

void RefundOrderPanel::showAmount()
{
    m_amount->setText(CashConfigHolder::current().currency + Utils::formatMoneyBySystem(m_c->state.refundOrderInfo.get().refundAmount));
}

// Three checks come before the save: a save already running is ignored, a refund error from the
// controller is shown as a toast, and a refund that cannot be confirmed is dropped without a
// message.
void RefundOrderPanel::confirm()
{
    if (m_whileSaving)
        return;
    if (!m_c->state.refundError.get().isEmpty()) {
        ToastUtils::toastError(m_c->state.refundError.get());
        return;
    }
    if (!m_c->canConfirmRefund())
        return;
    // Set before the coroutine starts, so that a second click or the close button finds the flag
    // already up.
    m_whileSaving = true;
    QPointer<RefundOrderPanel> self(this);
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine's frame and outlive the await, while captures would be gone with the temporary
    // lambda.
    spawn([](QPointer<RefundOrderPanel> self, OrderController* c) -> QCoro::Task<void> {
        QPointer<OrderController> ctl(c);
        auto save = c->confirmRefund();
        const bool saved = co_await std::move(save);
        // The panel may have been destroyed during the save; then there is no flag to lower and no
        // dialog to close.
        if (!self)
            co_return;
        // Lowered on failure as well, which leaves the dialog open and the confirm button usable
        // for another try.
        self->m_whileSaving = false;
        if (saved)
            DialogHost::finish(self.data(), true);
    }(self, m_c),
          "confirming a refund");
}

// Presses that a child widget accepts do not arrive here. focusWidget() is null when no child has
// taken the focus yet.
void RefundOrderPanel::mousePressEvent(QMouseEvent* e)
{
    // A press beside the fields takes the keyboard from them.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    QWidget::mousePressEvent(e);
}
