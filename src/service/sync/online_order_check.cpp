#include "service/sync/online_order_check.h"
#include "common/decimal.h"
#include "common/line_bound.h"
#include <QStringList>
#include <climits>
#include <cmath>
#include <optional>

namespace {
// No till takes an amount of a trillion: that and larger ones are noise (1e999 among them).
const Decimal kLargest = Decimal(1'000'000'000'000LL);
const Decimal kCent = *Decimal::parse("0.01");

// The value as a decimal: a JSON number or a numeric text; absent or null is none; anything
// else (NaN, an infinity, a word, a list) is refused with what it was.
struct Amount {
    std::optional<Decimal> value;
    QString refusal;
};

Amount amountOf(const Json& m, const char* key)
{
    if (!m.is_object() || !m.contains(key) || m[key].is_null())
        return {};
    const Json& v = m[key];
    std::optional<Decimal> d;
    if (v.is_number_integer())
        d = Decimal(v.is_number_unsigned() ? (long long)std::min<quint64>(v.get<quint64>(), quint64(LLONG_MAX)) : v.get<long long>());
    else if (v.is_number_float() && std::isfinite(v.get<double>()))
        d = Decimal::parse(v.dump());
    else if (v.is_string())
        d = Decimal::parseText(toQ(v.get<std::string>()));
    if (!d || d->abs() >= kLargest)
        return {std::nullopt, QStringLiteral("\"%1\" is not an amount: %2").arg(QString::fromLatin1(key), toQ(v.dump()).left(40))};
    return {d, QString()};
}

// Reads an amount that must not be negative; false (with the reason) when it is wrong.
bool read(const Json& m, const char* key, bool mayBeNegative, std::optional<Decimal>& out, QString& why, const QString& where)
{
    Amount a = amountOf(m, key);
    if (!a.refusal.isEmpty()) {
        why = where + a.refusal;
        return false;
    }
    if (a.value && !mayBeNegative && a.value->isNegative()) {
        why = where + QStringLiteral("\"%1\" is negative: %2").arg(QString::fromLatin1(key), a.value->toQString());
        return false;
    }
    out = a.value;
    return true;
}
} // namespace

QString OnlineOrderCheck::amountProblem(const Json& m, const char* key, bool mayBeNegative)
{
    std::optional<Decimal> ignored;
    QString why;
    return read(m, key, mayBeNegative, ignored, why, QString()) ? QString() : why;
}

QString OnlineOrderCheck::problem(const Json& order)
{
    QString why;
    std::optional<Decimal> amount, payAmount, skip;
    for (const char* key : {"originAmount", "productAmount", "paidAmount", "packFee", "totalRecipePrice"})
        if (!read(order, key, false, skip, why, QString()))
            return why;
    // A sale's refunds and discounts are taken off it: both are written as negative amounts.
    if (!read(order, "discountAmount", true, skip, why, QString()) || !read(order, "refundAmount", true, skip, why, QString())
        || !read(order, "amount", false, amount, why, QString()) || !read(order, "payAmount", false, payAmount, why, QString()))
        return why;
    if (!payAmount)
        return QStringLiteral("a paid order without \"payAmount\"");

    const Json lines = order.value("cartList", Json::array());
    if (!lines.is_array())
        return QStringLiteral("\"cartList\" is not a list");
    static const Decimal kMostOnALine = Decimal::fromDouble(LineBound::kMaxNumber);
    // A line's total is what it charges, its pack fee in it when it is taken away: the order's
    // "packFee" (every line's pack price, taken away or not) is no part of the sum.
    Decimal linesTotal;
    QStringList addends;
    bool everyLineTotalled = !lines.empty();
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        std::optional<Decimal> total, number;
        if (!read(lines[i], "salePrice", false, skip, why, where) || !read(lines[i], "totalPrice", false, total, why, where)
            || !read(lines[i], "number", true, number, why, where))
            return why;
        if (number && number->sign() <= 0)
            return where + QStringLiteral("\"number\" is not above 0: ") + number->toQString();
        if (number && *number > kMostOnALine)
            return where + QStringLiteral("\"number\" is more than a line holds (%1): %2").arg(kMostOnALine.toQString(), number->toQString());
        if (total) {
            linesTotal += *total;
            addends << total->toQString();
        } else {
            everyLineTotalled = false;
        }
    }
    if (everyLineTotalled && amount && (linesTotal - *amount).abs() > kCent) {
        constexpr qsizetype kNamed = 12;
        const QString named = addends.size() <= kNamed ? addends.join(QStringLiteral(" + "))
                                                      : addends.mid(0, kNamed).join(QStringLiteral(" + ")) + QStringLiteral(" + ...");
        return QStringLiteral("the lines add up to %1 (the \"totalPrice\" of %2 lines: %3), the order's \"amount\" is %4")
            .arg(linesTotal.toQString())
            .arg(addends.size())
            .arg(named, amount->toQString());
    }

    const Json payments = order.value("paymentList", Json::array());
    if (!payments.is_array())
        return QStringLiteral("\"paymentList\" is not a list");
    Decimal paid;
    for (size_t i = 0; i < payments.size(); ++i) {
        const QString where = QStringLiteral("payment %1: ").arg(i + 1);
        std::optional<Decimal> a;
        if (!read(payments[i], "amount", true, a, why, where) || !read(payments[i], "received", true, skip, why, where))
            return why;
        paid += a.value_or(Decimal());
    }
    if (!payments.empty() && (paid - *payAmount).abs() > kCent)
        return QStringLiteral("the payments add up to %1, the order was paid %2").arg(paid.toQString(), payAmount->toQString());
    return QString();
}
