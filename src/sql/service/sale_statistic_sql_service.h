#pragma once
// The running shift's sold lines: one row per cart line of each paid or refund order, keyed by
// order and line, so writing an order again replaces its rows. Emptied at each hand-over.
#include "model/goods_cart_entity.h"
#include "model/sale_statistic_info_entity.h"
#include "sql/sql_delayed_batch.h"
#include "sql/sql_record_service.h"

class SaleStatisticSqlService : public SqlRecordService<SaleStatisticInfoEntity> {
public:
    static constexpr qint64 kDeleteDelayMs = 500;

    SaleStatisticSqlService();
    ~SaleStatisticSqlService() override;

    // The row of one line of an order: MD5 hex of the order id followed by the line id.
    static QString statisticId(const QString& orderId, const QString& lineId);

    // The row of one line: its sold number (or the refunded one, negative) and total.
    static SaleStatisticInfoEntity rowFor(const GoodsCartEntity& line, const QString& orderId, bool refund);
    // Inside a caller's transaction (throws): one row per line, written over an earlier one.
    void addLinesIn(const std::vector<GoodsCartEntity>& lines, const QString& orderId, bool refund) const;
    // Inside a caller's transaction (throws): the rows of these lines of an order go.
    void deleteLinesIn(const std::vector<GoodsCartEntity>& lines, const QString& orderId) const;
    // One row per line in one transaction (all or none): the row ids, nothing on failure.
    QCoro::Task<std::optional<std::vector<qint64>>> batchAddBySale(std::vector<GoodsCartEntity> lines, QString orderId);
    // The same with the refunded quantity (negative) as the number.
    QCoro::Task<std::optional<std::vector<qint64>>> batchAddByRefund(std::vector<GoodsCartEntity> lines, QString orderId);
    // Queues a row for deletion; a burst is deleted 500 ms after its last call, in one
    // transaction (a failed delete is tried again).
    void batchDel(QString id);
    bool flush() { return m_deletes.flushNow(); }

    // Every row of the shift. Throws on failure: the hand-over must not total a partial list.
    QCoro::Task<std::vector<SaleStatisticInfoEntity>> getAllList();

private:
    QCoro::Task<std::optional<std::vector<qint64>>> addLines(std::vector<GoodsCartEntity> lines, QString orderId, bool refund,
                                                             const char* op);

    SqlDelayedBatch<QString> m_deletes;
};
