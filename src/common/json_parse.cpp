#include "common/json_parse.h"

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
} // namespace

JsonParseResult parseJsonChecked(std::string_view text)
{
    JsonParseResult r;
    if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        r.tooDeep = true;
        r.error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return r;
    }
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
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
