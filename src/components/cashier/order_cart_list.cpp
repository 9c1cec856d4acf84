/*
 * Shows the controller's current order as a column of line cards, or an empty page with a hint,
 * with the last settled order floating over it. Data flows one way: a change of actionOrder,
 * masterOrder or upOrder runs refresh(), which brings the widgets in line with that state.
 * moveSelection() does not touch the cards; it passes the chosen line's id to the controller, and
 * a resulting change of the order comes back through the listeners.
 */
#include "components/cashier/order_cart_list.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/order_goods_card.h"
#include "components/cashier/up_order_card.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/main_controller.h"
#include "service/keyboard_service.h"
#include <algorithm>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// An open table can still give an empty name here, as refresh() judges "open" by tableId.
QString tableNameOf(const OrderEntity& master)
{
    return master.tableParty ? master.tableParty->tableName.value_or(QString()) : QString();
}
} // namespace

OrderCartList::OrderCartList(MainController* controller, bool market, const QString& emptyHint, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_market(market)
{
    setObjectName(QStringLiteral("orderCart"));
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackOne);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("cartLines"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selector passes through the viewport, the first QWidget, to m_list, the second.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    m_list = new QWidget(m_scroll);
    m_listCol = new QVBoxLayout(m_list);
    const int side = market ? Scale::wi(20) : 0;
    m_listCol->setContentsMargins(side, 0, side, 0);
    m_listCol->setSpacing(0);
    m_trailingTable = new QLabel(m_list);
    m_trailingTable->setObjectName(QStringLiteral("trailingTableName"));
    m_trailingTable->setAlignment(Qt::AlignCenter);
    m_trailingTable->setFont(MyThemeData::font(Scale::sp(32), 400, QStringLiteral("AimamaPuHuiTi")));
    m_trailingTable->setStyleSheet(QStringLiteral("color: #BDBDBD; padding: 12px;"));
    // The table's name and the stretch stay the last two items: refresh() inserts new cards by
    // index in front of them.
    m_listCol->addWidget(m_trailingTable);
    m_listCol->addStretch(1);
    m_scroll->setWidget(m_list);
    TouchScrollBehavior::apply(m_scroll);
    stack->addWidget(m_scroll);

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("cartEmpty"));
    m_empty->setStyleSheet(QStringLiteral("#cartEmpty { background: white; }"));
    m_empty->setAttribute(Qt::WA_StyledBackground);
    auto* ecol = new QVBoxLayout(m_empty);
    ecol->addStretch(2);
    m_emptyTable = new QLabel(m_empty);
    m_emptyTable->setObjectName(QStringLiteral("emptyTableName"));
    m_emptyTable->setAlignment(Qt::AlignCenter);
    m_emptyTable->setFont(MyThemeData::font(Scale::sp(72), 700, QStringLiteral("AimamaPuHuiTi")));
    m_emptyTable->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
    // The ignored width keeps a long table name from widening the cart; refresh() shortens the
    // text to fit.
    m_emptyTable->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ecol->addWidget(m_emptyTable);
    m_hint = new QLabel(emptyHint, m_empty);
    m_hint->setObjectName(QStringLiteral("cartHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setFont(MyThemeData::font(Scale::sp(28), 400, QStringLiteral("AimamaPuHuiTi")));
    m_hint->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    ecol->addWidget(m_hint);
    ecol->addStretch(3);
    stack->addWidget(m_empty);

    // This card is a child outside the stacked layout, so it can float over a page, and
    // placeUpOrder() has to give it its geometry. The callback empties upOrder, and refresh() then
    // hides the card because the id is empty.
    m_upOrder = new UpOrderCard(controller, [controller] {
        if (controller)
            controller->state.upOrder = OrderEntity();
    }, this);
    m_upOrder->hide();

    // Down and Up walk the lines while this cart is on screen (no dialog over it), also while
    // the search box has the focus: the line tools then act on the line the cashier sees chosen.
    if (auto* keys = KeyboardService::to()) {
        // The object's address in the name keeps two carts that exist at the same time from
        // sharing a handler.
        m_keyHandler = QStringLiteral("cartLines-%1").arg(quintptr(this), 0, 16);
        keys->addHandler(m_keyHandler, [this](const KeyEvent& e) {
            if (e.isDown() && (e.key == Qt::Key_Down || e.key == Qt::Key_Up) && isVisible())
                moveSelection(e.key == Qt::Key_Down ? 1 : -1);
        }, this);
    }
    if (m_controller) {
        m_controller->state.actionOrder.listen(this, [this] { refresh(); });
        m_controller->state.masterOrder.listen(this, [this] { refresh(); });
        m_controller->state.upOrder.listen(this, [this] { refresh(); });
    }
    // The first fill comes last, because refresh() uses the widgets made above. Without a
    // controller it returns at once.
    refresh();
}

// The key handler captures this, so it must leave the hub before the object is gone. m_keyHandler
// is empty if there was no hub at construction.
OrderCartList::~OrderCartList()
{
    if (auto* keys = KeyboardService::to(); keys && !m_keyHandler.isEmpty())
        keys->removeHandler(m_keyHandler);
}

void OrderCartList::moveSelection(int step)
{
    if (!m_controller || step == 0)
        return;
    const OrderEntity& order = m_controller->state.actionOrder.get();
    const std::vector<GoodsCartEntity>& lines = order.cartList;
    if (lines.empty())
        return;
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const GoodsCartEntity& l) { return l.id == order.actionOrderGoods; });
    const int n = int(lines.size());
    // The choice stops at the ends and does not wrap. With three lines and index 2 chosen, Down
    // gives clamp(3, 0, 2) = 2; with no line matching, Down gives 0 and Up gives 2.
    const int next = at == lines.end() ? (step > 0 ? 0 : n - 1) : std::clamp(int(at - lines.begin()) + step, 0, n - 1);
    m_controller->actionCartByGoods(lines[size_t(next)].id);
}

std::vector<OrderGoodsCard*> OrderCartList::cards() const
{
    std::vector<OrderGoodsCard*> out;
    // isHidden() tells whether the card itself was hidden, so the lines in use are still returned
    // while the whole cart is off screen.
    for (OrderGoodsCard* c : m_cards)
        if (!c->isHidden())
            out.push_back(c);
    return out;
}

void OrderCartList::refresh()
{
    if (!m_controller)
        return;
    // The lines and the selection come from actionOrder, the table from masterOrder.
    const OrderEntity& order = m_controller->state.actionOrder.get();
    const OrderEntity& master = m_controller->state.masterOrder.get();
    const bool tableOpen = master.tableId.has_value();
    const QString table = tableNameOf(master);
    auto* stack = static_cast<QStackedLayout*>(layout());
    const size_t n = order.cartList.size();
    // One card per line, reused from the last change.
    while (m_cards.size() < n) {
        auto* card = new OrderGoodsCard(m_controller, m_list);
        // The card's index equals the number of cards before it, which keeps layout order and line
        // order the same.
        m_listCol->insertWidget(int(m_cards.size()), card);
        m_cards.push_back(card);
    }
    // Cards are never deleted here. Going from five lines to three refills cards 0 to 2 and hides
    // 3 and 4, which wait for the next added line.
    for (size_t i = 0; i < m_cards.size(); ++i) {
        if (i < n) {
            m_cards[i]->setLine(order.cartList[i], order.actionOrderGoods, m_market);
            m_cards[i]->show();
        } else {
            m_cards[i]->hide();
        }
    }
    // A line chosen by the arrow keys comes into view.
    if (order.actionOrderGoods != m_shownSelection) {
        // Remembering the selection means that a refresh with the same line chosen does not pull
        // the list back from where the cashier scrolled it. If the id matches no line, nothing
        // scrolls.
        m_shownSelection = order.actionOrderGoods;
        for (size_t i = 0; i < n; ++i)
            if (order.cartList[i].id == m_shownSelection)
                m_scroll->ensureWidgetVisible(m_cards[i], 0, 0);
    }
    m_trailingTable->setText(table);
    m_trailingTable->setVisible(m_market && tableOpen);
    stack->setCurrentWidget(n > 0 ? static_cast<QWidget*>(m_scroll) : m_empty);
    // qMax keeps the width positive while the widget is still narrower than the 40 taken off.
    m_emptyTable->setText(m_emptyTable->fontMetrics().elidedText(table, Qt::ElideRight, qMax(1, width() - Scale::wi(40))));
    m_emptyTable->setVisible(tableOpen);

    const OrderEntity& up = m_controller->state.upOrder.get();
    // Needs a settled order and an empty cart. If the current order has a table, the card appears
    // on the scanning page and not on the other.
    const bool showUp = !up.id.isEmpty() && n == 0 && (m_market || !order.tableId);
    if (showUp)
        m_upOrder->setOrder(up);
    m_upOrder->setVisible(showUp);
    // Comes after setOrder() and setVisible(), since placing uses the card's size hint and skips a
    // hidden card.
    placeUpOrder();
}

void OrderCartList::placeUpOrder()
{
    if (m_upOrder->isHidden())
        return;
    const int margin = Scale::wi(24);
    const int h = m_upOrder->sizeHint().height();
    // Anchored to the bottom: in a cart of 500x800 with margin 24 and a card 200 high, y is 800 -
    // 24 - 200 = 576 and the width 452.
    m_upOrder->setGeometry(margin, height() - margin - h, width() - 2 * margin, h);
    m_upOrder->raise();
}

void OrderCartList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // No layout moves the floating card, so it has to follow a new size here.
    placeUpOrder();
}
