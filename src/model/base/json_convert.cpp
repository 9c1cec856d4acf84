/*
 * Converts single JSON values into the declared field types, with one Codec per type. Text goes
 * through parseInt and parseReal, and other kinds are often judged by their valueText form. A
 * codec that cannot convert either returns nothing, which stays silent, or throws, which
 * JsonConvert::convertAt catches and passes to reportFailure for a debug line. failList is the
 * harder failure, giving up a whole record instead of one field.
 */
#include "model/base/json_convert.h"
#include "model/base/record_schema.h"
#include <QDebug>
#include <charconv>
#include <cmath>

namespace kvjson {

namespace {

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string realText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    const double a = std::fabs(d);
    // Plain decimals are used from 1e-6 up to just below 1e21, which fits the buffer easily;
    // to_chars without a precision gives the shortest text that reads back the same.
    if (a == 0 || (a >= 1e-6 && a < 1e21)) {
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        std::string s(buf, r.ptr);
        if (s.find('.') == std::string::npos)
            s += ".0";
        return s;
    }
    // Exponent form as "1e+21" and "1e-7": no padding zeros in the exponent.
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string s(buf, r.ptr);
    const auto e = s.find('e');
    if (e != std::string::npos && e + 2 < s.size()) {
        // to_chars writes at least two exponent digits, so "1e-07" becomes "1e-7"; the index skips
        // the 'e' and the sign, and the loop leaves the last digit alone.
        size_t digits = e + 2;
        while (digits + 1 < s.size() && s[digits] == '0')
            s.erase(digits, 1);
    }
    return s;
}

// Cuts toward zero: 12.7 gives 12 and -12.7 gives -12.
std::optional<qint64> truncated(double d)
{
    // The range check keeps the cast defined; 2^63 itself is out of range.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return qint64(std::trunc(d));
}

} // namespace

std::string valueText(const Json& v)
{
    switch (v.type()) {
    case Json::value_t::string:
        return v.get_ref<const std::string&>();
    case Json::value_t::number_integer:
        return std::to_string(v.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return std::to_string(v.get<std::uint64_t>());
    case Json::value_t::number_float:
        return realText(v.get<double>());
    case Json::value_t::boolean:
        return v.get<bool>() ? "true" : "false";
    case Json::value_t::null:
        return "null";
    default:
        // Invalid UTF-8 is replaced, since the default handler of dump would throw on it.
        return v.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

std::optional<qint64> parseInt(std::string_view text)
{
    auto s = trimmed(text);
    // from_chars accepts no leading plus, so one is taken off here; a second one, as in "++5", is
    // refused below.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return std::nullopt;
    qint64 v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Stopping before the end means trailing text, so "12abc" gives nothing instead of 12; a value
    // beyond 64 bits fails through the error code.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

std::optional<double> parseReal(std::string_view text)
{
    auto s = trimmed(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which the finite test turns away.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

void reportFailure(const char* typeName, const char* error, const char* where, std::string_view key)
{
    QString line = QStringLiteral("asT<%1> %2").arg(QLatin1String(typeName), QString::fromUtf8(error));
    // The key is a view without a guaranteed terminator, so its length is passed along.
    if (where)
        line += QStringLiteral(" at %1.%2").arg(QLatin1String(where), QString::fromUtf8(key.data(), qsizetype(key.size())));
    qDebug().noquote() << line;
}

// Always throws. The exception leaves the record's reader, so convertAt gives nothing for that
// record.
void failList(const char* where, std::string_view key, const std::string& why)
{
    throw JsonReadError(std::string(where) + "." + std::string(key) + ": " + why);
}

std::optional<qint64> Codec<qint64>::asT(const Json& v)
{
    switch (v.type()) {
    case Json::value_t::number_integer:
        return v.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        const auto u = v.get<std::uint64_t>();
        // A larger value would turn negative in the cast, so it gives nothing.
        if (u <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(u);
        return std::nullopt;
    }
    case Json::value_t::number_float:
        return truncated(v.get<double>());
    case Json::value_t::string: {
        const auto& s = v.get_ref<const std::string&>();
        // Whole numbers are tried first because a double loses digits above 2^53:
        // "9007199254740993" would come out one lower. "12.7" fails here and is cut to 12 below.
        if (auto i = parseInt(s))
            return i;
        if (auto d = parseReal(s))
            return truncated(*d);
        return std::nullopt;
    }
    default:
        return std::nullopt; // "true", maps and lists are no numbers; never an error
    }
}

// Accepts numbers and numeric text; a boolean, map or list throws, with the quoted value cut to 80
// bytes to keep the debug line short.
std::optional<double> Codec<double>::asT(const Json& v)
{
    if (v.is_number())
        return v.get<double>();
    const std::string text = valueText(v);
    if (v.is_string())
        if (auto d = parseReal(text))
            return d;
    throw std::invalid_argument("not a number: " + text.substr(0, 80));
}

// Gives a value for whatever it gets, so unknown text becomes false and replaces a field's
// default. The match is exact: 1 and "1" are true, but "TRUE" and the real 1.0, whose text is
// "1.0", are false.
std::optional<bool> Codec<bool>::asT(const Json& v)
{
    if (v.is_boolean())
        return v.get<bool>();
    const std::string text = valueText(v);
    if (text == "1")
        return true;
    if (text == "0")
        return false;
    return text == "true";
}

// Tries both ISO forms on the value's text; when neither fits it throws, so the field keeps its
// default and the debug line names the text.
std::optional<QDateTime> Codec<QDateTime>::asT(const Json& v)
{
    const QString text = QString::fromStdString(valueText(v));
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid())
        throw std::invalid_argument("not a date and time: " + text.left(80).toStdString());
    return t;
}

} // namespace kvjson
