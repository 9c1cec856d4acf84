/*
 * Turns amounts, times, keypad input, colours and ids into the texts and values the till shows or
 * sends. Arithmetic on amounts passes through Decimal, so that rounding and cutting act on decimal
 * digits and not on binary fractions. The functions keep no state of their own, but results also
 * depend on the cash configuration, the clock, the platform service, the random generator and Qt's
 * pixmap cache. Malformed input is answered by a fallback value, except a zero divisor and a bad
 * colour text, which throw.
 */
#include "utils/utils.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "platform_service/platform_service.h"
#include "utils/cash_config_holder.h"
#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUuid>
#include <stdexcept>

QString Utils::formatMoneyBySystem(double v) { return Money::fixed(v, CashConfigHolder::current().decimalsDigits); }

// Reads the formatted text back, so the number carries the same cash rounding as the text on
// screen. Text that does not parse gives a default Decimal.
double Utils::formatMoneyBySystemNum(double v)
{
    return Decimal::parse(formatMoneyBySystem(v).toStdString()).value_or(Decimal()).toDouble();
}

QString Utils::endInteger(double v, int decimal)
{
    // Working in hundredths turns the search for trailing zeros into two remainders: 12 gives
    // 1200, divisible by 100, so "12"; 12.5 gives 1250, divisible by 10, so one decimal; 1.234
    // gives 123.4, neither, so the requested number of decimals applies.
    const Decimal c = Decimal::fromDouble(v) * Decimal(100);
    const Decimal q = c.divide(Decimal(100), 20);
    const Decimal hundred(100), ten(10);
    // Floor keeps the remainder from going negative: for -1250 and 100 the quotient is -13, which
    // leaves 50.
    auto nonNegMod = [](const Decimal& x, const Decimal& m) {
        Decimal r = x - x.divide(m, 0, RoundingMode::Floor) * m;
        return r;
    };
    if (nonNegMod(c, hundred).isZero())
        return QString::fromStdString(q.wholePart().toString());
    if (nonNegMod(c, ten).isZero())
        decimal = 1;
    return QString::fromStdString(q.toFixed(decimal));
}

double Utils::divide(double a, double b, std::optional<int> scale)
{
    const Decimal x = Decimal::fromDouble(a), y = Decimal::fromDouble(b);
    if (y.isZero())
        throw std::domain_error("division by zero");
    // An exact quotient wins over scale: 1 / 8 with scale 2 is 0.125, whereas 1 / 3 with scale 2
    // is cut to 0.33.
    if (auto q = x.exactQuotient(y))
        return q->toDouble();
    if (scale)
        return x.divide(y, *scale, RoundingMode::Down).toDouble();
    return x.divide(y, 40, RoundingMode::HalfEven).toDouble();
}

QString Utils::numberToTimeCount(double hours)
{
    const Decimal x = Decimal::fromDouble(hours);
    const Decimal whole = x.wholePart();
    // Minutes are cut, not rounded. In decimal 0.15 * 60 is exactly 9, while the double 1.15 - 1
    // lies just below 0.15 and would be cut to 8.
    const Decimal minutes = (x.fractionPart() * Decimal(60)).wholePart();
    return QString::fromStdString(whole.toString()) + QLatin1Char(':') + QString::fromStdString(minutes.abs().toString());
}

// The argument is in seconds in spite of the name: 3725 gives 1 hour and 62 - 60 = 2 minutes.
// Left-over seconds are dropped.
QString Utils::getTimeFormatByMinutes(qint64 s)
{
    if (s == 0)
        return QString();
    const qint64 hours = s / 3600;
    qint64 minutes = s / 60 - hours * 60;
    if (minutes < 0)
        minutes += 60;
    auto two = [](qint64 n) { return n < 10 && n >= 0 ? QStringLiteral("0") + QString::number(n) : QString::number(n); };
    return two(hours) + QStringLiteral("时") + two(minutes) + QStringLiteral("分");
}

// The order of the checks matters: "clear" and "del" come before the length limit, so a full field
// can still be emptied or shortened.
QString Utils::virtualNumberKeyboardTextUpdate(const QString& t, const QString& k, int decimal, bool isNumber, bool isZero, int maxLength)
{
    if (k == QLatin1String("clear"))
        return QString();
    if (k == QLatin1String("del"))
        return t.isEmpty() ? QString() : t.left(t.size() - 1);
    if (t.size() >= maxLength)
        return t;
    const QRegularExpression full(QStringLiteral("^\\d+\\.\\d{%1}$").arg(decimal));
    // A text that already has all its decimals takes no further key: with decimal 2, "12.34"
    // followed by "5" keeps its value.
    if (full.match(t).hasMatch()) {
        auto d = Decimal::parse(t.toStdString());
        return d ? QString::fromStdString(d->round(decimal).toString()) : t;
    }
    if (t.isEmpty() && k == QLatin1String("."))
        return QString();
    if (t.contains(QLatin1Char('.')) && k == QLatin1String("."))
        return t; // a second point is ignored
    // A lone zero is replaced instead of extended: "0" then "5" gives "5", while "0" then "."
    // still gives "0.".
    if (isZero) {
        if (t == QLatin1String("0") && k == QLatin1String("0"))
            return QStringLiteral("0");
        if (isNumber && t == QLatin1String("0") && k.size() == 1 && k[0] >= u'1' && k[0] <= u'9')
            return k;
    }
    return t + k;
}

QColor Utils::stringToHexColor(const QString& hex)
{
    static const QRegularExpression re(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    if (!re.match(hex).hasMatch())
        throw std::invalid_argument("bad colour text: " + hex.toStdString());
    bool ok = false;
    const uint rgb = hex.mid(1).toUInt(&ok, 16);
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

QString Utils::resizeImg(const QString& url)
{
    // The url must not carry a query yet, because the parameters begin with "?".
    return url + QStringLiteral("?x-oss-process=image/resize,w_400,m_fill/quality,q_90/format,webp");
}

QString Utils::getHttpFileName(const QString& path)
{
    static const QRegularExpression re(QStringLiteral("[^/\\\\]+$"));
    const auto m = re.match(path);
    return m.hasMatch() ? m.captured(0) : QString();
}

bool Utils::isChinese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5)
            return true;
    return false;
}

QString Utils::encodeComponent(const QString& s)
{
    return QString::fromLatin1(s.toUtf8().toPercentEncoding("!~*'()"));
}

QString Utils::encode(const Json& map)
{
    QStringList parts;
    if (!map.is_object())
        return QString();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const Json& v = it.value();
        // Strings go in without JSON quotes; numbers keep their JSON spelling, so 0.0 is sent as
        // "0.0".
        const QString text = v.is_string() ? QString::fromStdString(v.get<std::string>())
                             : v.is_null() ? QStringLiteral("null")
                                           : QString::fromStdString(v.dump());
        parts << encodeComponent(QString::fromStdString(it.key())) + QLatin1Char('=') + encodeComponent(text);
    }
    return parts.join(QLatin1Char('&'));
}

bool Utils::hasCashFontIcon(uint cp)
{
    return QFile::exists(QStringLiteral(":/icons/%1.svg").arg(cp, 4, 16, QLatin1Char('0')));
}

QPixmap Utils::cashFontIcon(uint cp, const QColor& color, double size)
{
    // At least one pixel, since a size such as 0.5 would be cut to 0.
    const int px = qMax(1, int(size > 0 ? size : 24));
    const QColor tint = color.isValid() ? color : QColor(0xFF333333);
    // Drawn once per glyph, colour and size: tiles and buttons ask for the same ones on every paint.
    const QString key = QStringLiteral("cashFontIcon:%1:%2:%3").arg(cp).arg(tint.rgba()).arg(px);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    pm = QPixmap(px, px);
    pm.fill(Qt::transparent);
    QString path = QStringLiteral(":/icons/%1.svg").arg(cp, 4, 16, QLatin1Char('0'));
    if (!QFile::exists(path))
        path = QStringLiteral(":/icons/missing.svg");
    QSvgRenderer r(path);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p, QRectF(0, 0, px, px));
    // The drawings are one colour: recolour them to the colour asked for.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps the alpha already drawn, so the tint lands only on the glyph and its smoothed
    // edges stay smooth.
    p.fillRect(pm.rect(), tint);
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

Json Utils::getDeviceInfo()
{
    const DeviceInfo d = PlatformService::current().deviceInfo();
    Json j = Json::object();
    j["id"] = d.id.isEmpty() ? std::string("undefined") : d.id.toStdString();
    j["brand"] = d.brand.toStdString();
    j["model"] = d.model.toStdString();
    j["name"] = d.name.toStdString();
    return j;
}

QString Utils::randomBit(int count)
{
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return s;
}

QString Utils::md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString Utils::uuid() { return QUuid::createUuid().toString(QUuid::Id128); }

QString Utils::createOrderNo()
{
    // 14 time digits and 7 random ones make 21. Within one second only the random part tells two
    // orders apart.
    return Clock::current().now().toString(QStringLiteral("yyyyMMddHHmmss")) + randomBit(7);
}

QString Utils::cleanInput(const QString& text)
{
    QString s = text;
    // Ideographic spaces are removed inside the text too, other blanks only at its ends.
    s.remove(QChar(0x3000));
    return s.trimmed();
}
