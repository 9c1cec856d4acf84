#pragma once
// The one JSON type of the till: keeps key order and 64-bit integers, and tells int from real.
#include <nlohmann/json.hpp>
#include <QString>
#include <optional>

using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString toQ(const std::string& s) { return QString::fromStdString(s); }

// Decodes JSON text; nullopt (never an exception) when the text is not JSON.
inline std::optional<Json> parseJson(std::string_view text)
{
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}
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
