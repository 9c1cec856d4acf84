#pragma once
// The row form shared by the three order tables: an order's nested records and lists are JSON
// text; the snapshots that an order may lack stay NULL (in sub-orders the member snapshot is
// always written). The discount info, a list when the backend sends one, is JSON text too.
#include "model/order_entity.h"
#include "sql/sql_record_service.h"

class OrderRowsService : public SqlRecordService<OrderEntity> {
protected:
    OrderRowsService(const QString& table, bool memberSnapAlways);
};
