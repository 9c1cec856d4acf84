#pragma once
// Enumerations are stored and exchanged by their value names and shown through Chinese labels.
// Each enumeration declares one table: KV_ENUM_TABLE(E, {E::a, "a", "label"}, ...).
#include <QString>
#include <optional>
#include <span>
#include <vector>

template <class E>
struct EnumEntry {
    E value;
    const char* name;
    const char* label = nullptr; // null: no label
    bool stored = true;          // false: has a label but no stored name to be found by
};

template <class E> struct EnumMeta; // specialised by KV_ENUM_TABLE

#define KV_ENUM_TABLE(E, ...)                                                                      \
    template <> struct EnumMeta<E> {                                                               \
        static std::span<const EnumEntry<E>> entries()                                             \
        {                                                                                          \
            static const EnumEntry<E> t[] = {__VA_ARGS__};                                         \
            return t;                                                                              \
        }                                                                                          \
    }

template <class E> QString enumName(E v)
{
    for (const auto& e : EnumMeta<E>::entries())
        if (e.value == v)
            return QString::fromUtf8(e.name);
    return QString();
}

template <class E> std::optional<E> enumFromName(const QString& name)
{
    for (const auto& e : EnumMeta<E>::entries())
        if (e.stored && name == QLatin1String(e.name))
            return e.value;
    return std::nullopt;
}

template <class E> std::optional<QString> enumLabel(E v)
{
    for (const auto& e : EnumMeta<E>::entries())
        if (e.value == v)
            return e.label ? std::optional<QString>(QString::fromUtf8(e.label)) : std::nullopt;
    return std::nullopt;
}

template <class E> std::vector<E> enumValues()
{
    std::vector<E> r;
    for (const auto& e : EnumMeta<E>::entries())
        r.push_back(e.value);
    return r;
}
