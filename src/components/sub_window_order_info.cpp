/*
 * Shows a customer the current order, or a welcome text while there is none. setOrder() stores the
 * JSON and calls rebuild(), which picks one of the two views and, for an order, builds a fresh
 * content widget from top to bottom: header lines, sums, then the cart table. The small JSON
 * readers at the top turn absent or oddly typed fields into 0, an empty string or null, so
 * rebuild() can read fields without checking them first. The static text functions hold the rules
 * for amounts and subtotals.
 */
#include "components/sub_window_order_info.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/touch_scroll_behavior.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Accepts a number or a numeric string, so 12.5 and "12.5" read alike. A missing key, another type
// or a string that does not parse gives 0.
double num(const Json& j, const char* key)
{
    auto it = j.find(key);
    if (it == j.end())
        return 0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).toDouble();
    return 0;
}
// Strings come back without quotes and other values as their JSON text, so a serialNo of 17 and
// one of "17" both print 17. Missing and null both give an empty string, which rebuild() treats as
// "not set".
QString text(const Json& j, const char* key)
{
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return QString();
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}
// The pointer refers into j itself, so it is valid only while that JSON stays unchanged.
const Json* obj(const Json& j, const char* key)
{
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? &*it : nullptr;
}
QLabel* label(const QString& t, double size, const QString& family, const QString& css, QWidget* parent)
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::w(size), 400, family));
    l->setStyleSheet(css.isEmpty() ? QStringLiteral("color: #333333;") : css);
    return l;
}
const QString kLabelFont = QStringLiteral("AimamaPuHuiTi");
const QString kNumberFont = QStringLiteral("DIN");
} // namespace

// Cuts extra decimals instead of rounding, then pads to two: 12.5 becomes ¥12.50.
QString SubWindowOrderInfo::totalText(double v) { return QStringLiteral("¥") + QString::fromStdString(Decimal::fromDouble(v).truncate(2).toFixed(2)); }

QString SubWindowOrderInfo::shortText(double v) { return Decimal::fromDouble(v).truncate(2).toQString(); }

// n is the quantity kept, r the refunded one as a negative number, t the line total. The order of
// the tests matters. With 3, -1, 20 something is left and costs money, so the result is ¥ and 20.
// With 0, -1, 0 the line is a pure refund and shows a zero amount. With 2, -2 nothing is left,
// giving "已退" whatever t is. With 1, 0, 0 the goods was free, giving "赠送". Anything else, such as
// 1, -2, 0, stays blank.
QString SubWindowOrderInfo::subtotalText(double n, double r, double t)
{
    const Decimal left = Decimal::fromDouble(n) + Decimal::fromDouble(r);
    if (!(left == Decimal(0)) && t != 0)
        return QStringLiteral("¥") + shortText(t);
    if (n == 0 && r < 0 && t == 0)
        return QStringLiteral("¥") + shortText(t);
    if (left == Decimal(0))
        return QStringLiteral("已退");
    if (left > Decimal(0) && t == 0)
        return QStringLiteral("赠送");
    return QString();
}

SubWindowOrderInfo::SubWindowOrderInfo(QWidget* parent) : QWidget(parent), m_order(Json::object())
{
    // The palette's window colour is painted only when the widget fills its own background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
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

// Anything that is not a JSON object counts as no order and brings the welcome text back.
void SubWindowOrderInfo::setOrder(const Json& order)
{
    m_order = order.is_object() ? order : Json::object();
    rebuild();
}

QStringList SubWindowOrderInfo::texts() const
{
    // isHidden() reports the explicit show or hide state, so this also works before the window
    // itself is on screen; isVisible() would be false then.
    if (!m_welcome->isHidden())
        return {static_cast<QLabel*>(m_welcome)->text()};
    QStringList r;
    // Labels come in creation order, not left to right: a cart row's quantity and subtotal are
    // created before its name and price. A refunded quantity is returned with its HTML markup.
    if (m_content)
        for (QLabel* l : m_content->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                r << l->text();
    return r;
}

void SubWindowOrderInfo::rebuild()
{
    // An order counts as present once it has a non-empty id. Without one the method stops early
    // and the last content stays behind the hidden scroll area until the next order replaces it.
    const bool none = text(m_order, "id").isEmpty();
    m_welcome->setVisible(none);
    m_scroll->setVisible(!none);
    if (none)
        return;
    // Has no parent until setWidget() at the end hands it to the scroll area.
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("orderContent"));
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

    const Json* cashier = obj(m_order, "cashierSnap");
    line(QStringLiteral("收银员：") + (cashier ? text(*cashier, "code") : QString()));
    // The milliseconds pass through a double, which holds whole numbers exactly up to 2^53, far
    // beyond present-day timestamps.
    const qint64 created = qint64(num(m_order, "createdAt"));
    line(QStringLiteral("创建时间：") + QDateTime::fromMSecsSinceEpoch(created).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (const Json* m = obj(m_order, "memberSnap"))
        line(QStringLiteral("会员：") + text(*m, "name") + QStringLiteral(" ") + text(*m, "telephone"));
    const Json* party = obj(m_order, "tableParty");
    // Needs both the id and the tableParty object, since the name shown comes from the latter.
    if (!text(m_order, "tableId").isEmpty() && party)
        line(QStringLiteral("房台：") + text(*party, "tableName"));
    line(QStringLiteral("流水号：#") + text(m_order, "serialNo"));
    if (!text(m_order, "remark").isEmpty())
        line(QStringLiteral("备注：") + text(m_order, "remark"));
    // A refund order skips the whole block of sums and goes straight to its goods.
    if (text(m_order, "status") != QLatin1String("refund")) {
        rule();
        pair(QStringLiteral("商品合计："), totalText(num(m_order, "productAmount")), 22);
        if (num(m_order, "packFee") > 0)
            pair(QStringLiteral("打包费："), totalText(num(m_order, "packFee")), 22);
        rule();
        pair(QStringLiteral("合计："), totalText(num(m_order, "originAmount")), 30);
        if (num(m_order, "discountAmount") > 0)
            pair(QStringLiteral("优惠："), totalText(num(m_order, "discountAmount")), 22, QStringLiteral("color: #F44336;"));
        // The payable amount appears only where it differs from the total: 100 less a discount of
        // 10 lists 100, 10 and 90, while an order paid in full at 100 lists the total alone.
        if (num(m_order, "payAmount") != num(m_order, "originAmount"))
            pair(QStringLiteral("应付："), totalText(num(m_order, "payAmount")), 22);
    }
    rule();
    // Each row is a layout of its own, so the fixed widths of the last three cells are what line
    // the columns up; the name takes the rest.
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
    auto cartIt = m_order.find("cartList");
    if (cartIt != m_order.end() && cartIt->is_array()) {
        for (const Json& g : *cartIt) {
            if (!g.is_object())
                continue;
            const double n = num(g, "number"), r = num(g, "refundNumber"), t = num(g, "totalPrice");
            // A line of 3 with -1 refunded shows 3 followed by the refund in red brackets; with 0
            // kept, the brackets stand alone.
            QString qty = n > 0 ? shortText(n) : QString();
            if (r < 0)
                qty += QStringLiteral("<span style='color:#F44336'>(%1)</span>").arg(Utils::endInteger(r));
            auto* qtyLabel = right(label(qty, 22, kNumberFont, QString(), content));
            // Set outright so that the span is not left to QLabel's own detection of rich text.
            qtyLabel->setTextFormat(Qt::RichText);
            const QString sub = subtotalText(n, r, t);
            QString subCss;
            // These literals must match the ones subtotalText() returns, or the styling is
            // silently lost.
            if (sub == QLatin1String("已退"))
                subCss = QStringLiteral("color: #F44336; border: 1px solid #F44336; padding: 0 4px;");
            else if (sub == QLatin1String("赠送"))
                subCss = QStringLiteral("color: #F44336;");
            auto* subLabel = right(label(sub, 22, kNumberFont, subCss, content));
            columns(label(text(g, "name"), 22, kLabelFont, QString(), content), qtyLabel,
                    right(label(shortText(num(g, "salePrice")), 22, kNumberFont, QString(), content)), subLabel);
            if (text(g, "typeEnum") == QLatin1String("sku") && !text(g, "skuValue").isEmpty())
                col->addWidget(label(text(g, "skuValue"), 20, kLabelFont, QStringLiteral("color: #FF9800;"), content));
            auto rec = g.find("recipe");
            if (rec != g.end() && rec->is_array() && !rec->empty()) {
                QStringList names;
                // Entries that are not objects are left out, and the remaining names form one
                // comma-separated line under the goods.
                for (const Json& x : *rec)
                    if (x.is_object())
                        names << text(x, "name");
                col->addWidget(label(names.join(QLatin1Char(',')), 20, kLabelFont, QStringLiteral("color: #757575;"), content));
            }
        }
    }
    // Takes up the spare height when the order is shorter than the viewport, so the rows stay
    // packed at the top.
    col->addStretch(1);
    // Called after the layout is filled, as QScrollArea expects. m_content must change along with
    // it, because the old pointer is dead from here on and texts() would follow it.
    m_scroll->setWidget(content); // deletes the previous content
    m_content = content;
}
