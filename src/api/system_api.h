#pragma once
// System calls: manager authorisation, SMS codes, shop sign-up, the version check, the back
// office token, the uploads, member cards, payment checks, coupons, stock numbers and the
// on-account customers. None of them throws: a failure is reported and the empty result comes
// back.
#include "model/coupon_info_entity.h"
#include "model/customer_account_detail_entity.h"
#include "model/customer_info_entity.h"
#include "model/member_card_info_entity.h"
#include "model/pay_status_entity.h"
#include "model/update_version_info_entity.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace system_api {
// A manager's staff number and password approve one action.
QCoro::Task<bool> authCheckPassword(QString code, QString password);
// Sends the SMS code for the shop sign-up; the seconds to wait before the next, 0 on failure.
QCoro::Task<qint64> getAuthCode(QString telephone);
// form: {"password" (MD5), "shopName", "account", "registerType", "verifyCode"}.
QCoro::Task<bool> shopRegedit(Json form);
// The newest version record, or null.
QCoro::Task<std::optional<UpdateVersionInfoEntity>> getNewVersion();
// A one-time token that opens the web back office, or null.
QCoro::Task<std::optional<QString>> getClerkLoginToken();

// The logging service's error event {"appVersion", "errorInfo", "phoneSystem"}; 1 on any
// failure, which is never reported (it would log again) and never leaves the current page.
QCoro::Task<qint64> uploadErrorInfo(Json event);
// A day log file; 1 on failure.
QCoro::Task<qint64> uploadLogFile(QString path);
// The same upload; null when it failed (the reply's data otherwise).
QCoro::Task<std::optional<qint64>> sendLogFile(QString path);
// The database file, on the backend's request; null on failure.
QCoro::Task<Json> uploadSqliteDataFile(QString path);

QCoro::Task<qint64> sendMemberRegVerifyCode(QString telephone);
// The shop's card templates.
QCoro::Task<std::vector<MemberCardInfoEntity>> getMemberCardAllList();
// body: {"memberId", "memberSnap": {"id", "name", "telephone", "sex", "integral", "walletAmount"}}.
QCoro::Task<bool> openMemberCardById(QString cardId, Json body);

// Asks again for the state of a scan-code payment; null on failure (never shown).
QCoro::Task<std::optional<PayStatusEntity>> searchPayStatus(QString paymentId, QString orderId);
QCoro::Task<qint64> sendVerifyPayCode(QString memberId, QString telephone);
// body: {"smsCode", "orderId", "payAmount", "terminalId"}.
QCoro::Task<bool> checkVerifyPayCode(QString memberId, Json body);
QCoro::Task<std::optional<CouponInfoEntity>> getCouponByCode(QString code);

// The stock of SKUs: a map from SKU id to number, or null. ids: the SKU ids joined by ",".
QCoro::Task<Json> getGoodsStockBySkuId(QString ids);

// query: {"familiarizeId": the customer's id}.
QCoro::Task<std::vector<CustomerAccountDetailEntity>> getCustomerAccountList(int page, Json query);
QCoro::Task<std::optional<CustomerInfoEntity>> getShopCustomerByTelephone(QString telephone);
QCoro::Task<bool> addCustomer(CustomerInfoEntity customer);
// The same request for the new-customer form: nothing on success, else the text to show (the
// refusal's reason when the backend gave a known one, else "添加失败").
QCoro::Task<std::optional<QString>> addCustomerRefusal(CustomerInfoEntity customer);
// Settles the chosen open entries of a customer.
QCoro::Task<bool> createCustomerSettleOrder(QStringList ids, QString familiarizeId);
} // namespace system_api
