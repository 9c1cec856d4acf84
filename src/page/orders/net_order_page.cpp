/*
 * Shows the online orders in a list card and the picked order beside it, with the switch that sets
 * automatic acceptance on OrderCashier. OrderController holds both the list and the picked order
 * in netOrderInfo. Tapping a row only stores the order there; from that one change the detail
 * panel is redrawn and the rows are rebuilt with the new highlight. The frame and the switch are
 * made once, in the constructor, while the list itself is created in showEvent, so list() is null
 * until the page is first shown.
 */
#include "page/orders/net_order_page.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/card_list.h"
#include "components/orders/net_order_info.h"
#include "components/orders/net_order_list_item_card.h"
#include "components/shared/data_null.h"
#include "components/shared/headers/header_page_row.h"
#include "components/shared/layout_clear.h"
#include "components/shared/paged_list_binding.h"
#include "components/shared/toggles/animated_toggle.h"
#include "controller/orders/order_cashier.h"
#include "controller/orders/order_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

NetOrderPage::NetOrderPage(QWidget* parent) : QWidget(parent), m_c(OrderController::find())
{
    setObjectName(QStringLiteral("netOrderPage"));
    const ThemeData theme = MyThemeData::lightThemeData();
    QHBoxLayout* body = headerPageRow(this, QMargins(Scale::wi(16), Scale::wi(16), Scale::wi(16), Scale::wi(16)), Scale::wi(16));

    m_left = new QWidget(this);
    m_left->setObjectName(QStringLiteral("netOrderListCard"));
    m_left->setFixedWidth(Scale::wi(810));
    m_left->setAttribute(Qt::WA_StyledBackground);
    m_left->setStyleSheet(QStringLiteral("#netOrderListCard { background: white; border-radius: %1px; }").arg(Scale::wi(8)));
    auto* leftCol = new QVBoxLayout(m_left);
    leftCol->setContentsMargins(Scale::wi(16), Scale::wi(16), Scale::wi(16), Scale::wi(16));
    auto* head = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    auto* title = new QLabel(QStringLiteral("网络订单"), m_left);
    title->setFont(MyThemeData::font(Scale::w(30), 600));
    titles->addWidget(title);
    auto* hint = new QLabel(QStringLiteral("提示：网络订单在交班后将被清空，请及时处理"), m_left);
    hint->setFont(MyThemeData::font(Scale::w(20)));
    hint->setStyleSheet(QStringLiteral("color: #FF5722;"));
    titles->addWidget(hint);
    head->addLayout(titles, 1);
    const auto cashier = OrderCashier::find();
    // The switch starts from the cashier's current setting; when there is no cashier it shows
    // automatic.
    const bool automatic = cashier ? cashier->isAutoAccept() : true;
    QPointer<NetOrderPage> self(this);
    // The chosen option reads white on the knob.
    m_switch = new AnimatedToggle({QStringLiteral("自动接单"), QStringLiteral("手动接单")},
                                  [self](int index) {
                                      if (self)
                                          self->onSwitch(index);
                                  },
                                  Scale::w(280), Scale::w(60), Scale::w(22), QColor(0xFFEEEEEE), theme.primary, automatic, Qt::white,
                                  AnimatedToggleShape::standard, m_left);
    m_switch->setObjectName(QStringLiteral("acceptSwitch"));
    head->addWidget(m_switch);
    leftCol->addLayout(head);
    auto* rule = new QWidget(m_left);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    leftCol->addWidget(rule);
    body->addWidget(m_left);

    m_detail = new QWidget(this);
    m_detail->setObjectName(QStringLiteral("netOrderDetail"));
    m_detail->setAttribute(Qt::WA_StyledBackground);
    m_detail->setStyleSheet(QStringLiteral("#netOrderDetail { background: white; border-radius: %1px; }").arg(Scale::wi(8)));
    m_detailBox = new QHBoxLayout(m_detail);
    m_detailBox->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_detail, 1);
    if (!m_c)
        return;
    m_c->state.netOrderInfo.listen(this, [this] { showDetail(); });
    // The first call shows an order that was already picked before this page was built; later
    // changes come through the listener.
    showDetail();
}

// The index follows the order of the switch's options, so 0 stores true and 1 stores false.
// Swapping the two labels would invert the setting.
void NetOrderPage::onSwitch(int index)
{
    if (const auto c = OrderCashier::find())
        c->setAutoAccept(index == 0);
    ToastUtils::toastInfo(index == 0 ? QStringLiteral("自动接单模式") : QStringLiteral("手动接单模式"));
}

void NetOrderPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The list is made afresh each time the tab is shown, and reads its first page.
    buildList();
}

void NetOrderPage::buildList()
{
    if (!m_c)
        return;
    // Unparenting takes the old list out of the layout at once, so the new one gets its place
    // below the rule instead of sharing the space with it. Deletion waits for the event loop, in
    // case the old list still has events or a handler under way.
    if (m_list) {
        m_list->hide();
        m_list->setParent(nullptr);
        m_list->deleteLater();
    }
    m_list = new RefreshListView(new DataNull(QStringLiteral("当前订单列表为空")), m_left);
    m_list->setObjectName(QStringLiteral("netOrderList"));
    m_list->setListBackground(Qt::white);
    m_left->layout()->addWidget(m_list);
    QPointer<OrderController> c(m_c);
    // Kept by the bindings after this function returns, so it captures a guarded controller
    // pointer and no local reference.
    auto makeRow = [c](const OrderEntity& o) -> QWidget* {
        // An empty id in netOrderInfo means nothing is picked. Without the isEmpty test, an order
        // lacking an id would equal that empty value and be drawn as selected.
        const bool selected = c && !o.id.isEmpty() && c->state.netOrderInfo.get().id == o.id;
        return new NetOrderListItemCard(
            o,
            [c](const OrderEntity& tapped) {
                if (c)
                    c->setNetOrderInfo(tapped);
            },
            selected);
    };
    // The two callbacks load the first page and the following ones; whileAlive is given the
    // guarded pointer, as the list may ask after the controller has gone.
    bindPagedList<OrderEntity>(m_list, m_c->netOrderRefreshController, m_c->state.netOrderList, makeRow,
                               whileAlive(c, &OrderController::onNetOrderRefresh, "online orders refresh"),
                               whileAlive(c, &OrderController::getNetOrderList, "online orders page"));
    // The highlight is fixed when a row is made, so a new pick has to make the rows again. Using
    // the same makeRow keeps loaded and rebuilt rows alike.
    rebuildRowsOn<OrderEntity>(m_c->state.netOrderInfo, m_list, m_c->state.netOrderList, makeRow);
}

// The old detail is cleared first and in every case, so when the picked order is reset to one with
// an empty id the panel is left blank.
void NetOrderPage::showDetail()
{
    clearLayoutLater(m_detailBox);
    if (m_c && !m_c->state.netOrderInfo.get().id.isEmpty())
        m_detailBox->addWidget(new NetOrderInfo(m_c->state.netOrderInfo.get(), m_detail), 1);
}
