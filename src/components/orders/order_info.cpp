#include "components/orders/order_info.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/orders/order_info_actions.h"
#include "components/orders/order_view_parts.h"
#include "components/orders/refunded_stamp.h"
#include "components/tables/reservation_no_row.h"
#include "controller/orders/order_controller.h"
#include "controller/orders/refund_order_builder.h"
#include "model/enums.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include "utils/yuan_text.h"
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace OrderViewParts;

namespace {
QString qty(double v) { return Utils::endInteger(v, 3); }
} // namespace

QString OrderInfo::money(double amount) { return OrderViewParts::money(amount); }

QString OrderInfo::goodsSummary(const OrderEntity& order)
{
    Decimal left;
    for (const auto& l : order.cartList)
        left += Decimal::fromDouble(l.number) + Decimal::fromDouble(l.refundNumber);
    return QStringLiteral("%1项(数量:%2)").arg(order.cartList.size()).arg(qty(left.toDouble()));
}

OrderInfo::OrderInfo(OrderEntity order, bool showActions, QWidget* parent)
    : QWidget(parent), m_order(std::move(order)), m_showActions(showActions)
{
    setObjectName(QStringLiteral("orderInfo"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("OrderInfo { background: white; border-radius: %1px; }").arg(Scale::wi(8)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Scale::wi(24), Scale::wi(16), Scale::wi(24), Scale::wi(16));
    col->setSpacing(Scale::wi(10));
    buildHeader(col);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("orderInfoBody"));
    body->setStyleSheet(QStringLiteral("#orderInfoBody { background: white; }"));
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(0, 0, Scale::wi(8), 0);
    bodyCol->setSpacing(Scale::wi(8));
    scroll->setWidget(body);
    buildBody(bodyCol);
    bodyCol->addStretch(1);
    col->addWidget(scroll, 1);
    if (m_showActions)
        col->addWidget(new OrderInfoActions(m_order, this));
}

void OrderInfo::buildHeader(QVBoxLayout* col)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* head = new QHBoxLayout();
    auto* kind = text(Utils::getEnumDesc<OrderSendType>(m_order.sendType).value_or(QStringLiteral("Error")), this, 28, kDark, 600);
    kind->setObjectName(QStringLiteral("orderKind"));
    head->addWidget(kind);
    head->addStretch(1);
    if (m_showActions) {
        m_close = new QToolButton(this);
        m_close->setObjectName(QStringLiteral("orderInfoClose"));
        m_close->setIcon(QIcon(Utils::cashFontIcon(0xE715, Qt::white, Scale::w(22))));
        m_close->setIconSize(QSize(Scale::wi(22), Scale::wi(22)));
        m_close->setFixedSize(Scale::wi(44), Scale::wi(44));
        m_close->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                                   .arg(cssColor(theme.primary))
                                   .arg(Scale::wi(22)));
        connect(m_close, &QToolButton::clicked, this, [] {
            if (auto* c = OrderController::find())
                spawn(c->setOrderInfo(OrderEntity()), "closing the order panel");
        });
        head->addWidget(m_close);
    }
    col->addLayout(head);
}

void OrderInfo::buildBody(QVBoxLayout* col)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    const OrderEntity& o = m_order;
    auto* info = new QWidget(this);
    auto* infoCol = new QVBoxLayout(info);
    infoCol->setContentsMargins(0, 0, 0, 0);
    infoCol->setSpacing(Scale::wi(6));
    auto line = [&](const QString& name, const QString& value) {
        auto* l = text(name + value, info);
        l->setObjectName(QStringLiteral("infoLine"));
        infoCol->addWidget(l);
        return l;
    };
    line(QStringLiteral("订单号："), o.orderNo);
    line(QStringLiteral("收银员："), o.cashierSnap ? o.cashierSnap->code.value_or(QString()) : QString());
    line(QStringLiteral("创建时间："), timeText(o.createdAt.value_or(0)));
    if (o.paidTime)
        line(QStringLiteral("结算时间："), timeText(*o.paidTime));
    line(QStringLiteral("终端："), o.terminalSnap ? o.terminalSnap->name.value_or(QString()) : QString());
    if (o.memberSnap)
        line(QStringLiteral("会员："), o.memberSnap->name.value_or(QString()) + QLatin1Char(' ') + o.memberSnap->telephone.value_or(QString()));
    if (o.tableId)
        line(QStringLiteral("房台："), o.tableParty ? o.tableParty->tableName.value_or(QString()) : QString());
    if (o.predateOrderId && !o.predateOrderId->isEmpty())
        infoCol->addWidget(reservationNoRow(*o.predateOrderId, 22, kDark, info));
    if (o.guideName && !o.guideName->isEmpty())
        line(QStringLiteral("服务员："), *o.guideName);
    line(QStringLiteral("流水号：#"), o.serialNo);
    if (o.familiarizeId && !o.paymentList.empty())
        line(QStringLiteral("挂帐人："), o.paymentList.front().tradeNumber.value_or(QString()));
    if (!o.remark.isEmpty())
        line(QStringLiteral("备注："), o.remark);
    col->addWidget(info);
    if (RefundOrderBuilder::isFullyRefunded(o)) {
        auto* stamp = new RefundedStamp(info, 34);
        stamp->move(Scale::wi(380), 0);
        stamp->raise();
    }

    // Amounts
    if (o.status != QLatin1String("refund")) {
        if (o.packFee > 0) {
            col->addWidget(rule(this));
            col->addLayout(pair(this, QStringLiteral("商品合计："), YuanText::full(o.productAmount)));
            col->addLayout(pair(this, QStringLiteral("打包费："), YuanText::full(o.packFee)));
        }
        col->addLayout(pair(this, QStringLiteral("合计:"), money(o.originAmount), kDark, 700, 24));
        if (o.discountAmount != 0)
            col->addLayout(pair(this, QStringLiteral("优惠:"), money(o.discountAmount), kRed));
        if (Decimal::fromDouble(o.payAmount.toDouble()) != Decimal::fromDouble(o.originAmount))
            col->addLayout(pair(this, QStringLiteral("应付:"), money(o.payAmount.toDouble()), kDark, 700, 24));
    }
    // Payments
    col->addWidget(rule(this));
    if (o.paymentList.empty())
        col->addWidget(text(QStringLiteral("未支付"), this, 22, theme.grey));
    for (const auto& p : o.paymentList)
        col->addLayout(pair(this, p.payName.value_or(QString()) + QLatin1Char(':'), money(p.amount ? p.amount->toDouble() : 0), kDark, 700));
    // Refunds made from it
    Decimal refunded;
    if (o.refundOrderList)
        for (const auto& r : *o.refundOrderList)
            refunded += Decimal::fromDouble(r.refundAmount.value_or(0));
    if (!refunded.isZero()) {
        col->addLayout(pair(this, QStringLiteral("退款:"), money(refunded.toDouble()), kRed, 700));
        for (const auto& r : *o.refundOrderList) {
            auto* row = new TapRow(
                [id = r.id.value_or(QString())] {
                    auto* c = OrderController::find();
                    if (!c)
                        return;
                    spawn([](OrderController* ctl, QString rid) -> QCoro::Task<void> {
                        QPointer<OrderController> self(ctl);
                        auto read = ctl->getInfoById(rid);
                        std::optional<OrderEntity> refund = co_await std::move(read);
                        if (self && refund) {
                            auto show = self->setOrderInfo(std::move(*refund));
                            co_await std::move(show);
                        }
                    }(c, id),
                          "showing a refund order");
                },
                this);
            row->setObjectName(QStringLiteral("refundRow"));
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(text(r.orderNo.value_or(QString()), row, 20, theme.grey600));
            h->addStretch(1);
            h->addWidget(text(Utils::formatMoneyBySystem(r.refundAmount.value_or(0)), row, 20, theme.grey600));
            auto* arrow = new QLabel(row);
            arrow->setPixmap(Utils::cashFontIcon(0xE688, theme.grey600, Scale::w(20)));
            h->addWidget(arrow);
            col->addWidget(row);
        }
    }
    // Goods
    col->addWidget(rule(this));
    col->addLayout(pair(this, QStringLiteral("商品明细"), goodsSummary(o), kDark, 600));
    col->addLayout(lineHeads({QStringLiteral("商品"), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("小计")}, this));
    for (const auto& l : o.cartList)
        buildLine(col, l);
    // Delivery
    if (o.addressSnap) {
        col->addWidget(rule(this));
        col->addWidget(text(QStringLiteral("姓名：") + o.addressSnap->name.value_or(QString()), this));
        col->addWidget(text(QStringLiteral("电话：") + o.addressSnap->telephone.value_or(QString()), this));
        if (o.addressSnap->detail && !o.addressSnap->detail->isEmpty()) {
            QString city = o.addressSnap->city.value_or(QString());
            city.remove(QStringLiteral("、"));
            auto* addr = text(QStringLiteral("地址：") + city + *o.addressSnap->detail, this);
            addr->setWordWrap(true);
            col->addWidget(addr);
        }
    }
    // Discounts
    if (!o.discountAmountList.empty()) {
        col->addWidget(text(QStringLiteral("优惠明细%1项").arg(o.discountAmountList.size()), this, 20, theme.grey600));
        for (const auto& e : o.discountAmountList)
            col->addLayout(pair(this, e.name.value_or(QString()) + QLatin1Char(':'), Utils::formatMoneyBySystem(e.amount.value_or(0)),
                                theme.grey600, 400, 20));
    }
}

void OrderInfo::buildLine(QVBoxLayout* col, const GoodsCartEntity& l)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    const bool refundOrder = m_order.status == QLatin1String("refund");
    auto* grid = lineGrid();
    auto* name = text(l.name, this, 22);
    name->setObjectName(QStringLiteral("lineName"));
    name->setWordWrap(true);
    grid->addLayout(lineNameCell(name, l, this), 0, 0);
    auto* qtyCol = new QVBoxLayout();
    if (l.number > 0 && !refundOrder)
        qtyCol->addWidget(text(qty(l.number), this), 0, Qt::AlignRight);
    if (refundOrder)
        qtyCol->addWidget(text(qty(l.refundNumber), this), 0, Qt::AlignRight);
    if (l.refundNumber < 0 && !refundOrder)
        qtyCol->addWidget(text(QStringLiteral("退 ") + qty(l.refundNumber), this, 18, kRed), 0, Qt::AlignRight);
    grid->addLayout(qtyCol, 0, 1);
    grid->addWidget(text(money(l.salePrice), this), 0, 2, Qt::AlignRight | Qt::AlignTop);
    const Decimal left = Decimal::fromDouble(l.number) + Decimal::fromDouble(l.refundNumber);
    QLabel* sub = nullptr;
    if (!left.isZero() && l.totalPrice != 0)
        sub = text(money(l.totalPrice), this);
    else if (left.isZero()) {
        sub = text(QStringLiteral("已退"), this, 18, kRed);
        sub->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 3px; padding: 0 4px;").arg(cssColor(kRed)));
    } else if (left.sign() > 0)
        sub = text(QStringLiteral("赠送"), this, 20, kRed);
    else if (l.number == 0 && l.refundNumber < 0)
        sub = text(money(l.totalPrice), this, 22, kDark, 300);
    if (sub) {
        sub->setObjectName(QStringLiteral("lineSubtotal"));
        grid->addWidget(sub, 0, 3, Qt::AlignRight | Qt::AlignTop);
    }
    col->addLayout(grid);
    lineGroupDishes(col, l, this);
    if (l.discountPrice != 0)
        col->addWidget(text(QStringLiteral("优惠:") + money(l.discountPrice), this, 18, theme.grey600), 0, Qt::AlignRight);
    auto* marks = lineMarks(l, this);
    marks->setSpacing(Scale::wi(6));
    col->addLayout(marks);
    if (l.guideList && !l.guideList->empty()) {
        QStringList names;
        for (const auto& g : *l.guideList)
            names << g.name.value_or(QString());
        col->addWidget(text(QStringLiteral("导购: ") + names.join(QLatin1Char(',')), this, 18, theme.grey600));
    }
}

QStringList OrderInfo::texts() const
{
    QStringList out;
    for (const QLabel* l : findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}
