#pragma once
// The one JSON type of the till: keeps key order and 64-bit integers, and tells int from real.
#include <nlohmann/json.hpp>
#include <QString>
#include <optional>
#include <string>

using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString toQ(const std::string& s) { return QString::fromStdString(s); }

// Text from outside (replies, socket payloads, window arguments, stored columns, files) may nest
// lists and objects no deeper than this: copying, printing and freeing a value recurse once per
// level, and 20,000 levels overflow the stack.
inline constexpr int kMaxJsonDepth = 64;

// A decoded text, or why it was refused (error empty on success).
struct JsonParseResult {
    std::optional<Json> value;
    std::string error;
    bool tooDeep = false;
};
// Decodes JSON text; never throws. Text nested deeper than kMaxJsonDepth is refused before any
// value is built.
JsonParseResult parseJsonChecked(std::string_view text);

// Decodes JSON text; nullopt (never an exception) when the text is not JSON or nests too deep.
inline std::optional<Json> parseJson(std::string_view text) { return parseJsonChecked(text).value; }
inline std::optional<Json> parseJson(const QString& text)
{
    const QByteArray u = text.toUtf8();
    return parseJson(std::string_view(u.constData(), size_t(u.size())));
}

// Compact JSON text of a value, as it travels on the wire and in table rows.
inline QString jsonText(const Json& j)
{
    return QString::fromStdString(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}
