#pragma once
// What this till itself took in, by id: the orders it closed at its checkout, accepted from the
// backend or refunded, and the prepayments it took at its tables. The mark is kept here only and
// is no part of any record, so an order keeps the terminal and values it was written with (a table
// opened at another till keeps that till's terminal) while this till's shift counts what it took.
#include "sql/sql_service.h"
#include "sql/sql_where.h"
#include <QSet>
#include <qcoro/qcorotask.h>
#include <vector>

class SqlConnection;
struct OrderEntityPaymentList;

class TillMarkSqlService : public SqlService {
public:
    enum class Kind { order, payment };

    TillMarkSqlService();

    // Inside a caller's transaction (they throw): the id marked (again), or its mark gone.
    void markIn(Kind kind, const QString& id) const;
    void unmarkIn(const QString& id) const;
    // Of these ids, those marked as of that kind.
    QSet<QString> markedIn(Kind kind, const std::vector<QString>& ids) const;
    // A condition on a table's column: its id is (or is not) marked as of that kind.
    static SqlWhere& marked(SqlWhere& where, const QString& column, Kind kind);
    static SqlWhere& notMarked(SqlWhere& where, const QString& column, Kind kind);

    // The same as one write of its own; false when it failed (logged).
    QCoro::Task<bool> mark(Kind kind, QString id) const;
    QCoro::Task<bool> unmark(QString id) const;
    QCoro::Task<bool> isMarked(Kind kind, QString id) const;

    // A prepayment row (not the change, which is negative): the money a table paid before its bill.
    static bool isPrepayment(const OrderEntityPaymentList& p);

    // A file an earlier release wrote holds no marks: that release counted a shift by the
    // order's terminal (it stamped the closing till's on every order it closed, accepted or
    // refunded) with every payment row of the order. So when the table is first made on a file,
    // the closed and refund orders of this till's terminal (the stored "terminal" record) and
    // the prepayments on them are marked as taken here: a shift running across the upgrade
    // counts what it counted before. Run in the transaction that makes the table, never again
    // (another till's orders relayed here later keep this till's terminal). The orders marked.
    static int carryOverIn(SqlConnection& c);

    static const char* nameOf(Kind kind);
};
