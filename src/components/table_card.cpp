/*
 * Paints one table as a tile: a coloured strip with name and guests, and below it a body that
 * depends on the table's status. The card holds copies of the table and its optional order;
 * setData() swaps them and asks for a repaint, and paintEvent() derives everything else on the
 * spot. The static functions turn that data into colours and texts without touching the widget, so
 * they can be called without a card.
 */
#include "components/table_card.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "utils/utils.h"
#include <QPainter>
#include <QPainterPath>

TableCard::TableCard(TableInfoEntity table, std::optional<OrderEntity> order, QWidget* parent)
    : QWidget(parent), m_table(std::move(table)), m_order(std::move(order))
{
    setAttribute(Qt::WA_TransparentForMouseEvents); // taps belong to the caller
}

void TableCard::setData(TableInfoEntity table, std::optional<OrderEntity> order)
{
    m_table = std::move(table);
    m_order = std::move(order);
    update();
}

// An open table is purple when its order carries a member and orange otherwise, including while
// the order is absent. An unknown or missing status gives transparent, which leaves the tile's
// grey showing.
QColor TableCard::stripColor(const TableInfoEntity& table, const std::optional<OrderEntity>& order)
{
    const QString status = table.status.value_or(QString());
    if (status == QLatin1String("opening"))
        return order && order->memberSnap ? QColor(0x8B008B) : QColor(0xFF9E01);
    if (status == QLatin1String("closed"))
        return QColor(0x8F8F8F);
    if (status == QLatin1String("subscribe"))
        return QColor(0x00A833);
    return QColor(Qt::transparent);
}

// Guests seated over capacity, as in 3/4. Absent figures count as 0, so a free table for four
// reads 0/4.
QString TableCard::guestsText(const TableInfoEntity& table, const std::optional<OrderEntity>& order)
{
    const qint64 guests = order && order->tableParty ? order->tableParty->counts.value_or(0) : 0;
    return QString::number(guests) + QLatin1Char('/') + QString::number(table.maxCapacity.value_or(0));
}

// Cuts to whole cents instead of rounding up, so 12.349 counts as 12.34.
QString TableCard::amountText(double payAmount)
{
    const Decimal cents = Decimal::fromDouble(payAmount).truncate(2);
    return QStringLiteral("¥") + Utils::endInteger(cents.toDouble());
}

QString TableCard::elapsedText(const OrderEntity& order, qint64 nowMs)
{
    // No opening time, or one that is not before nowMs, yields an empty text and never a negative
    // span.
    const qint64 open = order.tableParty ? order.tableParty->openTime.value_or(0) : 0;
    if (open <= 0 || nowMs <= open)
        return QString();
    // The span is handed over in whole seconds: 90500 ms is passed as 90.
    return Utils::getTimeFormatByMinutes((nowMs - open) / 1000);
}

void TableCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = Scale::w(8);
    const qreal stripH = std::max<qreal>(Scale::h(44), r.height() * 0.24);
    QPainterPath whole;
    whole.addRoundedRect(r, radius, radius);
    p.fillPath(whole, QColor(0xF3F3F3));
    // The strip: the tile's top with its rounded corners.
    p.save();
    // Filling the full rounded shape again under a clip rounds the strip's upper corners and keeps
    // its lower edge straight. The restore() below lifts the clip, without which the body would
    // not be drawn.
    p.setClipRect(QRectF(r.left(), r.top(), r.width(), stripH));
    p.fillPath(whole, stripColor(m_table, m_order));
    p.restore();

    const int pad = Scale::wi(10);
    p.setPen(Qt::white);
    QFont nameFont = MyThemeData::font(Scale::sp(20), 700);
    p.setFont(nameFont);
    const QString guests = guestsText(m_table, m_order);
    const QRectF stripText(r.left() + pad, r.top(), r.width() - 2 * pad, stripH);
    // The guest count is measured first and the name gets only what is left, so a long name is
    // elided before it can run into the count.
    const qreal guestsW = QFontMetricsF(nameFont).horizontalAdvance(guests) + pad;
    const QString name = QFontMetricsF(nameFont).elidedText(m_table.name.value_or(QString()), Qt::ElideRight, stripText.width() - guestsW);
    p.drawText(stripText, Qt::AlignLeft | Qt::AlignVCenter, name);
    p.drawText(stripText, Qt::AlignRight | Qt::AlignVCenter, guests);

    const QRectF body(r.left(), r.top() + stripH, r.width(), r.height() - stripH);
    const QString status = m_table.status.value_or(QString());
    const double glyph = std::min(body.width(), body.height()) * 0.42;
    auto drawGlyph = [&](uint code) {
        const QPixmap pm = Utils::cashFontIcon(code, QColor(0x8F8F8F), glyph);
        // The pixmap's size is in device pixels; dividing by its ratio gives the logical size that
        // centring needs on a scaled screen.
        const QSizeF s = QSizeF(pm.size()) / pm.devicePixelRatio();
        p.drawPixmap(QPointF(body.center().x() - s.width() / 2, body.center().y() - s.height() / 2), pm);
    };
    if (status == QLatin1String("closed")) {
        drawGlyph(0xE6D6);
    } else if (status == QLatin1String("subscribe")) {
        drawGlyph(0xE6CE);
    } else if (status == QLatin1String("opening")) {
        if (!m_order) {
            // Its order is still being looked up: a small busy ring.
            const qreal d = glyph * 0.5;
            p.setPen(QPen(QColor(0xFF9E01), Scale::w(4), Qt::SolidLine, Qt::RoundCap));
            // Qt counts arcs in sixteenths of a degree: from twelve o'clock, three quarters of a
            // circle clockwise.
            p.drawArc(QRectF(body.center().x() - d / 2, body.center().y() - d / 2, d, d), 90 * 16, -270 * 16);
            return;
        }
        p.setPen(QColor(0x333333));
        p.setFont(MyThemeData::font(Scale::sp(30), 700, QStringLiteral("DIN")));
        // The amount sits on the bottom of the upper 60% and the time hangs from 62%, so in a body
        // 100 high they meet around a gap of 2.
        const QRectF upper(body.left(), body.top(), body.width(), body.height() * 0.6);
        p.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, amountText(m_order->payAmount.toDouble()));
        p.setPen(QColor(0x8F8F8F));
        p.setFont(MyThemeData::font(Scale::sp(18)));
        const QRectF lower(body.left(), body.top() + body.height() * 0.62, body.width(), body.height() * 0.38);
        // The clock is read while painting, so the elapsed time is only as fresh as the last
        // repaint.
        p.drawText(lower, Qt::AlignHCenter | Qt::AlignTop, elapsedText(*m_order, Clock::current().nowMs()));
    }
}
