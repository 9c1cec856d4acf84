#pragma once
// Shop, terminal, deposit and reservation calls. None of them throws: a failure is reported
// and the empty result (null, false, an empty list) comes back.
#include "model/deposit_info_entity.h"
#include "model/shop_info_entity.h"
#include "model/table_subscribe_entity.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace store_api {
QCoro::Task<std::optional<ShopInfoEntity>> info();
// Names this PC as a terminal of the shop.
QCoro::Task<bool> bindTerminalName(QString macId, QString name);

// query: {"status", "memberId"} (null values are not sent).
QCoro::Task<std::vector<DepositInfoEntity>> getDepositRecordList(int page, Json query);
// The deposit's "id" (made by the caller) names it in the path too.
QCoro::Task<bool> createDepositInfo(DepositInfoEntity deposit);
// The deposit still in effect for a voucher code, or null.
QCoro::Task<std::optional<DepositInfoEntity>> getDepositInfoByCode(QString code);
QCoro::Task<bool> verifyDepositInfoById(QString depositId);
QCoro::Task<bool> updateDepositAbandon(QString depositId);

// The new reservation's id, or null.
QCoro::Task<std::optional<QString>> addTableSubscribe(TableSubscribeEntity reservation);
QCoro::Task<bool> tableSubscribeOpen(QString reservationId);
QCoro::Task<bool> cancelTableSubscribe(QString reservationId);
} // namespace store_api
