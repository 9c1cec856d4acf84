/*
 * Draws the side panel for the table chosen in the table controller and starts the operations on
 * it. A change in the watched state queues one rebuild, which drops the old content and builds a
 * header plus the areas that fit the table's status; choosing a dish line is handled by the cards
 * without a rebuild. Buttons start coroutines that read the controller's state, ask through
 * dialogs and hand the change back to the controller. The content, the selection or the panel
 * itself can change while a coroutine waits, so handlers copy what they need first, and several
 * test a guarded pointer before they go on.
 */
#include "page/tables/table_action_panel.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/checkout/advance_payment_dialog.h"
#include "components/members/member_dialogs.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_host.h"
#include "components/shared/elided_label.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/tables/master_refund_dialog.h"
#include "components/tables/reservation_no_row.h"
#include "components/tables/merge_order_dialog.h"
#include "components/tables/shift_food_dialog.h"
#include "components/tables/shift_open_dialog.h"
#include "components/tables/sub_order_info.h"
#include "components/tables/table_goods_card.h"
#include "components/tables/table_open_dialog.h"
#include "components/tables/update_table_counts_dialog.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/main_controller.h"
#include "controller/checkout/payment_controller.h"
#include "controller/members/member_list_controller.h"
#include "controller/tables/table_controller.h"
#include "model/base/record_copy.h"
#include "model/enums.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QColor kPrimary(0xFF187EAD);

// Sizes are given unscaled; the scaling happens here, so a caller must not scale them beforehand.
QLabel* text(const QString& t, QWidget* parent, int sp = 22, int weight = 400, const QString& color = QStringLiteral("#333333"))
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::sp(sp), weight));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return l;
}

// Takes milliseconds since the epoch and shows them in the machine's local time.
QString dateText(qint64 ms, const char* format) { return QDateTime::fromMSecsSinceEpoch(ms).toString(QString::fromLatin1(format)); }

// An operation whose outcome the panel does not need: it reports its own failures.
QCoro::Task<void> ignoreOutcome(QCoro::Task<bool> t) { co_await std::move(t); }

// The scroll area takes ownership of the content, which is why callers may create it without a
// parent. The content's layout should be installed before it is passed in.
QScrollArea* scrolling(QWidget* content, QWidget* parent)
{
    auto* s = new QScrollArea(parent);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidgetResizable(true);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->setWidget(content);
    TouchScrollBehavior::apply(s);
    return s;
}
} // namespace

TableActionPanel::TableActionPanel(TableController* controller, QWidget* parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("tableActionPanel"));
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(Scale::wi(20), Scale::hi(16), Scale::wi(20), Scale::hi(16));
    TableState& s = m_controller->state;
    // The chosen dish line, actionGoods, is not among the watched fields: the dish cards listen to
    // it themselves.
    s.actionTable.listen(this, [this] { scheduleRebuild(); });
    s.actionOrder.listen(this, [this] { scheduleRebuild(); });
    s.subOrderList.listen(this, [this] { scheduleRebuild(); });
    s.subscribeOrderList.listen(this, [this] { scheduleRebuild(); });
    s.orderTabIndex.listen(this, [this] { scheduleRebuild(); });
    // The first build is direct, so the panel has its content as soon as the constructor returns.
    rebuild();
}

// Paints a white ground and a one-pixel rule along the left edge. The margins of m_body keep the
// content off that rule.
void TableActionPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, 1, height()), QColor(0xE0E0E0));
}

void TableActionPanel::scheduleRebuild()
{
    // several fields change in one step: build once, after it
    if (std::exchange(m_rebuildQueued, true))
        return;
    // Queued, so it runs after the current handler has returned, and a button that caused the
    // change is not replaced in the middle of its own click. If table, order and sub-orders change
    // in one step, the first call queues and the other two return above. The flag falls before the
    // build, so a change made during it queues another. With the panel as context, Qt drops the
    // call if the panel is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        m_rebuildQueued = false;
        rebuild();
    }, Qt::QueuedConnection);
}

// Despite its name it puts the button into no layout; the caller does that, with the stretch it
// needs. The style has a disabled look for the filled kind alone.
QPushButton* TableActionPanel::addButton(QWidget* parent, const QString& t, std::function<void()> onClick, bool filled)
{
    auto* b = new QPushButton(t, parent);
    b->setFont(MyThemeData::font(Scale::sp(22)));
    b->setMinimumHeight(Scale::hi(60));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(filled ? QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-radius: %1px; padding: 0 %2px; }"
                                             "QPushButton:disabled { background: #BDBDBD; }")
                                  .arg(Scale::wi(6))
                                  .arg(Scale::wi(12))
                            : QStringLiteral("QPushButton { background: white; color: #187EAD; border: 1px solid #187EAD; border-radius: %1px; padding: 0 %2px; }")
                                  .arg(Scale::wi(6))
                                  .arg(Scale::wi(12)));
    // The panel is the context of the connection, so the callback may use this; deleting the
    // button ends the connection as well.
    connect(b, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

// Looks twice: first among visible buttons, then among the rest. After a rebuild the former
// content is hidden but still a child until the event loop deletes it, so a single pass could
// return the old button with the same text.
QPushButton* TableActionPanel::button(const QString& t) const
{
    for (auto* b : findChildren<QPushButton*>())
        if (b->text() == t && b->isVisible())
            return b;
    for (auto* b : findChildren<QPushButton*>())
        if (b->text() == t)
            return b;
    return nullptr;
}

QStringList TableActionPanel::texts() const
{
    QStringList out;
    for (QWidget* w : findChildren<QWidget*>()) {
        // Visibility is judged relative to the panel, so the texts are found even while the panel
        // itself is not on screen. Former content that was hidden by a rebuild but is not yet
        // deleted is left out.
        if (!w->isVisibleTo(const_cast<TableActionPanel*>(this)))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty())
            out << l->text();
        else if (auto* b = qobject_cast<QPushButton*>(w); b && !b->text().isEmpty())
            out << b->text();
    }
    return out;
}

// Replaces the whole content from the controller's present state. The header is built for a chosen
// table whatever its status; "opening" adds the order area, "subscribe" the reservations and the
// start area, "closed" the start area, and another status leaves the header alone.
void TableActionPanel::rebuild()
{
    if (m_content) {
        // Deletion waits for the event loop, since this content may still have events under way.
        // Hiding it at once takes it out of the layout's reckoning, so old and new content do not
        // share the height meanwhile.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    const TableInfoEntity table = m_controller->state.actionTable.get();
    // A table without an id means that nothing is chosen, and the panel stays empty.
    if (!table.id || table.id->isEmpty())
        return;
    m_content = new QWidget(this);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(12));
    col->addWidget(buildHeader(table));
    const QString status = table.status.value_or(QString());
    if (status == QLatin1String("opening"))
        col->addWidget(buildOrderArea(table), 1);
    if (status == QLatin1String("subscribe"))
        col->addWidget(buildReservations(table));
    if (status == QLatin1String("closed") || status == QLatin1String("subscribe"))
        col->addWidget(buildStartArea(table));
    // In the "opening" state the order area already has the stretch and fills the height, so the
    // spacer gets 0. Otherwise the spacer takes the spare room and pushes the content to the top.
    col->addStretch(status == QLatin1String("opening") ? 0 : 1);
    m_body->addWidget(m_content);
}

QWidget* TableActionPanel::buildHeader(const TableInfoEntity& table)
{
    const OrderEntity& order = m_controller->state.actionOrder.get();
    auto* w = new QWidget(m_content);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout();
    QString title = table.name.value_or(QString());
    // The guide is added in brackets when there is one: table "A1" with guide name "G7" gives
    // "A1[G7]".
    if (order.guideName && !order.guideName->isEmpty())
        title += QLatin1Char('[') + *order.guideName + QLatin1Char(']');
    auto* name = text(title, w, 30, 700);
    name->setObjectName(QStringLiteral("panelTitle"));
    first->addWidget(name, 1);
    auto* close = new QPushButton(w);
    close->setObjectName(QStringLiteral("panelClose"));
    close->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::close, QColor(0x999999), Scale::sp(28))));
    close->setFlat(true);
    close->setFixedSize(Scale::wi(48), Scale::hi(48));
    connect(close, &QPushButton::clicked, this, [this] {
        m_controller->clearSelection();
        m_controller->calcWaitOrder();
    });
    first->addWidget(close);
    col->addLayout(first);
    auto* second = new QHBoxLayout();
    auto* clock = new QLabel(w);
    clock->setPixmap(Utils::cashFontIcon(0xE6CE, QColor(0x999999), Scale::sp(22)));
    second->addWidget(clock);
    // The opening time comes from the order's party; without a party the table is shown as idle.
    second->addWidget(text(order.tableParty ? dateText(order.tableParty->openTime.value_or(0), "yyyy-MM-dd HH:mm") : QStringLiteral("空闲"), w, 20, 400,
                           QStringLiteral("#666666")),
                      1);
    col->addLayout(second);
    // Guests, member and prepayment form a row that appears in the restaurant mode alone.
    if (m_controller->isRestaurant()) {
        auto* third = new QHBoxLayout();
        // No party, or a party without a count, is shown as 0 guests, so a table for four reads
        // "0/4".
        const qint64 guests = order.tableParty ? order.tableParty->counts.value_or(0) : 0;
        auto* g = addButton(w, QString::number(guests) + QLatin1Char('/') + QString::number(table.maxCapacity.value_or(0)),
                            [this] { spawn(changeGuests(), "party size"); }, false);
        g->setObjectName(QStringLiteral("guestsButton"));
        third->addWidget(g, 1);
        if (order.memberSnap) {
            // The telephone shows the member in the drawer; the remove icon at its start takes the
            // member off the order.
            auto* m = addButton(w, order.memberSnap->telephone.value_or(QString()), [this] { spawn(showMember(), "member drawer"); }, false);
            m->setObjectName(QStringLiteral("memberButton"));
            // The icon button starts at 4 and is 44 wide, so it ends at 48; a padding of 52 keeps
            // the telephone clear of it. The rule is appended, as replacing the style sheet would
            // lose the look that addButton set.
            m->setStyleSheet(m->styleSheet() + QStringLiteral(" QPushButton { padding-left: %1px; }").arg(Scale::wi(52)));
            // A button inside the button: it takes its own clicks, so removing the member does not
            // open the drawer as well.
            auto* remove = new QPushButton(m);
            remove->setObjectName(QStringLiteral("memberRemove"));
            remove->setCursor(Qt::PointingHandCursor);
            remove->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::close, kPrimary, Scale::sp(22))));
            remove->setIconSize(QSize(Scale::spi(22), Scale::spi(22)));
            remove->setFixedSize(Scale::wi(44), Scale::hi(44));
            remove->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
            auto* ml = new QHBoxLayout(m);
            ml->setContentsMargins(Scale::wi(4), 0, 0, 0);
            ml->addWidget(remove);
            ml->addStretch(1);
            connect(remove, &QPushButton::clicked, this, [this] {
                const QString id = m_controller->state.selectedId();
                // The lambda captures nothing and gets its data as parameters, because a coroutine
                // copies its parameters into its frame, while captures would die with the
                // temporary lambda at the first suspension. An empty MemberInfoEntity is what
                // takes the member off. The other inline coroutines of this panel follow the same
                // pattern.
                spawn([](TableController* c, QString id) -> QCoro::Task<void> {
                    auto t = c->setMemberInfo(id, MemberInfoEntity());
                    co_await std::move(t);
                }(m_controller, id),
                      "member off");
            });
            third->addWidget(m, 1);
        } else {
            auto* m = addButton(w, QStringLiteral("登录会员"), [this] { spawn(loginMember(), "member"); }, false);
            m->setObjectName(QStringLiteral("memberButton"));
            third->addWidget(m, 1);
        }
        const double paid = order.paidAmount.toDouble();
        // A paid amount above 0 turns the label into the sum already prepaid; the click leads to
        // the same dialog in both cases.
        auto* pre = addButton(w, paid > 0 ? QStringLiteral("已预付 (") + Utils::formatMoneyBySystem(paid) + QLatin1Char(')') : QStringLiteral("预付"),
                              [this] { spawn(prepay(), "prepay"); }, false);
        pre->setObjectName(QStringLiteral("prepayButton"));
        third->addWidget(pre, 1);
        col->addLayout(third);
    }
    return w;
}

QWidget* TableActionPanel::buildOrderArea(const TableInfoEntity& table)
{
    auto* w = new QWidget(m_content);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QHBoxLayout();
    const int current = m_controller->state.orderTabIndex.get();
    const int preOrders = int(m_controller->state.subscribeOrderList.get().size());
    const QStringList titles{QStringLiteral("已下订单"), QStringLiteral("订单记录"), QStringLiteral("预点订单"), QStringLiteral("更多功能")};
    // The position in titles is the number passed to setOrderTab and compared with the TableState
    // constants, so titles can't be reordered without them.
    for (int i = 0; i < titles.size(); ++i) {
        auto* b = new QPushButton(titles[i], w);
        b->setObjectName(QStringLiteral("orderTab%1").arg(i));
        b->setFont(MyThemeData::font(Scale::sp(22), i == current ? 700 : 400));
        b->setMinimumHeight(Scale::hi(56));
        b->setStyleSheet(i == current ? QStringLiteral("QPushButton { border: none; border-bottom: 3px solid #187EAD; color: #187EAD; background: transparent; }")
                                      : QStringLiteral("QPushButton { border: none; color: #666666; background: transparent; }"));
        connect(b, &QPushButton::clicked, this, [this, i] { m_controller->setOrderTab(i); });
        tabs->addWidget(b, 1);
        if (i == TableState::tabPreOrders && preOrders > 0) {
            // the number of waiting pre-orders in a red circle at the title's corner
            auto* badge = new QLabel(Utils::endInteger(preOrders), b);
            badge->setObjectName(QStringLiteral("preOrderBadge"));
            badge->setAlignment(Qt::AlignCenter);
            // The badge lies over the tab button; letting the mouse through makes a click on the
            // number switch the tab.
            badge->setAttribute(Qt::WA_TransparentForMouseEvents);
            badge->setFont(MyThemeData::font(Scale::sp(15), 700));
            const int d = Scale::wi(26);
            // The minimum is a square whose radius is half its side, 26 and 13 at scale 1, so a
            // short number sits in a circle. A longer one widens the label into a pill, because
            // this is a minimum and not a fixed size.
            badge->setMinimumSize(d, d);
            badge->setStyleSheet(QStringLiteral("background: #E53935; color: white; border-radius: %1px; padding: 0 %2px;").arg(d / 2).arg(Scale::wi(3)));
            badge->adjustSize();
            auto* corner = new QHBoxLayout(b);
            corner->setContentsMargins(0, Scale::hi(2), 0, 0);
            corner->addStretch(1);
            corner->addWidget(badge, 0, Qt::AlignTop);
        }
    }
    col->addLayout(tabs);
    // The dish lines are the fallback for a tab number that none of the cases names.
    switch (current) {
    case TableState::tabSubOrders: col->addWidget(buildSubOrdersTab(false), 1); break;
    case TableState::tabPreOrders: col->addWidget(buildSubOrdersTab(true), 1); break;
    case TableState::tabMore: col->addWidget(buildMoreTab(), 1); break;
    default: col->addWidget(buildLinesTab(table), 1); break;
    }
    return w;
}

// Shows one of two bodies: the dish cards when the order has lines, otherwise a large tile that
// starts an order or fetches it. The bar with ordering and settling below is decided separately,
// from the held master order.
QWidget* TableActionPanel::buildLinesTab(const TableInfoEntity& table)
{
    const OrderEntity& order = m_controller->state.actionOrder.get();
    const QString tableId = table.id.value_or(QString());
    auto* w = new QWidget(m_content);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    if (!order.cartList.empty()) {
        auto* head = new QHBoxLayout();
        // the columns of the dish cards below
        head->setContentsMargins(Scale::wi(8), 0, Scale::wi(8), 0);
        head->setSpacing(Scale::wi(8));
        for (auto [t, stretch] : {std::pair{"行", 1}, {"商品", 5}, {"数量", 2}, {"小计", 2}}) {
            auto* h = text(QString::fromUtf8(t), w, 20, 700, QStringLiteral("#999999"));
            if (QString::fromUtf8(t) == QStringLiteral("小计"))
                h->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            head->addWidget(h, stretch);
        }
        col->addLayout(head);
        auto* list = new QWidget();
        auto* lc = new QVBoxLayout(list);
        lc->setContentsMargins(0, 0, 0, 0);
        lc->setSpacing(0);
        const QString chosen = m_controller->state.actionGoods.get().id;
        for (size_t i = 0; i < order.cartList.size(); ++i) {
            const GoodsCartEntity& line = order.cartList[i];
            // the dish card's actions, by what the line allows
            QStringList actions;
            // These labels are also the keys that lineAction compares, so a text changed here has
            // to change there too.
            if (TableController::lineOffersRefund(line))
                actions << QStringLiteral("退单");
            if (TableController::lineOffersReprint(line))
                actions << QStringLiteral("厨打");
            // Urging the kitchen is offered under the same test as the refund.
            if (TableController::lineOffersRefund(line))
                actions << QStringLiteral("催单");
            if (TableController::lineOffersMove(line))
                actions << QStringLiteral("转菜");
            if (TableController::lineOffersGive(line))
                actions << QStringLiteral("赠送");
            // Card numbers start at 1, while the index starts at 0.
            auto* card = new TableGoodsCard(line, int(i) + 1, actions, list);
            // The test for an empty id matters: with nothing chosen, a line whose own id is empty
            // would otherwise count as selected.
            card->setSelected(!chosen.isEmpty() && line.id == chosen);
            const QString lineId = line.id;
            // The tap keeps a copy of the id, whereas the action below reads the line from the
            // card at the moment it is used.
            card->onTap = [this, lineId] { selectLine(lineId); };
            card->onAction = [this, card](const QString& a) { spawn(lineAction(card->line(), a), "dish line"); };
            // the selection moves without building the panel again (the list keeps its place)
            m_controller->state.actionGoods.listen(card, [this, card] {
                const QString id = m_controller->state.actionGoods.get().id;
                card->setSelected(!id.isEmpty() && card->line().id == id);
            });
            lc->addWidget(card);
        }
        lc->addStretch(1);
        col->addWidget(scrolling(list, w), 1);
    } else {
        // A table whose order is in the controller's map can take dishes at once. For one that is
        // missing there, the same tile searches the cloud order instead, with its own label and
        // caption.
        const bool held = m_controller->tableOrderMap.contains(tableId);
        auto* tile = addButton(w, held ? QStringLiteral("点单") : QStringLiteral("查找订单"), [this, held, table] {
            if (!held) {
                spawn([](TableController* c, QString id) -> QCoro::Task<void> {
                    auto t = c->searchCloudOrder(id);
                    co_await std::move(t);
                }(m_controller, table.id.value_or(QString())),
                      "cloud order");
                return;
            }
            spawn([](QPointer<TableActionPanel> self, TableController* c, TableInfoEntity table) -> QCoro::Task<void> {
                // Waiting pre-orders are pointed out before a new order is begun. A yes switches
                // to their tab and creates nothing; a no or a dismissed dialog goes on to
                // createSubOrder.
                if (!c->state.subscribeOrderList.get().empty()) {
                    auto ask = publicConfirmDialog(self, QStringLiteral("有预点订单，需要查看吗？"));
                    const std::optional<bool> yes = co_await std::move(ask);
                    if (yes && *yes) {
                        c->setOrderTab(TableState::tabPreOrders);
                        co_return;
                    }
                }
                auto batch = c->createSubOrder(table);
                co_await std::move(batch);
            }(this, m_controller, table),
                  "order at table");
        });
        tile->setObjectName(QStringLiteral("emptyTile"));
        tile->setMinimumHeight(Scale::hi(180));
        tile->setFont(MyThemeData::font(Scale::sp(34), 700));
        col->addWidget(tile);
        auto* cap = text(held ? QStringLiteral("还未进行任何点单") : QStringLiteral("同步查找云端订单"), w, 20, 400, QStringLiteral("#999999"));
        cap->setAlignment(Qt::AlignHCenter);
        col->addWidget(cap);
        col->addStretch(1);
    }
    const auto held = m_controller->masterOrderOf(tableId);
    // Needs an open table and a master order that holds dishes. The test uses the controller's
    // held order and not the one on display, because settling reads that held order too.
    if (table.status == QLatin1String("opening") && held && !held->cartList.empty()) {
        auto* bar = new QHBoxLayout();
        auto* order_ = addButton(w, QStringLiteral("点单"), [this, table] { spawn(m_controller->createSubOrder(table), "order at table"); }, false);
        order_->setObjectName(QStringLiteral("orderButton"));
        bar->addWidget(order_, 1);
        auto* settleB = addButton(w, QStringLiteral("结算"), [this] { spawn(settle(), "settle table"); });
        settleB->setObjectName(QStringLiteral("settleButton"));
        bar->addWidget(settleB, 1);
        col->addLayout(bar);
    }
    return w;
}

// One builder for two tabs: the orders already placed and, with preOrders set, those not yet
// issued to the kitchen. The pre-order tab has its own empty text and, in restaurant mode, a bar
// of actions.
QWidget* TableActionPanel::buildSubOrdersTab(bool preOrders)
{
    auto* w = new QWidget(m_content);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    const QString tableId = m_controller->state.actionOrder.get().tableId.value_or(QString());
    // A copy of the list, whose size and emptiness also decide the state of the buttons below.
    std::vector<OrderEntity> list = preOrders ? m_controller->state.subscribeOrderList.get() : m_controller->state.subOrderList.get();
    if (list.empty()) {
        col->addWidget(new DataNull(preOrders ? QStringLiteral("没有出单前，不会推送厨打和计费") : QStringLiteral("还未进行任何点单"), std::nullopt, w), 1);
    } else {
        auto* body = new QWidget();
        auto* bl = new QVBoxLayout(body);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(Scale::hi(12));
        // Taken by value because the table id is overwritten; the controller's own records stay as
        // they are.
        for (OrderEntity o : list) {
            // the card acts on the table it is shown for
            o.tableId = tableId;
            bl->addWidget(new SubOrderInfo(o, SubOrderInfo::Use::panel, body));
        }
        bl->addStretch(1);
        col->addWidget(scrolling(body, w), 1);
    }
    if (preOrders && m_controller->isRestaurant()) {
        auto* bar = new QHBoxLayout();
        auto* issue = addButton(w, QStringLiteral("立即出单"), [this] { spawn(issuePreOrders(), "issue pre-orders"); });
        // With no pre-orders the button stays in its place but is disabled, whereas the print
        // button further down is left out altogether.
        issue->setEnabled(!list.empty());
        bar->addWidget(issue, 1);
        const TableInfoEntity table = m_controller->state.actionTable.get();
        bar->addWidget(addButton(w, QStringLiteral("预点单"), [this, table] { spawn(m_controller->createSubscribeOrder(table), "pre-order"); }, false), 1);
        if (!list.empty()) {
            auto* print = addButton(w, QString(), [this] {
                spawn([](QPointer<TableActionPanel> self, TableController* c) -> QCoro::Task<void> {
                    auto ask = publicConfirmDialog(self, QStringLiteral("确认打印商品的预结算单吗？"));
                    const std::optional<bool> yes = co_await std::move(ask);
                    // The list and the order are read after the answer, so the print shows what
                    // the controller holds then, not what it held when the button was built. A no
                    // or a dismissed dialog prints nothing.
                    if (yes && *yes)
                        c->printerSubscribeOrderCheckout(c->state.subscribeOrderList.get(), copyOf(c->state.actionOrder.get()));
                }(this, m_controller),
                      "pre-order print");
            }, false);
            // The button has an icon and no text, so it can't be found through button(); the
            // object name identifies it.
            print->setObjectName(QStringLiteral("printPreOrders"));
            print->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::printer, kPrimary, Scale::sp(28))));
            print->setIconSize(QSize(Scale::spi(28), Scale::spi(28)));
            print->setMinimumWidth(Scale::wi(80));
            bar->addWidget(print);
        }
        col->addLayout(bar);
    }
    return w;
}

// Gathers the order's particulars and the rarer operations in one scrolling column. Absent
// snapshots leave their value blank after the label, so the rows stay in the same places.
QWidget* TableActionPanel::buildMoreTab()
{
    const OrderEntity& order = m_controller->state.actionOrder.get();
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, Scale::hi(8), 0, 0);
    col->addWidget(text(QStringLiteral("订单状态"), body, 24, 700));
    auto* clerk = addButton(body, QStringLiteral("服务员:  ") + order.guideName.value_or(QStringLiteral("未选择")) + QStringLiteral("  >"), [this] {
        spawn([](TableController* c) -> QCoro::Task<void> {
            // Without registered dialogs the row does nothing, and closing the choice without a
            // clerk saves nothing.
            auto* dialogs = CashierDialogs::find();
            if (!dialogs)
                co_return;
            auto pick = dialogs->selectServiceClerkDialog();
            std::optional<SalesClerkEntity> chosen = co_await std::move(pick);
            if (chosen) {
                auto save = c->saveOrderServiceClerk(*chosen);
                co_await std::move(save);
            }
        }(m_controller),
              "service clerk");
    }, false);
    clerk->setObjectName(QStringLiteral("clerkRow"));
    col->addWidget(clerk);
    col->addWidget(text(QStringLiteral("收银员：") + (order.cashierSnap ? order.cashierSnap->name.value_or(QString()) : QString()), body, 20));
    col->addWidget(text(QStringLiteral("创建人：") + (order.creatorSnap ? order.creatorSnap->nickName.value_or(QString()) : QString()), body, 20));
    // An order without a creation time shows the present time.
    col->addWidget(text(QStringLiteral("创建时间：") + dateText(order.createdAt.value_or(Clock::current().nowMs()), "yyyy-MM-dd HH:mm"), body, 20));
    col->addWidget(text(QStringLiteral("终端：") + (order.terminalSnap ? order.terminalSnap->name.value_or(QString()) : QString()), body, 20));
    if (order.predateOrderId && !order.predateOrderId->isEmpty())
        col->addWidget(reservationNoRow(*order.predateOrderId, 20, QColor(0xFF333333), body));
    auto* rule = new QWidget(body);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #E3E3E3;"));
    col->addWidget(rule);
    if (order.tableParty) {
        // This is the party's own status, which drives the charging by time and is separate from
        // the table's status: "closed" offers to resume, "opening" offers to pause, and another
        // value offers neither. The callbacks read the order at the click, so they act on its
        // latest state.
        const QString stay = order.tableParty->status.value_or(QString());
        if (stay == QLatin1String("closed"))
            col->addWidget(addButton(body, QStringLiteral("继续计费"), [this] { spawn(ignoreOutcome(m_controller->tableStartTiming(m_controller->state.actionOrder.get())), "resume"); }));
        else if (stay == QLatin1String("opening"))
            col->addWidget(addButton(body, QStringLiteral("暂停计费"), [this] { spawn(ignoreOutcome(m_controller->tableStopTiming(m_controller->state.actionOrder.get())), "pause"); }));
    }
    col->addWidget(addButton(body, QStringLiteral("转台"), [this] { spawn(shiftTable(), "shift table"); }));
    col->addWidget(addButton(body, QStringLiteral("合单"), [this] { spawn(mergeTables(), "merge tables"); }));
    col->addWidget(addButton(body, QStringLiteral("撤单"), [this] { spawn(ignoreOutcome(m_controller->cancelTableOrder()), "cancel table order"); }, false));
    col->addStretch(1);
    return scrolling(body, m_content);
}

QWidget* TableActionPanel::buildReservations(const TableInfoEntity& table)
{
    auto* w = new QWidget(m_content);
    w->setObjectName(QStringLiteral("reservations"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#reservations { background: white; }"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // A table without an entry in the map yields an empty list, and the box then comes out empty.
    const auto reservations = m_controller->tableSubscribeMap.value(table.id.value_or(QString()));
    for (size_t i = 0; i < reservations.size(); ++i) {
        const TableSubscribeEntity& r = reservations[i];
        // The rule is added before an entry, from the second one on, so three reservations get two
        // rules and none stands at the top or the end.
        if (i > 0) {
            // a thin rule between neighbouring entries, indented at both ends
            auto* divider = new QWidget(w);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: #E3E3E3;"));
            auto* dl = new QHBoxLayout();
            dl->setContentsMargins(Scale::wi(30), 0, Scale::wi(30), 0);
            dl->addWidget(divider);
            col->addLayout(dl);
        }
        auto* entry = new QWidget(w);
        entry->setObjectName(QStringLiteral("reservationEntry"));
        auto* cl = new QHBoxLayout(entry);
        cl->setContentsMargins(Scale::wi(8), Scale::hi(12), Scale::wi(8), Scale::hi(12));
        auto* info = new QVBoxLayout();
        auto* who = new ElidedLabel(r.name.value_or(QString()) + QLatin1Char(' ') + r.telephone.value_or(QString()), entry);
        who->setObjectName(QStringLiteral("reservationGuest"));
        who->setFont(MyThemeData::font(Scale::sp(22), 700));
        who->setStyleSheet(QStringLiteral("color: #333333;"));
        info->addWidget(who);
        info->addWidget(text(QStringLiteral("预计抵达时间：") + dateText(r.accurateTime.value_or(0), "MM/dd HH:mm"), entry, 20, 400, QStringLiteral("#9E9E9E")));
        info->addWidget(text(QStringLiteral("预计人数： ") + QString::number(r.persons.value_or(0)) + QStringLiteral("人"), entry, 20, 400, QStringLiteral("#9E9E9E")));
        cl->addLayout(info, 1);
        auto* open = new QPushButton(QStringLiteral("预订\n开台"), entry);
        open->setObjectName(QStringLiteral("reservationOpen"));
        open->setCursor(Qt::PointingHandCursor);
        open->setFixedSize(Scale::wi(100), Scale::wi(100));
        open->setStyleSheet(QStringLiteral("QPushButton { background: #00A833; color: white; border: none; border-radius: %1px; font-size: %2px; font-weight: 700; }")
                                .arg(Scale::wi(8))
                                .arg(Scale::spi(22)));
        // Table and reservation are captured by value, since the list copy they come from ends
        // with this method while the button lives on.
        connect(open, &QPushButton::clicked, this, [this, table, r] {
            // Asked first: the reservation is put into effect at the backend.
            spawn([](QPointer<TableActionPanel> self, QPointer<TableController> c, TableInfoEntity t, TableSubscribeEntity r) -> QCoro::Task<void> {
                ConfirmTexts texts;
                // The title prefers the table name stored with the reservation and falls back to
                // that of the chosen table.
                texts.title = QStringLiteral("预订(") + r.tableName.value_or(t.name.value_or(QString())) + QStringLiteral(")开台");
                const QString message = QStringLiteral("预约时间： ") + dateText(r.accurateTime.value_or(0), "yyyy-MM-dd HH:mm:ss") + QStringLiteral("\n确认开台吗？");
                auto ask = publicConfirmDialog(self.data(), message, texts);
                const std::optional<bool> yes = co_await std::move(ask);
                // A no and a dismissed dialog both differ from an optional holding true, so either
                // stops here. Panel and controller are tested after the wait because both may have
                // gone while the question was open.
                if (yes != std::optional<bool>(true) || !self || !c)
                    co_return;
                auto opening = c->tableSubscribeOpen(t, r);
                co_await std::move(opening);
            }(QPointer<TableActionPanel>(this), QPointer<TableController>(m_controller), table, r),
                  "reservation opening");
        });
        cl->addWidget(open, 0, Qt::AlignVCenter);
        col->addWidget(entry);
    }
    return w;
}

// The tile's text and its action follow the register type: "munchies" goes straight to a new
// order, "regimen" has a label of its own, and it opens the table through the dialog like the
// remaining modes.
QWidget* TableActionPanel::buildStartArea(const TableInfoEntity& table)
{
    auto* w = new QWidget(m_content);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, Scale::hi(20), 0, 0);
    const QString mode = m_controller->registerType();
    const bool munchies = mode == QLatin1String("munchies");
    auto* tile = addButton(w, munchies ? QStringLiteral("点单") : mode == QLatin1String("regimen") ? QStringLiteral("开单") : QStringLiteral("开台"),
                           [this, table, munchies] {
                               if (munchies) {
                                   spawn(m_controller->createSubOrder(table), "order at table");
                                   return;
                               }
                               spawn([](QPointer<TableActionPanel> self, TableController* c, TableInfoEntity t) -> QCoro::Task<void> {
                                   auto ready = c->prepareOpening(t);
                                   // A false from prepareOpening ends the attempt. The panel is
                                   // tested too, as it becomes the dialog's parent and may have
                                   // been destroyed during the wait.
                                   if (!co_await std::move(ready) || !self)
                                       co_return;
                                   auto open = tableOpenDialog(self, t);
                                   co_await std::move(open);
                               }(this, m_controller, table),
                                     "open table");
                           });
    tile->setObjectName(QStringLiteral("startTile"));
    tile->setMinimumHeight(Scale::hi(200));
    tile->setFont(MyThemeData::font(Scale::sp(40), 700));
    col->addWidget(tile);
    auto* cap = text(QStringLiteral("开始新订单"), w, 20, 400, QStringLiteral("#999999"));
    cap->setAlignment(Qt::AlignHCenter);
    col->addWidget(cap);
    return w;
}

// ---- Handlers

QCoro::Task<void> TableActionPanel::shiftTable()
{
    TableController* c = m_controller;
    // Table and order are copied into the coroutine's frame, so they stay valid while the dialog
    // is open, even if another table is chosen meanwhile.
    const TableInfoEntity from = c->state.actionTable.get();
    const std::optional<OrderEntity> master = c->masterOrderOf(from.id.value_or(QString()));
    // An occupied table whose order is not held yet has nothing to move ("查找订单" fetches it).
    if (!master) {
        ToastUtils::toastInfo(QStringLiteral("订单查找失败"));
        co_return;
    }
    auto shown = shiftOpenDialog(this, from, *master, c->state.areaList.get(), c->freeTables());
    co_await std::move(shown);
}

QCoro::Task<void> TableActionPanel::mergeTables()
{
    TableController* c = m_controller;
    const TableInfoEntity table = c->state.actionTable.get();
    const std::optional<OrderEntity> master = c->masterOrderOf(table.id.value_or(QString()));
    // Merging needs this table's own order as a starting point; without one the user gets a
    // message and no dialog.
    if (!master) {
        ToastUtils::toastInfo(QStringLiteral("订单查找失败"));
        co_return;
    }
    const auto candidates = c->mergeCandidates(table.id.value_or(QString()));
    QMap<QString, OrderEntity> orders;
    // A candidate whose order is not held stays in the candidates but has no entry in the map, so
    // a lookup by table id can come up empty.
    for (const auto& t : candidates)
        if (auto o = c->masterOrderOf(t.id.value_or(QString())))
            orders.insert(t.id.value_or(QString()), *o);
    auto shown = mergeOrderDialog(this, table, *master, c->state.areaList.get(), candidates, orders);
    co_await std::move(shown);
}

QCoro::Task<void> TableActionPanel::settle()
{
    const auto master = m_controller->masterOrderOf(m_controller->state.selectedId());
    auto* nav = Registry::instance().find<Navigator>();
    // Without a held order or a registered navigator the click has no effect.
    if (!master || !nav)
        co_return;
    // The order travels as JSON text inside the QVariant, so the payment page works on its own
    // data and not on the controller's object.
    nav->push(PaymentController::route, QVariant::fromValue(QString::fromStdString(copyOf(*master).toJson().dump())));
}

// Carries out one of the labels that buildLinesTab offered; an unknown label does nothing. Line
// and label are taken by value because the card that sent them may be deleted by a rebuild while a
// dialog is open.
QCoro::Task<void> TableActionPanel::lineAction(GoodsCartEntity line, QString action)
{
    // Table id and controller are fixed before the first wait, so a later change of selection
    // doesn't send the action to another table.
    QPointer<TableActionPanel> self(this);
    TableController* c = m_controller;
    const TableInfoEntity table = c->state.actionTable.get();
    const QString tableId = table.id.value_or(QString());
    if (action == QStringLiteral("退单")) {
        auto right = c->authoriseRefund();
        // The right to refund is settled before the amount is asked for; a refusal ends here
        // without a dialog.
        if (!co_await std::move(right) || !self)
            co_return;
        // Whole units of counted goods, a weight of weighed goods, never more than the line holds.
        auto ask = masterRefundDialog(this, line);
        const double n = co_await std::move(ask);
        // The dialog's 0 means that nothing is to be refunded, so the controller is not called.
        if (n == 0 || !self)
            co_return;
        auto refund = c->refundLine(tableId, line, n);
        co_await std::move(refund);
    } else if (action == QStringLiteral("转菜")) {
        const auto targets = c->shiftFoodTargets(tableId);
        // As with merging, targets whose order is not held are passed on without an entry in the
        // map.
        QMap<QString, OrderEntity> orders;
        for (const auto& t : targets)
            if (auto o = c->masterOrderOf(t.id.value_or(QString())))
                orders.insert(t.id.value_or(QString()), *o);
        auto shown = shiftFoodDialog(this, table, c->state.actionOrder.get(), c->state.areaList.get(), targets, orders, line);
        co_await std::move(shown);
    } else if (action == QStringLiteral("赠送")) {
        auto ask = publicConfirmDialog(this, QStringLiteral("确认赠送吗？"));
        const std::optional<bool> yes = co_await std::move(ask);
        if (yes != std::optional<bool>(true) || !self)
            co_return;
        auto give = c->goodsGiveByInfo(line);
        co_await std::move(give);
    } else if (action == QStringLiteral("催单") || action == QStringLiteral("厨打")) {
        // Both labels use the same kitchen print; the last argument is true for urging and false
        // for a plain reprint.
        auto print = c->printKitchenLine(tableId, line, action == QStringLiteral("催单"));
        co_await std::move(print);
    }
}

namespace {
// The party's new guests and rule stored; what the dialog awaits before it closes.
QCoro::Task<void> storeParty(QPointer<TableController> c, QString tableId, OrderEntityTableParty party)
{
    // The dialog calls this later, when the controller may be gone; then nothing is stored. A
    // missing guest count is stored as 0.
    if (!c)
        co_return;
    auto update = c->updateTableParty(tableId, party.counts.value_or(0), party.reckonId);
    co_await std::move(update);
}
} // namespace

QCoro::Task<void> TableActionPanel::changeGuests()
{
    TableController* c = m_controller;
    const TableInfoEntity table = c->state.actionTable.get();
    const QString tableId = table.id.value_or(QString());
    const std::optional<OrderEntity> master = c->masterOrderOf(tableId);
    // The dialog edits the party, so an order that has none is refused just like a missing order.
    if (!master || !master->tableParty) {
        ToastUtils::toastInfo(QStringLiteral("未开台或订单不存在"));
        co_return;
    }
    // The save callback holds a guarded pointer and a copy of the table id, and so depends neither
    // on the panel nor on the selection at the time it runs.
    QPointer<TableController> controller(c);
    auto shown = updateTableCountsDialog(this, table, *master->tableParty, c->reckonRules,
                                         [controller, tableId](OrderEntityTableParty party) { return storeParty(controller, tableId, std::move(party)); });
    co_await std::move(shown);
}

QCoro::Task<void> TableActionPanel::showMember()
{
    const QString memberId = m_controller->state.actionOrder.get().memberId.value_or(QString());
    MemberListController* members = MemberListController::find();
    // An order without a member, or a missing member controller, ends the click quietly.
    if (memberId.isEmpty() || !members)
        co_return;
    auto find = members->searchMemberById(memberId);
    const std::optional<MemberInfoEntity> member = co_await std::move(find);
    // The drawer opens with the freshly fetched member, not with the order's snapshot. A member
    // that was not found opens nothing.
    if (MemberDialogs* d = MemberDialogs::find(); d && member)
        d->showMemberDrawer(*member);
}

void TableActionPanel::selectLine(const QString& lineId)
{
    // a second tap on the chosen card clears the choice
    if (m_controller->state.actionGoods.get().id == lineId) {
        // An entity without an id stands for no choice; the cards test for the empty id, and the
        // former one loses its mark.
        m_controller->state.actionGoods.set(GoodsCartEntity());
        return;
    }
    // The whole line is stored as the choice, not just its id. An id that is no longer in the
    // order leaves the present choice alone.
    for (const GoodsCartEntity& l : m_controller->state.actionOrder.get().cartList)
        if (l.id == lineId)
            m_controller->state.actionGoods.set(l);
}

QCoro::Task<void> TableActionPanel::prepay()
{
    QPointer<TableActionPanel> self(this);
    TableController* c = m_controller;
    // A copy, so the dialog works on the order as it was at the click.
    const OrderEntity order = c->state.actionOrder.get();
    // An empty id means that there is no order to pay on.
    if (order.id.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("未开台或订单不存在"));
        co_return;
    }
    auto pay = advancePaymentDialog(order);
    std::optional<OrderEntityPaymentList> row = co_await std::move(pay);
    // Without a payment row, as when the dialog is closed unpaid, neither the message nor the
    // update follows.
    if (!row || !self)
        co_return;
    ToastUtils::toastSuccess(QStringLiteral("预付成功"));
    auto update = c->updateTableOrderAdvancePayment(c->state.actionTable.get(), *row);
    co_await std::move(update);
}

QCoro::Task<void> TableActionPanel::loginMember()
{
    TableController* c = m_controller;
    auto* dialogs = MemberDialogs::find();
    if (!dialogs)
        co_return;
    // The levels stay empty when the main controller is absent, and the search dialog is opened
    // all the same.
    std::vector<MemberLevelEntity> levels;
    if (auto* main = MainController::find())
        for (const auto& l : main->state.memberLevelMap.get())
            levels.push_back(l);
    // The table is fixed before the dialog opens, so the member found goes to the table the search
    // was begun for.
    const QString tableId = c->state.selectedId();
    auto pick = dialogs->searchMemberDialog(std::move(levels));
    std::optional<MemberInfoEntity> m = co_await std::move(pick);
    if (!m)
        co_return;
    auto set = c->setMemberInfo(tableId, *m);
    co_await std::move(set);
}

QCoro::Task<void> TableActionPanel::issuePreOrders()
{
    TableController* c = m_controller;
    MainController* main = MainController::find();
    // Tested before the loading indicator is shown, so this return leaves no indicator behind.
    if (!main)
        co_return;
    // Both ids are read ahead of the waits, so the later steps refer to the order that was shown
    // at the click.
    const QString masterId = c->state.actionOrder.get().id;
    const QString tableId = c->state.actionOrder.get().tableId.value_or(QString());
    ToastUtils::showLoading();
    for (OrderEntity pre : c->state.subscribeOrderList.get()) {
        // The pre-order is a loop copy and gets the id of the table on display, as the cards in
        // buildSubOrdersTab do.
        pre.tableId = tableId;
        auto issue = main->confirmSubscribeOrder(pre);
        // Awaited inside the loop, so pre-orders are issued one after another in list order.
        co_await std::move(issue);
    }
    // One refresh after the last issue brings the list up to date, and the indicator stays until
    // it has finished.
    auto refresh = c->refreshSubscribeOrderList(masterId);
    co_await std::move(refresh);
    ToastUtils::dismiss();
}
