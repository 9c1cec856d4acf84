#pragma once
// Inside the table controller: one change of the floor being put together (its steps in the
// transaction, each writing rows and adding sync records in publishing order, and what memory does
// once all is stored), and the small helpers its operations share.
#include "controller/tables/master_order_change.h"
#include "controller/tables/table_controller.h"
#include "model/base/record_copy.h"
#include "model/sync_data_info_entity.h"
#include "service/sync/sync_publish.h"
#include <functional>
#include <memory>
#include <vector>

struct TableController::Change {
    using Step = std::function<void(SqlConnection&, std::vector<SyncDataInfoEntity>&)>;
    std::vector<Step> steps;
    std::vector<std::function<void()>> after;
    // A change applied from another till: stored, not published again (that till did).
    bool silent = false;
    // Why the change was refused inside its transaction (a toast; empty: the failure toast).
    std::shared_ptr<QString> refusal = std::make_shared<QString>();

    void write(std::function<void(SqlConnection&)> f)
    {
        steps.push_back([f = std::move(f)](SqlConnection& c, std::vector<SyncDataInfoEntity>&) { f(c); });
    }
    void publish(const QString& type, const QString& route, const Json& content, qint64 createdAt = 0)
    {
        SyncDataInfoEntity r = SyncPublish::record(type, route, content);
        if (createdAt)
            r.createdAt = createdAt;
        steps.push_back([r](SqlConnection&, std::vector<SyncDataInfoEntity>& out) { out.push_back(r); });
    }
    void then(std::function<void()> f) { after.push_back(std::move(f)); }
};

namespace table_ops {
inline const QString kOpening = QStringLiteral("opening");
inline const QString kClosed = QStringLiteral("closed");
inline const QString kSubscribe = QStringLiteral("subscribe");
inline const QString kOrderEvent = QStringLiteral("orderEvent");
inline const QString kSubOrderEvent = QStringLiteral("subOrderEvent");
inline const QString kTableEvent = QStringLiteral("tableEvent");
inline const QString kPatch = QStringLiteral("patch");
} // namespace table_ops
