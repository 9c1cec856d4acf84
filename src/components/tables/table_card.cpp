#include "components/tables/table_card.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "utils/utils.h"
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <algorithm>
#include <cstring>

namespace {
// The rounded tile with its coloured strip, drawn once per size and colour: the floor repaints
// many tiles at a time and the antialiased fill is the dearest part of a tile.
QPixmap framePixmap(QSize size, QColor strip, qreal dpr)
{
    const QString key = QStringLiteral("tableCard:%1x%2:%3:%4").arg(size.width()).arg(size.height()).arg(strip.rgba()).arg(dpr);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    pm = QPixmap(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = Scale::w(8);
    const qreal stripH = std::max<qreal>(Scale::h(44), r.height() * 0.24);
    QPainterPath whole;
    whole.addRoundedRect(r, radius, radius);
    p.fillPath(whole, QColor(0xF3F3F3));
    p.setClipRect(QRectF(r.left(), r.top(), r.width(), stripH));
    p.fillPath(whole, strip);
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}
} // namespace

TableCard::TableCard(TableInfoEntity table, std::optional<OrderEntity> order, QWidget* parent)
    : QWidget(parent), m_table(std::move(table)), m_face(faceOf(m_table, order ? &*order : nullptr)), m_elapsed(elapsedNow())
{
    setAttribute(Qt::WA_TransparentForMouseEvents); // taps belong to the caller
}

void TableCard::setData(TableInfoEntity table, std::optional<OrderEntity> order) { setData(table, order ? &*order : nullptr); }

bool TableCard::setData(const TableInfoEntity& table, const OrderEntity* order, Redraw redraw)
{
    m_table = table;
    Face face = faceOf(table, order);
    const bool sameFace = face == m_face;
    m_face = std::move(face);
    QString elapsed = elapsedNow();
    if (sameFace && elapsed == m_elapsed)
        return false;
    m_elapsed = std::move(elapsed);
    m_picture.current = false;
    if (redraw == Redraw::atDrawing)
        update();
    return true;
}

bool TableCard::stale() const
{
    const qreal dpr = devicePixelRatioF();
    return !m_picture.current || m_picture.dpr != dpr || m_picture.pixels.size() != size() * dpr || m_picture.elapsed != elapsedNow();
}

void TableCard::render()
{
    const QImage before = m_picture.pixels;
    paintPicture();
    const QImage& after = m_picture.pixels;
    if (before.size() != after.size() || before.format() != after.format() || before.devicePixelRatio() != after.devicePixelRatio()) {
        update();
        return;
    }
    // Only the rows and columns whose pixels changed (mostly the time): the window then draws
    // that strip alone, not the panel beneath the whole tile.
    int top = after.height(), bottom = -1, left = after.width(), right = -1;
    const int bpp = after.depth() / 8;
    for (int y = 0; y < after.height(); ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = after.constScanLine(y);
        const qsizetype n = qsizetype(after.width()) * bpp;
        if (std::memcmp(a, b, size_t(n)) == 0)
            continue;
        top = std::min(top, y);
        bottom = y;
        int l = 0, r = after.width() - 1;
        while (std::memcmp(a + l * bpp, b + l * bpp, size_t(bpp)) == 0)
            ++l;
        while (std::memcmp(a + r * bpp, b + r * bpp, size_t(bpp)) == 0)
            --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    if (bottom < 0)
        return; // the same pixels
    const qreal dpr = after.devicePixelRatio();
    update(QRectF(left / dpr, top / dpr, (right - left + 1) / dpr, (bottom - top + 1) / dpr).toAlignedRect());
}

void TableCard::paintPicture()
{
    const qreal dpr = devicePixelRatioF();
    QString elapsed = elapsedNow();
    if (size().isEmpty()) {
        m_picture = {QImage(), dpr, std::move(elapsed), true};
        return;
    }
    // The shared frame's pixels, copied once painted on (cheaper than drawing the frame onto a
    // clear picture; an image, since a pixmap's copy also looks at every pixel for transparency).
    QImage picture = framePixmap(size(), m_face.strip, dpr).toImage();
    picture.setDevicePixelRatio(dpr);
    QPainter p(&picture);
    paintFace(p, elapsed);
    p.end();
    // The new picture replaces the old one whole: a drawing shows either.
    m_picture = {std::move(picture), dpr, std::move(elapsed), true};
}

void TableCard::hideEvent(QHideEvent*)
{
    // A tile filtered out or on a page not shown keeps no pixels; it paints them when shown again.
    m_picture = {};
}

TableCard::Face TableCard::faceOf(const TableInfoEntity& table, const OrderEntity* order)
{
    Face f;
    f.status = table.status.value_or(QString());
    f.name = table.name.value_or(QString());
    f.strip = stripOf(table, order);
    f.guests = guestsOf(table, order);
    f.hasOrder = order != nullptr;
    if (order) {
        f.amount = amountText(order->payAmount.toDouble());
        f.openTime = order->tableParty ? order->tableParty->openTime.value_or(0) : 0;
    }
    return f;
}

QString TableCard::elapsedNow() const
{
    if (!m_face.hasOrder)
        return QString();
    return elapsedSince(m_face.openTime, Clock::current().nowMs());
}

QString TableCard::elapsedSince(qint64 openMs, qint64 nowMs)
{
    if (openMs <= 0 || nowMs <= openMs)
        return QString();
    return Utils::getTimeFormatByMinutes((nowMs - openMs) / 1000);
}

QStringList TableCard::shownTexts() const
{
    QStringList texts{m_face.name, m_face.guests};
    if (m_face.status == QLatin1String("opening") && m_face.hasOrder)
        texts << m_face.amount << elapsedNow();
    return texts;
}

QColor TableCard::stripOf(const TableInfoEntity& table, const OrderEntity* order)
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

QString TableCard::guestsOf(const TableInfoEntity& table, const OrderEntity* order)
{
    const qint64 guests = order && order->tableParty ? order->tableParty->counts.value_or(0) : 0;
    return QString::number(guests) + QLatin1Char('/') + QString::number(table.maxCapacity.value_or(0));
}

QColor TableCard::stripColor(const TableInfoEntity& table, const std::optional<OrderEntity>& order) { return stripOf(table, order ? &*order : nullptr); }

QString TableCard::guestsText(const TableInfoEntity& table, const std::optional<OrderEntity>& order) { return guestsOf(table, order ? &*order : nullptr); }

QString TableCard::amountText(double payAmount)
{
    // Cut to whole cents; a decimal's text has no trailing zeros ("12.50" is "12.5", "12.00" is
    // "12"). The floor sets every tile's amount on each reload, and the general helper divides thrice.
    return QStringLiteral("¥") + Decimal::fromDouble(payAmount).truncate(2).toQString();
}

QString TableCard::elapsedText(const OrderEntity& order, qint64 nowMs)
{
    return elapsedSince(order.tableParty ? order.tableParty->openTime.value_or(0) : 0, nowMs);
}

void TableCard::paintEvent(QPaintEvent*)
{
    // Shown or resized since its figures changed, or the minute turned: painted now.
    if (stale())
        paintPicture();
    QPainter p(this);
    p.drawImage(0, 0, m_picture.pixels);
}

void TableCard::paintFace(QPainter& p, const QString& elapsed)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal stripH = std::max<qreal>(Scale::h(44), r.height() * 0.24);

    const int pad = Scale::wi(10);
    p.setPen(Qt::white);
    const QFont nameFont = MyThemeData::font(Scale::sp(20), 700);
    p.setFont(nameFont);
    const QRectF stripText(r.left() + pad, r.top(), r.width() - 2 * pad, stripH);
    // The strip's texts change seldom: laid out once for the tile's width, then only drawn.
    if (m_strip.width != stripText.width() || m_strip.font != nameFont || m_strip.name != m_face.name || m_strip.guests != m_face.guests) {
        const QFontMetricsF metrics(nameFont);
        const qreal guestsW = metrics.horizontalAdvance(m_face.guests) + pad;
        m_strip = {stripText.width(), nameFont, m_face.name, m_face.guests, QStaticText(metrics.elidedText(m_face.name, Qt::ElideRight, stripText.width() - guestsW)),
                   QStaticText(m_face.guests)};
        for (QStaticText* t : {&m_strip.nameText, &m_strip.guestsText}) {
            t->setTextFormat(Qt::PlainText);
            t->prepare(QTransform(), nameFont);
        }
    }
    const qreal textY = stripText.center().y();
    p.drawStaticText(QPointF(stripText.left(), textY - m_strip.nameText.size().height() / 2), m_strip.nameText);
    p.drawStaticText(QPointF(stripText.right() - m_strip.guestsText.size().width(), textY - m_strip.guestsText.size().height() / 2), m_strip.guestsText);

    const QRectF body(r.left(), r.top() + stripH, r.width(), r.height() - stripH);
    const QString& status = m_face.status;
    const double glyph = std::min(body.width(), body.height()) * 0.42;
    auto drawGlyph = [&](uint code) {
        const QPixmap pm = Utils::cashFontIcon(code, QColor(0x8F8F8F), glyph);
        const QSizeF s = QSizeF(pm.size()) / pm.devicePixelRatio();
        p.drawPixmap(QPointF(body.center().x() - s.width() / 2, body.center().y() - s.height() / 2), pm);
    };
    if (status == QLatin1String("closed")) {
        drawGlyph(0xE6D6);
    } else if (status == QLatin1String("subscribe")) {
        drawGlyph(0xE6CE);
    } else if (status == QLatin1String("opening")) {
        if (!m_face.hasOrder) {
            // Its order is still being looked up: a small busy ring.
            const qreal d = glyph * 0.5;
            p.setPen(QPen(QColor(0xFF9E01), Scale::w(4), Qt::SolidLine, Qt::RoundCap));
            p.drawArc(QRectF(body.center().x() - d / 2, body.center().y() - d / 2, d, d), 90 * 16, -270 * 16);
            return;
        }
        p.setPen(QColor(0x333333));
        const QFont amountFont = MyThemeData::font(Scale::sp(30), 700, QStringLiteral("DIN"));
        p.setFont(amountFont);
        const QRectF upper(body.left(), body.top(), body.width(), body.height() * 0.6);
        // The amount changes seldom too (the time below changes every minute: drawn as is).
        if (m_amount.text != m_face.amount || m_amount.font != amountFont) {
            m_amount = {m_face.amount, amountFont, QStaticText(m_face.amount)};
            m_amount.laidOut.setTextFormat(Qt::PlainText);
            m_amount.laidOut.prepare(QTransform(), amountFont);
        }
        const QSizeF amountSize = m_amount.laidOut.size();
        p.drawStaticText(QPointF(upper.center().x() - amountSize.width() / 2, upper.bottom() - amountSize.height()), m_amount.laidOut);
        p.setPen(QColor(0x8F8F8F));
        p.setFont(MyThemeData::font(Scale::sp(18)));
        const QRectF lower(body.left(), body.top() + body.height() * 0.62, body.width(), body.height() * 0.38);
        p.drawText(lower, Qt::AlignHCenter | Qt::AlignTop, elapsed);
    }
}
