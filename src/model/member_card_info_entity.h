#pragma once
// A card template, or a card held by a member, with its top-up tiers.
#include "model/base/record_schema.h"

// One top-up tier: pay `amount`, get `giftAmount` on top (both whole numbers).
struct MemberCardInfoRechargePerquisiteChargeList {
    std::optional<qint64> giftAmount;
    std::optional<qint64> amount;
    std::optional<qint64> key;

    KV_RECORD(MemberCardInfoRechargePerquisiteChargeList)
};

struct MemberCardInfoRechargePerquisite {
    std::vector<MemberCardInfoRechargePerquisiteChargeList> chargeList;
    std::optional<std::vector<Json>> itemList;
    std::optional<std::vector<Json>> typeList;
    std::optional<qint64> type;
    std::optional<qint64> isOpen;

    KV_RECORD(MemberCardInfoRechargePerquisite)
};

struct MemberCardInfoEntity {
    std::optional<QString> id; // the template id in the template list
    std::optional<QString> cardTemplateId;
    std::optional<QString> merchantId;
    std::optional<QString> cardNo;
    std::optional<QString> shopId;
    std::optional<QString> name;
    std::optional<double> amount; // the card's balance
    std::optional<double> sendAmount;
    std::optional<double> paidAmount;
    std::optional<qint64> isShare;
    Json coverImg;
    Json perquisite;
    Json discountPerquisite;
    std::optional<qint64> startAt;
    std::optional<qint64> expireAt;
    Json currencyAt;
    std::optional<std::vector<Json>> memberPerquisiteList;
    Json status; // not converted: a number stays a number, a text a text
    // Not a map: none. Perks whose tier list is bad make the whole card unreadable.
    std::optional<MemberCardInfoRechargePerquisite> rechargePerquisite;

    KV_RECORD(MemberCardInfoEntity)
};
