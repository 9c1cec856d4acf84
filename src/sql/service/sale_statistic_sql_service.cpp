/*
 * Records the sold and refunded lines of orders, one row per line. rowFor turns a cart line into a
 * row and statisticId gives its key, so inserts and deletes meet on the same row. addLines opens
 * its own transaction for the two batch calls; addLinesIn and deleteLinesIn join the caller's.
 * Deletions by batchDel are collected in m_deletes and run later.
 */
#include "sql/service/sale_statistic_sql_service.h"
#include "utils/utils.h"

SaleStatisticSqlService::SaleStatisticSqlService()
    : SqlRecordService(QStringLiteral("saleStatistic")),
      m_deletes(kDeleteDelayMs, QStringLiteral("saleStatistic.batchDel"), [this](const std::vector<QString>& ids) {
          SqlConnection& c = db();
          // One transaction for the batch: if one delete throws, none of the ids are gone and the
          // whole batch can be tried again.
          c.transaction([&] {
              for (const QString& id : ids)
                  table().remove(c, SqlWhere().eq("id", toStd(id)));
          });
      })
{
}

SaleStatisticSqlService::~SaleStatisticSqlService() = default;

// Order o1 with line l2 gives the MD5 of "o1l2". The refund flag is not part of the key, so a sale
// and a refund written under one order id share a row.
QString SaleStatisticSqlService::statisticId(const QString& orderId, const QString& lineId) { return Utils::md5(orderId + lineId); }

QCoro::Task<std::optional<std::vector<qint64>>> SaleStatisticSqlService::addLines(std::vector<GoodsCartEntity> lines,
                                                                                 QString orderId, bool refund, const char* op)
{
    using Ids = std::optional<std::vector<qint64>>;
    co_return guard(op, Ids(), [&]() -> Ids {
        // Rows are built before the transaction opens, so a line that cannot be converted leaves
        // the table untouched.
        std::vector<Json> rows;
        rows.reserve(lines.size());
        for (const GoodsCartEntity& line : lines)
            rows.push_back(rowOf(rowFor(line, orderId, refund)));
        std::vector<qint64> ids;
        SqlConnection& c = db();
        c.transaction([&] {
            for (const Json& row : rows)
                ids.push_back(table().insert(c, row, SqlConflict::replace));
        });
        // One id per line, in the order of lines; an empty list gives an empty vector, not the
        // nullopt that marks failure.
        return ids;
    });
}

SaleStatisticInfoEntity SaleStatisticSqlService::rowFor(const GoodsCartEntity& line, const QString& orderId, bool refund)
{
    SaleStatisticInfoEntity s;
    s.id = statisticId(orderId, line.id);
    s.goodsId = line.productId;
    s.skuId = line.skuId;
    s.spec = line.skuValue;
    s.name = line.name;
    s.typeEnum = line.typeEnum;
    s.isTakeaway = double(line.isTakeaway);
    s.isGive = double(line.isGive);
    // With number 3 and refundNumber -1, a sale row holds 3 and a refund row -1; the price is
    // totalPrice in both.
    s.number = refund ? line.refundNumber : line.number;
    s.price = line.totalPrice;
    return s;
}

void SaleStatisticSqlService::addLinesIn(const std::vector<GoodsCartEntity>& lines, const QString& orderId, bool refund) const
{
    for (const GoodsCartEntity& line : lines)
        insertIn(rowFor(line, orderId, refund));
}

void SaleStatisticSqlService::deleteLinesIn(const std::vector<GoodsCartEntity>& lines, const QString& orderId) const
{
    for (const GoodsCartEntity& line : lines)
        deleteIn(SqlWhere().eq("id", toStd(statisticId(orderId, line.id))));
}

QCoro::Task<std::optional<std::vector<qint64>>> SaleStatisticSqlService::batchAddBySale(std::vector<GoodsCartEntity> lines,
                                                                                      QString orderId)
{
    return addLines(std::move(lines), std::move(orderId), false, "batchAddBySale");
}

QCoro::Task<std::optional<std::vector<qint64>>> SaleStatisticSqlService::batchAddByRefund(std::vector<GoodsCartEntity> lines,
                                                                                        QString orderId)
{
    return addLines(std::move(lines), std::move(orderId), true, "batchAddByRefund");
}

// Until the batch has run, getAllList still returns the row; flush() does not wait for the delay.
void SaleStatisticSqlService::batchDel(QString id) { m_deletes.add(std::move(id)); }

QCoro::Task<std::vector<SaleStatisticInfoEntity>> SaleStatisticSqlService::getAllList()
{
    try {
        // The true asks for a strict read: a row that cannot be read is an error here, not left
        // out.
        co_return read(table().select(db(), SqlWhere()), true);
    } catch (const std::exception& e) {
        logError("getAllList", e);
        throw;
    }
}
