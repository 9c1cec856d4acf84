/*
 * Replaces secret values with a fixed mask, in free text by patterns and in JSON values by walking
 * the tree. Both ways use one list of key names, and strings inside a JSON value also go through
 * the text patterns, so a request body kept as a string is masked too.
 */
#include "utils/redact.h"
#include <QRegularExpression>
#include <array>

namespace {
// Names match exactly, including case. They are joined into the patterns unescaped, so a new name
// must not contain regex special characters.
constexpr std::array<std::string_view, 11> kSecret = {
    "token", "temporaryToken", "copyToken", "password", "loginPassword", "authCode",
    "Authorization", "sign", "smsCode", "verifyCode", "oldPassword"};
const QString kMask = QStringLiteral("***");
QString alternation()
{
    QStringList l;
    for (auto k : kSecret)
        l << QString::fromLatin1(k.data(), qsizetype(k.size()));
    return l.join(QLatin1Char('|'));
}
} // namespace

bool Redact::isSecretKey(std::string_view key)
{
    for (auto k : kSecret)
        if (k == key)
            return true;
    return false;
}

QString Redact::text(const QString& s)
{
    // The value may be a quoted string with escapes or a bare word. The mask is always put back in
    // quotes, so "smsCode": 1234 becomes "smsCode": "***".
    static const QRegularExpression jsonRe(QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\s]+)").arg(alternation()));
    static const QRegularExpression queryRe(QStringLiteral("(\\b(?:%1)=)([^&\\s\"]+)").arg(alternation()));
    static const QRegularExpression bearerRe(QStringLiteral("(Bearer )([^\\s\"]+)"));
    // The lookahead leaves "Authorization: Bearer x" to the pattern before it, which keeps the
    // word Bearer.
    static const QRegularExpression headerRe(QStringLiteral("(\\b(?:%1): )(?!Bearer )([^\\s\"]+)").arg(alternation()));
    QString r = s;
    r.replace(jsonRe, QStringLiteral("\\1\"") + kMask + QStringLiteral("\""));
    r.replace(queryRe, QStringLiteral("\\1") + kMask);
    r.replace(bearerRe, QStringLiteral("\\1") + kMask);
    r.replace(headerRe, QStringLiteral("\\1") + kMask);
    return r;
}

Json Redact::json(const Json& j)
{
    if (j.is_object()) {
        Json r = Json::object();
        // A null stays null, which shows that no value was set.
        for (auto it = j.begin(); it != j.end(); ++it)
            r[it.key()] = isSecretKey(it.key()) && !it.value().is_null() ? Json(kMask.toStdString()) : json(it.value());
        return r;
    }
    if (j.is_array()) {
        Json r = Json::array();
        for (auto& e : j)
            r.push_back(json(e));
        return r;
    }
    if (j.is_string()) {
        const QString t = QString::fromStdString(j.get<std::string>());
        const QString m = text(t);
        return m == t ? j : Json(m.toStdString());
    }
    return j;
}
