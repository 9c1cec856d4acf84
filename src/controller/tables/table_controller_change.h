#pragma once
// Inside the table controller: one change of the floor being put together (its table writes,
// its sync records in publishing order, and what memory does once both are stored), and the
// small helpers its operations share.
#include "controller/tables/table_controller.h"
#include "model/sync_data_info_entity.h"
#include "service/sync/sync_publish.h"
#include <functional>
#include <vector>

struct TableController::Change {
    std::vector<std::function<void(SqlConnection&)>> writes;
    std::vector<SyncDataInfoEntity> records;
    std::vector<std::function<void()>> after;

    void write(std::function<void(SqlConnection&)> f) { writes.push_back(std::move(f)); }
    void publish(const QString& type, const QString& route, const Json& content)
    {
        records.push_back(SyncPublish::record(type, route, content));
    }
    void then(std::function<void()> f) { after.push_back(std::move(f)); }
};

namespace table_ops {
// A deep copy through the record's JSON form (what is not written is not copied).
template <class T> T copyOf(const T& r) { return T::fromJson(r.toJson()); }

inline const QString kOpening = QStringLiteral("opening");
inline const QString kClosed = QStringLiteral("closed");
inline const QString kSubscribe = QStringLiteral("subscribe");
inline const QString kOrderEvent = QStringLiteral("orderEvent");
inline const QString kSubOrderEvent = QStringLiteral("subOrderEvent");
inline const QString kTableEvent = QStringLiteral("tableEvent");
inline const QString kPatch = QStringLiteral("patch");
} // namespace table_ops
