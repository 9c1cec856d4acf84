#include "service/sync/pushed_record_check.h"
#include "common/json_parse.h"
#include "model/base/json_convert.h"
#include "model/base/json_read_error.h"
#include "service/sync/online_order_check.h"

namespace {

QString pathOf(const QString& parent, const std::string& key) { return parent.isEmpty() ? toQ(key) : parent + QLatin1Char('.') + toQ(key); }
QString pathOf(const QString& parent, size_t index) { return parent + QStringLiteral("[%1]").arg(index); }

// Characters of a UTF-8 text (its bytes that start one).
qsizetype charsOf(const std::string& s)
{
    qsizetype n = 0;
    for (const unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The first text of the value longer than the bound, as "where: how long".
QString longText(const Json& v, const QString& where)
{
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (qsizetype(s.size()) <= PushedRecordCheck::kMaxTextChars)
            return QString();
        const qsizetype n = charsOf(s);
        return n > PushedRecordCheck::kMaxTextChars
                   ? QStringLiteral("\"%1\" is a text of %2 characters, more than the %3 a text may hold")
                         .arg(where.isEmpty() ? QStringLiteral("content") : where)
                         .arg(n)
                         .arg(PushedRecordCheck::kMaxTextChars)
                   : QString();
    }
    if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it)
            if (QString why = longText(it.value(), pathOf(where, it.key())); !why.isEmpty())
                return why;
    if (v.is_array())
        for (size_t i = 0; i < v.size(); ++i)
            if (QString why = longText(v[i], pathOf(where, i)); !why.isEmpty())
                return why;
    return QString();
}

// A blank text stands for no value, as an absent one does.
bool blank(const Json& v) { return v.is_string() && v.get_ref<const std::string&>().find_first_not_of(" \t") == std::string::npos; }

bool numericText(const std::string& s)
{
    return s.find_first_not_of(" \t") == std::string::npos || kvjson::parseReal(s).has_value() || s == "true" || s == "false";
}

QString kindOf(const Json& v)
{
    if (v.is_object())
        return QStringLiteral("a map");
    if (v.is_array())
        return QStringLiteral("a list");
    if (v.is_string())
        return QStringLiteral("a text");
    return QStringLiteral("a value");
}

// The first value given that the record's reader could not take as what its field is (it would
// keep the field's default): a text or a number where a map or a list belongs, a map where a
// text belongs, a word where a number belongs. written is what the reader made of given.
QString wrongShape(const Json& given, const Json& written, const QString& where)
{
    if (given.is_null() || given == written)
        return QString();
    const auto wrong = [&](const char* belongs) {
        return QStringLiteral("\"%1\" is %2 where %3 belongs").arg(where, kindOf(given), QLatin1String(belongs));
    };
    if (written.is_null()) // the reader dropped it: a record, a number or a time it could not read
        return blank(given) ? QString() : QStringLiteral("\"%1\" is %2 of the wrong kind").arg(where, kindOf(given));
    if (written.is_object()) {
        if (!given.is_object())
            return wrong("a map");
        for (auto it = given.begin(); it != given.end(); ++it)
            if (const auto w = written.find(it.key()); w != written.end())
                if (QString why = wrongShape(it.value(), *w, pathOf(where, it.key())); !why.isEmpty())
                    return why;
        return QString();
    }
    if (written.is_array()) {
        if (!given.is_array())
            return wrong("a list");
        for (size_t i = 0; i < given.size() && i < written.size(); ++i)
            if (QString why = wrongShape(given[i], written[i], pathOf(where, i)); !why.isEmpty())
                return why;
        return QString();
    }
    if (written.is_number() || written.is_boolean()) {
        if (given.is_object() || given.is_array() || (given.is_string() && !numericText(given.get_ref<const std::string&>())))
            return wrong("a number");
        return QString();
    }
    if (written.is_string() && (given.is_object() || given.is_array()))
        return wrong("a text");
    return QString();
}

// Reads the content as the rule's record; the reason it cannot be read, or "".
QString shapeOf(const Json& content, PushedRecordCheck::Written written, const QString& where)
{
    if (!written)
        return QString();
    try {
        return wrongShape(content, written(content), where);
    } catch (const JsonReadError& e) {
        return QString::fromUtf8(e.what());
    }
}

QString amountsOf(const Json& m, const std::vector<const char*>& keys, const QString& where)
{
    for (const char* key : keys)
        if (QString why = OnlineOrderCheck::amountProblem(m, key, false); !why.isEmpty())
            return where.isEmpty() ? why : where + QStringLiteral(": ") + why;
    return QString();
}

QString idsOf(const Json& m, const std::vector<const char*>& keys, const QString& where)
{
    for (const char* key : keys) {
        const auto it = m.find(key);
        if (it == m.end() || it->is_null())
            continue;
        const QString id = PushedRecordCheck::idText(*it);
        QString why = it->is_string() || it->is_number_integer() ? PushedRecordCheck::idProblem(id) : QStringLiteral("it is %1").arg(kindOf(*it));
        if (!why.isEmpty())
            return QStringLiteral("\"%1\" is no id: %2").arg(pathOf(where, key), why);
    }
    return QString();
}

} // namespace

QString PushedRecordCheck::idText(const Json& v)
{
    if (v.is_string())
        return toQ(v.get<std::string>());
    if (v.is_number_integer())
        return toQ(v.dump());
    return QString();
}

QString PushedRecordCheck::idProblem(const QString& id)
{
    if (id.isEmpty())
        return QStringLiteral("it is empty");
    if (id.size() > kMaxIdChars)
        return QStringLiteral("it is %1 characters long").arg(id.size());
    if (id.front() == QLatin1Char('{') || id.front() == QLatin1Char('['))
        return QStringLiteral("it is JSON text");
    for (const QChar c : id)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('"'))
            return QStringLiteral("it holds a blank, a quote or a control character");
    return QString();
}

namespace {
QString recordProblem(const QString& recordId, const Json& content, const PushedRecordCheck::Rule& rule,
                      const PushedRecordCheck::Mine& mine);
} // namespace

PushedRecordCheck::Refusal PushedRecordCheck::problem(const QString& recordId, const QString& route, const Json& content,
                                                     const Rule& rule, const Mine& mine)
{
    if (rule.paid != Rule::Paid::no && route == QLatin1String("closed"))
        if (const QString why = OnlineOrderCheck::problem(content); !why.isEmpty())
            return {QStringLiteral("paid order %1 not stored: %2").arg(idText(content.value("id", Json())).left(kMaxIdChars), why), true};
    return {recordProblem(recordId, content, rule, mine)};
}

namespace {
QString recordProblem(const QString& recordId, const Json& content, const PushedRecordCheck::Rule& rule,
                      const PushedRecordCheck::Mine& mine)
{
    using namespace PushedRecordCheck;
    if (const QString why = idProblem(recordId); !why.isEmpty())
        return QStringLiteral("the record's id is no id: ") + why;

    // Whose it is.
    const QString shop = idText(content.value("shopId", Json()));
    if (!mine.shopId.isEmpty() && !shop.isEmpty() && shop != mine.shopId)
        return QStringLiteral("it is of shop %1, this till is of shop %2").arg(shop.left(kMaxIdChars), mine.shopId);
    const QString ownId = idText(content.value("id", Json()));
    if (rule.own == Rule::Own::shop && !mine.shopId.isEmpty() && ownId != mine.shopId)
        return QStringLiteral("it is the record of shop %1, this till is of shop %2").arg(ownId.left(kMaxIdChars), mine.shopId);
    if (rule.own == Rule::Own::terminal && !mine.terminalId.isEmpty() && !ownId.isEmpty() && ownId != mine.terminalId)
        return QStringLiteral("it is the record of terminal %1, this till is terminal %2").arg(ownId.left(kMaxIdChars), mine.terminalId);

    if (rule.terminalKey && !mine.terminalId.isEmpty())
        if (const Json owner = content.value(rule.terminalKey, Json()); !owner.is_null() && idText(owner) != mine.terminalId)
            return QStringLiteral("its \"%1\" is terminal %2, this till is terminal %3")
                .arg(QLatin1String(rule.terminalKey), idText(owner).left(kMaxIdChars), mine.terminalId);
    if (QString why = idsOf(content, rule.idKeys, QString()); !why.isEmpty())
        return why;
    Json read = content;
    if (rule.jsonTextKey && read.contains(rule.jsonTextKey) && read[rule.jsonTextKey].is_string()) {
        const auto decoded = readJson(toQ(read[rule.jsonTextKey].get<std::string>()));
        if (!decoded)
            return QStringLiteral("\"%1\" is not JSON text").arg(QLatin1String(rule.jsonTextKey));
        read[rule.jsonTextKey] = *decoded;
    }
    if (QString why = longText(read, QString()); !why.isEmpty())
        return why;
    if (QString why = shapeOf(read, rule.written, QString()); !why.isEmpty())
        return why;
    if (QString why = amountsOf(read, rule.notNegative, QString()); !why.isEmpty())
        return why;
    if (rule.listKey && read.contains(rule.listKey) && read[rule.listKey].is_array()) {
        const Json& rows = read[rule.listKey];
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString where = pathOf(QString::fromLatin1(rule.listKey), i);
            if (!rows[i].is_object())
                return QStringLiteral("\"%1\" is %2 where a map belongs").arg(where, kindOf(rows[i]));
            if (QString why = idsOf(rows[i], {"id"}, where); !why.isEmpty())
                return why;
            if (QString why = shapeOf(rows[i], rule.listWritten, where); !why.isEmpty())
                return why;
            if (QString why = amountsOf(rows[i], rule.listNotNegative, where); !why.isEmpty())
                return why;
        }
    }
    return QString();
}
} // namespace
