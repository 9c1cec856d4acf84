/*
 * Checks three kinds of lookup: the response envelope read from loose JSON, the message for an
 * error code, and the stored names and labels of the enumerations. Each goes through a table of
 * inputs and expected results, and the tests share no state. The envelope is compared as written
 * text, so key order and number form count as well as values.
 */
#include "common/app_ver_type.h"
#include "model/api_response_entity.h"
#include "model/enums.h"
#include "model/http_error_code.h"
#include "utils/utils.h"
#include <gtest/gtest.h>

TEST(ApiResponseEntity, Envelope)
{
    // A missing, null or non-numeric code reads as 200, so a body with code "abc" looks like a
    // success. Numeric text is accepted, 500.9 is cut to 500, and a numeric message becomes text.
    struct {
        const char* body;
        const char* written;
    } cases[] = {
        {R"({})", R"({"data":null,"code":200,"message":""})"},
        {R"({"code":null,"data":[]})", R"({"data":[],"code":200,"message":""})"},
        {R"({"code":"abc","data":{"a":1}})", R"({"data":{"a":1},"code":200,"message":""})"},
        {R"({"code":"401","message":"expired"})", R"({"data":null,"code":401,"message":"expired"})"},
        {R"({"code":500.9,"message":12})", R"({"data":null,"code":500,"message":"12"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApiResponseEntity::fromJson(Json::parse(c.body)).toJson().dump(), c.written) << c.body;
}

TEST(HttpErrorCode, MessagesByExactCodeText)
{
    // The code is matched as exact text, with no trimming or number parsing: " 500" and "500.0"
    // get the general message, as do 200 and 404.
    struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"103", "非法请求,请联系客服"}, {"321", "帐号或密码错误"}, {"401", "权限不足或登录过期"},
        {"500", "系统错误,请联系客服"}, {"552", "该房台已占用"},     {"621", "该卡剩余次数不足"},
        {"200", "服务器异常，请重试"},   {"404", "服务器异常，请重试"}, {"", "服务器异常，请重试"},
        {" 500", "服务器异常，请重试"},  {"500.0", "服务器异常，请重试"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpErrorCode::getErrorMessage(c.code), QString::fromUtf8(c.message)) << c.code;
}

TEST(Enumerations, StoredNamesAndLabels)
{
    // The stored name can differ from the enumerator: device is stored as "deviceEvent", and the
    // trailing underscore that avoids a C++ keyword is left out. Lookups by name, as below, need
    // the stored form.
    EXPECT_EQ(enumName(SyncDataType::device), "deviceEvent");
    EXPECT_EQ(enumName(PayType::virtual_), "virtual");
    EXPECT_EQ(enumName(WeightProtocol::public_), "public");
    EXPECT_EQ(enumName(WeightModel::auto_), "auto");
    EXPECT_EQ(enumFromName<SyncDataType>("deviceEvent"), SyncDataType::device);
    struct {
        // Every getEnumDesc instantiation has this signature, so one table can cover many
        // enumerations.
        std::optional<QString> (*desc)(const std::optional<QString>&);
        const char* name;
        const char* label; // null: no label
    } cases[] = {
        {&Utils::getEnumDesc<SyncDataType>, "deviceEvent", "外接设备"},
        {&Utils::getEnumDesc<SyncDataType>, "device", "Error"},
        {&Utils::getEnumDesc<SyncDataType>, "productAugment", "Error"},
        {&Utils::getEnumDesc<SyncDataType>, "productRecipe", "Error"},
        {&Utils::getEnumDesc<SyncDataType>, "backCheckoutEvent", "Error"},
        {&Utils::getEnumDesc<SyncDataType>, "memberCharge", "会员手机端储值"},
        {&Utils::getEnumDesc<DiscountType>, "saleDiscount", "折扣"},
        {&Utils::getEnumDesc<DiscountType>, "discount", "折扣"},
        {&Utils::getEnumDesc<DiscountType>, "wipeZero", "抺零"},
        {&Utils::getEnumDesc<OrderStatus>, "closed", "已完结"},
        {&Utils::getEnumDesc<OrderStatus>, "", "Error"},
        {&Utils::getEnumDesc<OrderStatus>, "Closed", "Error"},
        {&Utils::getEnumDesc<OrderStatus>, "closed ", "Error"},
        {&Utils::getEnumDesc<OrderSendType>, "table", "房台订单"},
        {&Utils::getEnumDesc<PayType>, "cash", "现金支付"},
        {&Utils::getEnumDesc<PayType>, "cardPay", "会员卡支付"},
        {&Utils::getEnumDesc<PayStatusType>, "success", "支付成功"},
        {&Utils::getEnumDesc<MemberWalletType>, "chargeBack", "充值退单"},
        {&Utils::getEnumDesc<GoodsType>, "saleGroup", "组"},
        {&Utils::getEnumDesc<SubGoodsType>, "give", "赠送"},
        {&Utils::getEnumDesc<TableSubscribeStatus>, "expire", "已超时"},
        {&Utils::getEnumDesc<TableStatus>, "opening", nullptr},
        {&Utils::getEnumDesc<ConnectType>, "usb", "USB"},
        {&Utils::getEnumDesc<PrinterModel>, "share", "一份一单"},
        {&Utils::getEnumDesc<FontSizeType>, "size4", "大号"},
        {&Utils::getEnumDesc<WeightBank>, "dahua", "大华ACS-A"},
        {&Utils::getEnumDesc<WeightProtocol>, "public", "通用"},
        {&Utils::getEnumDesc<LabelComponentType>, "goodsMemberPrice", "会员价"},
        {&Utils::getEnumDesc<LabelComponentAlignType>, "center", "居中"},
        {&Utils::getEnumDesc<DateType>, "lastWeek", "近一周"},
    };
    // Names match exactly: "Closed" and "closed " both give "Error", and so does "device", which
    // is the enumerator's spelling and not its stored name.
    for (const auto& c : cases) {
        const auto got = c.desc(QString::fromUtf8(c.name));
        // A null label means the optional itself must be empty; comparing with a QString made from
        // null would expect a present, empty text instead.
        if (c.label)
            EXPECT_EQ(got, QString::fromUtf8(c.label)) << c.name;
        else
            EXPECT_EQ(got, std::nullopt) << c.name;
    }
    QStringList offered;
    // The label is dereferenced unchecked, so each DateType value must have one.
    for (auto d : enumValues<DateType>())
        offered << *enumLabel(d);
    // Compared in order, so moving an enumerator breaks this as surely as renaming its label.
    EXPECT_EQ(offered, QStringList({"今天", "昨天", "近一周", "本月", "上月"}));
    // Adding or removing a sync type means changing this count.
    EXPECT_EQ(enumValues<SyncDataType>().size(), 29u);
}
