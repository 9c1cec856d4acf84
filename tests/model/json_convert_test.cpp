/*
 * Checks how jsonConvert turns JSON into typed values, and how far a failure spreads: a bad scalar
 * leaves its field at the default, while a bad list fails the whole record. The rule table names
 * its types as text, and convertAs maps each name to a template call whose result is written back
 * as JSON for comparison. DebugCapture replaces the Qt message handler while it lives and gathers
 * lines in one static list, so captures must not overlap. The later tests show the same rules
 * through GoodsInfoEntity and OrderEntity.
 */
#include "model/base/json_convert.h"
#include "model/base/record_schema.h"
#include "model/goods_info_entity.h"
#include "model/order_entity.h"
#include "model/debug_capture.h"
#include <gtest/gtest.h>

namespace {

// The converted value written back as JSON text, or "none".
template <class T> std::string converted(const Json& v)
{
    auto r = jsonConvert.convert<T>(v);
    // Writing back as JSON keeps the number kind visible, 5 against 5.0. A failed conversion
    // cannot be mistaken for the text none, which would be written with quotes.
    return r ? kvjson::writeValue(*r).dump() : "none";
}

// The template argument must be fixed at compile time, so a type newly named in the table needs
// its own branch here. An unknown name fails the test instead of passing quietly.
std::string convertAs(const std::string& type, const Json& v)
{
    if (type == "String")
        return converted<QString>(v);
    if (type == "int")
        return converted<qint64>(v);
    if (type == "double")
        return converted<double>(v);
    if (type == "bool")
        return converted<bool>(v);
    if (type == "num")
        return converted<Num>(v);
    if (type == "dynamic")
        return converted<Json>(v);
    if (type == "DateTime")
        return converted<QDateTime>(v);
    if (type == "GoodsInfoSkuSnap")
        return converted<GoodsInfoSkuSnap>(v);
    if (type == "GoodsInfoGroupSnap")
        return converted<GoodsInfoGroupSnap>(v);
    ADD_FAILURE() << "no such type " << type;
    return {};
}

} // namespace

TEST(JsonConvert, RulesByDeclaredType)
{
    // Some rows pin edges that are easy to break. 9007199254740993 is 2^53 + 1, which a detour
    // through double would turn into ...992. 1e30 does not fit 64 bits and gives nothing. A bool
    // from 1.0 is false, because its text "1.0" is neither "1" nor "true". A num refuses the text
    // "3" that int and double would accept.
    struct Case {
        const char* type;
        const char* input; // JSON text
        const char* want;  // JSON text of the result, or "none"
        const char* debugLine; // the start of the one debug line, or null for none
    } cases[] = {
        // text from any value
        {"String", R"("abc")", R"("abc")", nullptr},
        {"String", "12", R"("12")", nullptr},
        {"String", "12.0", R"("12.0")", nullptr},
        {"String", "-0.5", R"("-0.5")", nullptr},
        {"String", "1e21", R"("1e+21")", nullptr},
        {"String", "true", R"("true")", nullptr},
        {"String", R"({"a":1})", R"("{\"a\":1}")", nullptr},
        {"String", "null", "none", nullptr},
        // integers: whole text, else real text cut toward zero; never a debug line
        {"int", "12", "12", nullptr},
        {"int", R"("12")", "12", nullptr},
        {"int", R"("12.7")", "12", nullptr},
        {"int", "-3.9", "-3", nullptr},
        {"int", "5.0", "5", nullptr},
        {"int", R"("-3.9")", "-3", nullptr},
        {"int", "9007199254740993", "9007199254740993", nullptr},
        {"int", R"("9223372036854775807")", "9223372036854775807", nullptr},
        {"int", "1e30", "none", nullptr},
        {"int", R"("abc")", "none", nullptr},
        {"int", "true", "none", nullptr},
        {"int", "[1]", "none", nullptr},
        // reals: numbers and number text; other text fails with a debug line
        {"double", "5", "5.0", nullptr},
        {"double", R"("5.5")", "5.5", nullptr},
        {"double", R"("5")", "5.0", nullptr},
        {"double", R"("-12.5")", "-12.5", nullptr},
        {"double", R"("x")", "none", "asT<double> "},
        {"double", "true", "none", "asT<double> "},
        {"double", R"("NaN")", "none", "asT<double> "},
        // booleans: "1", "0", else exactly "true"
        {"bool", R"("1")", "true", nullptr},
        {"bool", R"("true")", "true", nullptr},
        {"bool", "1", "true", nullptr},
        {"bool", "true", "true", nullptr},
        {"bool", R"("0")", "false", nullptr},
        {"bool", R"("false")", "false", nullptr},
        {"bool", R"("yes")", "false", nullptr},
        {"bool", R"("TRUE")", "false", nullptr},
        {"bool", "0", "false", nullptr},
        {"bool", "2", "false", nullptr},
        {"bool", "1.0", "false", nullptr},
        // num: JSON numbers only, kept as they came
        {"num", "3", "3", nullptr},
        {"num", "3.5", "3.5", nullptr},
        {"num", "0.0", "0.0", nullptr},
        {"num", R"("3")", "none", "asT<num> num unimplemented,you can try running the app again"},
        // dynamic: anything, unchanged
        {"dynamic", R"([1,"a",null])", R"([1,"a",null])", nullptr},
        // date and time from ISO text
        {"DateTime", R"("2024-05-20T12:30:00")", R"("2024-05-20T12:30:00.000")", nullptr},
        {"DateTime", R"("tomorrow")", "none", "asT<DateTime> "},
        // registered records from maps, not from other values
        {"GoodsInfoSkuSnap", R"({"name":"size","value":3})", R"({"name":"size","value":"3"})", nullptr},
        {"GoodsInfoSkuSnap", R"("{\"name\":\"size\"}")", "none", "asT<GoodsInfoSkuSnap> "},
        {"GoodsInfoSkuSnap", "[]", "none", "asT<GoodsInfoSkuSnap> "},
        // a record whose list fails gives nothing, with the debug line of the converter
        {"GoodsInfoGroupSnap", R"({"title":"A","goods":[null]})", "none", "asT<GoodsInfoGroupSnap> "},
        {"GoodsInfoGroupSnap", R"({"title":"A","goods":{"id":"x"}})", "none", "asT<GoodsInfoGroupSnap> "},
    };
    for (const auto& c : cases) {
        // Made anew for each row: the constructor clears the shared list, so lines of an earlier
        // row cannot count here.
        DebugCapture debug;
        const Json in = Json::parse(c.input);
        EXPECT_EQ(convertAs(c.type, in), c.want) << c.type << " from " << c.input;
        if (c.debugLine) {
            // ASSERT, not EXPECT, because the next check indexes the first line and the list may
            // be empty.
            ASSERT_EQ(DebugCapture::lines().size(), 1) << c.type << " from " << c.input;
            EXPECT_TRUE(DebugCapture::lines()[0].startsWith(QString::fromUtf8(c.debugLine)))
                << DebugCapture::lines()[0].toStdString();
        } else {
            EXPECT_TRUE(DebugCapture::lines().isEmpty())
                << c.type << " from " << c.input << ": " << DebugCapture::lines().join("|").toStdString();
        }
    }
}

TEST(JsonConvert, DebugLineNamesTheRecordAndKey)
{
    DebugCapture debug;
    // Both bad fields keep their defaults and the record is still read. The text "12" fails for
    // stockNumber because it is a Num, which takes JSON numbers only.
    const auto g = GoodsInfoEntity::fromJson(Json::parse(R"({"lowPrice":"x","stockNumber":"12","name":"茶"})"));
    EXPECT_EQ(g.lowPrice, 0.0);
    EXPECT_EQ(g.stockNumber, Num(0));
    EXPECT_EQ(g.name, "茶");
    // Two lines for three keys: name converts without one. The lines are looked up by content, so
    // their order is free.
    ASSERT_EQ(DebugCapture::lines().size(), 2);
    EXPECT_TRUE(DebugCapture::lines().contains("asT<double> not a number: x at GoodsInfoEntity.lowPrice"));
    EXPECT_TRUE(DebugCapture::lines().contains(
        "asT<num> num unimplemented,you can try running the app again at GoodsInfoEntity.stockNumber"));
}

TEST(JsonConvert, ListRuleFailsTheWholeRecord)
{
    // A null list is accepted, but a lone value in place of a list, a null element or an
    // unreadable element is not. Elements that can be converted pass: 2 and true become texts in
    // images.
    struct Case {
        const char* input;
        bool reads;
    } cases[] = {
        {R"({"skuList":null,"images":null})", true},
        {R"({"images":["a",2,true]})", true},
        {R"({"images":"a"})", false},
        {R"({"images":["a",null]})", false},
        {R"({"skuList":{"id":"s1"}})", false},
        {R"({"skuList":[{"id":"s1"},"s2"]})", false},
        {R"({"skuList":[{"id":"s1"},null]})", false},
        // dropped after reading, but still bound by the list rule
        {R"({"recipeList":"x"})", false},
        {R"({"recipeList":[null]})", false},
        {R"({"recipeList":[{"id":"r","content":[{"id":"a","sort":3}]}]})", true},
        // a nested set-meal group whose own list fails makes its element unreadable
        {R"({"groupSnap":[{"title":"A","goods":"x"}]})", false},
    };
    for (const auto& c : cases) {
        // Keeps the debug lines of failing rows off the console; they are not checked here.
        DebugCapture debug;
        const Json in = Json::parse(c.input);
        if (c.reads)
            EXPECT_NO_THROW(GoodsInfoEntity::fromJson(in)) << c.input;
        else
            EXPECT_THROW(GoodsInfoEntity::fromJson(in), JsonReadError) << c.input;
        // The same input through both entries: fromJson throws where convert returns an empty
        // optional, so a caller of convert has to test the result.
        EXPECT_EQ(jsonConvert.convert<GoodsInfoEntity>(in).has_value(), c.reads) << c.input;
    }
    EXPECT_THROW(GoodsInfoEntity::fromJson(Json("text")), JsonReadError);
    const auto g = GoodsInfoEntity::fromJson(Json::parse(R"({"images":["a",2,1.5,true]})"));
    // Elements follow the String rule, so 1.5 becomes "1.5".
    EXPECT_EQ(*g.images, (std::vector<QString>{"a", "2", "1.5", "true"}));
}

TEST(JsonConvert, WriterKeepsKindsAndNulls)
{
    OrderEntity o;
    o.id = "1";
    // payAmount keeps the kind it is given, so the integer 8 must be written as 8 and not as 8.0.
    o.payAmount = qint64(8);
    o.reckonFee = 0.0;
    o.createdAt = 1716177600000;
    const Json j = o.toJson();
    EXPECT_EQ(j["payAmount"].dump(), "8");
    EXPECT_EQ(j["reckonFee"].dump(), "0.0");
    EXPECT_EQ(j["amount"].dump(), "0.0");
    EXPECT_EQ(j["isMaster"].dump(), "0");
    // An unset field is written as null, not left out. The contains check comes first because j is
    // const, and [] on a const object must not be given a missing key.
    EXPECT_TRUE(j.contains("masterId") && j["masterId"].is_null());
    EXPECT_EQ(j["discountInfo"].dump(), "null");
    EXPECT_EQ(j["cartList"].dump(), "[]");
    // Pins the number of written keys; a field added to the writer has to be counted here.
    EXPECT_EQ(j.size(), 52u);
    // The first and last keys show that the map keeps the order of writing instead of sorting.
    EXPECT_EQ(j.begin().key(), "id");
    EXPECT_EQ((--j.end()).key(), "updatedAt");
}
