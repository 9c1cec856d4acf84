#pragma once
// One kitchen ticket job: made from an order by reading the order's map with this reader, so
// the keys the two share carry over and the rest of the order is dropped.
#include "model/base/record_schema.h"
#include "model/goods_cart_entity.h"

struct KitchenPrintEntityCashierSnap {
    std::optional<QString> name;
    std::optional<QString> code;
    std::optional<QString> telephone;
    QString headImg;

    KV_RECORD(KitchenPrintEntityCashierSnap)
};

struct KitchenPrintEntityTableParty {
    std::optional<QString> id;
    std::optional<QString> orderId;
    std::optional<QString> tableId;
    std::optional<QString> shopId;
    std::optional<QString> status;
    std::optional<QString> tableName;
    std::optional<QString> counts; // guests, held as text
    std::optional<qint64> openTime;
    std::optional<qint64> endTime;

    KV_RECORD(KitchenPrintEntityTableParty)
};

struct KitchenPrintEntityMemberSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> telephone;
    std::optional<qint64> sex;
    qint64 integral = 0;
    double walletAmount = 0.0;

    KV_RECORD(KitchenPrintEntityMemberSnap)
};

struct KitchenPrintEntityTerminalSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> macId;

    KV_RECORD(KitchenPrintEntityTerminalSnap)
};

struct KitchenPrintEntityShopSnap {
    std::optional<QString> id;
    std::optional<QString> shopName;
    std::optional<QString> logo;

    KV_RECORD(KitchenPrintEntityShopSnap)
};

struct KitchenPrintEntityOperatorSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> telephone;

    KV_RECORD(KitchenPrintEntityOperatorSnap)
};

struct KitchenPrintEntity {
    QString id; // the order's id
    QString orderNo;
    QString shopId;
    QString orderType = QStringLiteral("cashier");
    QString printType = QStringLiteral("normal"); // "normal", "urgency", "repair"
    QString cashierId;
    std::optional<KitchenPrintEntityCashierSnap> cashierSnap;
    QString serialNo = QStringLiteral("1");
    std::vector<GoodsCartEntity> cartList;
    std::optional<QString> tableId;
    QString status;
    std::optional<KitchenPrintEntityTableParty> tableParty;
    std::optional<QString> memberId;
    std::optional<KitchenPrintEntityMemberSnap> memberSnap;
    std::optional<QString> terminalId;
    std::optional<KitchenPrintEntityTerminalSnap> terminalSnap;
    QString remark;
    qint64 isMaster = 0;
    std::optional<QString> guideId;
    std::optional<QString> guideName;
    QString sendType = QStringLiteral("normal");
    std::optional<qint64> createdAt;

    // A sample ticket for test prints and label previews: a new order number, serial "100", one
    // milk-tea line with two add-ons, a remark and the current time.
    static KitchenPrintEntity sample();

    KV_RECORD(KitchenPrintEntity)
};
