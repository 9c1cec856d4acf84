#include "components/tables/sub_order_info.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/flow_layout.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor kDeepOrange(0xFFE64A19);

QLabel* text(const QString& s, double size, QWidget* parent, const QColor& color = QColor(0xFF333333), int weight = 400)
{
    auto* l = new QLabel(s, parent);
    l->setFont(MyThemeData::font(Scale::sp(size), weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

QWidget* rule(QWidget* parent, int thickness)
{
    auto* w = new QWidget(parent);
    w->setFixedHeight(thickness);
    w->setStyleSheet(QStringLiteral("background: #E3E3E3;"));
    return w;
}

QLabel* chip(const QString& s, const QColor& fill, QWidget* parent)
{
    auto* l = text(s, 18, parent, Qt::white);
    l->setObjectName(QStringLiteral("chip"));
    l->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: %2px; padding: %3px %4px;")
                         .arg(fill.name())
                         .arg(Scale::wi(6))
                         .arg(Scale::wi(2))
                         .arg(Scale::wi(8)));
    return l;
}

QString money(double v) { return Utils::formatMoneyBySystem(v); }
QString currency() { return CashConfigHolder::current().currency; }
} // namespace

SubOrderInfo::SubOrderInfo(const OrderEntity& order, QWidget* parent) : RoundedPanel(Qt::white, Scale::w(12), parent), m_order(order)
{
    setObjectName(QStringLiteral("subOrderInfo"));
    const bool refund = order.status == QLatin1String("refund");
    auto* col = new QVBoxLayout(this);
    const int pad = Scale::wi(20);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(8));

    auto* title = new QHBoxLayout();
    title->addWidget(text(order.orderNo, 22, this, QColor(0xFF333333), 700));
    if (refund)
        title->addWidget(text(QStringLiteral("[退]"), 22, this, kDeepOrange, 700));
    else if (order.status == QLatin1String("cancelled"))
        title->addWidget(text(QStringLiteral("[已取消]"), 22, this, kDeepOrange, 700));
    title->addStretch(1);
    col->addLayout(title);

    if (!order.paymentList.empty()) {
        const auto& pay = order.paymentList.front();
        auto* row = new QHBoxLayout();
        row->addWidget(text(pay.payName.value_or(QString()), 20, this, QColor(0xFF757575)));
        row->addStretch(1);
        row->addWidget(text(money(pay.amount ? pay.amount->toDouble() : 0.0), 20, this, QColor(0xFF757575)));
        col->addLayout(row);
    }

    auto* timeRow = new QHBoxLayout();
    timeRow->addWidget(text(QDateTime::fromMSecsSinceEpoch(order.createdAt.value_or(0)).toString(QStringLiteral("MM-dd HH:mm")), 20, this, QColor(0xFF757575)));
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
    foot->addWidget(text(order.creatorSnap ? order.creatorSnap->nickName.value_or(QString()) : QString(), 20, this, QColor(0xFF757575)));
    foot->addStretch(1);
    col->addLayout(foot);
    if (order.status == QLatin1String("merge"))
        col->addWidget(text(QStringLiteral("合单订单,来自:") + (order.tableParty ? order.tableParty->tableName.value_or(QString()) : QString()), 20, this));
    if (!order.remark.isEmpty()) {
        auto* remark = text(QStringLiteral("备注：") + order.remark, 20, this);
        remark->setWordWrap(true);
        col->addWidget(remark);
    }
}

void SubOrderInfo::addLine(const GoodsCartEntity& line, QVBoxLayout* col)
{
    const bool refund = m_order.status == QLatin1String("refund");
    auto* row = new QHBoxLayout();
    auto* name = text(line.name, 22, this);
    name->setWordWrap(true);
    row->addWidget(name, 1);
    auto* price = text(money(line.salePrice) + QStringLiteral("/") + Utils::endInteger(refund ? line.refundNumber : line.number), 20, this, QColor(0xFF757575));
    price->setFixedWidth(Scale::wi(180));
    row->addWidget(price);
    auto* sum = text(refund ? currency() + money(line.totalPrice) : money(line.totalPrice), 20, this);
    sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sum->setFixedWidth(Scale::wi(130));
    row->addWidget(sum);
    col->addLayout(row);

    if (line.discountDesc && line.discountPrice != 0) {
        auto* d = new QHBoxLayout();
        d->addWidget(text(QStringLiteral("[") + *line.discountDesc + QStringLiteral("]"), 18, this, kDeepOrange));
        d->addStretch(1);
        d->addWidget(text(currency() + money(line.discountPrice), 18, this, kDeepOrange));
        col->addLayout(d);
    }
    auto* chips = new FlowLayout();
    if (line.typeEnum == QLatin1String("sku") && line.skuValue)
        for (const QString& part : line.skuValue->split(QLatin1Char(','), Qt::SkipEmptyParts))
            chips->addWidget(chip(part, kDeepOrange, this));
    if (line.recipe)
        for (const GoodsCartRecipe& r : *line.recipe)
            chips->addWidget(chip(r.name.value_or(QString()) + QStringLiteral(" * ") + QString::number(r.number), MyThemeData::lightThemeData().primary, this));
    if (line.isGive == 1)
        chips->addWidget(text(QStringLiteral("赠送"), 18, this, kDeepOrange));
    if (line.isTakeaway == 1)
        chips->addWidget(text(line.totalPackPrice > 0 ? QStringLiteral("打包 ") + currency() + money(line.totalPackPrice) : QStringLiteral("打包"), 18, this, kDeepOrange));
    if (chips->count() > 0)
        col->addLayout(chips);
    else
        delete chips;
    col->addWidget(rule(this, 1));
}

QStringList SubOrderInfo::texts() const
{
    QStringList out;
    for (const QLabel* l : findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

