/*
 * Shows a paged list of orders and reopens the one the cashier taps. The list binding calls
 * refresh and loadMore, which fetch through the order controller into the shared page state, and
 * the rows built from it pass a tap to choose. That runs confirmation, permission check and
 * reopening in this order, and each step can end the flow. The dialog may be closed during a wait,
 * so the coroutines and callbacks hold it through guarded pointers.
 */
#include "components/orders/back_checkout_dialog.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/orders/order_list_item_card.h"
#include "components/orders/order_right_gate.h"
#include "components/orders/order_view_parts.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/paged_list_binding.h"
#include "components/shared/public_confirm_dialog.h"
#include "controller/orders/order_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

BackCheckoutDialog::BackCheckoutDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backCheckoutDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1400), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("反结算(只能反结算当班的订单)"), Scale::w(28), Scale::w(36), Scale::w(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    box->body()->addLayout(OrderViewParts::warningRow(QStringLiteral("反结算订单,回到结算前状态,请谨慎操作!"), box));
    m_list = new RefreshListView(new DataNull(QStringLiteral("没有符合条件的订单")), box);
    m_list->setListBackground(Qt::white);
    m_list->setContentsMargins(Scale::wi(24), 0, Scale::wi(24), Scale::wi(24));
    box->body()->addWidget(m_list, 1);
    // The row and paging callbacks can run after the dialog is gone; the guarded pointer then
    // reads null and a late tap does nothing.
    QPointer<BackCheckoutDialog> self(this);
    bindPagedList<OrderEntity>(
        m_list, m_pages, rows,
        [self](const OrderEntity& o) -> QWidget* {
            return new OrderListItemCard(
                o,
                [self](const OrderEntity& tapped) {
                    if (self)
                        spawn(self->choose(tapped), "back checkout");
                },
                false);
        },
        whileAlive(self, &BackCheckoutDialog::refresh, "back checkout list"), whileAlive(self, &BackCheckoutDialog::loadMore, "back checkout page"));
}

// The page number comes from m_pages; the lambda only knows how to fetch one page. The controller
// is held weakly because it may vanish before a fetch, and then the page counts as empty.
QCoro::Task<void> BackCheckoutDialog::refresh()
{
    QPointer<OrderController> c(OrderController::find());
    auto t = m_pages.refresh([c](int page) -> QCoro::Task<std::vector<OrderEntity>> {
        if (!c)
            co_return std::vector<OrderEntity>{};
        auto read = c->getBackCheckoutOrderList(page);
        co_return co_await std::move(read);
    });
    co_await std::move(t);
}

// Uses the same fetch as refresh, but through the loadMore of m_pages, so both share one paging
// state.
QCoro::Task<void> BackCheckoutDialog::loadMore()
{
    QPointer<OrderController> c(OrderController::find());
    auto t = m_pages.loadMore([c](int page) -> QCoro::Task<std::vector<OrderEntity>> {
        if (!c)
            co_return std::vector<OrderEntity>{};
        auto read = c->getBackCheckoutOrderList(page);
        co_return co_await std::move(read);
    });
    co_await std::move(t);
}

// The order is taken by value, since the row that supplied it may be rebuilt or deleted while the
// coroutine is suspended.
QCoro::Task<void> BackCheckoutDialog::choose(OrderEntity order)
{
    QPointer<BackCheckoutDialog> self(this);
    ConfirmTexts texts;
    texts.title = QStringLiteral("反结算");
    auto ask = publicConfirmDialog(this, QStringLiteral("确认要反结算该订单吗？反结算订单,收款金额会原路退回,请谨慎操作!"), texts);
    const std::optional<bool> yes = co_await std::move(ask);
    // The answer is optional: both a refusal and a dialog closed without an answer differ from
    // true and stop here. self is tested first because the next step uses this.
    if (!self || yes != true)
        co_return;
    auto gate = orderRightGate(this, OrderController::rightBackCheckout);
    // The wait comes before the test of self, so the test sees whether the dialog survived the
    // permission check.
    if (!co_await std::move(gate) || !self)
        co_return;
    // The reopening runs apart from this dialog, which is about to close. Controller and order are
    // parameters, not captures, because a coroutine keeps its parameters in its own frame, while
    // captures would die with the temporary lambda.
    if (auto* c = OrderController::find())
        spawn([](OrderController* ctl, OrderEntity o) -> QCoro::Task<void> {
            auto t = ctl->backCheckout(std::move(o));
            co_await std::move(t);
        }(c, order),
              "reopening a paid order");
    // Back to the main screen: the dialogs close while the order is reopened.
    for (DialogMask* m : DialogHost::openDialogs())
        m->finish(QVariant(), true);
}

void backCheckoutDialog(QWidget* context) { DialogHost::open(context, new BackCheckoutDialog(), false); }
