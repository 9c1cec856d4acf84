#pragma once
// Sales clerks (isSale) and service clerks (isService) of the shop; only active ones (status 1)
// are listed, the most recently changed first.
#include "model/sales_clerk_entity.h"
#include "sql/sql_record_service.h"

class SalesClerkSqlService : public SqlRecordService<SalesClerkEntity> {
public:
    SalesClerkSqlService();

    QCoro::Task<qint64> add(SalesClerkEntity c);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<SalesClerkEntity>> getSaleClerkAllList();
    QCoro::Task<std::vector<SalesClerkEntity>> getServiceClerkAllList();
    QCoro::Task<bool> batchAddByList(std::vector<SalesClerkEntity> list, SqlReplace* replace = nullptr);
};
