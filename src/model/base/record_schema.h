#pragma once
// Records are declared once, as data: each key with its member (whose C++ type is the declared
// type and whose initialiser is the default) and whether it is only read or only written. The
// reader, the writer and the registry entry all come from that one declaration.
//
//   struct UnitInfoEntity {
//       std::optional<QString> id;
//       qint64 sort = 0;
//       KV_RECORD(UnitInfoEntity)
//   };
//   KV_RECORD_FIELDS(UnitInfoEntity, KV_F(id), KV_F(sort))          // in the .cpp
//
// Kinds by member type: QString (text), qint64 (integer), double (real), bool, Num (any number,
// kept as it came), Json (any value, taken and written unchanged), a record, std::vector of text,
// records or Json; std::optional<...> where the field may be null.
#include "model/base/json_convert.h"
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace kvjson {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

// UTF-8 of a text, encoded straight into the string (no intermediate byte array); a lone
// surrogate becomes '?', as QString::toUtf8 makes it.
inline std::string utf8(const QString& v)
{
    const qsizetype n = v.size();
    const char16_t* d = reinterpret_cast<const char16_t*>(v.constData());
    size_t bytes = 0;
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i];
        if (c >= 0x80)
            ascii = false;
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && d[i + 1] >= 0xDC00 && d[i + 1] < 0xE000) {
            bytes += 4;
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            bytes += 1; // a lone surrogate
        } else {
            bytes += 3;
        }
    }
    std::string s(bytes, '\0');
    if (ascii) {
        for (qsizetype i = 0; i < n; ++i)
            s[size_t(i)] = char(d[i]);
        return s;
    }
    char* o = s.data();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = d[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c < 0xE000) {
            if (c < 0xDC00 && i + 1 < n && d[i + 1] >= 0xDC00 && d[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(d[i + 1]) - 0xDC00);
                ++i;
                *o++ = char(0xF0 | (c >> 18));
                *o++ = char(0x80 | ((c >> 12) & 0x3F));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
                continue;
            }
            *o++ = '?';
            continue;
        }
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    return s;
}

// Writes one value of a declared type.
template <class T> Json writeValue(const T& v)
{
    if constexpr (IsOptional<T>::value) {
        return v ? writeValue(*v) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json a(Json::value_t::array);
        auto& arr = a.get_ref<Json::array_t&>();
        arr.reserve(v.size());
        for (const auto& e : v)
            arr.push_back(writeValue(e));
        return a;
    } else if constexpr (std::is_same_v<T, QString>) {
        return Json(utf8(v));
    } else if constexpr (std::is_same_v<T, qint64>) {
        return Json(std::int64_t(v));
    } else if constexpr (std::is_same_v<T, double>) {
        return Json(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(v);
    } else if constexpr (std::is_same_v<T, Num>) {
        return v.toJson();
    } else if constexpr (std::is_same_v<T, Json>) {
        return v;
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return Json(v.toString(Qt::ISODateWithMs).toStdString());
    } else {
        static_assert(Record<T>, "no JSON writer for this field type");
        return v.toJson();
    }
}

// What a writer hands over field by field when no map is wanted (the database binds a row
// straight from a record): a value of a plain kind as itself, anything else as the JSON value
// the writer would write for it.
class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void null() = 0;
    virtual void integer(qint64 v) = 0;
    virtual void real(double v) = 0;
    virtual void text(const QString& v) = 0;
    virtual void json(Json v) = 0;
};

// One value of a declared type as a cell: the same value writeValue gives, without the Json for
// texts and numbers. A boolean is the integer 1 or 0.
template <class T> void writeCell(const T& v, CellSink& out)
{
    if constexpr (IsOptional<T>::value) {
        if (v)
            writeCell(*v, out);
        else
            out.null();
    } else if constexpr (std::is_same_v<T, QString>) {
        out.text(v);
    } else if constexpr (std::is_same_v<T, qint64>) {
        out.integer(v);
    } else if constexpr (std::is_same_v<T, double>) {
        out.real(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        out.integer(v ? 1 : 0);
    } else if constexpr (std::is_same_v<T, Num>) {
        if (v.isInt())
            out.integer(v.toInt());
        else
            out.real(v.toDouble());
    } else {
        out.json(writeValue(v));
    }
}

[[noreturn]] void failList(const char* where, std::string_view key, const std::string& why);

// The list rule: the value must be a list; every element must convert (a list of Json keeps
// its elements, null included). Anything else fails the whole record.
template <class E> std::vector<E> readList(const Json& v, const char* where, std::string_view key)
{
    if (!v.is_array())
        failList(where, key, "not a list: " + valueText(v).substr(0, 80));
    const auto& arr = v.get_ref<const Json::array_t&>();
    std::vector<E> out;
    out.reserve(arr.size());
    for (size_t i = 0; i < arr.size(); ++i) {
        if constexpr (std::is_same_v<E, Json>) {
            out.push_back(arr[i]);
        } else {
            if (arr[i].is_null())
                failList(where, key, "element " + std::to_string(i) + " is null");
            auto e = jsonConvert.convertAt<E>(arr[i], where, key);
            if (!e)
                failList(where, key, "element " + std::to_string(i) + " cannot be read");
            out.push_back(std::move(*e));
        }
    }
    return out;
}

// Reads one non-null value into a member of a declared type; a value that does not convert
// leaves the member as it is. Only the list rule throws.
template <class T> void readValue(T& dst, const Json& v, const char* where, std::string_view key)
{
    if constexpr (IsOptional<T>::value) {
        using V = typename T::value_type;
        if constexpr (IsVector<V>::value) {
            dst = readList<typename V::value_type>(v, where, key);
        } else if constexpr (std::is_same_v<V, Json>) {
            dst = v;
        } else if (auto r = jsonConvert.convertAt<V>(v, where, key)) {
            dst = std::move(r);
        }
    } else if constexpr (IsVector<T>::value) {
        dst = readList<typename T::value_type>(v, where, key);
    } else if constexpr (std::is_same_v<T, Json>) {
        dst = v;
    } else if (auto r = jsonConvert.convertAt<T>(v, where, key)) {
        dst = std::move(*r);
    }
}

// The declared type's name, as the registry and the debug line know it.
template <class T> std::string typeNameOf()
{
    if constexpr (IsOptional<T>::value)
        return typeNameOf<typename T::value_type>();
    else if constexpr (IsVector<T>::value)
        return "List<" + typeNameOf<typename T::value_type>() + ">";
    else
        return Codec<T>::name();
}

enum FieldFlag : std::uint8_t { readOnly = 1, writeOnly = 2 };

template <class R> struct FieldSpec {
    std::string_view key;
    std::uint8_t flags = 0;
    void (*read)(R&, const Json&, const FieldSpec&) = nullptr; // null: not read
    Json (*write)(const R&) = nullptr;                               // null: not written
    void (*cell)(const R&, CellSink&) = nullptr;                     // the writer's value as a cell
    std::string (*typeName)() = nullptr;

    // The reader takes the key, the writer does not emit it (the field lives in memory only).
    constexpr FieldSpec readOnly() const
    {
        FieldSpec f = *this;
        f.flags |= FieldFlag::readOnly;
        f.write = nullptr;
        f.cell = nullptr;
        return f;
    }
    // The writer emits the key, the reader ignores it.
    constexpr FieldSpec writeOnly() const
    {
        FieldSpec f = *this;
        f.flags |= FieldFlag::writeOnly;
        f.read = nullptr;
        return f;
    }
};

template <auto M> struct MemberOf;
template <class R, class T, T R::*M> struct MemberOf<M> {
    using Record = R;
    using Type = T;
};

template <auto M> constexpr FieldSpec<typename MemberOf<M>::Record> field(std::string_view key)
{
    using R = typename MemberOf<M>::Record;
    using T = typename MemberOf<M>::Type;
    FieldSpec<R> f;
    f.key = key;
    f.read = [](R& r, const Json& v, const FieldSpec<R>& s) { readValue<T>(r.*M, v, R::kTypeName, s.key); };
    f.write = [](const R& r) { return writeValue<T>(r.*M); };
    f.cell = [](const R& r, CellSink& out) { writeCell<T>(r.*M, out); };
    f.typeName = &typeNameOf<T>;
    return f;
}

// A nested record whose own reader failing fails this record too (instead of leaving the field
// null); a value that is not a map still leaves the default.
template <auto M> constexpr FieldSpec<typename MemberOf<M>::Record> strictField(std::string_view key)
{
    using R = typename MemberOf<M>::Record;
    using T = typename MemberOf<M>::Type;
    FieldSpec<R> f = field<M>(key);
    f.read = [](R& r, const Json& v, const FieldSpec<R>& s) {
        if constexpr (IsOptional<T>::value) {
            static_assert(Record<typename T::value_type>, "strict fields hold a record");
            if (v.is_object()) {
                r.*M = T::value_type::fromJson(v);
                return;
            }
        } else {
            static_assert(Record<T>, "strict fields hold a record");
            if (v.is_object()) {
                r.*M = T::fromJson(v);
                return;
            }
        }
        readValue<T>(r.*M, v, R::kTypeName, s.key);
    };
    return f;
}

// A key the reader converts as type T and drops: the record keeps no field for it (a failing
// list still fails the record).
template <class R, class T> constexpr FieldSpec<R> dropped(std::string_view key)
{
    FieldSpec<R> f;
    f.key = key;
    f.flags = FieldFlag::readOnly;
    f.read = [](R&, const Json& v, const FieldSpec<R>& s) {
        T sink{};
        readValue<T>(sink, v, R::kTypeName, s.key);
    };
    f.typeName = &typeNameOf<T>;
    return f;
}

// A key whose field holds an in-memory object with no JSON form: a JSON value there is
// reported as unsupported and ignored.
template <class R> constexpr FieldSpec<R> unsupported(std::string_view key, std::string (*typeName)())
{
    FieldSpec<R> f;
    f.key = key;
    f.flags = FieldFlag::readOnly;
    f.read = [](R&, const Json&, const FieldSpec<R>& s) {
        const std::string name = s.typeName();
        reportFailure(name.c_str(), Unimplemented(name.c_str()).what(), R::kTypeName, s.key);
    };
    f.typeName = typeName;
    return f;
}

// The key table of one record type, with a hash from key to field so that a reader walks the
// input map once instead of searching it per key.
template <class R> class RecordSchema {
public:
    explicit RecordSchema(std::initializer_list<FieldSpec<R>> fields) : m_fields(fields)
    {
        m_index.reserve(m_fields.size() * 2);
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].read)
                m_index.emplace(m_fields[i].key, std::uint16_t(i));
            if (m_fields[i].write)
                ++m_written;
        }
        m_byHash.assign(m_fields.size(), false);
        for (size_t i = 0; i < m_fields.size(); ++i) {
            auto it = m_fields[i].read ? m_index.find(m_fields[i].key) : m_index.end();
            m_byHash[i] = it != m_index.end() && it->second == i;
        }
    }

    R read(const Json& json) const
    {
        if (!json.is_object())
            throw JsonReadError(std::string(R::kTypeName) + ": not a map: " + valueText(json).substr(0, 80));
        R r;
        // Maps mostly come in the declared order (the backend's and this writer's): the field
        // after the last one found is tried before the hash.
        size_t next = 0;
        for (const auto& [k, v] : json.get_ref<const Json::object_t&>()) {
            size_t at;
            if (next < m_fields.size() && m_byHash[next] && m_fields[next].key == std::string_view(k)) {
                at = next;
            } else {
                auto it = m_index.find(std::string_view(k));
                if (it == m_index.end())
                    continue;
                at = it->second;
            }
            next = at + 1;
            if (!v.is_null()) // null keeps the default, for every kind of field
                m_fields[at].read(r, v, m_fields[at]);
        }
        return r;
    }

    Json write(const R& r) const
    {
        Json out(Json::value_t::object);
        // Keys are unique by declaration: append directly instead of the map's search per insert.
        auto& items = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
        items.reserve(m_written);
        for (const auto& f : m_fields)
            if (f.write)
                items.emplace_back(std::string(f.key), f.write(r));
        return out;
    }

    std::span<const FieldSpec<R>> fields() const { return m_fields; }

private:
    std::vector<FieldSpec<R>> m_fields;
    std::unordered_map<std::string_view, std::uint16_t> m_index;
    std::vector<bool> m_byHash; // the field the hash gives for its key
    size_t m_written = 0;
};

} // namespace kvjson

// In a record's struct: the type name, the reader, the writer and the key table.
#define KV_RECORD(T)                                                                               \
    static constexpr const char* kTypeName = #T;                                                    \
    static T fromJson(const Json& json);                                                           \
    Json toJson() const;                                                                           \
    static const ::kvjson::RecordSchema<T>& schema();

// In the record's .cpp: the keys in the writer's order (read-only and dropped keys where the
// reader meets them).
#define KV_RECORD_FIELDS(T, ...)                                                                   \
    const ::kvjson::RecordSchema<T>& T::schema()                                                   \
    {                                                                                              \
        using Self [[maybe_unused]] = T;                                                           \
        static const ::kvjson::RecordSchema<T> s{__VA_ARGS__};                                     \
        return s;                                                                                  \
    }                                                                                              \
    T T::fromJson(const Json& json) { return schema().read(json); }                                \
    Json T::toJson() const { return schema().write(*this); }

// A key named as its member; a key whose member name differs (C++ words: "operator").
#define KV_F(member) ::kvjson::field<&Self::member>(#member)
#define KV_FK(member, key) ::kvjson::field<&Self::member>(key)
// A nested record whose failing reader fails this record.
#define KV_F_STRICT(member) ::kvjson::strictField<&Self::member>(#member)
// A key read as type TYPE and dropped.
#define KV_DROP(key, ...) ::kvjson::dropped<Self, __VA_ARGS__>(key)
