#include "common/json_parse.h"
#include <cmath>
#include <limits>

namespace {
// The deepest nesting of lists and objects in text (brackets inside strings do not count); stops
// counting once past limit.
int nestingDepth(std::string_view text, int limit)
{
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char ch : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        switch (ch) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}
// Builds the value as the parser does, except that a number too small for a double (1e-400,
// which would read as 0) is kept as the text it was written as: whoever needs a number there sees
// that it is none, instead of taking a 0 the sender never wrote.
class TinyNumbersAsText : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit TinyNumbersAsText(Json& root) : json_sax_dom_parser(root, false) {}
    bool number_float(number_float_t value, const string_t& written)
    {
        if (std::abs(value) >= std::numeric_limits<double>::min() || !nonZeroMantissa(written))
            return json_sax_dom_parser::number_float(value, written);
        string_t asText = written;
        return json_sax_dom_parser::string(asText);
    }

private:
    static bool nonZeroMantissa(const string_t& written)
    {
        for (const char c : written) {
            if (c == 'e' || c == 'E')
                return false;
            if (c >= '1' && c <= '9')
                return true;
        }
        return false;
    }
};
} // namespace

JsonParseResult parseJsonChecked(std::string_view text)
{
    JsonParseResult r;
    if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        r.tooDeep = true;
        r.error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return r;
    }
    Json j;
    TinyNumbersAsText sax(j);
    if (!Json::sax_parse(text.begin(), text.end(), &sax) || sax.is_errored()) {
        r.error = "not JSON";
        return r;
    }
    r.value = std::move(j);
    return r;
}

bool isJsonText(std::string_view text)
{
    return nestingDepth(text, kMaxJsonDepth) <= kMaxJsonDepth && Json::accept(text.begin(), text.end());
}

JsonParseResult parseJsonChecked(const QString& text)
{
    const QByteArray u = text.toUtf8();
    return parseJsonChecked(std::string_view(u.constData(), size_t(u.size())));
}
