/*
 * Fills endpoint patterns with encoded parameters; build() walks the pattern once, passes each
 * value through segment() and throws when placeholders and parameters differ in number.
 */
#include "utils/http/api_path.h"
#include "utils/utils.h"

QString ApiPath::segment(const QString& value)
{
    // Percent-encoding leaves dots as they are, so these two values have to be caught before it.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        throw std::invalid_argument("path parameter \"" + value.toStdString() + "\" is not allowed");
    // Everything but letters, digits and "-._~" is encoded.
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

QString ApiPath::queryValue(const QString& value) { return Utils::encodeComponent(value); }

QString ApiPath::build(const char* pattern, const QStringList& params)
{
    const QString p = QString::fromUtf8(pattern);
    QString out;
    qsizetype next = 0, from = 0;
    for (;;) {
        const qsizetype at = p.indexOf(QLatin1String("{}"), from);
        if (at < 0)
            break;
        if (next >= params.size())
            throw std::invalid_argument("too few path parameters for " + std::string(pattern));
        // The search runs over the pattern, not the result, so a "{}" inside a value is not filled
        // again.
        out += p.mid(from, at - from) + segment(params[next++]);
        from = at + 2;
    }
    if (next != params.size())
        throw std::invalid_argument("too many path parameters for " + std::string(pattern));
    return out + p.mid(from);
}
