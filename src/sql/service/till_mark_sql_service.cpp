/*
 * Records which orders and prepayments count as taken at this till, each mark a row with an id, a
 * kind and a time. markIn, unmarkIn and markedIn do the work and let errors through, so they can
 * share a caller's transaction; mark, unmark and isMarked wrap them in guard, which turns an error
 * into false. marked and notMarked build the same test into another table's query, and carryOverIn
 * fills the table from orders already stored.
 */
#include "sql/service/till_mark_sql_service.h"
#include "common/clock.h"
#include "common/json_parse.h"
#include "model/base/num_or_zero.h"
#include "model/order_entity.h"
#include "sql/sql_connection.h"
#include "utils/preference_utils.h"
#include <QDebug>

namespace {
const QString kTillMarkTable = QStringLiteral("tillMark");
const QString kTillMarkId = QStringLiteral("id");
const QString kTillMarkKind = QStringLiteral("kind");

// This till's terminal id as its binding (or the download's terminal record) stored it.
QString storedTerminalId()
{
    const std::optional<Json> terminal = PreferenceUtils::instance().getMap(PreferencesKey::terminal);
    const Json id = terminal ? terminal->value("id", Json()) : Json();
    if (id.is_string())
        return toQ(id.get<std::string>());
    // A whole-number id becomes its digits, 42 giving "42", to compare with the text in
    // terminalId; any other type counts as no id.
    return id.is_number_integer() ? QString::fromStdString(id.dump()) : QString();
}

// The ids of the prepayment rows of an order's payment list as stored (JSON text); a row that
// cannot be read is passed over.
std::vector<std::string> prepaymentIdsOf(const Json& stored)
{
    std::vector<std::string> out;
    const std::optional<Json> list = stored.is_string() ? readJson(stored.get<std::string>()) : std::nullopt;
    if (!list || !list->is_array())
        return out;
    for (const Json& row : *list) {
        try {
            const OrderEntityPaymentList p = OrderEntityPaymentList::fromJson(row);
            if (TillMarkSqlService::isPrepayment(p) && p.id && !p.id->isEmpty())
                out.push_back(toStd(*p.id));
        } catch (const std::exception&) {
        }
    }
    return out;
}
} // namespace

TillMarkSqlService::TillMarkSqlService() : SqlService(kTillMarkTable) {}

const char* TillMarkSqlService::nameOf(Kind kind) { return kind == Kind::order ? "order" : "payment"; }

// A payment without an amount counts as zero and so is no prepayment.
bool TillMarkSqlService::isPrepayment(const OrderEntityPaymentList& p) { return p.isPrePay == 1 && numOrZero(p.amount) > 0; }

int TillMarkSqlService::carryOverIn(SqlConnection& c)
{
    const QString till = storedTerminalId();
    // Without a terminal id no order can be told to be this till's, so nothing is marked.
    if (till.isEmpty())
        return 0;
    const SqlTable orders(QStringLiteral("orders"));
    const SqlTable marks(kTillMarkTable);
    const qint64 now = Clock::current().nowMs();
    auto mark = [&](Kind kind, const std::string& id) { marks.insert(c, Json{{"id", id}, {"kind", nameOf(kind)}, {"createdAt", now}}, SqlConflict::replace); };
    int marked = 0;
    const SqlWhere mine = SqlWhere().eq(QStringLiteral("terminalId"), toStd(till)).in(QStringLiteral("status"), {Json("closed"), Json("refund")});
    for (const Json& row : orders.select(c, mine, {}, -1, 0, {QStringLiteral("id"), QStringLiteral("paymentList")})) {
        const Json id = row.value("id", Json());
        if (!id.is_string() || id.get<std::string>().empty())
            continue;
        mark(Kind::order, id.get<std::string>());
        // Only orders are counted: a closed order with two prepayments writes three marks but adds
        // 1.
        ++marked;
        for (const std::string& prepaid : prepaymentIdsOf(row.value("paymentList", Json())))
            mark(Kind::payment, prepaid);
    }
    if (marked > 0)
        qDebug().noquote() << QStringLiteral("tillMark: %1 order(s) of terminal %2 an earlier release stored, marked as taken here").arg(marked).arg(till);
    return marked;
}

void TillMarkSqlService::markIn(Kind kind, const QString& id) const
{
    // Replace lets an id be marked again, with createdAt set to the new time.
    table().insert(db(), Json{{"id", toStd(id)}, {"kind", nameOf(kind)}, {"createdAt", Clock::current().nowMs()}}, SqlConflict::replace);
}

// No kind is asked for, so a mark of either kind under this id goes.
void TillMarkSqlService::unmarkIn(const QString& id) const { table().remove(db(), SqlWhere().eq(kTillMarkId, toStd(id))); }

QSet<QString> TillMarkSqlService::markedIn(Kind kind, const std::vector<QString>& ids) const
{
    QSet<QString> out;
    // Nothing to look up, so no query is run.
    if (ids.empty())
        return out;
    std::vector<Json> values;
    values.reserve(ids.size());
    for (const QString& id : ids)
        values.push_back(toStd(id));
    for (const Json& row : table().select(db(), SqlWhere().eq(kTillMarkKind, nameOf(kind)).in(kTillMarkId, std::move(values)), {}, -1, 0, {kTillMarkId}))
        out.insert(toQ(row.value("id", std::string())));
    return out;
}

SqlWhere& TillMarkSqlService::marked(SqlWhere& where, const QString& column, Kind kind)
{
    // For Kind::order this adds a test like column IN (SELECT id FROM tillMark WHERE kind =
    // 'order'), so the caller's query filters by itself without the ids being loaded first.
    return where.inSelect(column, kTillMarkTable, kTillMarkId, SqlWhere().eq(kTillMarkKind, nameOf(kind)));
}

SqlWhere& TillMarkSqlService::notMarked(SqlWhere& where, const QString& column, Kind kind)
{
    return where.notInSelect(column, kTillMarkTable, kTillMarkId, SqlWhere().eq(kTillMarkKind, nameOf(kind)));
}

QCoro::Task<bool> TillMarkSqlService::mark(Kind kind, QString id) const
{
    co_return guard("mark", false, [&] {
        markIn(kind, id);
        return true;
    });
}

QCoro::Task<bool> TillMarkSqlService::unmark(QString id) const
{
    co_return guard("unmark", false, [&] {
        unmarkIn(id);
        return true;
    });
}

QCoro::Task<bool> TillMarkSqlService::isMarked(Kind kind, QString id) const
{
    // An id marked only as the other kind gives false, as does a failed read.
    co_return guard("isMarked", false, [&] { return !markedIn(kind, {id}).isEmpty(); });
}
