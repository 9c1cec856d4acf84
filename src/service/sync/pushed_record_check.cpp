/*
 * Judges a pushed record before it is stored and gives the reason to refuse it or, where a display
 * text was too long, a shortened copy to keep instead. problem() checks a paid order's amounts
 * first, then recordProblem() settles whose record it is and whether its ids are usable. After
 * that the content goes through the record's own reader, and walk() compares what came with what
 * the reader wrote back, key by key. One Walk serves the content and its list rows, so cuts in
 * either reach the same copy. The first problem found ends the check.
 */
#include "service/sync/pushed_record_check.h"
#include "common/json_parse.h"
#include "model/base/json_convert.h"
#include "model/base/json_read_error.h"
#include "service/sync/online_order_check.h"
#include <cmath>

namespace {
using namespace PushedRecordCheck;

// The last millisecond of the year 9999: no time of a record is later.
constexpr double kLatestTime = 253402300799999.0;

// A place is spelled in two ways: with the row number for the message, and without it for matching
// a rule. The third row's price is reported as "rows[2].price" but looked up as "rows[].price".
QString pathOf(const QString& parent, const std::string& key) { return parent.isEmpty() ? toQ(key) : parent + QLatin1Char('.') + toQ(key); }
QString pathOf(const QString& parent, size_t index) { return parent + QStringLiteral("[%1]").arg(index); }
std::string patternOf(const std::string& parent, const std::string& key) { return parent.empty() ? key : parent + '.' + key; }

// The text must be longer than the tail, so a key that is just "At" or "Time" does not count as
// ending with it.
bool endsWith(std::string_view s, std::string_view tail) { return s.size() > tail.size() && s.substr(s.size() - tail.size()) == tail; }
bool listed(const std::vector<const char*>& keys, std::string_view key)
{
    return std::any_of(keys.begin(), keys.end(), [key](const char* k) { return key == k; });
}

QString kindOf(const Json& v)
{
    if (v.is_object())
        return QStringLiteral("a map");
    if (v.is_array())
        return QStringLiteral("a list");
    if (v.is_string())
        return QStringLiteral("a text");
    if (v.is_boolean())
        return QStringLiteral("a boolean");
    if (v.is_number())
        return QStringLiteral("a number");
    return QStringLiteral("a value");
}
// Bytes that are not valid UTF-8 are replaced, as dump() would otherwise throw while a refusal is
// being worded. The cut to 40 characters keeps a huge value out of the message.
QString shown(const Json& v) { return toQ(v.dump(-1, ' ', false, Json::error_handler_t::replace)).left(40); }

// A blank text stands for no value, as an absent one does.
bool blank(const Json& v) { return v.is_string() && v.get_ref<const std::string&>().find_first_not_of(" \t") == std::string::npos; }
bool absent(const Json& v) { return v.is_null() || blank(v); }

// The code points of a UTF-8 text (the parser let only well-formed UTF-8 in).
template <class F> void eachCodePoint(const std::string& s, F&& f)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The lead byte gives its low bits and each following byte six more: C3 A9 has n = 2,
        // starts with 3 and becomes 3 * 64 + 0x29 = 0xE9, the letter é.
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (char32_t(s[i + k]) & 0x3F);
        if (!f(cp, i))
            return;
        i += size_t(n);
    }
}

// What a text may not hold: control characters other than tab and line breaks, and the marks
// that turn the direction of what follows (a name shown backwards on the receipt).
QString forbiddenIn(const std::string& s)
{
    QString why;
    eachCodePoint(s, [&why](char32_t cp, size_t) {
        const bool control = (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || (cp >= 0x7F && cp <= 0x9F);
        const bool direction = (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
        if (control || direction)
            why = QStringLiteral("holds %1 (U+%2)")
                      .arg(control ? QStringLiteral("a control character") : QStringLiteral("a direction override"),
                           QString::number(uint(cp), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        // False stops the scan, so the reason names the first forbidden character of the text.
        return why.isEmpty();
    });
    return why;
}

// An id or a key (a code, a path of ids, the list of ids a promotion names): never cut, as a cut
// one names nothing.
bool keyName(std::string_view key, const Rule& rule)
{
    // Three sources make a key uncuttable: the general naming test, the ids the rule lists, and
    // the key whose text is itself JSON, which would no longer parse after a cut.
    return TextBound::isKeyName(key) || listed(rule.idKeys, key) || (rule.jsonTextKey && key == rule.jsonTextKey);
}
bool timeKey(std::string_view key) { return endsWith(key, "At") || endsWith(key, "Time"); }

// A number, or a text of one ("12.5"); none for anything else.
std::optional<double> numberOf(const Json& v)
{
    // Unsigned is asked first because is_number_integer() is true for unsigned values too, and one
    // above the int64 range would turn negative in the branch below.
    if (v.is_number_unsigned())
        return double(v.get<std::uint64_t>());
    if (v.is_number_integer())
        return double(v.get<std::int64_t>());
    if (v.is_number_float())
        return std::isfinite(v.get<double>()) ? std::optional<double>(v.get<double>()) : std::nullopt;
    if (v.is_string())
        return kvjson::parseReal(v.get_ref<const std::string&>());
    return std::nullopt;
}

// What one check carries down the recursion. The flag only ever goes from false to true, and
// recordProblem() reads it at the end to decide whether a copy is handed back.
struct Walk {
    const Rule& rule;
    bool cut = false;
};

const Range* rangeAt(const Rule& rule, const std::string& pattern)
{
    for (const Range& r : rule.ranges)
        if (pattern == r.path)
            return &r;
    return nullptr;
}
const Words* wordsAt(const Rule& rule, const std::string& pattern)
{
    for (const Words& w : rule.words)
        if (pattern == w.path)
            return &w;
    return nullptr;
}

QString outside(const QString& where, const Json& v, double value, double min, double max)
{
    if (value < min && min == 0)
        return QStringLiteral("\"%1\" is negative: %2").arg(where, shown(v));
    return QStringLiteral("\"%1\" is %2, outside %3 to %4").arg(where, shown(v), QString::number(min, 'g', 15), QString::number(max, 'g', 15));
}

// The tests run from the most specific to the most general: a range given by the rule decides
// alone, then a whole number under a time key, then other whole numbers, and last the amounts. The
// sign permission therefore has no effect on a value that has a range or is a time.
QString checkNumber(const Json& v, double value, bool integer, std::string_view key, const QString& where, const std::string& pattern, const Walk& w)
{
    const Range* r = rangeAt(w.rule, pattern);
    // Only the value counts, not how it was written: 12.0 passes as a whole number, 12.5 does not.
    if ((integer || (r && r->whole)) && std::floor(value) != value)
        return QStringLiteral("\"%1\" is not a whole number: %2").arg(where, shown(v));
    // The list is matched against the whole pattern, so an entry for a row's field has to be
    // written as "rows[].amount", not as the bare key.
    const bool mayBeNegative = w.rule.anySign || listed(w.rule.mayBeNegative, pattern);
    if (r)
        return value < r->min || value > r->max ? outside(where, v, value, r->min, r->max) : QString();
    if (integer && timeKey(key))
        return value < 0 || value > kLatestTime ? QStringLiteral("\"%1\" is no time: %2").arg(where, shown(v)) : QString();
    if (integer) {
        // A signed integer reaches one further below zero than above it, hence the extra 1.
        const double min = mayBeNegative ? -kLargestInt - 1 : 0;
        return value < min || value > kLargestInt ? outside(where, v, value, min, kLargestInt) : QString();
    }
    if (!mayBeNegative && value < 0)
        return QStringLiteral("\"%1\" is negative: %2").arg(where, shown(v));
    if (std::abs(value) >= kLargestAmount)
        return QStringLiteral("\"%1\" is not an amount: %2").arg(where, shown(v));
    return QString();
}

QString checkText(Json& v, std::string_view key, const QString& where, bool mayCut, Walk& w)
{
    auto& s = v.get_ref<std::string&>();
    if (QString why = forbiddenIn(s); !why.isEmpty())
        return QStringLiteral("\"%1\" %2").arg(where.isEmpty() ? QStringLiteral("content") : where, why);
    // The byte count is never below the character count, so a text that is short in bytes needs no
    // counting of characters.
    if (qsizetype(s.size()) <= kMaxTextChars)
        return QString();
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one for each
    // character: "é" is two bytes and counts once.
    const qsizetype chars = qsizetype(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    if (chars <= kMaxTextChars)
        return QString();
    if (!mayCut || keyName(key, w.rule))
        return QStringLiteral("\"%1\" is a text of %2 characters, more than the %3 a text may hold")
            .arg(where.isEmpty() ? QStringLiteral("content") : where)
            .arg(chars)
            .arg(kMaxTextChars);
    // The cut stands left of the || so that it is made for every long text. With the operands
    // swapped, a flag already set would skip it and leave the second long text at full length.
    w.cut = TextBound::cutUtf8(s) || w.cut;
    return QString();
}

// Checks given (a value of the content, cut where a display text is too long) against what the
// record's reader made of it: written, or none where the reader does not know the key (only its
// texts are looked at then). mayCut: false inside a JSON text, which is decoded again as it came.
QString walk(Json& given, const Json* written, std::string_view key, const QString& where, const std::string& pattern, bool mayCut, Walk& w)
{
    // A null passes here whatever the key is. Whether a value has to be there is decided later by
    // the rule's lists of required and present keys.
    if (given.is_null())
        return QString();
    const auto wrong = [&](const char* belongs) {
        return QStringLiteral("\"%1\" is %2 where %3 belongs").arg(where.isEmpty() ? QStringLiteral("content") : where, kindOf(given), QLatin1String(belongs));
    };
    // The word list and the range below are looked up before the reader's result is considered, so
    // they also hold for keys the reader does not know. A blank text counts as no value and is not
    // compared.
    if (const Words* words = wordsAt(w.rule, pattern); words && given.is_string() && !blank(given)) {
        const auto& s = given.get_ref<const std::string&>();
        if (!listed(words->words, s))
            return QStringLiteral("\"%1\" is none of its words: %2").arg(where, shown(given));
    }
    if (rangeAt(w.rule, pattern) && !given.is_object() && !given.is_array() && !blank(given)) {
        const auto n = given.is_boolean() ? std::nullopt : numberOf(given);
        if (!n)
            return wrong("a number");
        // The type the reader wrote back tells whether the field is whole. For a key the reader
        // does not know, only the range itself can ask for that.
        const bool integer = written && written->is_number_integer();
        return checkNumber(given, *n, integer, key, where, pattern, w);
    }
    if (!written) { // a key the reader does not know: kept as it came where a setting is stored whole
        if (given.is_string())
            return checkText(given, key, where, mayCut, w);
        if (given.is_object())
            for (auto it = given.begin(); it != given.end(); ++it)
                if (QString why = walk(it.value(), nullptr, it.key(), pathOf(where, it.key()), patternOf(pattern, it.key()), mayCut, w); !why.isEmpty())
                    return why;
        // The elements keep the key of their list, so texts in a list of ids are treated as ids
        // and refused rather than cut.
        if (given.is_array())
            for (size_t i = 0; i < given.size(); ++i)
                if (QString why = walk(given[i], nullptr, key, pathOf(where, i), pattern + "[]", mayCut, w); !why.isEmpty())
                    return why;
        return QString();
    }
    // Something came in, yet the reader wrote null for it. Storing the record would lose the value
    // silently, so it is refused; a blank text loses nothing.
    if (written->is_null()) // the reader dropped it: a record, a number or a time it could not read
        return blank(given) ? QString() : QStringLiteral("\"%1\" is %2 of the wrong kind").arg(where, kindOf(given));
    if (written->is_object()) {
        if (!given.is_object())
            return wrong("a map");
        // The loop follows the keys that came, so a key that only the reader wrote, such as a
        // default, is not examined.
        for (auto it = given.begin(); it != given.end(); ++it) {
            const auto found = written->find(it.key());
            const Json* inner = found == written->end() ? nullptr : &*found;
            // The JSON text of a label's components is decoded again as it came: nothing in it is cut.
            const bool innerCut = mayCut && !(pattern.empty() && w.rule.jsonTextKey && it.key() == w.rule.jsonTextKey);
            if (QString why = walk(it.value(), inner, it.key(), pathOf(where, it.key()), patternOf(pattern, it.key()), innerCut, w); !why.isEmpty())
                return why;
        }
        return QString();
    }
    if (written->is_array()) {
        if (!given.is_array())
            return wrong("a list");
        for (size_t i = 0; i < given.size(); ++i) {
            // Where the reader kept fewer rows than came, the surplus ones are walked like unknown
            // keys and have only their texts, words and ranges checked.
            const Json* inner = i < written->size() ? &(*written)[i] : nullptr;
            if (QString why = walk(given[i], inner, key, pathOf(where, i), pattern + "[]", mayCut, w); !why.isEmpty())
                return why;
        }
        return QString();
    }
    if (written->is_string()) {
        if (given.is_string())
            return checkText(given, key, where, mayCut, w);
        // An id may come as 1001 instead of "1001". For other text fields a number is the wrong
        // kind.
        if (given.is_number_integer() && keyName(key, w.rule))
            return QString(); // a numeric id
        return wrong("a text");
    }
    if (written->is_number() || written->is_boolean()) {
        if (given.is_object() || given.is_array())
            return wrong("a number");
        if (blank(given))
            return QString();
        // A switch may also come as 0 or 1. A text such as "1" or a number such as 2 is refused.
        if (written->is_boolean())
            return given.is_boolean() || given == 0 || given == 1 ? QString() : wrong("a boolean");
        if (given.is_boolean())
            return wrong("a number");
        const auto n = numberOf(given);
        if (!n)
            return wrong("a number");
        // The reader's type picks the test: "3.5" is refused where the reader wrote a whole number
        // and passes as an amount where it wrote a real one.
        return checkNumber(given, *n, written->is_number_integer(), key, where, pattern, w);
    }
    return QString();
}

// Reads the content as the rule's record and walks it; the reason it cannot be kept, or "".
QString kindsOf(Json& content, PushedRecordCheck::Written written, const QString& where, const std::string& pattern, Walk& w)
{
    // Stays null when the rule names no reader. walk() then gets no counterpart and treats every
    // key as unknown.
    Json read;
    if (written) {
        try {
            read = written(content);
        } catch (const JsonReadError& e) {
            // A reader that gives up explains why itself; for a list row its place is put in
            // front, as "rows[2]: " and the reason.
            return where.isEmpty() ? QString::fromUtf8(e.what()) : where + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return walk(content, written ? &read : nullptr, std::string_view(), where, pattern, true, w);
}

// A missing or null id is let through, since only the rule's required paths demand one. An empty
// text is refused, because idProblem() rejects it.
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

// The text of any value where an id belongs, so that one of another kind (9999.0, true) is
// compared too: a whole real as its digits, anything else as its JSON.
QString anyIdText(const Json& v)
{
    // The bound is 2^53, up to which a double holds every whole number exactly; it also keeps the
    // conversion to qint64 in range. 9999.0 becomes "9999" and so equals the same id sent as a
    // text.
    if (v.is_number_float() && std::isfinite(v.get<double>()) && std::floor(v.get<double>()) == v.get<double>()
        && std::abs(v.get<double>()) < 9007199254740992.0)
        return QString::number(qint64(v.get<double>()));
    const QString id = PushedRecordCheck::idText(v);
    return id.isEmpty() ? shown(v) : id;
}

// Nothing is compared while this till's shop is unknown or when the record names no shop, so both
// cases pass.
QString shopOf(const Json& m, const QString& where, const Mine& mine)
{
    const auto it = m.find("shopId");
    if (mine.shopId.isEmpty() || it == m.end() || absent(*it))
        return QString();
    const QString shop = anyIdText(*it);
    return shop == mine.shopId ? QString()
                               : QStringLiteral("%1it is of shop %2, this till is of shop %3")
                                     .arg(where.isEmpty() ? QString() : where + QStringLiteral(": "), shop.left(kMaxIdChars), mine.shopId);
}

// The values at a path ("a", "a.b", "rows[].b") of m, with where each is; absent ones as null.
void valuesAt(const Json& m, std::string_view path, const QString& where, std::vector<std::pair<QString, Json>>& out)
{
    // Takes one step of the path and recurses for the rest: "rows[].b" splits into the list "rows"
    // and "b", which is read in each row. Without a dot, substr() yields the whole path.
    const size_t dot = path.find('.');
    std::string_view head = path.substr(0, dot);
    const bool rows = endsWith(head, "[]");
    if (rows)
        head.remove_suffix(2);
    const std::string key(head);
    // value() throws on anything but a map, so a step into another kind of value is turned into
    // null and later reported as missing.
    const Json v = m.is_object() ? m.value(key, Json()) : Json();
    const QString at = pathOf(where, key);
    // A list that is absent, empty or of another kind yields no values here, so "rows[].b" alone
    // does not demand any rows. The list has to be named as "rows" as well for that.
    if (rows && dot != std::string_view::npos) {
        if (v.is_array())
            for (size_t i = 0; i < v.size(); ++i)
                valuesAt(v[i], path.substr(dot + 1), pathOf(at, i), out);
        return;
    }
    if (dot == std::string_view::npos)
        out.emplace_back(at, v);
    else
        valuesAt(v, path.substr(dot + 1), at, out);
}

QString requiredOf(const Json& content, const std::vector<const char*>& paths)
{
    for (const char* path : paths) {
        std::vector<std::pair<QString, Json>> values;
        valuesAt(content, path, QString(), values);
        for (const auto& [where, v] : values) {
            if (v.is_null())
                return QStringLiteral("\"%1\" is missing").arg(where);
            // Only blank texts and empty lists or maps count as empty; 0 and false are proper
            // values.
            if (blank(v) || ((v.is_array() || v.is_object()) && v.empty()))
                return QStringLiteral("\"%1\" is empty").arg(where);
        }
    }
    return QString();
}

QString recordProblem(const QString& recordId, const QString& route, const Json& content, const Rule& rule, const Mine& mine,
                      std::optional<Json>& cut);
} // namespace

// A real, a boolean, a list or a map gives an empty text. Callers that must compare such values
// use anyIdText() instead.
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
    // A blank is refused anywhere in the id, not just at its ends, and so are invisible format
    // characters such as a zero-width space, which would make two ids look alike.
    for (const QChar c : id)
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QLatin1Char('"'))
            return QStringLiteral("it holds a blank, a quote or a control character");
    return QString();
}

// A missing list is accepted. The two ends are not compared with each other, so hours past
// midnight such as "22:00-02:00" pass.
QString PushedRecordCheck::businessHoursProblem(const Json& content)
{
    const Json hours = content.value("businessHours", Json());
    if (hours.is_null())
        return QString();
    if (!hours.is_array())
        return QStringLiteral("\"businessHours\" is %1 where a list belongs").arg(kindOf(hours));
    static const auto clock = [](const QString& t) {
        const QStringList hm = t.trimmed().split(QLatin1Char(':'));
        bool h = false, m = false;
        // toInt() gives 0 for a text that is no number, which would pass the bounds, so the flags
        // decide; they are read only after the call that sets them. Minutes need two digits and
        // hours do not: "9:05" passes, "9:5" and "24:00" do not.
        return hm.size() == 2 && hm[0].toInt(&h) >= 0 && hm[0].toInt() < 24 && h && hm[1].size() == 2 && hm[1].toInt(&m) >= 0 && hm[1].toInt() < 60 && m;
    };
    for (size_t i = 0; i < hours.size(); ++i) {
        const QStringList ends = hours[i].is_string() ? toQ(hours[i].get<std::string>()).split(QLatin1Char('-')) : QStringList();
        if (ends.size() != 2 || !clock(ends[0]) || !clock(ends[1]))
            return QStringLiteral("\"businessHours[%1]\" is no \"HH:mm-HH:mm\": %2").arg(i).arg(shown(hours[i]));
    }
    return QString();
}

PushedRecordCheck::Refusal PushedRecordCheck::problem(const QString& recordId, const QString& route, const Json& content,
                                                     const Rule& rule, const Mine& mine)
{
    // Online and relayed orders count as paid only on the "closed" route. A sub-order also counts
    // when its own status says "closed", whichever route brought it.
    const bool paid = (rule.paid == Rule::Paid::online || rule.paid == Rule::Paid::relayed) ? route == QLatin1String("closed")
                      : rule.paid == Rule::Paid::subOrder
                          ? route == QLatin1String("closed") || content.value("status", Json()) == "closed"
                          : false;
    // The amounts come before ownership and ids, and the true in the result is set for this
    // refusal alone; those from recordProblem() leave that member untouched.
    if (paid)
        if (const QString why = OnlineOrderCheck::problem(content); !why.isEmpty())
            return {QStringLiteral("paid order %1 not stored: %2").arg(idText(content.value("id", Json())).left(kMaxIdChars), why), true, std::nullopt};
    Refusal r;
    r.why = recordProblem(recordId, route, content, rule, mine, r.cut);
    // A copy is handed out only with an accepted record, never next to a reason.
    if (!r.why.isEmpty())
        r.cut.reset();
    return r;
}

namespace {
QString recordProblem(const QString& recordId, const QString& route, const Json& content, const PushedRecordCheck::Rule& rule,
                      const PushedRecordCheck::Mine& mine, std::optional<Json>& cut)
{
    using namespace PushedRecordCheck;
    if (const QString why = idProblem(recordId); !why.isEmpty())
        return QStringLiteral("the record's id is no id: ") + why;

    // Whose it is. This till's own records name it by the ids of its sign-in and binding alone.
    if (QString why = shopOf(content, QString(), mine); !why.isEmpty())
        return why;
    const Json ownValue = content.value("id", Json());
    const QString ownId = anyIdText(ownValue);
    // A record without an id is refused here too: anyIdText() turns the null into the text "null",
    // which matches no shop's id.
    if (rule.own == Rule::Own::shop && !mine.shopId.isEmpty() && ownId != mine.shopId)
        return QStringLiteral("it is the record of shop %1, this till is of shop %2").arg(ownId.left(kMaxIdChars), mine.shopId);
    // Stricter than the shop test above: while this till's terminal is unknown, the record is
    // refused instead of being let through.
    if (rule.own == Rule::Own::terminal) {
        if (mine.terminalId.isEmpty())
            return QStringLiteral("this till's own terminal is not known yet");
        if (absent(ownValue))
            return QStringLiteral("a terminal record without its \"id\", this till is terminal %1").arg(mine.terminalId);
        if (ownId != mine.terminalId)
            return QStringLiteral("it is the record of terminal %1, this till is terminal %2").arg(ownId.left(kMaxIdChars), mine.terminalId);
    }
    // A record that leaves this key out or blank is not tied to one till and passes. Once it names
    // a till, it has to be this one.
    if (rule.terminalKey)
        if (const Json owner = content.value(rule.terminalKey, Json()); !absent(owner)) {
            if (mine.terminalId.isEmpty())
                return QStringLiteral("its \"%1\" names a till, and this till's own terminal is not known yet").arg(QLatin1String(rule.terminalKey));
            if (anyIdText(owner) != mine.terminalId)
                return QStringLiteral("its \"%1\" is terminal %2, this till is terminal %3")
                    .arg(QLatin1String(rule.terminalKey), anyIdText(owner).left(kMaxIdChars), mine.terminalId);
        }
    if (QString why = idsOf(content, rule.idKeys, QString()); !why.isEmpty())
        return why;
    // A delete names the row it takes away; only a setting, which every route stores, is read whole.
    if (route == QLatin1String("delete") && !rule.setting)
        return listed(rule.idKeys, "id") ? requiredOf(content, {"id"}) : QString();

    // Works on a copy, because decoding the JSON text and cutting long texts both change it while
    // content stays as it came.
    Json read = content;
    if (rule.jsonTextKey && read.contains(rule.jsonTextKey) && read[rule.jsonTextKey].is_string()) {
        const auto decoded = readJson(toQ(read[rule.jsonTextKey].get<std::string>()));
        if (!decoded)
            return QStringLiteral("\"%1\" is not JSON text").arg(QLatin1String(rule.jsonTextKey));
        // The decoded value replaces the text, so the walk, the required paths and the rule's own
        // check all see its structure.
        read[rule.jsonTextKey] = *decoded;
    }
    Walk w{rule};
    if (QString why = kindsOf(read, rule.written, QString(), std::string(), w); !why.isEmpty())
        return why;
    // The rows get a second pass with their own reader, under the pattern "rows[]". Each row must
    // be a map and is held to the same shop, and its "id" is tested whatever ids the rule lists.
    if (rule.listKey && read.contains(rule.listKey) && read[rule.listKey].is_array()) {
        Json& rows = read[rule.listKey];
        const std::string rowPattern = std::string(rule.listKey) + "[]";
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString where = pathOf(QString::fromLatin1(rule.listKey), i);
            if (!rows[i].is_object())
                return QStringLiteral("\"%1\" is %2 where a map belongs").arg(where, kindOf(rows[i]));
            if (QString why = shopOf(rows[i], where, mine); !why.isEmpty())
                return why;
            if (QString why = idsOf(rows[i], {"id"}, where); !why.isEmpty())
                return why;
            if (QString why = kindsOf(rows[i], rule.listWritten, where, rowPattern, w); !why.isEmpty())
                return why;
        }
    }
    if (QString why = requiredOf(read, rule.required); !why.isEmpty())
        return why;
    // Weaker than the required paths: an empty text or list is enough here, only a missing or null
    // value is refused.
    for (const char* key : rule.present)
        if (!read.contains(key) || read[key].is_null())
            return QStringLiteral("\"%1\" is missing").arg(QLatin1String(key));
    // Runs last, so the rule's own check can count on kinds, ids and required values having been
    // checked.
    if (rule.more)
        if (QString why = rule.more(read); !why.isEmpty())
            return why;
    // Without a cut no copy is given, which tells the caller that the content can be kept as it
    // came.
    if (w.cut) {
        // The decoded form served the checks only; the copy gets the original text back so that
        // its shape is the one that was pushed.
        if (rule.jsonTextKey && content.contains(rule.jsonTextKey)) // decoded by the handler again, as it came
            read[rule.jsonTextKey] = content[rule.jsonTextKey];
        cut = std::move(read);
    }
    return QString();
}
} // namespace
