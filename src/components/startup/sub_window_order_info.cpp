/*
 * Draws the customer display's order panel from a copy of the order. setOrder() stores the copy
 * and rebuild() makes the whole content widget anew, so no label is updated in place. An order
 * with an empty id switches to the welcome text; otherwise the scroll area shows the heading
 * lines, the totals and the cart lines. The static text functions turn amounts into the strings
 * that rebuild() places, and the subtotal's style depends on the string it gets.
 */
#include "components/startup/sub_window_order_info.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/touch_scroll_behavior.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Not textLabel: the display's texts take a whole style sheet of their own (a colour and more), or
// the plain dark text without one.
QLabel* label(const QString& t, double size, const QString& family, const QString& css, QWidget* parent)
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::w(size), 400, family));
    // A given sheet replaces the default entirely, so a caller that passes one has to name the
    // text colour too.
    l->setStyleSheet(css.isEmpty() ? QStringLiteral("color: #333333;") : css);
    return l;
}
const QString kLabelFont = QStringLiteral("AimamaPuHuiTi");
const QString kNumberFont = QStringLiteral("DIN");
} // namespace

// 12.349 gives "¥12.34", not "¥12.35", and 12.5 gives "¥12.50".
QString SubWindowOrderInfo::totalText(double v) { return QStringLiteral("¥") + QString::fromStdString(Decimal::fromDouble(v).truncate(2).toFixed(2)); }

QString SubWindowOrderInfo::shortText(double v) { return Decimal::fromDouble(v).truncate(2).toQString(); }

// Refunds come as negative numbers, so number plus refundNumber is what the customer keeps. 2, -1
// and a price of 10 give "¥10"; 2 and -2 give "已退" whatever the price; 1, 0 and a price of 0 give
// "赠送". 1, -3 and a price of 0 match no case and give an empty string.
QString SubWindowOrderInfo::subtotalText(double n, double r, double t)
{
    const Decimal left = Decimal::fromDouble(n) + Decimal::fromDouble(r);
    if (!(left == Decimal(0)) && t != 0)
        return QStringLiteral("¥") + shortText(t);
    // A line that is purely a refund and has no price, such as 0, -1, 0, shows a zero amount.
    // Without this case it would fall through to the empty string, since its sum is below zero.
    if (n == 0 && r < 0 && t == 0)
        return QStringLiteral("¥") + shortText(t);
    if (left == Decimal(0))
        return QStringLiteral("已退");
    if (left > Decimal(0) && t == 0)
        return QStringLiteral("赠送");
    return QString();
}

SubWindowOrderInfo::SubWindowOrderInfo(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // m_welcome is declared as a plain QWidget but has to stay a QLabel: the casts here and in
    // texts() rely on it.
    m_welcome = label(QStringLiteral("欢迎光临"), 60, kLabelFont, QStringLiteral("color: #9E9E9E;"), this);
    m_welcome->setObjectName(QStringLiteral("welcome"));
    static_cast<QLabel*>(m_welcome)->setAlignment(Qt::AlignCenter);
    lay->addWidget(m_welcome);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TouchScrollBehavior::apply(m_scroll);
    lay->addWidget(m_scroll);
    rebuild();
}

// To bring back the welcome text, pass an order whose id is empty.
void SubWindowOrderInfo::setOrder(const OrderEntity& order)
{
    m_order = order;
    rebuild();
}

QStringList SubWindowOrderInfo::texts() const
{
    // isHidden() tells what rebuild() chose even if the window itself is not on screen yet;
    // isVisible() would be false until then.
    if (!m_welcome->isHidden())
        return {static_cast<QLabel*>(m_welcome)->text()};
    QStringList r;
    if (m_content)
        for (QLabel* l : m_content->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                r << l->text();
    return r;
}

void SubWindowOrderInfo::rebuild()
{
    const OrderEntity& o = m_order;
    const bool none = o.id.isEmpty();
    m_welcome->setVisible(none);
    m_scroll->setVisible(!none);
    // The previous content stays in the hidden scroll area, and m_content stays valid, until the
    // next order replaces it.
    if (none)
        return;
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("orderContent"));
    // This sheet also reaches the child widgets, so rule() has to set a background of its own to
    // be seen.
    content->setStyleSheet(QStringLiteral("background: white;"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Scale::wi(30), Scale::wi(30), Scale::wi(30), Scale::wi(30));
    col->setSpacing(Scale::wi(10));
    auto line = [&](const QString& t) { col->addWidget(label(t, 22, kLabelFont, QString(), content)); };
    auto rule = [&] {
        auto* r = new QWidget(content);
        r->setFixedHeight(1);
        r->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
        col->addWidget(r);
    };
    auto pair = [&](const QString& name, const QString& value, double size, const QString& valueCss = QString()) {
        auto* row = new QHBoxLayout();
        row->addWidget(label(name, size, kLabelFont, QString(), content));
        row->addStretch(1);
        row->addWidget(label(value, size, kNumberFont, valueCss, content));
        col->addLayout(row);
    };

    line(QStringLiteral("收银员：") + (o.cashierSnap ? o.cashierSnap->code.value_or(QString()) : QString()));
    // The stored milliseconds are printed in this PC's local time.
    line(QStringLiteral("创建时间：") + QDateTime::fromMSecsSinceEpoch(o.createdAt.value_or(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (o.memberSnap)
        line(QStringLiteral("会员：") + o.memberSnap->name.value_or(QString()) + QStringLiteral(" ") + o.memberSnap->telephone.value_or(QString()));
    if (o.tableId && !o.tableId->isEmpty() && o.tableParty)
        line(QStringLiteral("房台：") + o.tableParty->tableName.value_or(QString()));
    line(QStringLiteral("流水号：#") + o.serialNo);
    if (!o.remark.isEmpty())
        line(QStringLiteral("备注：") + o.remark);
    // A refund order goes straight from the heading lines to the cart lines, without the block of
    // totals.
    if (o.status != QLatin1String("refund")) {
        rule();
        pair(QStringLiteral("商品合计："), totalText(o.productAmount), 22);
        if (o.packFee > 0)
            pair(QStringLiteral("打包费："), totalText(o.packFee), 22);
        rule();
        pair(QStringLiteral("合计："), totalText(o.originAmount), 30);
        if (o.discountAmount > 0)
            pair(QStringLiteral("优惠："), totalText(o.discountAmount), 22, QStringLiteral("color: #F44336;"));
        // The amount due appears just when it differs from the total: 100 with 10 off and 90 to
        // pay shows it, 100 to pay on 100 does not.
        if (o.payAmount.toDouble() != o.originAmount)
            pair(QStringLiteral("应付："), totalText(o.payAmount.toDouble()), 22);
    }
    rule();
    // The heading and the cart lines both go through this helper. The three fixed widths keep
    // their columns aligned, and the name takes the remaining width.
    auto columns = [&](QWidget* a, QWidget* b, QWidget* c, QWidget* d) {
        auto* row = new QHBoxLayout();
        row->setSpacing(0);
        row->addWidget(a, 1);
        b->setFixedWidth(Scale::wi(90));
        c->setFixedWidth(Scale::wi(100));
        d->setFixedWidth(Scale::wi(140));
        row->addWidget(b);
        row->addWidget(c);
        row->addWidget(d);
        col->addLayout(row);
    };
    auto right = [](QLabel* l) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    columns(label(QStringLiteral("商品"), 22, kLabelFont, QString(), content), right(label(QStringLiteral("数量"), 22, kLabelFont, QString(), content)),
            right(label(QStringLiteral("价格"), 22, kLabelFont, QString(), content)), right(label(QStringLiteral("小计"), 22, kLabelFont, QString(), content)));
    rule();
    for (const GoodsCartEntity& g : o.cartList) {
        const double n = g.number, r = g.refundNumber, t = g.totalPrice;
        // For 3 bought and 1 returned the quantity is "3" followed by the refund in red brackets;
        // with nothing bought the brackets stand alone.
        QString qty = n > 0 ? shortText(n) : QString();
        if (r < 0)
            qty += QStringLiteral("<span style='color:#F44336'>(%1)</span>").arg(Utils::endInteger(r));
        auto* qtyLabel = right(label(qty, 22, kNumberFont, QString(), content));
        // The red part is HTML, which a plain-text label would print as tags.
        qtyLabel->setTextFormat(Qt::RichText);
        const QString sub = subtotalText(n, r, t);
        QString subCss;
        // Compared with the exact words subtotalText() returns, so a change of wording there has
        // to be made here and below as well.
        if (sub == QStringLiteral("已退"))
            subCss = QStringLiteral("color: #F44336; border: 1px solid #F44336; padding: 0 4px;");
        else if (sub == QStringLiteral("赠送"))
            subCss = QStringLiteral("color: #F44336;");
        auto* subLabel = right(label(sub, 22, kNumberFont, subCss, content));
        QWidget* subCell = subLabel;
        if (sub == QStringLiteral("已退")) {
            // The frame around the two characters, at the column's right end, not across it.
            subCell = new QWidget(content);
            auto* h = new QHBoxLayout(subCell);
            h->setContentsMargins(0, 0, 0, 0);
            subLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            h->addStretch(1);
            h->addWidget(subLabel, 0, Qt::AlignRight | Qt::AlignVCenter);
        }
        columns(label(g.name, 22, kLabelFont, QString(), content), qtyLabel, right(label(shortText(g.salePrice), 22, kNumberFont, QString(), content)), subCell);
        if (g.typeEnum == QLatin1String("sku") && g.skuValue && !g.skuValue->isEmpty())
            col->addWidget(label(*g.skuValue, 20, kLabelFont, QStringLiteral("color: #FF9800;"), content));
        if (g.recipe && !g.recipe->empty()) {
            QStringList names;
            for (const GoodsCartRecipe& x : *g.recipe)
                names << x.name.value_or(QString());
            col->addWidget(label(names.join(QLatin1Char(',')), 20, kLabelFont, QStringLiteral("color: #757575;"), content));
        }
    }
    col->addStretch(1);
    m_scroll->setWidget(content); // deletes the previous content
    // Set after the swap, so m_content does not go on pointing at the widget that was just
    // deleted.
    m_content = content;
}
