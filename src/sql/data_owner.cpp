/*
 * Stores a single shop id in a one-row table and reads it back. Writing creates the table on
 * demand, so reading first checks that it exists. Both calls turn an exception into a log line
 * plus an empty or false result.
 */
#include "sql/data_owner.h"
#include "service/core/logger_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"

namespace {
// The CHECK admits only the key 1, so a second row cannot exist and the INSERT OR REPLACE in
// setShopId overwrites the previous owner.
const QString kCreate = QStringLiteral("CREATE TABLE IF NOT EXISTS dataOwner (one INTEGER PRIMARY KEY CHECK (one = 1), shopId TEXT NOT NULL)");
}

std::optional<QString> DataOwner::shopId()
{
    try {
        SqlConnection& c = SqlDatabase::current().connection();
        if (!c.hasTable(QStringLiteral("dataOwner")))
            return std::nullopt;
        const auto rows = c.query(QStringLiteral("SELECT shopId FROM dataOwner WHERE one = 1"));
        if (rows.empty() || !rows.front().value("shopId", Json()).is_string())
            return std::nullopt;
        return toQ(rows.front()["shopId"].get<std::string>());
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("the database's shop cannot be read: ") + QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

bool DataOwner::setShopId(const QString& shopId)
{
    try {
        SqlConnection& c = SqlDatabase::current().connection();
        // Creation and write share a transaction, so they take effect together.
        c.transaction([&] {
            c.exec(kCreate);
            c.execute(QStringLiteral("INSERT OR REPLACE INTO dataOwner (one, shopId) VALUES (1, ?)"), {toStd(shopId)});
        });
        return true;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("the database's shop cannot be written: ") + QString::fromUtf8(e.what()));
    }
    return false;
}
