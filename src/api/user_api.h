#pragma once
// Sign-in and clerk calls. None of them throws: a failure is reported and the empty result
// (null, false) comes back.
#include "model/cashier_info_entity.h"
#include "model/seller_info_entity.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace user_api {
// The signed account check. The data unchanged: {"token": the temporary token, "shopList": the
// clerk's shops as ShopInfoEntity maps}; null on failure.
QCoro::Task<Json> getShopList(QString account, QString password, QString macId);
// The sign-in token for the chosen shop, or null.
QCoro::Task<std::optional<QString>> bindShopInfoByToken(QString shopId);
QCoro::Task<std::optional<CashierInfoEntity>> getCashierInfo();
QCoro::Task<bool> updatePassword(QString cashierId, QString password);
// The legacy merchant login; the backend takes the password as typed.
QCoro::Task<std::optional<SellerInfoEntity>> login(QString account, QString password);

// The account check's body {"account", "password" (MD5), "macId", "sign"}; throws RsaError
// when the backend key cannot be read.
Json shopListBody(const QString& account, const QString& password, const QString& macId);
} // namespace user_api
