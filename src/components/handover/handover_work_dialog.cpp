/*
 * Builds the closing form around its own copy of the shift record and drives the closing itself.
 * Typing in the amount field writes into that copy and recomputes the difference at once, while
 * the reason is read only when a button is pressed. Either button starts the same coroutine, which
 * asks about waiting online orders, hands the record to MainController and reports success through
 * DialogHost. The m_closing flag ties these together: while it is set, neither a second run nor
 * the header's close button has an effect.
 */
#include "components/handover/handover_work_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/card_list.h"
#include "components/handover/handover_cards.h"
#include "components/handover/handover_texts.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/rounded_panel.h"
#include "controller/cashier/main_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The disabled colour is the fill made lighter, so both buttons visibly fade while setClosing
// holds them back.
QPushButton* bigButton(const QString& text, const QString& name, const QColor& fill, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(Scale::hi(90));
    b->setFont(MyThemeData::font(Scale::sp(30), 500));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 0; }"
                                    "QPushButton:disabled { background: %2; }")
                         .arg(cssColor(fill), cssColor(fill.lighter(150))));
    return b;
}

// The caption doubles as the object name, so two of these buttons with the same text could not be
// told apart by name.
QPushButton* smallGreyButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(MyThemeData::font(Scale::sp(20)));
    b->setStyleSheet(QStringLiteral("QPushButton { background: #EEEEEE; color: #666666; border: none; border-radius: %1px; padding: %2px %3px; }")
                         .arg(PublicStyle::buttonRadius(), 0, 'f', 1)
                         .arg(Scale::hi(8))
                         .arg(Scale::wi(18)));
    return b;
}

// A plain function of one double, so it can be handed to the shared cards as their formatter; the
// hand-over detail passes HandoverTexts::yuan in the same place.
QString money(double v) { return HandoverTexts::money(v); }
} // namespace

HandoverWorkDialog::HandoverWorkDialog(HandoverWorkRecordEntity record, const ShopInfoEntity& shop, const TerminalInfoEntity& terminal,
                                       const CashierInfoEntity& clerk, QWidget* parent)
    : QWidget(parent), m_record(std::move(record))
{
    const ThemeData theme = MyThemeData::lightThemeData();
    setFixedSize(Scale::wi(1600), Scale::hi(960));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* frame = new RoundedPanel(QColor(0xFFF2F2F2), -1, this);
    outer->addWidget(frame);
    auto* split = new QHBoxLayout(frame);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);

    // Left: where and what.
    auto* left = new RoundedPanel(theme.primary, -1, frame);
    left->setFixedWidth(Scale::wi(520));
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setSpacing(Scale::hi(24));
    leftCol->addStretch(1);
    const QString white = QStringLiteral("color: white; background: transparent;");
    for (const auto& [text, name, size] : {std::tuple{shop.shopName.value_or(QString()), QStringLiteral("shopName"), 40},
                                          std::tuple{QStringLiteral("终端：") + terminal.name.value_or(QString()), QStringLiteral("terminalName"), 26},
                                          std::tuple{QStringLiteral("结束当前班次收银"), QStringLiteral("subtitle"), 26}}) {
        auto* l = new QLabel(text, left);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        // The size also picks the weight: 40 is above 30 and gives 700, the two lines of 26 get
        // 400.
        l->setFont(MyThemeData::font(Scale::sp(size), size > 30 ? 700 : 400));
        l->setStyleSheet(white);
        leftCol->addWidget(l);
    }
    leftCol->addStretch(1);
    split->addWidget(left);

    // Right: the form, the figures and the two ways out.
    auto* right = new QWidget(frame);
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(0, 0, 0, 0);
    rightCol->setSpacing(0);
    auto* header = new DialogHeaderBar(QStringLiteral("关班"), Scale::sp(28), Scale::w(32), Scale::h(80), right);
    // Cancelling is ignored while a closing runs, because its result could no longer be reported
    // through a dialog that has gone.
    connect(header, &DialogHeaderBar::closeClicked, this, [this] {
        if (!m_closing)
            DialogHost::cancel(this);
    });
    rightCol->addWidget(header);

    const CardList column = makeCardList(right, QStringLiteral("cards"), Scale::wi(24));
    QWidget* cards = column.box;
    QVBoxLayout* list = column.list;

    QVBoxLayout* form = HandoverCards::card(list, QStringLiteral("formCard"));
    HandoverCards::heading(form, QStringLiteral("填写交班信息"));
    auto* amountRow = new QHBoxLayout();
    auto* amountLabel = new QLabel(QStringLiteral("上交金额:"));
    amountLabel->setFont(MyThemeData::font(Scale::sp(26)));
    amountRow->addWidget(amountLabel);
    // Money in the shop's decimals (80.80, not 80.8), as every other amount of the dialog.
    m_amount = new QLineEdit(Utils::formatMoneyBySystem(m_record.receivedAmount));
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_amount->setPlaceholderText(QStringLiteral("请输入上交金额"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Allows an optional minus, up to nine digits and up to four decimals: "-12.3456" passes,
    // "1.23456" does not. Every part is optional, so "", "-" and "." can stand in the field too,
    // and amountChanged has to cope with them.
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,9}(\\.\\d{0,4})?$")), m_amount));
    m_amount->setFont(MyThemeData::font(Scale::sp(34), 500, QStringLiteral("DIN")));
    m_amount->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; }").arg(cssColor(theme.primary)));
    amountRow->addWidget(m_amount, 1);
    form->addLayout(amountRow);
    HandoverCards::rule(form);
    HandoverCards::row(form, QStringLiteral("备用金"), money(m_record.prepareAmount), QStringLiteral("prepareAmount"));
    for (const SaleStatisticPaymentInfo& p : m_record.paymentList)
        HandoverCards::row(form, p.payName.value_or(QString()), Utils::formatMoneyBySystem(p.totalAmount), QStringLiteral("payTypeAmount"));
    HandoverCards::rule(form);
    // Created empty; the amountChanged call at the end of the constructor fills in the first value
    // and colour.
    m_differenceLabel = HandoverCards::row(form, QStringLiteral("差额"), QString(), QStringLiteral("difference"));
    HandoverCards::rule(form);
    auto* reasonRow = new QHBoxLayout();
    auto* reasonLabel = new QLabel(QStringLiteral("偏差原因"));
    reasonLabel->setFont(MyThemeData::font(Scale::sp(24)));
    reasonLabel->setStyleSheet(QStringLiteral("color: #666666;"));
    reasonRow->addWidget(reasonLabel, 0, Qt::AlignTop);
    m_reason = new QPlainTextEdit();
    m_reason->setObjectName(QStringLiteral("reasonField"));
    m_reason->setPlaceholderText(QStringLiteral("请输入偏差原因"));
    m_reason->setFont(MyThemeData::font(Scale::sp(24)));
    // Room for three lines of the chosen font plus a scaled margin, so the font must be set before
    // this line measures it.
    m_reason->setFixedHeight(m_reason->fontMetrics().lineSpacing() * 3 + Scale::hi(20));
    m_reason->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #F5F5F5; border: none; border-radius: %1px; }").arg(PublicStyle::radius(), 0, 'f', 1));
    reasonRow->addWidget(m_reason, 1);
    form->addLayout(reasonRow);
    auto* quick = new QHBoxLayout();
    quick->addStretch(1);
    for (const QString& text : {QStringLiteral("损坏赔偿"), QStringLiteral("工作失误")}) {
        auto* b = smallGreyButton(text, cards);
        // The text is captured by value, since the list the loop runs over is gone by the time of
        // a click.
        connect(b, &QPushButton::clicked, this, [this, text] { appendReason(text); });
        quick->addWidget(b);
    }
    form->addLayout(quick);

    HandoverCards::discountCard(list, m_record, money);
    HandoverCards::memberCard(list, m_record, money);
    // Refers into the caller's clerk and is read only during construction; without a snapshot the
    // shift card gets an empty name.
    const auto& snap = clerk.employeeSnap;
    HandoverCards::shiftCard(list, m_record, snap ? snap->name.value_or(QString()) : QString(),
                             QStringLiteral("终端:") + terminal.name.value_or(QString()), money);
    list->addStretch(1);
    rightCol->addWidget(column.area, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(0);
    m_endOfBusiness = bigButton(QStringLiteral("营业结束"), QStringLiteral("endOfBusiness"), HandoverCards::red(), right);
    m_closeShift = bigButton(QStringLiteral("关班"), QStringLiteral("closeShift"), theme.primary, right);
    buttons->addWidget(m_endOfBusiness, 1);
    buttons->addWidget(m_closeShift, 1);
    rightCol->addLayout(buttons);
    split->addWidget(right, 1);

    // Connected after the field got its first text, so that text raised no call here; the direct
    // call below makes up for it.
    connect(m_amount, &QLineEdit::textChanged, this, &HandoverWorkDialog::amountChanged);
    // A click handler cannot await, so the coroutine is handed to spawn together with a name for
    // the task. The argument is the sole difference between the two buttons.
    connect(m_closeShift, &QPushButton::clicked, this, [this] { spawn(confirm(false), "hand-over"); });
    connect(m_endOfBusiness, &QPushButton::clicked, this, [this] { spawn(confirm(true), "end of business"); });
    amountChanged(m_amount->text());
}

// Keeps the record, the difference and its label in step with the field on every change. With 500
// due, typing 480.50 stores 480.50 and shows -19.50 in red; an emptied field stores 0 and shows
// -500.
void HandoverWorkDialog::amountChanged(const QString& text)
{
    // What is not a number counts as nothing handed in.
    const double handed = Decimal::parseText(text).value_or(Decimal()).toDouble();
    // Written straight into the record, so confirm has no need to parse the field again.
    m_record.realCashAmount = handed;
    m_difference = HandoverTexts::difference(handed, m_record.receivedAmount);
    m_differenceLabel->setText(money(m_difference));
    // Only a shortfall is red; an exact match (0) counts as good and is green like a surplus.
    m_differenceLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(cssColor(m_difference < 0 ? HandoverCards::red() : HandoverCards::green())));
}

// Replaces the whole text instead of inserting at the cursor, so the reason always goes to the
// end, and the field's undo history starts afresh.
void HandoverWorkDialog::appendReason(const QString& text)
{
    const QString now = m_reason->toPlainText();
    m_reason->setPlainText(now.isEmpty() ? text : now + QStringLiteral("，") + text);
}

// Flag and buttons change together: the flag is what confirm and the header's close handler test,
// the buttons are what the cashier sees. Each way out of confirm that leaves the dialog open must
// call this with false, or the dialog could be neither retried nor closed.
void HandoverWorkDialog::setClosing(bool closing)
{
    m_closing = closing;
    m_closeShift->setEnabled(!closing);
    m_endOfBusiness->setEnabled(!closing);
}

// Runs one closing attempt from start to end. It gives up without side effects on the shift when
// no controller exists or the cashier declines, and re-enables the dialog in those cases and when
// the closing fails.
QCoro::Task<void> HandoverWorkDialog::confirm(bool isEndOfBusiness)
{
    if (m_closing)
        co_return;
    setClosing(true);
    // The dialog can be destroyed while the coroutine is suspended. This pointer then turns null,
    // so it is tested after each co_await before a member is touched.
    QPointer<HandoverWorkDialog> self(this);
    // The reason is taken over only here; the amount handed in is already in the record through
    // amountChanged.
    m_record.remark = m_reason->toPlainText();
    if (!MainController::find()) {
        setClosing(false);
        co_return;
    }
    auto count = MainController::find()->waitingOnlineOrderCount();
    const int waiting = co_await std::move(count);
    if (!self)
        co_return;
    if (waiting > 0) {
        // They would be dropped with the shift's tables: the cashier decides.
        auto ask = publicConfirmDialog(this, QStringLiteral("还有%1个线上订单未处理，交班后将不再显示，确定交班吗？").arg(waiting),
                                       ConfirmTexts{QStringLiteral("系统提示"), QStringLiteral("确定交班"), QStringLiteral("取消")});
        // A question that goes away without an answer yields no value, which the check below
        // treats as a refusal.
        const std::optional<bool> yes = co_await std::move(ask);
        if (!self)
            co_return;
        // The controller is looked up again because the question may have stayed open for long and
        // it may have gone meanwhile.
        if (!yes.value_or(false) || !MainController::find()) {
            setClosing(false);
            co_return;
        }
    }
    // The waiting count goes along with the record, so the controller gets the number the cashier
    // was asked about.
    auto closing = MainController::find()->confirmHandoverWork(m_record, isEndOfBusiness, waiting);
    const bool closed = co_await std::move(closing);
    if (!self)
        co_return;
    // On success the flag stays set while the dialog finishes, so no second closing can start from
    // it. On failure the buttons come back with the amount and reason still in their fields.
    if (closed)
        DialogHost::finish(this, true);
    else
        setClosing(false);
}

// The arguments are taken by value so that they live in the coroutine's own frame. The dialog
// keeps only the record, which is moved into it; the shop, terminal and clerk are read while its
// labels are built.
QCoro::Task<std::optional<bool>> handoverWorkDialog(QWidget* context, HandoverWorkRecordEntity record, ShopInfoEntity shop,
                                                    TerminalInfoEntity terminal, CashierInfoEntity clerk)
{
    // A shift whose figures could not be computed cannot be handed over.
    if (!record.startTime || !record.endTime)
        co_return std::nullopt;
    auto shown = DialogHost::show<bool>(context, new HandoverWorkDialog(std::move(record), shop, terminal, clerk));
    co_return co_await std::move(shown);
}
