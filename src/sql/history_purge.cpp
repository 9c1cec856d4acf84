/*
 * Deletes aged rows table by table, with every delete going through one helper that logs an
 * exception and reports false. Statements take the cut-off time as their first value, and those
 * that look at order status then take the final statuses. The steps run one after another and
 * ignore each other's results, so a failure in one does not stop the next.
 */
#include "sql/history_purge.h"
#include "common/clock.h"
#include "service/core/logger_service.h"
#include "sql/service/sync_data_sql_service.h"
#include "sql/sql_database.h"

namespace {
const std::vector<Json> kFinal{"cancelled", "closed", "refund"};

// kDayMs is 64-bit, so the product is too: 15 days come to 1,296,000,000 ms before now. The
// statements compare with "<", so a row exactly at the cut-off stays.
qint64 cutOff(int days) { return Clock::current().nowMs() - days * HistoryPurge::kDayMs; }

bool purge(const char* table, const QString& sql, std::vector<Json> args)
{
    try {
        return SqlDatabase::current().connection().execute(sql, args) > 0;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("%1.delHistoryData: %2").arg(QLatin1String(table), QString::fromUtf8(e.what())));
    }
    return false;
}

// Appends the three final statuses once per status list in the statement. They must follow the
// cut-off because placeholders are filled by position.
std::vector<Json> withFinal(std::vector<Json> args, int times)
{
    for (int i = 0; i < times; ++i)
        args.insert(args.end(), kFinal.begin(), kFinal.end());
    return args;
}

// Needs the orders table under the alias o, and has as many placeholders as kFinal has entries;
// change both together.
const QString kOpen = QStringLiteral("o.\"status\" NOT IN (?,?,?)");
} // namespace

bool HistoryPurge::netOrder()
{
    return purge("netOrder", QStringLiteral("DELETE FROM \"netOrder\" WHERE \"createdAt\"<? AND \"status\" IN (?,?,?)"),
                 withFinal({cutOff(15)}, 1));
}

namespace {
// The marks of what this till took leave with the rows they mark.
void purgeMarks(const char* kind, const char* table)
{
    // Matches on kind as well as id, so marks of another kind are not tested against this table.
    purge("tillMark",
          QStringLiteral("DELETE FROM \"tillMark\" WHERE \"kind\"=? AND NOT EXISTS (SELECT 1 FROM \"%1\" r WHERE r.\"id\"=\"tillMark\".\"id\")")
              .arg(QLatin1String(table)),
          {kind});
}
} // namespace

bool HistoryPurge::orders()
{
    const bool deleted = purge("orders", QStringLiteral("DELETE FROM \"orders\" WHERE \"createdAt\"<? AND \"status\" IN (?,?,?)"),
                               withFinal({cutOff(15)}, 1));
    // Runs after the delete, so that marks of orders just removed are already without their row.
    purgeMarks("order", "orders");
    return deleted;
}

bool HistoryPurge::subOrders()
{
    // A sub-order's own status plays no part: a missing master order and a final one both leave
    // the subquery empty, which lets the row go.
    return purge("subOrders",
                 QStringLiteral("DELETE FROM \"subOrders\" WHERE \"createdAt\"<? AND NOT EXISTS (SELECT 1 FROM \"orders\" o "
                                "WHERE o.\"id\"=\"subOrders\".\"masterId\" AND %1)").arg(kOpen),
                 withFinal({cutOff(15)}, 1));
}

bool HistoryPurge::printerTaskRecord()
{
    return purge("printer_task_record", QStringLiteral("DELETE FROM \"printer_task_record\" WHERE \"createdAt\"<?"), {cutOff(5)});
}

// arg() replaces all three %1 markers, so the statement binds 1 + 3 × 3 = 10 values.
bool HistoryPurge::paymentList()
{
    // A payment stays while any order it may belong to is still open: the order itself, an
    // online order, or the master order of the batch it paid.
    const bool deleted = purge("paymentList",
                 QStringLiteral("DELETE FROM \"paymentList\" WHERE \"createdAt\"<?"
                                " AND NOT EXISTS (SELECT 1 FROM \"orders\" o WHERE o.\"id\"=\"paymentList\".\"orderId\" AND %1)"
                                " AND NOT EXISTS (SELECT 1 FROM \"netOrder\" o WHERE o.\"id\"=\"paymentList\".\"orderId\" AND %1)"
                                " AND NOT EXISTS (SELECT 1 FROM \"subOrders\" s JOIN \"orders\" o ON o.\"id\"=s.\"masterId\""
                                " WHERE s.\"id\"=\"paymentList\".\"orderId\" AND %1)").arg(kOpen),
                 withFinal({cutOff(20)}, 3));
    purgeMarks("payment", "paymentList");
    return deleted;
}

bool HistoryPurge::syncData()
{
    // Taken once, so that the delete and the count below use the same boundary.
    const qint64 cut = cutOff(10);
    // A record set aside will never be sent: it goes like an applied one.
    const bool deleted = purge(
        "syncData", QStringLiteral("DELETE FROM \"syncData\" WHERE \"createdAt\"<? AND (\"isUp\"=0 OR \"syncType\"=?)"),
        {cut, toStd(SyncDataSqlService::kSetAside)});
    try {
        const auto r = SqlDatabase::current().connection().query(
            QStringLiteral("SELECT COUNT(*) AS n FROM \"syncData\" WHERE \"createdAt\"<? AND \"isUp\"=1"), {cut});
        const int waiting = r.empty() ? 0 : r.front().value("n", 0);
        if (waiting > 0)
            LoggerService::log(QStringLiteral("syncData: %1 outgoing records older than 10 days still wait for upload; kept").arg(waiting));
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("syncData.delHistoryData: ") + QString::fromUtf8(e.what()));
    }
    return deleted;
}

QCoro::Task<void> HistoryPurge::runAll()
{
    netOrder();
    orders();
    subOrders();
    printerTaskRecord();
    paymentList();
    syncData();
    co_return;
}
