/*
 * Shows a scrolling column of SubOrderInfo cards, one for each order given, below a header that
 * stays in place. The constructor builds everything from the list, and each card copies its order,
 * so the list needs to live only until the constructor returns. subOrderListDialog() hands the
 * widget to the host and doesn't wait for an outcome.
 */
#include "components/tables/sub_order_list_dialog.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/tables/sub_order_info.h"
#include <QScrollArea>
#include <QVBoxLayout>

SubOrderListDialog::SubOrderListDialog(const std::vector<OrderEntity>& orders, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("subOrderListDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), Scale::h(1000), -1, Qt::white, this);
    outer->addWidget(box);
    m_header = new DialogHeaderBar(QStringLiteral("点单记录"), Scale::w(28), Scale::w(36), Scale::w(74), box);
    connect(m_header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(m_header);
    auto* area = new QScrollArea(box);
    area->setObjectName(QStringLiteral("subOrderCards"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #F5F5F5; }"));
    auto* column = new QWidget(area);
    auto* col = new QVBoxLayout(column);
    const int gap = Scale::wi(16);
    col->setContentsMargins(gap, gap, gap, gap);
    col->setSpacing(gap);
    // The records use leaves out the action buttons, so no order can be changed from here.
    for (const OrderEntity& o : orders)
        col->addWidget(new SubOrderInfo(o, SubOrderInfo::Use::records, column));
    // Takes up the spare height, so that a few cards stay together at the top.
    col->addStretch(1);
    // The column has its layout before this call, as QScrollArea requires; being resizable, it
    // then follows the viewport's width.
    area->setWidget(column);
    TouchScrollBehavior::apply(area);
    box->body()->addWidget(area, 1);
}

QList<SubOrderInfo*> SubOrderListDialog::cards() const { return findChildren<SubOrderInfo*>(); }

void subOrderListDialog(QWidget* context, const std::vector<OrderEntity>& orders)
{
    DialogHost::open(context, new SubOrderListDialog(orders), false);
}
