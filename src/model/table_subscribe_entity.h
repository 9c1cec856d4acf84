#pragma once
// A table reservation; the row of the local table "tableSubscribe".
#include "model/base/record_schema.h"

struct TableSubscribeEntity {
    std::optional<QString> id;
    std::optional<QString> shopId;
    std::optional<QString> tableId;
    std::optional<QString> tableName;
    std::optional<QString> userId;
    std::optional<QString> memberId;
    std::optional<QString> theDay; // "yyyy-MM-dd"
    std::optional<qint64> accurateTime; // arrival, ms since the epoch
    std::optional<qint64> persons;
    std::optional<QString> name;
    std::optional<QString> telephone;
    std::optional<QString> status; // a TableSubscribeStatus name
    std::optional<QString> leftMessage;
    std::optional<QString> remark;
    std::optional<double> prePayAmount;
    QString payType = QStringLiteral("cash");
    std::optional<qint64> updatedAt;
    std::optional<qint64> createdAt;

    KV_RECORD(TableSubscribeEntity)
};
