#pragma once
// Shared helpers of the whole till: money and amount texts, exact division, enumeration labels,
// keypad text editing, time texts, colours, names, query strings, ids and the icon set.
#include "common/enum_meta.h"
#include "common/json.h"
#include <QColor>
#include <QPixmap>
#include <QString>
#include <optional>

class Utils {
public:
    // Money with the decimals of the cash configuration (default 2), cash rounding.
    static QString formatMoneyBySystem(double v);
    static double formatMoneyBySystemNum(double v);
    // Amount without needless zeros: 12 -> "12", 12.5 -> "12.5", 1.234 -> "1.23".
    static QString endInteger(double v, int decimal = 2);
    // a / b computed in decimal: exact when finite; else cut at `scale` decimals when given,
    // or the nearest double. Throws std::domain_error when b is 0.
    static double divide(double a, double b, std::optional<int> scale = std::nullopt);
    // Hours as "h:m" (1.25 -> "1:15", 1.15 -> "1:9").
    static QString numberToTimeCount(double hours);
    // Seconds as "HH时MM分"; "" for 0.
    static QString getTimeFormatByMinutes(qint64 seconds);

    // The label of the member whose value name is `name`: null for a null name or a member
    // without label, "Error" when no member has that name.
    template <class E> static std::optional<QString> getEnumDesc(const std::optional<QString>& name)
    {
        if (!name)
            return std::nullopt;
        auto v = enumFromName<E>(*name);
        if (!v)
            return QStringLiteral("Error");
        return enumLabel(*v);
    }

    // One key of an on-screen keypad applied to a field's text. Keys: digits, ".", "clear", "del".
    static QString virtualNumberKeyboardTextUpdate(const QString& text, const QString& key, int decimal = 2,
                                                   bool isNumber = true, bool isZero = true, int maxLength = 13);

    // "#rrggbb" as an opaque colour; throws std::invalid_argument on a malformed text.
    static QColor stringToHexColor(const QString& hex);
    static QString resizeImg(const QString& url);
    static QString getHttpFileName(const QString& path);
    static bool isChinese(const QString& text);
    // A query string from a map in its key order (percent-encoding as encodeURIComponent).
    static QString encode(const Json& map);
    static QString encodeComponent(const QString& s);

    // A glyph of the till's icon set, by its code point, as a pixmap of size px (0: 24) in color
    // (invalid: 0xFF333333).
    static QPixmap cashFontIcon(uint codePoint, const QColor& color = QColor(), double size = 0);
    static bool hasCashFontIcon(uint codePoint);

    // {"id", "brand", "model", "name"} of this computer.
    static Json getDeviceInfo();

    // count random decimal digits ("" for 0).
    static QString randomBit(int count);
    // MD5 of the UTF-8 text, lower-case hex.
    static QString md5(const QString& text);
    // A random version-4 UUID as 32 hex digits without hyphens.
    static QString uuid();
    // An order number: local time "yyyyMMddHHmmss" and 7 random digits.
    static QString createOrderNo();
    // Text typed by a user, trimmed and without ideographic spaces.
    static QString cleanInput(const QString& text);
};
