#pragma once
// The shop, with its business mode (registerType, an AppVerType name) and its service agent.
#include "model/base/record_schema.h"

struct ProxyInfoModel {
    std::optional<QString> id;
    std::optional<QString> proxyName;
    std::optional<QString> connectName;
    std::optional<QString> connectTelephone;
    std::optional<qint64> isPrincipal;

    KV_RECORD(ProxyInfoModel)
};

struct ShopInfoEntity {
    std::optional<QString> id;
    QString merchantId;
    QString chainType = QStringLiteral("no"); // "no": outside a chain, may edit its goods
    std::optional<QString> shopCode;
    std::optional<QString> proxyId;
    std::optional<QString> shopName;
    std::optional<QString> phone;
    std::optional<QString> logo;
    qint64 isShareMember = 1;
    std::optional<double> isDeposit; // a switch, held as a real
    std::optional<double> isSupply;  // a switch, held as a real
    std::optional<QString> coverImg;
    std::optional<QString> shareImg;
    std::optional<QString> detail;
    std::optional<QString> lat;
    std::optional<QString> lng;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> type;
    std::optional<QString> industry;
    std::optional<QString> businessTime;
    QString registerType; // "restaurant", "market", "munchies", "regimen"
    std::optional<ProxyInfoModel> proxyInfo;
    std::optional<QString> postTime;

    KV_RECORD(ShopInfoEntity)
};
