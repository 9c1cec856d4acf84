/*
 * Shows orders in a list beside a detail pane, fed either by a backend query read page by page or
 * by a fixed vector. Both constructors end in build(), which lays out the widgets and wires up the
 * state: tapping a card sets chosen, and the listener on chosen rebuilds the cards and the detail
 * pane. In paged mode the list is also bound to refresh() and loadMore(), which go through
 * m_pages.
 */
#include "components/orders/order_list_dialog.h"
#include "api/order_api.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/orders/order_info.h"
#include "components/orders/order_list_item_card.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/paged_list_binding.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// m_pages takes rows in the initializer list, which works because rows is declared before it in
// the class and is therefore already constructed.
OrderListDialog::OrderListDialog(const QString& title, Json query, QWidget* parent)
    : QWidget(parent), m_query(std::move(query)), m_pages(std::make_unique<PagedList<OrderEntity>>(rows, 0))
{
    build(title, true);
}

// m_pages stays null here, so refresh() and loadMore() must not be called on a dialog made this
// way; build() leaves them unbound when paged is false.
OrderListDialog::OrderListDialog(const QString& title, std::vector<OrderEntity> orders, QWidget* parent) : QWidget(parent)
{
    // Has to come before build(), whose unpaged branch reads rows straight away.
    rows.set(std::move(orders));
    build(title, false);
}

void OrderListDialog::build(const QString& title, bool paged)
{
    setObjectName(QStringLiteral("orderListDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1600), Scale::h(980), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(title, Scale::w(28), Scale::w(36), Scale::w(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(Scale::wi(16), Scale::wi(16), Scale::wi(16), Scale::wi(16));
    m_list = new RefreshListView(new DataNull(QStringLiteral("当前订单列表为空")), box);
    m_list->setListBackground(Qt::white);
    row->addWidget(m_list, 1);
    auto* divider = new QWidget(box);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    row->addWidget(divider);
    m_detail = new QWidget(box);
    m_detail->setFixedWidth(Scale::wi(660));
    m_detailBox = new QHBoxLayout(m_detail);
    m_detailBox->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_detail);
    box->body()->addLayout(row, 1);

    // The row callbacks hold this guarded pointer instead of this, so a tap that arrives after the
    // dialog is destroyed does nothing.
    QPointer<OrderListDialog> self(this);
    auto makeRow = [self](const OrderEntity& o) -> QWidget* {
        return new OrderListItemCard(
            o,
            [self](const OrderEntity& tapped) {
                if (self)
                    self->chosen.set(tapped);
            },
            self && self->chosen.get().id == o.id && !o.id.isEmpty());
    };
    // A card takes its selected state at construction, so a new choice means new cards for the
    // whole list, not just a repaint of two of them.
    chosen.listen(this, [this, makeRow] {
        std::vector<QWidget*> widgets;
        for (const OrderEntity& o : rows.get())
            widgets.push_back(makeRow(o));
        m_list->setRows(widgets);
        showChosen();
    });
    if (paged) {
        bindPagedList<OrderEntity>(m_list, *m_pages, rows, makeRow, whileAlive(self, &OrderListDialog::refresh, "member orders"),
                                   whileAlive(self, &OrderListDialog::loadMore, "member orders page"));
    } else {
        std::vector<QWidget*> widgets;
        for (const OrderEntity& o : rows.get())
            widgets.push_back(makeRow(o));
        m_list->setRows(widgets);
    }
    showChosen();
}

QCoro::Task<void> OrderListDialog::refresh()
{
    // The page function captures its own copy of the query and so does not reach back into the
    // dialog when it is called.
    Json q = m_query;
    auto t = m_pages->refresh([q](int page) { return order_api::getOrderList(page, q); });
    co_await std::move(t);
}

QCoro::Task<void> OrderListDialog::loadMore()
{
    Json q = m_query;
    auto t = m_pages->loadMore([q](int page) { return order_api::getOrderList(page, q); });
    co_await std::move(t);
}

void OrderListDialog::showChosen()
{
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // The widget goes through deleteLater() in case it still has events to finish.
    while (QLayoutItem* item = m_detailBox->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // An empty id means nothing has been chosen yet, as with the default-constructed entity the
    // dialog starts with.
    if (chosen.get().id.isEmpty())
        m_detailBox->addWidget(new DataNull(std::nullopt, std::nullopt, m_detail), 0, Qt::AlignCenter);
    else
        m_detailBox->addWidget(new OrderInfo(chosen.get(), false, m_detail));
}

void orderListDialog(QWidget* context, Json query)
{
    auto* d = new OrderListDialog(QStringLiteral("订单列表"), std::move(query));
    DialogHost::open(context, d, false);
}

