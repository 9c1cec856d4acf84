// The reading rules of single keys across the record families, as tables: what a value under a
// key becomes once read and written back, and which values fail the whole record.
#include "model/base/json_convert.h"
#include "model/base/record_schema.h"
#include "model/cash_config_entity.h"
#include "model/json_convert_class_collection.h"
#include "model/label_print_template_config_entity.h"
#include "model/weight_device_info_entity.h"
#include "model/debug_capture.h"
#include <gtest/gtest.h>

namespace {
// Does the round trip for one table row: the text is parsed, the registered type reads it into a
// record, and the same type writes that record back to a map. Nothing is kept between calls, so
// the order of the rows has no effect on a result.
Json writtenBack(const char* type, const char* input)
{
    // The lookup goes by the exact registered name and gives a null pointer for a name the
    // registry doesn't hold, so the result has to be tested before use.
    const RecordType* t = jsonConvert.classes()[type];
    if (!t) {
        // ADD_FAILURE marks the test as failed and carries on. An ASSERT macro can't be used here,
        // because it returns without a value and this function returns a Json.
        ADD_FAILURE() << "not registered: " << type;
        // The empty result is a null Json, which contains no key. A row that expects an absent key
        // would agree with it, so the failure recorded above is what makes a misspelt type name
        // show up.
        return {};
    }
    // Reading and writing must go through the same RecordType: the record travels between them as
    // a std::any, and a writer given another type throws std::bad_any_cast.
    return t->write(t->read(Json::parse(input)));
}
} // namespace

// Each row sends one small record through writtenBack and looks at a single key of the result. The
// rules belong to the field of a given type, not to the name of the key: salePrice "9.9" comes
// back as 9.9 from GoodsInfoSkuList but as 0.0 from DepositCartEntity, which accepts the number
// 9.9. When a field changes its conversion, look for the rows of its own type.
TEST(RecordRules, ValueUnderKeyReadAndWrittenBack)
{
    struct Case {
        // The name under which the type is registered. A nested type such as
        // MemberCardInfoRechargePerquisite has its own entry and can be tested without its parent.
        const char* type;
        // The whole record as JSON text. Keys left out are read as absent, so a row with {} shows
        // the default: isShow of GoodsCategoryInfoEntity becomes 1, and paymentList of
        // MemberChargeRecordEntity becomes an empty list.
        const char* input;
        // The one key the row checks. To check two keys of the same input the row is repeated, as
        // AreaInfoEntity does for sort and id.
        const char* key;
        // The text "null" and a null pointer mean different things: "null" demands that the key is
        // there with a null value, as for levelInfo read from "vip". The text also fixes the kind,
        // so 3 is a number and "3" in its own quotes is a string.
        const char* written; // JSON text under `key` in the written map; null: key absent
    } cases[] = {
        // goods
        {"GoodsInfoEntity", R"({})", "stockNumber", "0"},
        {"GoodsInfoEntity", R"({"stockNumber":3.5})", "stockNumber", "3.5"},
        {"GoodsInfoEntity", R"({"stockNumber":"12"})", "stockNumber", "0"},
        {"GoodsInfoEntity", R"({"printNumber":5,"skuList":[{"id":"s"}]})", "printNumber", nullptr},
        {"GoodsInfoEntity", R"({"skuList":[{"id":"s"}]})", "skuList", nullptr},
        {"GoodsInfoEntity", R"({"groupSnap":null})", "groupSnap", "[]"},
        {"GoodsInfoGroupSnap", R"({"title":"A"})", "goods", "null"},
        {"GoodsInfoGroupSnapGoods", R"({"number":2.0,"refundNumber":"1"})", "number", "2"},
        {"GoodsInfoSkuList", R"({"salePrice":"9.9","pauseNumber":null})", "salePrice", "9.9"},
        {"ApiGoodsInfoEntity", R"({"stockNumber":12})", "stockNumber", "12"},
        {"ApiGoodsInfoEntity", R"({"salesNumber":"12"})", "salesNumber", "12"},
        // categories, units, add-ons
        {"GoodsCategoryInfoEntity", R"({"status":1})", "status", nullptr},
        {"GoodsCategoryInfoEntity", R"({})", "isShow", "1"},
        {"UnitInfoEntity", R"({"ratio":1})", "ratio", "1.0"},
        {"GoodsAugmentEntity", R"({"number":"2"})", "number", "2"},
        {"GoodsAugmentEntity", R"({"number":"many"})", "number", "0"},
        {"GoodsAugmentEntity", R"({})", "content", "null"},
        {"GoodsAugmentContent", R"({"sort":3})", "sort", R"("3")"},
        // cart lines
        {"GoodsCartEntity", R"({"number":"2.5"})", "number", "2.5"},
        {"GoodsCartEntity", R"({"isGive":"1"})", "isGive", "1"},
        {"GoodsCartEntity", R"({"isGive":"one"})", "isGive", "0"},
        {"GoodsCartEntity", R"({"isMemberPrice":1})", "isMemberPrice", nullptr},
        {"GoodsCartEntity", R"({"recipe":null,"groupSnap":null})", "recipe", "null"},
        {"GoodsCartEntity", R"({"guideList":[]})", "guideList", "[]"},
        {"GoodsCartSkuList", R"({"tagSnap":{"hot":true}})", "tagSnap", R"({"hot":true})"},
        // promotions
        {"SalePromotionEntity", R"({"discountRatio":"0.8"})", "discountRatio", R"("0.8")"},
        {"SalePromotionEntity", R"({"discountAmount":"5"})", "discountAmount", "5.0"},
        {"SalePromotionEntity", R"({"maxNumberPerOrder":3})", "maxNumberPerOrder", "3"},
        {"SalePromotionEntity", R"({"minNumberPerOrder":"3"})", "minNumberPerOrder", "3"},
        {"SalePromotionEntity", R"({"overlying":{"coupon":1}})", "overlying", R"({"coupon":1,"memberPrice":0,"order":0})"},
        {"SalePromotionEntity", R"({"overlying":"{\"coupon\":1}"})", "overlying", R"({"coupon":0,"memberPrice":0,"order":0})"},
        {"SalePromotionEntity", R"({"isOk":true})", "isOk", nullptr},
        // members and cards
        {"MemberLevelEntity", R"({"id":"l1"})", "discountRatio", "null"},
        {"MemberBalanceEntity", R"({"score":"12","balance":5})", "score", "12"},
        {"MemberBalanceEntity", R"({"score":12.9,"balance":5})", "balance", "5.0"},
        {"MemberCardInfoEntity", R"({"status":"1"})", "status", R"("1")"},
        {"MemberCardInfoEntity", R"({"rechargePerquisite":"x"})", "rechargePerquisite", "null"},
        {"MemberCardInfoEntity", R"({"rechargePerquisite":3})", "rechargePerquisite", "null"},
        {"MemberCardInfoRechargePerquisite", R"({})", "chargeList", "[]"},
        {"MemberCardInfoRechargePerquisiteChargeList", R"({"amount":100.5})", "amount", "100"},
        {"MemberInfoEntity", R"({"score":"15"})", "score", "15"},
        {"MemberInfoEntity", R"({"score":15.8,"amount":"12.50"})", "amount", "12.5"},
        {"MemberInfoEntity", R"({"amount":"lots"})", "amount", "0.0"},
        {"MemberInfoEntity", R"({"levelInfo":"vip"})", "levelInfo", "null"},
        {"MemberInfoEntity", R"({"cardList":null})", "cardList", "[]"},
        {"MemberInfoEntity", R"({"code":8801})", "code", R"("8801")"},
        // recharges and wallets
        {"MemberChargeEntity", R"({"id":"p"})", "originAmount", "null"},
        {"MemberChargeRecordEntity", R"({})", "cashierId", R"("")"},
        {"MemberChargeRecordEntity", R"({})", "paymentList", "[]"},
        {"MemberChargeRecordEntity", R"({"status":"closed"})", "status", "0"},
        {"MemberChargeRecordEntity", R"({"status":1})", "status", "1"},
        {"MemberChargeRecordEntity", R"({"memberSnap":{"id":"m1","name":"A"}})", "memberSnap",
         R"({"id":"m1","name":"A","telephone":null,"sex":null,"integral":0,"walletAmount":0.0})"},
        {"MemberWalletRecordEntity", R"({"memberSnap":{"id":"m1","name":"A"}})", "memberSnap",
         R"({"id":"m1","name":"A","telephone":null,"sex":null,"integral":null,"walletAmount":null})"},
        {"MemberWalletRecordEntity", R"({"failMsg":{"code":1}})", "failMsg", R"({"code":1})"},
        {"MemberWalletRecordEntity", R"({"amount":"-12.5"})", "amount", "-12.5"},
        {"MemberCardVerifyRecordEntity", R"({"number":"3"})", "number", "3"},
        {"MemberCardVerifyRecordEntity", R"({"memberSnap":{"name":"A","telephone":"1"}})", "memberSnap",
         R"({"id":null,"name":"A","code":null,"telephone":"1","headImg":""})"},
        // payment status
        {"PayStatusEntity", R"({"tradeNumber":4200001234})", "tradeNumber", R"("4200001234")"},
        {"PayStatusEntity", R"({"memberInfo":"m1"})", "memberInfo", "null"},
        {"PayStatusEntity", R"({"status":"refunded"})", "status", R"("refunded")"},
        // sales statistics and hand-over
        {"SaleStatisticInfoEntity", R"({"isTakeaway":1,"isGive":0})", "isTakeaway", "1.0"},
        {"SaleStatisticPaymentInfo", R"({"isIdeal":"1"})", "isIdeal", "1"},
        {"HandoverWorkRecordEntity", R"({"cloudPayNumber":3})", "cloudPayNumber", "3.0"},
        {"HandoverWorkRecordEntity", R"({"cashPayNumber":2.7})", "cashPayNumber", "2"},
        {"HandoverWorkRecordEntity", R"({"totalOrderNumber":"7","cashPayAmount":"n/a"})", "totalOrderNumber", "7"},
        {"HandoverWorkRecordEntity", R"({"productList":null})", "productList", "[]"},
        // shop, terminal, settings
        {"ShopInfoEntity", R"({"isDeposit":1})", "isDeposit", "1.0"},
        {"ShopInfoEntity", R"({"proxyInfo":{"proxyName":"华东服务商"}})", "proxyInfo",
         R"({"id":null,"proxyName":"华东服务商","connectName":null,"connectTelephone":null,"isPrincipal":null})"},
        {"ShopInfoEntity", R"({"lat":31.23})", "lat", R"("31.23")"},
        {"TerminalInfoEntity", R"({"isAccept":"0"})", "isAccept", "0"},
        {"TerminalInfoEntity", R"({})", "isAccept", "1"},
        {"PayTypeInfoEntity", R"({"isShowShortcut":"1","isDisplay":true,"mainstayId":"c1","balance":5})", "isShowShortcut", "1"},
        {"PayTypeInfoEntity", R"({"isDisplay":true})", "isDisplay", "0"},
        {"PayTypeInfoEntity", R"({"mainstayId":"c1"})", "mainstayId", nullptr},
        {"SalesClerkEntity", R"({"saleMember":5})", "saleMember", "5.0"},
        {"CashConfigEntity", R"({"decimalsDigits":"0"})", "decimalsDigits", "0"},
        {"CashConfigEntity", R"({"decimalsDigits":"two"})", "decimalsDigits", "2"},
        {"CashConfigEntity", R"({"discountConfigs":[]})", "discountConfigs", "[]"},
        {"CashExtendConfigEntity", R"({"screenConfig":"x"})", "screenConfig", "null"},
        {"CashExtendConfigScreenConfig", R"({"adList":["a.png",7]})", "adList", R"(["a.png","7"])"},
        {"CashierInfoEntity", R"({"maxDiscountAmount":"50"})", "maxDiscountAmount", "50.0"},
        {"CashierMenuCashierSales", R"({"order":["settle",7]})", "order", R"(["settle","7"])"},
        // tables
        {"TableInfoEntity", R"({"reckonIds":["r1",2]})", "reckonIds", R"(["r1","2"])"},
        {"TableReckonRulesEntity", R"({"exceedSpanRule":{"type":1,"minute":15}})", "exceedSpanRule",
         R"({"perMinute":null,"minute":15.0,"type":1.0,"spanMinute":null})"},
        {"TableReckonRulesEntity", R"({"serviceFeeRules":[{"a":1},"x"]})", "serviceFeeRules", R"([{"a":1},"x"])"},
        {"TableReckonRulesEntity", R"({"serviceFeeRules":"text"})", "serviceFeeRules", R"("text")"},
        {"TableBindProductInfo", R"({"number":2})", "isGive", "0"},
        {"AreaInfoEntity", R"({"sort":"3","id":12})", "sort", "3"},
        {"AreaInfoEntity", R"({"sort":"3","id":12})", "id", R"("12")"},
        {"AreaInfoEntity", R"({"sort":"first"})", "sort", "null"},
        {"GoodsTimeSpanShowEntity", R"({"periodDay":[1,7]})", "periodDay", R"(["1","7"])"},
        {"GoodsTimeSpanShowEntity", R"({"startAt":"1716177600000"})", "startAt", "1716177600000"},
        {"GoodsTimeSpanShowEntity", R"({"relationSnap":null})", "relationSnap", "null"},
        {"GoodsTimeSpanShowRelationSnap", R"({"salePrice":12})", "salePrice", "12.0"},
        {"TableSubscribeEntity", R"({})", "payType", R"("cash")"},
        // devices, labels, print log
        {"DeviceInfoEntity", R"({"isOnline":true,"config":{"width":80}})", "isOnline", nullptr},
        {"DeviceInfoEntity", R"({"config":{"width":80}})", "config", R"({"width":80})"},
        {"DeviceInfoEntity", R"({"categoryIds":[3]})", "categoryIds", R"(["3"])"},
        {"PrinterDeviceInfoEntity", R"({"width":"80"})", "width", "80"},
        {"PrinterDeviceInfoEntity", R"({"width":80.5})", "width", "80"},
        {"PrinterTaskRecordEntity", R"({})", "status", "0"},
        {"LabelPrintComponentsEntity", R"({"x":12.7,"height":40})", "x", "12"},
        {"LabelPrintComponentsEntity", R"({"x":12.7,"height":40})", "height", "40.0"},
        {"LabelPrintTemplateConfigEntity", R"({"content":null})", "content", "[]"},
        // on-account customers and deposits
        {"CustomerInfoEntity", R"({"totalAmount":"30.5","status":"2"})", "totalAmount", "30.5"},
        {"CustomerInfoEntity", R"({"totalAmount":"30.5","status":"2"})", "status", "2"},
        {"CustomerInfoEntity", R"({"images":["a","b"]})", "images", R"(["a","b"])"},
        {"CustomerAccountDetailEntity", R"({"status":1})", "status", R"("1")"},
        {"DepositInfoEntity", R"({"status":"-2"})", "status", "-2"},
        {"DepositCartEntity", R"({"salePrice":"9.9"})", "salePrice", "0.0"},
        {"DepositCartEntity", R"({"salePrice":9.9})", "salePrice", "9.9"},
        {"DepositInfoEntityOperatorSnap", R"({"name":"A"})", "headImg", R"("")"},
        // stock
        {"GoodsStockBatchNumberEntity", R"({"id":"3","price":{"a":1}})", "id", "3"},
        {"GoodsStockBatchNumberEntity", R"({"id":"3","price":{"a":1}})", "price", R"({"a":1})"},
        {"GoodsStockSkuInfoEntity", R"({"stockNumber":"12.5"})", "stockNumber", "12.5"},
        {"CouponInfoEntity", R"({"type":"1","editor":{"x":[1]}})", "type", "1"},
        {"CouponInfoEntity", R"({"type":"1","editor":{"x":[1]}})", "editor", R"({"x":[1]})"},
        {"CouponInfoEntity", R"({"isSelect":"1"})", "isSelect", nullptr},
        {"CouponInfoEntity", R"({"relationList":null})", "relationList", "[]"},
        {"CouponInfoTemplateEntity", R"({"isSelect":true})", "isSelect", nullptr},
    };
    // Stays in scope for the whole loop, so the debug lines of all the readings fall within its
    // lifetime. This test doesn't compare them; SmallBehaviours does.
    DebugCapture debug;
    for (const auto& c : cases) {
        const Json w = writtenBack(c.type, c.input);
        // The null case has to be settled first, because comparing a std::string with a null char
        // pointer further down would be undefined behaviour.
        if (!c.written) {
            // Shows that a key is read but not passed on, or is unknown to the type: printNumber 5
            // goes into GoodsInfoEntity and no printNumber comes out. A mismatch is reported and
            // the loop goes on with the next row.
            EXPECT_FALSE(w.contains(c.key)) << c.type << " " << c.input;
            continue;
        }
        // This must stop the test, not just report: w is const, and operator[] on a const Json
        // requires the key to exist. The price is that rows after the first missing key are not
        // run.
        ASSERT_TRUE(w.contains(c.key)) << c.type << " " << c.key;
        // The dumped texts are compared, not the values, because Json treats 1 and 1.0 as equal.
        // That is how the row for isDeposit can demand that 1 comes back as 1.0. For a nested map
        // the text also fixes the order of its keys and the nulls filled in for absent ones.
        EXPECT_EQ(w[c.key].dump(), c.written) << c.type << " " << c.input;
    }
}

// A wrong single value usually falls back to a default or null, but here the read throws and the
// whole record is lost. Null in place of a list is still fine, as cardList shows in the table
// above, while a string, a map or a null element is not. In a list of texts the number 7 becomes
// "7", yet null fails. The error also climbs out of nested records: a null in chargeList fails the
// MemberInfoEntity two levels above it.
TEST(RecordRules, ListValuesThatFailTheRecord)
{
    // There is no key column, since the failure concerns the record as a whole. Each input
    // therefore holds one bad value, and the message prints type and input to tell the rows apart.
    struct Case {
        const char* type;
        const char* input;
    } cases[] = {
        {"GoodsInfoEntity", R"({"recipeList":"x"})"},
        {"GoodsAugmentEntity", R"({"content":{"id":"a"}})"},
        {"GoodsCartEntity", R"({"recipe":"hot"})"},
        {"GoodsCartEntity", R"({"groupSnap":[null]})"},
        {"SalePromotionEntity", R"({"relationSnap":{"id":"g"}})"},
        {"SalePromotionEntity", R"({"periodDay":[1,null]})"},
        {"MemberCardInfoEntity", R"({"rechargePerquisite":{"chargeList":"x"}})"},
        {"MemberCardInfoEntity", R"({"memberPerquisiteList":"x"})"},
        {"MemberCardInfoRechargePerquisite", R"({"chargeList":[null]})"},
        {"MemberCardInfoRechargePerquisite", R"({"chargeList":[3]})"},
        {"MemberInfoEntity", R"({"cardList":{"id":"c"}})"},
        {"MemberInfoEntity", R"({"couponList":[5]})"},
        {"MemberInfoEntity", R"({"cardList":[{"rechargePerquisite":{"chargeList":[null]}}]})"},
        {"MemberChargeRecordEntity", R"({"paymentList":"x"})"},
        {"MemberChargeRecordEntity", R"({"paymentList":[7]})"},
        {"HandoverWorkRecordEntity", R"({"paymentList":[null]})"},
        {"HandoverWorkRecordEntity", R"({"productList":{"id":"x"}})"},
        {"GoodsSaleStatisticPrintEntity", R"({"list":[1]})"},
        {"CashConfigEntity", R"({"discountConfigs":[null]})"},
        {"CashConfigEntity", R"({"discountConfigs":"x"})"},
        {"CashExtendConfigScreenConfig", R"({"adList":["a",null]})"},
        {"CashierMenuCashierSales", R"({"order":"settle"})"},
        {"CashierMenuEntity", R"({"Cashier":{"sales":{"order":[null]}}})"},
        {"TableInfoEntity", R"({"reckonIds":"r1"})"},
        {"TableInfoEntity", R"({"bindProductList":[null]})"},
        {"TableReckonRulesEntity", R"({"reckonRules":{"start":"10:00"}})"},
        {"GoodsTimeSpanShowEntity", R"({"relationSnap":"x"})"},
        {"GoodsTimeSpanShowEntity", R"({"relationSnap":[null]})"},
        {"DeviceInfoEntity", R"({"categoryIds":"rc1"})"},
        {"PrinterDeviceInfoEntity", R"({"categoryList":[{"id":"c"},"x"]})"},
        {"LabelPrintTemplateConfigEntity", R"({"content":"[]"})"},
        {"LabelPrintTemplateConfigEntity", R"({"content":[1]})"},
        {"CouponInfoEntity", R"({"relationList":"x"})"},
        {"CouponInfoTemplateEntity", R"({"relationList":[null]})"},
        {"DepositInfoEntity", R"({"productList":{"name":"x"}})"},
        {"DepositCartEntity", R"({"groupSnap":"x"})"},
        {"GoodsInOutStockEntity", R"({"list":[null]})"},
        {"ApiGoodsInfoEntity", R"({"type":"x"})"},
    };
    DebugCapture debug;
    for (const auto& c : cases) {
        const RecordType* t = jsonConvert.classes()[c.type];
        // Stops the test on an unregistered name, because the next line calls through the pointer.
        ASSERT_NE(t, nullptr) << c.type;
        // The record is not written here, so the error has to come from reading. An exception of
        // an unrelated type counts as a failure too, which also exposes a row whose text is not
        // valid JSON.
        EXPECT_THROW(t->read(Json::parse(c.input)), JsonReadError) << c.type << " " << c.input;
    }
}

// Collects checks that don't fit the tables because they call methods of a record or look at its
// fields directly instead of at a written map.
TEST(RecordRules, SmallBehaviours)
{
    CashConfigEntity cash;
    // Nothing has been read or set yet, so this also fixes the default currency as one that has a
    // description.
    EXPECT_EQ(cash.currencyDesc(), "元");
    for (const char* other : {"¥", "$", ""}) {
        // The literals are UTF-8 bytes and ¥ takes two of them, so the conversion has to be
        // fromUtf8; a Latin-1 conversion would make two characters of it.
        cash.currency = QString::fromUtf8(other);
        EXPECT_EQ(cash.currencyDesc(), "") << other;
    }
    // The complete text is compared, so adding a field, changing a default or changing the order
    // of the keys breaks this line. The unset bank is written as null and not left out.
    EXPECT_EQ(WeightDeviceInfoEntity().toString(), R"({"bank":null,"baudRate":9600,"maxWeight":15,"model":"auto"})");

    DebugCapture debug;
    // The rect is given as a list of four numbers, a form the reader has no conversion for. The
    // record is still made, and the unread value leaves a debug line.
    const auto element = LabelPrintComponentsEntity::fromJson(Json::parse(R"({"rect":[0,0,1,1],"id":"text"})"));
    // The input 0,0,1,1 leaves no trace and the field keeps its default. The two points are
    // opposite corners, not a position and a size, so the rectangle is 143 - 43 = 100 wide and 83
    // - 43 = 40 high.
    EXPECT_EQ(element.rect, QRectF(QPointF(43, 43), QPointF(143, 83)));
    EXPECT_TRUE(element.image.isNull());
    // Comparing the whole list demands exactly one line. It names the type and the field, so a new
    // message from any other field of this record would fail here.
    EXPECT_EQ(DebugCapture::lines(),
              QStringList{"asT<Rect> Rect unimplemented,you can try running the app again at "
                          "LabelPrintComponentsEntity.rect"});
}

// The writer's texts are the UTF-8 QString::toUtf8 makes, surrogate pairs and lone surrogates
// included; a map read in any key order gives the same record.
TEST(RecordRules, TextsAndKeyOrder)
{
    // U+1F375 is stored as the pair D83C DF75 and takes four bytes in UTF-8. The last three texts
    // use the same two units apart or in the wrong order, where they must not be joined into one
    // character.
    const std::vector<QString> texts{QString(), QStringLiteral("g0001"), QStringLiteral("珍珠奶茶·大杯"), QStringLiteral("é ß"),
                                     QString::fromUtf16(u"\U0001F375 tea"), QString(QChar(0xD83C)) + QStringLiteral("x"),
                                     QStringLiteral("x") + QChar(0xDF75), QString(QChar(0xDF75)) + QChar(0xD83C)};
    // Qt's own conversion serves as the reference, so no byte sequences are written out here and
    // the handling of lone surrogates follows the Qt in use.
    for (const QString& t : texts)
        EXPECT_EQ(kvjson::utf8(t), t.toUtf8().toStdString()) << t.toStdString();

    const Json in = Json::parse(R"({"id":"u1","name":"箱","sort":3,"isSystem":1,"ratio":2.5,"type":"weight"})");
    // The pairs are copied into a vector because it can be walked backwards by position, whatever
    // order the Json type keeps.
    std::vector<std::pair<std::string, Json>> items;
    for (const auto& [k, v] : in.items())
        items.emplace_back(k, v);
    Json reversed = Json::object();
    // Json keeps keys in the order they were inserted, so the new map starts with type and ends
    // with id while holding the same six values.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        reversed[it->first] = it->second;
    const RecordType* unit = jsonConvert.classes()["UnitInfoEntity"];
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->write(unit->read(reversed)), unit->write(unit->read(in)));
    // Two records that had both fallen back to defaults would also be equal, so one value from the
    // input is checked to show that the reading took place.
    EXPECT_EQ(unit->write(unit->read(in))["ratio"], 2.5);
}
