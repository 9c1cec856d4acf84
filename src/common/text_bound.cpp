/*
 * Bounds the texts of a JSON value while leaving ids and codes whole. withLongTextsCut first scans
 * without changing anything, and copies and cuts only when a string looks too long. The cutting
 * walk carries the nearest object key down to each string.
 */
#include "common/text_bound.h"

namespace {
// The name must be longer than the tail: "goodsId" matches "Id", a bare "Id" does not.
bool keyNameEnds(std::string_view s, std::string_view tail) { return s.size() > tail.size() && s.substr(s.size() - tail.size()) == tail; }

int cutTextsUnder(Json& v, std::string_view key)
{
    if (v.is_string())
        return !TextBound::isKeyName(key) && TextBound::cutUtf8(v.get_ref<std::string&>()) ? 1 : 0;
    int n = 0;
    if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it)
            n += cutTextsUnder(it.value(), it.key());
    else if (v.is_array())
        for (Json& e : v)
            n += cutTextsUnder(e, key); // the elements of a list of ids are ids
    return n;
}
bool anyLongText(const Json& v)
{
    // This counts bytes, never fewer than the characters, so it may over-report but misses no long
    // text.
    if (v.is_string())
        return qsizetype(v.get_ref<const std::string&>().size()) > TextBound::kMaxChars;
    if (v.is_object() || v.is_array())
        for (const Json& e : v)
            if (anyLongText(e))
                return true;
    return false;
}
} // namespace

bool TextBound::isKeyName(std::string_view key)
{
    return key == "id" || key == "code" || key == "tree" || key == "relationList" || keyNameEnds(key, "Id") || keyNameEnds(key, "Ids")
           || keyNameEnds(key, "Code");
}

bool TextBound::cutUtf8(std::string& text)
{
    if (qsizetype(text.size()) <= kMaxChars)
        return false;
    qsizetype chars = 0;
    // Continuation bytes are skipped; 2049 three-byte characters are cut at byte 6144.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == kMaxChars) {
            text.resize(i);
            return true;
        }
    return false;
}

int TextBound::cutLongTexts(Json& value) { return cutTextsUnder(value, std::string_view()); }

const Json& TextBound::withLongTextsCut(const Json& value, Json& copy)
{
    if (!anyLongText(value))
        return value;
    copy = value;
    cutLongTexts(copy);
    return copy;
}
