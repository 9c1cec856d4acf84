#pragma once
// The registry of record types by name: each entry reads a record from a JSON map and writes one
// back, so that code holding only a type name and a JSON text (the print log, say) can rebuild
// the record. Filled once, in a fixed order, and never changed.
//
//   const RecordType* t = jsonConvert.classes()["OrderEntity"];
//   std::any order = t->read(map);              // throws like OrderEntity::fromJson
//   Json back = t->write(order);
#include "common/json.h"
#include <QString>
#include <any>
#include <string_view>
#include <unordered_map>
#include <vector>

struct RecordType {
    const char* name;
    std::any (*read)(const Json&);     // the record's fromJson, boxed
    Json (*write)(const std::any&);    // its toJson; std::bad_any_cast for a value of another type
};

class JsonConvertClassCollection {
public:
    bool containsKey(std::string_view name) const { return m_index.count(name) != 0; }
    bool containsKey(const char* name) const { return containsKey(std::string_view(name)); }
    bool containsKey(const QString& name) const { return containsKey(std::string_view(name.toStdString())); }
    // The entry under that name, or null.
    const RecordType* operator[](std::string_view name) const;
    const RecordType* operator[](const char* name) const { return (*this)[std::string_view(name)]; }
    const RecordType* operator[](const QString& name) const { return (*this)[std::string_view(name.toStdString())]; }
    // Every entry, in registry order.
    const std::vector<RecordType>& entries() const { return m_entries; }

    static const JsonConvertClassCollection& instance();

private:
    JsonConvertClassCollection();
    std::vector<RecordType> m_entries;
    std::unordered_map<std::string_view, size_t> m_index;
};
