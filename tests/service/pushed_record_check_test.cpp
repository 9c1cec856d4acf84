// The rules a pushed record is checked by, on records as they come: what each refuses and why,
// what it cuts, and that this till's own and the stand-in's records pass.
#include "common/json_parse.h"
#include "service/sync/sync_data_service.h"
#include <gtest/gtest.h>

namespace {
// Shop first, terminal second. The shopId in goods() equals the first, and the terminal cases
// compare their "id" with the second, so changing either value turns passing cases into refusals.
const PushedRecordCheck::Mine kMine{QStringLiteral("s1001"), QStringLiteral("t1")};

// Looks the rule up by record type, then runs the check under the fixed record id "r1". The rule
// is tested with EXPECT because ASSERT cannot be used in a function that returns a value. An
// unknown type is therefore recorded as a failure, and the null test on the last line keeps it
// from being dereferenced.
PushedRecordCheck::Refusal checked(const char* type, const char* route, const Json& content)
{
    const PushedRecordCheck::Rule* rule = SyncDataService::ruleOf(QString::fromLatin1(type));
    EXPECT_NE(rule, nullptr) << type;
    return rule ? PushedRecordCheck::problem(QStringLiteral("r1"), QString::fromLatin1(route), content, *rule, kMine) : PushedRecordCheck::Refusal{};
}

// The baseline that passes every rule, built anew on each call. A case changes one field of it, so
// a refusal can only come from that field. The negative stockNumber is deliberate: stock below
// zero has to be accepted.
Json goods()
{
    return Json{{"skuList", Json::array({{{"id", "k1"}, {"barCode", "6901"}, {"productId", "g1"}, {"salePrice", 3.0}, {"originPrice", 3.0}, {"stockNumber", -2}}})},
                {"id", "g1"}, {"categoryId", "c1"}, {"unitName", "碗"}, {"shopId", "s1001"}, {"name", "米饭"}, {"lowPrice", 3.0}, {"typeEnum", "normal"},
                {"status", 1}, {"sort", 5}, {"createdAt", 1765000000000LL}};
}
} // namespace

TEST(PushedRecordCheckTest, EachKindOfJunkIsRefusedByItsReason)
{
    struct Case {
        const char* name;
        const char* type;
        const char* route;
        Json content;
        const char* refusal; // "" when the record may be kept
    };
    // Takes the record by value and returns the changed copy. The path is a JSON pointer, so
    // "/skuList/0/barCode" here is the field that the refusal calls "skuList[0].barCode".
    const auto with = [](Json v, const char* pointer, Json value) {
        v[Json::json_pointer(pointer)] = std::move(value);
        return v;
    };
    // The neighbouring rows mark where a rule ends: a number is refused as a name but accepted as
    // a categoryId, and an empty cartList passes where a missing one does not. The NUL texts give
    // their length of 3, since a plain literal would stop at "a". The 1e-400 row goes through
    // readJson because its refusal depends on how the parser delivers a number that small.
    const std::vector<Case> cases{
        {"a goods as it comes", "product", "patch", goods(), ""},
        {"a NUL in a bar code", "product", "patch", with(goods(), "/skuList/0/barCode", std::string("a\0b", 3)), "\"skuList[0].barCode\" holds a control character (U+0000)"},
        {"a NUL in a name", "product", "patch", with(goods(), "/name", std::string("a\0b", 3)), "\"name\" holds a control character (U+0000)"},
        {"an override in a name", "product", "patch", with(goods(), "/name", "\u202eevil"), "\"name\" holds a direction override (U+202E)"},
        {"a line break in a name", "product", "patch", with(goods(), "/name", "米\n饭"), ""},
        {"a number for a name", "product", "patch", with(goods(), "/name", 5), "\"name\" is a number where a text belongs"},
        {"a number for an id", "product", "patch", with(goods(), "/categoryId", 12), ""},
        {"a shop of 1001.0", "product", "patch", with(goods(), "/shopId", 1001.0), "it is of shop 1001, this till is of shop s1001"},
        {"a sort of 1e12", "product", "patch", with(goods(), "/sort", 1e12), "\"sort\" is 1000000000000.0, outside 0 to 99999999"},
        {"a price of 1e12", "product", "patch", with(goods(), "/skuList/0/salePrice", 1e12), "\"skuList[0].salePrice\" is 1000000000000.0"},
        {"a half", "product", "patch", with(goods(), "/status", 0.5), "\"status\" is not a whole number: 0.5"},
        {"a time of 1e30", "product", "patch", with(goods(), "/createdAt", 1e30), "\"createdAt\" is a number of the wrong kind"},
        {"a kind no goods is", "product", "patch", with(goods(), "/typeEnum", "common"), "\"typeEnum\" is none of its words: \"common\""},
        {"a goods without a name", "product", "add", with(goods(), "/name", " "), "\"name\" is empty"},
        {"a delete of an id", "product", "delete", Json{{"id", "g1"}}, ""},
        {"a delete of nothing", "product", "delete", Json::object(), "\"id\" is missing"},
        {"a tiny number", "currency", "patch", *readJson(std::string_view(R"({"decimalsDigits":1e-400})")), "\"decimalsDigits\" is a text where a number belongs"},
        {"a start number", "shopQueueRules", "patch", Json{{"id", "q"}, {"startNo", 100}}, ""},
        {"a start number of a half", "shopQueueRules", "patch", Json{{"id", "q"}, {"startNo", 100.5}}, "\"startNo\" is not a whole number: 100.5"},
        {"a setting's unknown text", "shopQueueRules", "patch", Json{{"startNo", 1}, {"note", "a\u0007"}}, "\"note\" holds a control character (U+0007)"},
        {"a terminal of this till", "terminal", "patch", Json{{"id", "t1"}, {"isAccept", 1}}, ""},
        {"a terminal of no id", "terminal", "patch", Json{{"name", "x"}, {"isAccept", 0}}, "a terminal record without its \"id\", this till is terminal t1"},
        {"a terminal of 1.0", "terminal", "patch", Json{{"id", 1.0}}, "it is the record of terminal 1, this till is terminal t1"},
        {"a lock time of -1", "currency", "patch", Json{{"autoLockScreen", -1}}, ""},
        {"a table just opened", "orderEvent", "add", Json{{"id", "o1"}, {"status", "opening"}, {"tableId", "rt01"}, {"cartList", Json::array()}}, ""},
        {"an order of no lines", "orderEvent", "add", Json{{"id", "o1"}, {"status", "opening"}, {"tableId", "rt01"}}, "\"cartList\" is missing"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto r = checked(k.type, k.route, k.content);
        // An empty refusal demands that no reason at all is given. Otherwise the expected text
        // need only occur somewhere in the reason, so wording around it may change without
        // breaking the row.
        if (*k.refusal)
            EXPECT_TRUE(r.why.contains(QString::fromUtf8(k.refusal))) << r.why.toStdString();
        else
            EXPECT_EQ(r.why, QString());
    }
}

TEST(PushedRecordCheckTest, ADisplayTextBeyondTheBoundIsCutAndAnIdRefused)
{
    const std::string longText(2100, 'x');
    // 2047 letters and two wide characters make 2049 characters but 2053 bytes in UTF-8. The
    // expected result keeps the first wide character, which shows that the bound of 2048 counts
    // characters; a cut by bytes would split it.
    const std::string longWide = std::string(2047, 'x') + "米饭";
    Json g = goods();
    g["description"] = longText;
    g["name"] = longWide;
    const auto cut = checked("product", "patch", g);
    // Cutting is not refusing: the reason stays empty and the shortened record comes back in the
    // cut member. That member is asserted before it is dereferenced below.
    ASSERT_EQ(cut.why, QString());
    ASSERT_TRUE(cut.cut);
    EXPECT_EQ((*cut.cut)["description"], std::string(2048, 'x'));
    EXPECT_EQ((*cut.cut)["name"], std::string(2047, 'x') + "米");
    // The cut copy is a whole record, so fields that were short enough must come through
    // unchanged.
    EXPECT_EQ((*cut.cut)["skuList"], g["skuList"]);

    // Starts again from the baseline so that the bar code is the only text over the bound. It is
    // refused rather than shortened, because a code with its end missing is a different code.
    g = goods();
    g["skuList"][0]["barCode"] = longText;
    EXPECT_TRUE(checked("product", "patch", g).why.contains(QStringLiteral("\"skuList[0].barCode\" is a text of 2100 characters")));
    EXPECT_FALSE(checked("product", "patch", goods()).cut) << "nothing to cut, nothing copied";
}
