/*
 * Builds one row of an order list, with order number, time and optional table name on the left,
 * state and amount in a fixed-width column on the right. The constructor takes its own copy of the
 * order and creates the labels once; painting then uses only the selected flag, and a mouse
 * release hands the stored order to the callback.
 */
#include "components/net_order_list_item_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/order_list_item_card.h"
#include "components/refunded_stamp.h"
#include "controller/refund_order_builder.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
QLabel* label(const QString& text, QWidget* parent, double size, const QColor& color, int weight = 400,
              const QString& family = QStringLiteral("微软雅黑"))
{
    auto* l = new QLabel(text, parent);
    l->setFont(MyThemeData::font(Scale::w(size), weight, family));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return l;
}
} // namespace

NetOrderListItemCard::NetOrderListItemCard(OrderEntity order, OnTap onTap, bool isSelected, QWidget* parent)
    : QWidget(parent), m_order(std::move(order)), m_onTap(std::move(onTap)), m_selected(isSelected)
{
    setObjectName(QStringLiteral("netOrderRow"));
    setCursor(Qt::PointingHandCursor);
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Scale::wi(20), Scale::wi(14), Scale::wi(20), Scale::wi(14));
    auto* left = new QVBoxLayout();
    auto* rightBox = new QWidget(this);
    rightBox->setFixedWidth(Scale::wi(200));
    auto* right = new QVBoxLayout(rightBox);
    right->setContentsMargins(0, 0, 0, 0);
    if (m_order.tableParty) {
        auto* tableRow = new QHBoxLayout();
        auto* icon = new QLabel(this);
        icon->setPixmap(Utils::cashFontIcon(0xE699, theme.primary, Scale::w(26)));
        tableRow->addWidget(icon);
        tableRow->addWidget(label(m_order.tableParty->tableName.value_or(QString()), this, 24, theme.primary));
        tableRow->addStretch(1);
        left->addLayout(tableRow);
        // The empty label has the font size of the table line on the left, so state and amount
        // start one line lower, beside the order number.
        right->addWidget(label(QString(), rightBox, 24, theme.text));
    }
    auto* no = label(m_order.orderNo, this, 26, QColor(0xFF222222), 500);
    // A minimum width of 1 lets the layout squeeze a long order number instead of widening the row
    // by its full text.
    no->setMinimumWidth(1);
    left->addWidget(no);
    // A missing creation time counts as 0 and prints the epoch in local time, 70-01-01 08:00 at
    // UTC+8.
    left->addWidget(label(QDateTime::fromMSecsSinceEpoch(m_order.createdAt.value_or(0)).toString(QStringLiteral("yy-MM-dd HH:mm")) +
                              OrderListItemCard::sendTypeSuffix(m_order.sendType),
                          this, 22, theme.grey600));
    auto* state = label(stateText(), rightBox, 24, m_order.isHandle == 1 ? QColor(0xFF47A447) : QColor(0xFFFF5722), 500,
                        QStringLiteral("AimamaPuHuiTi"));
    state->setObjectName(QStringLiteral("netOrderState"));
    state->setAlignment(Qt::AlignRight);
    right->addWidget(state);
    auto* amount = label(Utils::formatMoneyBySystem(m_order.payAmount.toDouble()), rightBox, 28, QColor(0xFF222222), 500, QStringLiteral("DIN"));
    amount->setAlignment(Qt::AlignRight);
    right->addWidget(amount);
    row->addLayout(left, 1);
    row->addWidget(rightBox);
    if (RefundOrderBuilder::isFullyRefunded(m_order)) {
        // The stamp belongs to no layout, so it is placed by hand and raised above the labels it
        // overlaps.
        auto* stamp = new RefundedStamp(this, 26);
        stamp->move(Scale::wi(480), 0);
        stamp->raise();
    }
}

void NetOrderListItemCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -1), Scale::w(8), Scale::w(8));
        p.fillPath(path, QColor(0xFFEEEEEE));
    }
    p.setPen(QColor(0xFFEEEEEE));
    // Half a pixel up centres the pen on the last pixel row: at height 80 the line runs at y 79.5
    // and fills row 79.
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

// Letting go outside the row cancels the tap, and an empty callback leaves the row inert.
void NetOrderListItemCard::mouseReleaseEvent(QMouseEvent* e)
{
    if (rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap(m_order);
}
