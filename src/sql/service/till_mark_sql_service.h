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

    static const char* nameOf(Kind kind);
};
