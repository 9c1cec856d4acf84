/*
 * Draws one order as a tappable row and supplies the static pieces that other kinds of row reuse.
 * The constructor builds the labels once from the card's own copy of the order, so a different
 * order or selection needs a new card. After that the mouse handlers change just the pressed flag
 * and ask for a repaint, and paintEvent() turns that flag and the selection into a fill for
 * paintRow().
 */
#include "components/orders/order_list_item_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/orders/refunded_stamp.h"
#include "components/shared/text_label.h"
#include "controller/orders/refund_order_builder.h"
#include "model/enums.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

QLabel* OrderListItemCard::label(const QString& text, QWidget* parent, double size, const QColor& color, int weight, const QString& family)
{
    return textLabel(text, parent, size, color, weight, family);
}

// Call this before adding anything else to right: the blank label is appended, so it lines up with
// the table line only if it comes first. Without a table neither column gets the extra line.
void OrderListItemCard::addOrderColumn(const OrderEntity& order, QWidget* row, QVBoxLayout* left, QVBoxLayout* right, QWidget* rightBox)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    if (order.tableParty) {
        auto* tableRow = new QHBoxLayout();
        auto* icon = new QLabel(row);
        icon->setPixmap(Utils::cashFontIcon(0xE699, theme.primary, Scale::w(26)));
        tableRow->addWidget(icon);
        tableRow->addWidget(label(order.tableParty->tableName.value_or(QString()), row, 24, theme.primary));
        tableRow->addStretch(1);
        left->addLayout(tableRow);
        right->addWidget(label(QString(), rightBox, 24, theme.text));
    }
    addNumberAndTime(order, row, left);
}

void OrderListItemCard::addNumberAndTime(const OrderEntity& order, QWidget* row, QVBoxLayout* left)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* no = label(order.orderNo, row, 26, QColor(0xFF222222), 500);
    no->setObjectName(QStringLiteral("orderNo"));
    // An explicit minimum of 1 replaces the label's own size hint as the lower limit, so a long
    // number is squeezed by the layout instead of widening the row.
    no->setMinimumWidth(1);
    left->addWidget(no);
    // A missing creation time counts as 0 and is shown as the epoch in local time, for example
    // 70-01-01 08:00 at UTC+8.
    const QString time = QDateTime::fromMSecsSinceEpoch(order.createdAt.value_or(0)).toString(QStringLiteral("yy-MM-dd HH:mm"));
    auto* timeLabel = label(time + sendTypeSuffix(order.sendType), row, 22, theme.grey600);
    timeLabel->setObjectName(QStringLiteral("orderTime"));
    left->addWidget(timeLabel);
}

// Must be called from the row's own paintEvent(), because a QPainter can't be opened on a widget
// outside it.
void OrderListItemCard::paintRow(QWidget* row, const QColor& fill)
{
    QPainter p(row);
    p.setRenderHint(QPainter::Antialiasing);
    if (fill.isValid()) {
        QPainterPath path;
        // The fill stops one pixel short of the foot to leave room for the line. In a row 100 high
        // it ends at y = 99, and the line centred on 99.5 covers the last pixel.
        path.addRoundedRect(QRectF(row->rect()).adjusted(0, 0, 0, -1), Scale::w(8), Scale::w(8));
        p.fillPath(path, fill);
    }
    p.setPen(QColor(0xFFEEEEEE));
    p.drawLine(QPointF(0, row->height() - 0.5), QPointF(row->width(), row->height() - 0.5));
}

QColor OrderListItemCard::statusColor(const QString& status)
{
    if (status == QLatin1String("closed"))
        return QColor(0xFF00A833);
    if (status == QLatin1String("poster"))
        return QColor(0xFFFF9800);
    if (status == QLatin1String("refund") || status == QLatin1String("unpaid"))
        return QColor(0xFFBA5050);
    // Black at alpha 97 of 255, about 38 percent, so these states look faded against the others.
    if (status == QLatin1String("cancelled") || status == QLatin1String("merge"))
        return QColor(0, 0, 0, 97);
    if (status == QLatin1String("opening"))
        return QColor(0xFFFF9E01);
    // Any state not matched above, including an unknown one, falls through to this green.
    return QColor(0xFF47A447);
}

QString OrderListItemCard::sendTypeSuffix(const QString& sendType)
{
    // Other kinds add nothing, and the time then stands alone.
    if (sendType != QLatin1String("takeaway") && sendType != QLatin1String("takeself"))
        return QString();
    return QStringLiteral(" [") + Utils::getEnumDesc<OrderSendType>(sendType).value_or(QString()) + QStringLiteral("]");
}

OrderListItemCard::OrderListItemCard(OrderEntity order, OnTap onTap, bool isSelected, QWidget* parent)
    : QWidget(parent), m_order(std::move(order)), m_onTap(std::move(onTap)), m_selected(isSelected)
{
    setObjectName(QStringLiteral("orderRow"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Scale::wi(20), Scale::wi(14), Scale::wi(20), Scale::wi(14));
    auto* left = new QVBoxLayout();
    left->setSpacing(Scale::wi(6));
    auto* right = new QVBoxLayout();
    right->setSpacing(Scale::wi(6));
    auto* rightBox = new QWidget(this);
    rightBox->setFixedWidth(Scale::wi(200));
    addOrderColumn(m_order, this, left, right, rightBox);
    m_status = label(statusText(), this, 24, statusColor(m_order.status), 500, QStringLiteral("AimamaPuHuiTi"));
    m_status->setObjectName(QStringLiteral("orderStatus"));
    m_status->setAlignment(Qt::AlignRight);
    m_amount = label(amountText(), this, 28, QColor(0xFF222222), 500, QStringLiteral("DIN"));
    m_amount->setObjectName(QStringLiteral("orderAmount"));
    m_amount->setAlignment(Qt::AlignRight);
    right->addWidget(m_status);
    right->addWidget(m_amount);
    row->addLayout(left, 1);
    // m_status and m_amount were created as children of the card; installing the layout makes them
    // children of rightBox, so their positions are relative to it.
    rightBox->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    row->addWidget(rightBox);
    // The stamp belongs to no layout: it is placed by coordinates and raised so that it lies over
    // the labels.
    if (hasStamp()) {
        auto* stamp = new RefundedStamp(this, 26);
        stamp->move(Scale::wi(360), 0);
        stamp->raise();
    }
}

QString OrderListItemCard::statusText() const
{
    return Utils::getEnumDesc<OrderStatus>(m_order.status).value_or(QStringLiteral("Error"));
}

QString OrderListItemCard::amountText() const
{
    // A refund order shows the money given back; every other state shows the amount paid.
    const double amount = m_order.status == QLatin1String("refund") ? m_order.refundAmount : m_order.payAmount.toDouble();
    return Utils::formatMoneyBySystem(amount);
}

bool OrderListItemCard::hasStamp() const { return RefundOrderBuilder::isFullyRefunded(m_order); }

void OrderListItemCard::paintEvent(QPaintEvent*)
{
    // Selection wins over pressing: a selected card stays at EEEEEE while held, an unselected one
    // turns F5F5F5, and one that is neither passes an invalid colour, so no fill is painted.
    paintRow(this, !m_selected && !m_pressed ? QColor() : m_pressed && !m_selected ? QColor(0xFFF5F5F5) : QColor(0xFFEEEEEE));
}

void OrderListItemCard::mousePressEvent(QMouseEvent* e)
{
    m_pressed = true;
    update();
    e->accept();
}

void OrderListItemCard::mouseReleaseEvent(QMouseEvent* e)
{
    // The release reaches this card even if the pointer has left it since the press, so the
    // position decides whether it was a tap; dragging off cancels it.
    const bool inside = rect().contains(e->position().toPoint());
    m_pressed = false;
    update();
    if (inside && m_onTap)
        m_onTap(m_order);
}
