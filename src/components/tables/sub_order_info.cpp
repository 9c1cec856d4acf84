/*
 * Builds a sub-order's card in one pass in the constructor, from the title row down to the remark,
 * with addLine() for each dish and addButtons() for the panel's actions. The card keeps its own
 * copy of the order, and a click on a button passes that copy to a file-local coroutine, which
 * does the work through the controllers and dialogs. Those coroutines hold the order by value and
 * the card, where they need it, through a QPointer, so they can outlive the card.
 */
#include "components/tables/sub_order_info.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/flow_layout.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/tables/dish_line_parts.h"
#include "components/tables/refund_sub_order_dialog.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_controller.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using DishLineParts::text;

namespace {
const QColor kDeepOrange(0xFFE64A19);
const QColor kGrey(0xFF757575);
// the order (a receipt) and the payment (a wallet) of the card's first rows
constexpr unsigned kOrderGlyph = 0xE6D4;
constexpr unsigned kPaymentGlyph = 0xE68F;

QWidget* rule(QWidget* parent, int thickness)
{
    auto* w = new QWidget(parent);
    w->setFixedHeight(thickness);
    w->setStyleSheet(QStringLiteral("background: #E3E3E3;"));
    return w;
}

// A row's icon before its text (order, payment, time).
QLabel* rowIcon(unsigned glyph, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("rowIcon"));
    l->setPixmap(Utils::cashFontIcon(glyph, kGrey, Scale::sp(22)));
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}

QString money(double v) { return Utils::formatMoneyBySystem(v); }
QString currency() { return CashConfigHolder::current().currency; }

QPushButton* actionButton(const QString& t, QWidget* parent)
{
    auto* b = new QPushButton(t, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(Scale::wi(110), Scale::hi(52));
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #187EAD; border: 1px solid #187EAD; border-radius: %1px; padding: 0 %2px; font-size: %3px; }")
                         .arg(Scale::wi(6))
                         .arg(Scale::wi(12))
                         .arg(Scale::spi(20)));
    return b;
}

// The handlers run as plain coroutines: the panel may rebuild (and drop the card) while one waits.
QCoro::Task<void> issuePreOrder(OrderEntity preOrder)
{
    MainController* main = MainController::find();
    TableController* tables = TableController::find();
    // Both controllers must exist before anything starts; otherwise nothing is sent and no loading
    // sign appears.
    if (!main || !tables)
        co_return;
    ToastUtils::showLoading();
    auto confirm = main->confirmSubscribeOrder(preOrder);
    co_await std::move(confirm);
    // Looked up again, as the controller found before the wait may be gone by now. Without one the
    // list isn't refreshed, but the loading sign is still dismissed below.
    if ((tables = TableController::find())) {
        auto refresh = tables->refreshSubscribeOrderList(preOrder.masterId.value_or(QString()));
        co_await std::move(refresh);
    }
    ToastUtils::dismiss();
}

QCoro::Task<void> askAndCancel(QPointer<QWidget> context, OrderEntity preOrder)
{
    ConfirmTexts texts;
    texts.title = QStringLiteral("取消");
    auto ask = publicConfirmDialog(context, QStringLiteral("确认取消该预点单吗？"), texts);
    const std::optional<bool> yes = co_await std::move(ask);
    // Fetched only after the answer, so no controller pointer is held while the question is open,
    // which can be for any length of time.
    TableController* tables = TableController::find();
    // An empty answer and a false one both differ from optional(true), so only an explicit yes
    // goes on to the refund call.
    if (yes != std::optional<bool>(true) || !tables)
        co_return;
    auto cancel = tables->refundSubscribeOrder(preOrder);
    co_await std::move(cancel);
}

QCoro::Task<void> authoriseAndRefund(QPointer<QWidget> context, OrderEntity subOrder)
{
    TableController* tables = TableController::find();
    if (!tables)
        co_return;
    auto right = tables->authoriseRefund();
    // The order of this test matters: the authorisation is awaited first and context is read after
    // it, so a card deleted meanwhile reads as null and no dialog is opened over it.
    if (!co_await std::move(right) || !context)
        co_return;
    auto refund = refundSubOrderDialog(context, std::move(subOrder));
    co_await std::move(refund);
}
} // namespace

// The rows are added in display order and aren't rebuilt later: a changed order needs a new card.
SubOrderInfo::SubOrderInfo(const OrderEntity& order, Use use, QWidget* parent)
    : RoundedPanel(Qt::white, Scale::w(12), parent), m_order(order), m_use(use)
{
    setObjectName(QStringLiteral("subOrderInfo"));
    // Decides both the mark after the order number and the total in the time row: refundAmount for
    // a refund, amount for any other status.
    const bool refund = order.status == QLatin1String("refund");
    auto* col = new QVBoxLayout(this);
    const int pad = Scale::wi(20);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(8));

    auto* title = new QHBoxLayout();
    title->setSpacing(Scale::wi(8));
    title->addWidget(rowIcon(kOrderGlyph, this));
    title->addWidget(text(order.orderNo, 22, this, QColor(0xFF333333), 700));
    if (refund)
        title->addWidget(text(QStringLiteral("[退]"), 22, this, kDeepOrange, 700));
    else if (order.status == QLatin1String("cancelled"))
        title->addWidget(text(QStringLiteral("[已取消]"), 22, this, kDeepOrange, 700));
    title->addStretch(1);
    col->addLayout(title);

    // Only the first payment gets a row, even when the list holds several. An empty list leaves
    // the row out, and a payment without an amount shows as 0.
    if (!order.paymentList.empty()) {
        const auto& pay = order.paymentList.front();
        auto* row = new QHBoxLayout();
        row->setSpacing(Scale::wi(8));
        row->addWidget(rowIcon(kPaymentGlyph, this));
        row->addWidget(text(pay.payName.value_or(QString()), 20, this, kGrey));
        row->addStretch(1);
        row->addWidget(text(money(pay.amount ? pay.amount->toDouble() : 0.0), 20, this, kGrey));
        col->addLayout(row);
    }

    auto* timeRow = new QHBoxLayout();
    timeRow->setSpacing(Scale::wi(8));
    timeRow->addWidget(rowIcon(KvGlyph::clock, this));
    // Shown in local time. A missing createdAt counts as 0, the epoch, so at UTC+8 the row would
    // read 01-01 08:00.
    timeRow->addWidget(text(QDateTime::fromMSecsSinceEpoch(order.createdAt.value_or(0)).toString(QStringLiteral("MM-dd HH:mm")), 20, this, kGrey));
    timeRow->addStretch(1);
    if (refund)
        timeRow->addWidget(text(currency() + money(order.refundAmount), 24, this, kDeepOrange, 700));
    else
        timeRow->addWidget(text(currency() + money(order.amount), 24, this, QColor(0xFF333333), 700));
    col->addLayout(timeRow);
    col->addWidget(rule(this, 1));
    col->addWidget(rule(this, Scale::hi(4)));

    auto* heads = new QHBoxLayout();
    heads->addWidget(text(QStringLiteral("商品"), 18, this, QColor(0xFF9E9E9E)), 1);
    auto* priceHead = text(QStringLiteral("价格/数量"), 18, this, QColor(0xFF9E9E9E));
    // This width and the 130 of the next head match the ones set in addLine(), which keeps the
    // figures under their heads; change them together.
    priceHead->setFixedWidth(Scale::wi(180));
    heads->addWidget(priceHead);
    auto* sumHead = text(QStringLiteral("小计"), 18, this, QColor(0xFF9E9E9E));
    sumHead->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sumHead->setFixedWidth(Scale::wi(130));
    heads->addWidget(sumHead);
    col->addLayout(heads);

    for (const GoodsCartEntity& line : order.cartList)
        addLine(line, col);
    col->addWidget(rule(this, 1));

    auto* foot = new QHBoxLayout();
    foot->addWidget(text(QStringLiteral("#") + order.serialNo, 20, this));
    foot->addWidget(text(order.creatorSnap ? order.creatorSnap->nickName.value_or(QString()) : QString(), 20, this, kGrey));
    foot->addStretch(1);
    if (m_use == Use::panel)
        addButtons(foot);
    col->addLayout(foot);
    // A merged order names the table it came from; if tableParty or its name is missing, the text
    // ends after the colon.
    if (order.status == QLatin1String("merge"))
        col->addWidget(text(QStringLiteral("合单订单,来自:") + (order.tableParty ? order.tableParty->tableName.value_or(QString()) : QString()), 20, this));
    if (!order.remark.isEmpty()) {
        auto* remark = text(QStringLiteral("备注：") + order.remark, 20, this);
        remark->setWordWrap(true);
        col->addWidget(remark);
    }
}

// The status picks the buttons: two for subscribe, one for closed or merge, and none for others
// such as refund or cancelled. The caller has already added a stretch, so the buttons sit at the
// right end of the foot.
void SubOrderInfo::addButtons(QHBoxLayout* foot)
{
    const QString status = m_order.status;
    if (m_order.amount <= 0)
        return;
    if (status == QLatin1String("subscribe")) {
        auto* issueB = actionButton(QStringLiteral("出单"), this);
        // The id in the object name tells apart the same button on several cards.
        issueB->setObjectName(QStringLiteral("issue_") + m_order.id);
        // A clicked handler can't await, so the task goes to spawn(). With this as the context
        // object, the connection ends when the card is destroyed.
        connect(issueB, &QPushButton::clicked, this, [this] { spawn(issue(), "issue a pre-order"); });
        foot->addWidget(issueB);
        auto* cancelB = actionButton(QStringLiteral("取消"), this);
        cancelB->setObjectName(QStringLiteral("cancel_") + m_order.id);
        connect(cancelB, &QPushButton::clicked, this, [this] { spawn(cancelPreOrder(), "cancel a pre-order"); });
        foot->addWidget(cancelB);
    } else if (status == QLatin1String("closed") || status == QLatin1String("merge")) {
        auto* refundB = actionButton(QStringLiteral("退单"), this);
        refundB->setObjectName(QStringLiteral("refundSub_") + m_order.id);
        connect(refundB, &QPushButton::clicked, this, [this] { spawn(refund(), "refund a batch"); });
        foot->addWidget(refundB);
    }
}

// Not a coroutine itself: it returns the task of issuePreOrder(), whose parameter is a copy of
// m_order. The task therefore doesn't read the card, which may be deleted while it waits.
QCoro::Task<void> SubOrderInfo::issue() { return issuePreOrder(m_order); }

QCoro::Task<void> SubOrderInfo::cancelPreOrder() { return askAndCancel(QPointer<QWidget>(this), m_order); }

QCoro::Task<void> SubOrderInfo::refund() { return authoriseAndRefund(QPointer<QWidget>(this), m_order); }

// Adds one dish to the column: name, price and sum first, then the discount, set-meal dishes,
// chips and guides where there are any, and a closing rule.
void SubOrderInfo::addLine(const GoodsCartEntity& line, QVBoxLayout* col)
{
    const bool refund = m_order.status == QLatin1String("refund");
    const bool card = m_use == Use::panel;
    auto* row = new QHBoxLayout();
    // the sale unit follows the name in red on the panel's card
    QLabel* name = DishLineParts::name(line, card && !refund, 22, this);
    name->setWordWrap(true);
    row->addWidget(name, 1);
    // A refund takes its count from refundNumber: a dish with number 3 and refundNumber 1 is shown
    // with the 1.
    const QString count = refund ? Utils::endInteger(line.refundNumber) : Utils::endInteger(line.number, card ? 3 : 2);
    auto* price = text(money(line.salePrice) + QStringLiteral("/") + count, 20, this, kGrey);
    price->setFixedWidth(Scale::wi(180));
    row->addWidget(price);
    auto* sum = text(refund ? currency() + money(line.totalPrice) : money(line.totalPrice), 20, this);
    sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sum->setFixedWidth(Scale::wi(130));
    row->addWidget(sum);
    col->addLayout(row);

    // Needs both a description and a nonzero price; a description with a price of 0 adds no row.
    if (line.discountDesc && line.discountPrice != 0) {
        // The && binds tighter than the ?:, so the fallback label is used only on the panel and
        // only for an empty description; the records print the description as it is.
        const QString label = card && line.discountDesc->isEmpty() ? QStringLiteral("优惠") : *line.discountDesc;
        auto* d = new QHBoxLayout();
        d->addWidget(text(QStringLiteral("[") + label + QStringLiteral("]"), 18, this, kDeepOrange));
        d->addStretch(1);
        d->addWidget(text(currency() + money(line.discountPrice), 18, this, kDeepOrange));
        col->addLayout(d);
    }
    // Set-meal dishes and, further down, the sales guides are listed only on the panel.
    if (card)
        for (const QString& dish : DishLineParts::setMealTexts(line))
            col->addWidget(text(dish, 18, this, QColor(0xFF9E9E9E)));
    // Filled before it joins the column, so a line without specs, recipe or tags doesn't add an
    // empty layout and the spacing around it.
    auto* chips = new FlowLayout();
    for (const QString& part : DishLineParts::specTexts(line))
        chips->addWidget(DishLineParts::chip(part, kDeepOrange, 18, this));
    for (const QString& r : DishLineParts::recipeTexts(line))
        chips->addWidget(DishLineParts::chip(r, MyThemeData::lightThemeData().primary, 18, this));
    if (line.isGive == 1)
        chips->addWidget(text(QStringLiteral("赠送"), 18, this, kDeepOrange));
    if (line.isTakeaway == 1)
        chips->addWidget(text(DishLineParts::takeawayText(line, currency()), 18, this, kDeepOrange));
    // addLayout() hands the layout over to the column; an unused one has no owner and must be
    // deleted here.
    if (chips->count() > 0)
        col->addLayout(chips);
    else
        delete chips;
    if (card && line.guideList && !line.guideList->empty()) {
        QStringList names;
        // A guide without a name still takes a place in the list: A, a missing name and B join to
        // "A,,B".
        for (const auto& g : *line.guideList)
            names << g.name.value_or(QString());
        col->addWidget(text(QStringLiteral("导购: ") + names.join(QLatin1Char(',')), 18, this, kGrey));
    }
    col->addWidget(rule(this, 1));
}

QStringList SubOrderInfo::texts() const { return DishLineParts::textsOf(this, true); }

QPushButton* SubOrderInfo::button(const QString& t) const
{
    // Searches all descendants and returns the first whose text matches exactly; null is the
    // normal result for an action the status doesn't offer.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == t)
            return b;
    return nullptr;
}
