#pragma once
// The one tolerant converter: turns a decoded JSON value into a field of a declared type, or
// gives nothing (and one line on the debug console) when it cannot. Records are read through
// it key by key, so a bad value leaves the field's default instead of losing the record.
//
//   jsonConvert.convert<qint64>(Json("12.7"))   -> 12
//   jsonConvert.convert<bool>(Json("TRUE"))     -> false
//   jsonConvert.convert<OrderEntity>(map)       -> the order, or nullopt when its reader fails
#include "common/json.h"
#include "model/base/json_read_error.h"
#include "model/base/num.h"
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class JsonConvertClassCollection;

namespace kvjson {

// The value's own text form: an integer in plain decimal, a real in the shortest form that
// reads back the same and keeps ".0" (12.0 -> "12.0"), a boolean as "true"/"false", a map or
// list as its compact JSON text.
std::string valueText(const Json& v);
// A whole decimal number (optional sign, blanks around allowed), or nothing.
std::optional<qint64> parseInt(std::string_view text);
// A finite real number in decimal or exponent form, or nothing.
std::optional<double> parseReal(std::string_view text);
// The failed-conversion line on the debug console: "asT<type> error (where)".
void reportFailure(const char* typeName, const char* error, const char* where = nullptr,
                   std::string_view key = {});

// A conversion the converter has no rule for (a number field given text, a type without a
// reader): the message the till has always shown for it.
class Unimplemented : public std::runtime_error {
public:
    explicit Unimplemented(const char* typeName)
        : std::runtime_error(std::string(typeName) + " unimplemented,you can try running the app again")
    {
    }
};

template <class T>
concept Record = requires(const Json& j, const T& r) {
    { T::kTypeName } -> std::convertible_to<const char*>;
    { T::fromJson(j) } -> std::same_as<T>;
    { r.toJson() } -> std::same_as<Json>;
};

// One conversion step per declared type: asT gives the value or nothing, or throws.
template <class T> struct Codec;

template <> struct Codec<QString> {
    static const char* name() { return "String"; }
    static std::optional<QString> asT(const Json& v)
    {
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            return QString::fromUtf8(s.data(), qsizetype(s.size()));
        }
        return QString::fromStdString(valueText(v));
    }
};

template <> struct Codec<qint64> {
    static const char* name() { return "int"; }
    static std::optional<qint64> asT(const Json& v);
};

template <> struct Codec<double> {
    static const char* name() { return "double"; }
    static std::optional<double> asT(const Json& v);
};

template <> struct Codec<bool> {
    static const char* name() { return "bool"; }
    static std::optional<bool> asT(const Json& v);
};

template <> struct Codec<Num> {
    static const char* name() { return "num"; }
    static std::optional<Num> asT(const Json& v)
    {
        if (auto n = Num::fromJson(v))
            return n;
        throw Unimplemented(name());
    }
};

template <> struct Codec<QDateTime> {
    static const char* name() { return "DateTime"; }
    static std::optional<QDateTime> asT(const Json& v);
};

// "dynamic": every value is already one.
template <> struct Codec<Json> {
    static const char* name() { return "dynamic"; }
    static std::optional<Json> asT(const Json& v) { return v; }
};

template <Record R> struct Codec<R> {
    static const char* name() { return R::kTypeName; }
    static std::optional<R> asT(const Json& v)
    {
        if (!v.is_object())
            throw std::invalid_argument(std::string("not a map: ") + valueText(v).substr(0, 80));
        return R::fromJson(v);
    }
};

} // namespace kvjson

class JsonConvert {
public:
    // The value in type T, or nothing: null gives nothing; a value that fails gives nothing
    // and one debug line. Never throws.
    template <class T> std::optional<T> convert(const Json& value) const noexcept
    {
        return convertAt<T>(value, nullptr, {});
    }
    // The same, naming the record and key in the debug line.
    template <class T>
    std::optional<T> convertAt(const Json& value, const char* where, std::string_view key) const noexcept
    {
        if (value.is_null())
            return std::nullopt;
        try {
            return kvjson::Codec<T>::asT(value);
        } catch (const std::exception& e) {
            kvjson::reportFailure(kvjson::Codec<T>::name(), e.what(), where, key);
        } catch (...) {
            kvjson::reportFailure(kvjson::Codec<T>::name(), "unknown error", where, key);
        }
        return std::nullopt;
    }
    // The registry of record types by name.
    const JsonConvertClassCollection& classes() const;
};

// The one converter of the process; it has no state of its own.
inline constexpr JsonConvert jsonConvert{};
