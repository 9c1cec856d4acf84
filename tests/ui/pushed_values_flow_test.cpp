// Every value a pushed record carries is checked for the kind of its field before anything of it
// is kept, through the stand-in's real socket: texts without control characters or direction
// overrides, numbers within what their columns and readers hold, ratios and amounts that can be
// right, what an added row needs, settings of their shape. A display text beyond the bound is
// cut and the record kept, on the download as on the socket. A seeded run of junk over every
// sync type keeps no junk in any table or setting, and a sale after it goes up once, under this
// till's terminal, at the prices it should.
#include "common/json_parse.h"
#include "controller/goods/goods_changes.h"
#include "sql/create_table_sql.h"
#include "sql/service/goods_sql_service.h"
#include "ui/pushed_flow_env.h"
#include "utils/preference_utils.h"
#include <random>

namespace {
using PushedValuesFlowTest = PushedFlowEnv;

// The texts kept below are 2048 characters long, so this one is 52 over the bound. It serves as
// the description in the first test and as one kind of junk in the second.
const std::string kLongText(2100, 'x');

// The last millisecond of the year 9999.
constexpr double kLatest = 253402300799999.0;
// Decides from the name alone whether a number is a moment in milliseconds. createdAt and
// accurateTime are such keys, and their values, like 1766000000000, are far above the limits set
// for other numbers, so junkIn and two of the mutations have to treat them apart.
bool timeKey(const std::string& k)
{
    // The size checks ask for at least one character before the suffix, so a key that is just "At"
    // or "Time" is not a time.
    return (k.size() > 2 && k.ends_with("At")) || (k.size() > 4 && k.ends_with("Time"));
}
// Master data and settings: nothing of them is below 0 but a stock and the lock time.
bool mayBeNegative(const std::string& key) { return key == "stockNumber" || key == "autoLockScreen"; }

// What no table or setting may hold, whatever arrived: a text with a control character or a
// direction override, or longer than the bound; a number no column or reader of it holds.
void junkIn(const Json& v, const std::string& key, const QString& where, bool signedNumbers, QStringList& out)
{
    // Texts, numbers, objects and arrays each have a branch. Booleans and nulls match none of them
    // and are never reported.
    if (v.is_string()) {
        const QString s = toQ(v.get<std::string>());
        // Tab, line feed and carriage return are the control characters let through. The loop
        // stops at the first bad character, so one text gives at most one such line however many
        // it holds.
        for (const QChar c : s)
            if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)
                || (c.unicode() >= 0x202A && c.unicode() <= 0x202E) || (c.unicode() >= 0x2066 && c.unicode() <= 0x2069)) {
                out << where + QStringLiteral(": a control or direction character");
                break;
            }
        // A column of JSON text (a goods' set-meal groups, an order's lines) is looked into instead.
        if (s.startsWith(u'{') || s.startsWith(u'['))
            if (const auto inner = readJson(s)) {
                // The decoded value is walked under the column's own path, and the return skips
                // the length check for the column as a whole: a cart of 5,000 characters is fine
                // as long as each text inside it is within the bound. A text that only looks like
                // JSON and doesn't parse falls through to that check.
                junkIn(*inner, key, where, signedNumbers, out);
                return;
            }
        // QString counts UTF-16 units, so a character outside the basic plane counts as two. A
        // text of exactly 2048 passes.
        if (s.size() > 2048)
            out << where + QStringLiteral(": a text of %1 characters").arg(s.size());
        return;
    }
    if (v.is_number()) {
        const double d = v.get<double>();
        // A time must lie between 0 and the end of the year 9999. Other numbers must stay below
        // 1e12 in size, and whole ones have the tighter 32-bit limit too: 3000000000 is reported,
        // 3000000000.5 is not. The negative check below is reached only by numbers that passed
        // here, so one number gives one line at most.
        if (timeKey(key) ? (d < 0 || d > kLatest) : (std::abs(d) >= 1e12 || (v.is_number_integer() && std::abs(d) > 2147483648.0)))
            out << where + QStringLiteral(": the number ") + toQ(v.dump());
        else if (d < 0 && !signedNumbers && !mayBeNegative(key))
            out << where + QStringLiteral(": the negative ") + toQ(v.dump());
        return;
    }
    // Each member is judged under its own key, as the time and sign rules depend on it. The path
    // grows with the key, so a finding names the exact field.
    if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it)
            junkIn(it.value(), it.key(), where + QLatin1Char('.') + toQ(it.key()), signedNumbers, out);
    // Elements have no name of their own, so they keep the key of their list. Only the path gets
    // the index.
    if (v.is_array())
        for (size_t i = 0; i < v.size(); ++i)
            junkIn(v[i], key, where + QStringLiteral("[%1]").arg(i), signedNumbers, out);
}

// Every leaf of a value, with its path.
void leavesOf(const Json& v, const Json::json_pointer& at, std::vector<Json::json_pointer>& out)
{
    // An empty object or list has nothing to descend into and becomes a leaf itself, while a
    // filled one never does. The root is left out by the last condition, so a record that is just
    // {} yields no leaves, and callers may rely on each pointer having a last part.
    if (v.is_object() && !v.empty())
        for (auto it = v.begin(); it != v.end(); ++it)
            leavesOf(it.value(), at / it.key(), out);
    else if (v.is_array() && !v.empty())
        for (size_t i = 0; i < v.size(); ++i)
            leavesOf(v[i], at / i, out);
    else if (!at.empty())
        out.push_back(at);
}
} // namespace

// The price change of 米饭 from 3 to 4 comes with a description of 2,100 characters, as the
// download's copy did: both are cut to the bound and kept, and the till sells 米饭 at 4.
TEST_F(PushedValuesFlowTest, ALongDescriptionIsCutAndThePriceChangeIsSold)
{
    // This has to come before the sign-in, because it is the download after it that brings the
    // long description to the till. The price is set to 3 here so that the later change to 4 can
    // be seen.
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/goods"),
                     Json{{"id", "rg18"},
                          {"fields",
                           {{"description", kLongText},
                            {"skuList", Json::array({{{"id", "rs181"}, {"barCode", "2010018010005"}, {"productId", "rg18"}, {"originPrice", 3}, {"salePrice", 3}, {"costPrice", 0.5}}})}}}});
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    // Each call queries the tables afresh, so the same lambda serves the state after the download,
    // the polling, and the state after the push.
    const auto rice = [this] { return rows(QStringLiteral("SELECT g.description AS d, s.salePrice AS p FROM goods g JOIN goodsSku s ON s.productId = g.id WHERE g.id = 'rg18'")); };
    // The calls below index row 0, so the test must stop here if the join finds no row, or more
    // than the one expected for the single SKU.
    ASSERT_EQ(rice().size(), 1u);
    EXPECT_EQ(rice()[0]["d"], std::string(2048, 'x')) << "the download cuts it";
    EXPECT_EQ(rice()[0]["p"], 3.0);

    // The entity comes from the till's own table, so its description is already cut to 2048
    // characters at this point.
    std::optional<GoodsInfoEntity> goods = runTask(GoodsSqlService().getInfoById(QStringLiteral("rg18")));
    ASSERT_TRUE(goods);
    // The full 2,100 characters are put back. Without this line the push would carry the already
    // cut text and the cut on the socket would go untested.
    goods->description = toQ(kLongText);
    goods->lowPrice = 4;
    goods->skuList.at(0).salePrice = 4;
    goods->skuList.at(0).originPrice = 4;
    // The content is built by the till's own GoodsChanges code rather than by hand, so the pushed
    // record has the shape that code gives a product.
    const Json sent = push(Json{{"type", "product"}, {"route", "patch"}, {"content", GoodsChanges::productContent(*goods)}});
    ASSERT_EQ(sent.value("sent", 0), 1);
    // The price is polled, not the description, because the description reads the same before and
    // after the push. Only the change from 3 to 4 shows that this record was applied.
    ASSERT_TRUE(waitFor([&] { return rice()[0]["p"] == 4.0; }, 30000)) << logText().right(2000).toStdString();
    EXPECT_EQ(rice()[0]["d"], std::string(2048, 'x'));
    // Cutting must not count as refusing: the record may neither be set aside nor have a refusal
    // line in the log.
    EXPECT_EQ(setAsideIncoming(), 0);
    EXPECT_FALSE(logText().contains(refusedLine(sent)));
    // The row in the table is not enough for the sale that follows, so the test also waits until
    // the goods list held in the controller's state shows the new price. An entry with no SKUs yet
    // counts as not ready.
    ASSERT_TRUE(waitFor([c] {
        for (const GoodsInfoEntity& g : c->state.goodsList.get())
            if (g.id == QLatin1String("rg18"))
                return !g.skuList.empty() && g.skuList[0].salePrice == 4.0;
        return false;
    }));

    // The same sale comes to 12.0 in the test below, where the price is untouched. The raised
    // price of 米饭 makes it 14.00 here.
    const QString sale = sellRiceAndBeer(c, QStringLiteral("14.00"));
    ASSERT_FALSE(sale.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !uploadedClosed(sale).is_null(); }, 30000));
    // A copy is held in a named variable because riceLine is an iterator into it. The uploaded
    // record is fetched anew by each call, so iterators must not be taken from the call itself.
    const Json lines = uploadedClosed(sale)["content"]["cartList"];
    const auto riceLine = std::find_if(lines.begin(), lines.end(), [](const Json& l) { return l.value("name", std::string()) == "米饭"; });
    // Checked before the iterator is dereferenced. A failure prints all the lines of the cart.
    ASSERT_NE(riceLine, lines.end()) << lines.dump();
    EXPECT_EQ((*riceLine)["salePrice"], 4.0);
    picture(QStringLiteral("pushed_values_rice_at_4"));
}

// The junk named by kind (each refused by name), then a seeded run of junk over every sync type:
// nothing of it is kept in any table or setting, and a sale after it is uploaded once, with
// this till's terminal and at its prices.
TEST_F(PushedValuesFlowTest, JunkOfEveryKindOverEverySyncTypeKeepsNothingAndASaleGoesUpOnce)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    // The id this till is expected to carry. It is compared at the end with the terminal setting
    // and with the terminalId of the last sale, both of which pushed records could have
    // overwritten.
    const QString me = Utils::md5(QStringLiteral("till-flow-0001"));
    // This till's own records to start from: a sale of its own (relayed back as another till's),
    // what the download stored, and its settings.
    const QString first = sellRiceAndBeer(c);
    ASSERT_FALSE(first.isEmpty());
    // The uploaded form of this sale is the source of the relayed order further down, so it must
    // have arrived before it is read.
    ASSERT_TRUE(waitFor([&] { return !uploadedClosed(first).is_null(); }, 30000));
    const Json online = backend->post(QStringLiteral("online-order"), Json{{"lines", Json::array({Json::array({"rs011", 1})})}, {"sendType", "takeself"}})["payload"]["content"];
    const Json batch = backend->post(QStringLiteral("online-order"), Json{{"lines", Json::array({Json::array({"rs011", 1})})}, {"tableId", "rt05"}})["payload"]["content"];
    ASSERT_TRUE(online.is_object() && batch.is_object());
    // Reads one stored row and turns it back into the shape of a pushed record. It uses EXPECT
    // because gtest's ASSERT macros can't be used in a function that returns a value. An empty
    // table therefore gives a failure and an empty object.
    const auto firstRow = [this](const char* table) {
        Json r = rows(QStringLiteral("SELECT * FROM \"%1\" LIMIT 1").arg(QLatin1String(table)));
        EXPECT_EQ(r.size(), 1u) << table;
        Json row = r.empty() ? Json::object() : r[0];
        // Columns that hold JSON as text are decoded in place, so lists and maps are nested again
        // and leavesOf can reach the values inside them. Text that doesn't parse stays as it is.
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it->is_string() && (it->get<std::string>().starts_with('[') || it->get<std::string>().starts_with('{')))
                if (auto decoded = readJson(toQ(it->get<std::string>())))
                    *it = *decoded;
        return row;
    };
    // Reads the setting at the time of the call. It supplies the bases now and is used again at
    // the end to look at what the junk left behind.
    const auto pref = [](PreferencesKey k) { return PreferenceUtils::instance().getMap(k).value_or(Json::object()); };
    const auto goods = runTask(GoodsSqlService().getInfoById(QStringLiteral("rg19")));
    ASSERT_TRUE(goods);
    Json label = firstRow("labelPrintTemplate");
    // firstRow may have decoded this column, but the record is to carry it as text, so it is
    // written back to a JSON string.
    label["content"] = toStd(jsonText(label["content"]));
    Json relayed = uploadedClosed(first)["content"];
    relayed["terminalId"] = "other-till";
    // One acceptable record for each sync type. The event comes last with a default, so only the
    // entries that arrive as deviceDataSyncEvent have to name theirs.
    struct Base {
        const char* type;
        const char* route;
        Json content;
        const char* event = "shopSyncEvent";
    };
    // Each entry must be acceptable as it stands, since all are pushed unchanged later and none
    // may be refused. Reservations and member top-ups are written out by hand; the others come
    // from tables, settings or orders. The empty payEvent has no leaves, so it takes no part in
    // the mutations.
    const std::vector<Base> bases{
        {"product", "patch", GoodsChanges::productContent(*goods)},
        {"category", "patch", firstRow("goodsCategory")},
        {"unit", "patch", firstRow("unit")},
        {"payType", "patch", firstRow("payType")},
        {"memberLevel", "patch", firstRow("memberLevel")},
        {"memberChargeConfig", "patch", firstRow("memberCharge")},
        {"memberCardConfig", "patch", firstRow("memberCardConfig")},
        {"area", "patch", firstRow("area")},
        {"table", "patch", firstRow("tables")},
        {"reckonRules", "patch", firstRow("tableReckonRules")},
        {"tableSubscribe", "add",
         {{"id", "rsub9"}, {"shopId", "s1001"}, {"tableId", "rt06"}, {"tableName", "A06"}, {"theDay", "2026-12-25"}, {"accurateTime", 1766635200000LL},
          {"persons", 4}, {"name", "周先生"}, {"telephone", "13600000001"}, {"status", "waitEffectuate"}, {"remark", "靠窗"}, {"prePayAmount", 50.0},
          {"payType", "cash"}, {"createdAt", 1766000000000LL}, {"updatedAt", 1766000000000LL}}},
        {"device", "patch", firstRow("printerDevice")},
        {"productRecipe", "patch", firstRow("goodsAugment")},
        {"salesPromotion", "patch", firstRow("salePromotion")},
        {"labelTemplateConfig", "patch", label},
        {"shopGuide", "patch", firstRow("saleClerk")},
        {"productShowEvent", "patch", firstRow("goodsTimeSpanShow")},
        {"stock", "patch", {{"skuId", "rs191"}, {"stockNumber", 50}, {"productId", "rg19"}}},
        {"shop", "patch", pref(PreferencesKey::storeInfo)},
        {"receiptSales", "patch", pref(PreferencesKey::cashPrintConfig)},
        {"currency", "patch", pref(PreferencesKey::cashConfig)},
        {"terminal", "patch", pref(PreferencesKey::terminal)},
        {"tableSubscribeConfig", "patch", pref(PreferencesKey::tableSubscribeConfig)},
        {"shopQueueRules", "patch", pref(PreferencesKey::shopQueueRulesConfig)},
        {"shopSpread", "patch", pref(PreferencesKey::cashExtendConfig)},
        {"shopScoreConfig", "patch", pref(PreferencesKey::shopScoreConfig)},
        {"orderEvent", "closed", online},
        {"subOrderEvent", "add", batch},
        {"memberCharge", "memberCharge",
         {{"id", "mcr9"}, {"memberId", "mb5001"}, {"memberSnap", {{"name", "陈思远"}, {"telephone", "13900000001"}}}, {"payAmount", 100.0}, {"amount", "100"},
          {"balance", "600"}, {"paymentList", Json::array({{{"payType", "cash"}, {"payTypeId", "cash"}, {"payName", "现金支付"}, {"amount", 100.0}}})}}},
        {"payEvent", "patch", Json::object()},
        {"deviceTable", "patch", firstRow("tables"), "deviceDataSyncEvent"},
        {"deviceOrderEvent", "closed", relayed, "deviceDataSyncEvent"},
        {"deviceSubOrderEvent", "patch", batch, "deviceDataSyncEvent"},
    };
    // A new sync type needs an entry above and this number raised with it.
    ASSERT_EQ(bases.size(), 33u) << "every sync type";

    // The junk named by kind: each refused by its reason.
    const auto with = [](Json v, const std::string& pointer, Json value) {
        // The value is taken by copy, so the base stays unchanged and calls can be nested to alter
        // several fields. A pointer such as /skuList/0/barCode reaches into lists, and a member
        // that is absent is created.
        v[Json::json_pointer(pointer)] = std::move(value);
        return v;
    };
    const auto without = [](Json v, const char* key) {
        v.erase(key);
        return v;
    };
    const auto baseOf = [&](const char* type) -> const Base& {
        // The result of the search is dereferenced unchecked, so the type must be one of the
        // bases. Names are compared as string_view because comparing the char pointers would
        // compare addresses.
        return *std::find_if(bases.begin(), bases.end(), [type](const Base& b) { return std::string_view(b.type) == type; });
    };
    // Wraps a content in the envelope of its base. The route is replaced only where a case needs
    // another one, such as "add" for a record that must be judged as a new row.
    const auto as = [&](const char* type, Json content, const char* route = nullptr) {
        const Base& b = baseOf(type);
        return Json{{"type", type}, {"route", route ? route : b.route}, {"content", std::move(content)}, {"event", b.event}};
    };
    const Json product = baseOf("product").content;
    struct Named {
        const char* name;
        Json body;
        const char* refusal;
    };
    // Each case is altered so that only the intended rule can refuse it. The order paid 1e12 has
    // its payment raised as well, so the two agree and the amount itself is at fault. The records
    // that lack something use the add route, as required fields matter for a new row. The bar code
    // is given its length of 3, otherwise the string would end at the NUL.
    const std::vector<Named> named{
        {"a bar code a\\0b", as("product", with(product, "/skuList/0/barCode", std::string("a\0b", 3))), "\"skuList[0].barCode\" holds a control character (U+0000)"},
        {"a name \\u202eevil", as("category", with(baseOf("category").content, "/name", "\u202eevil")), "\"name\" holds a direction override (U+202E)"},
        {"a connection type true", as("device", with(baseOf("device").content, "/connectionType", true)), "\"connectionType\" is a boolean where a text belongs"},
        {"a flag of 2147483648", as("payType", with(baseOf("payType").content, "/isDisplay", 2147483648LL)), "\"isDisplay\" is 2147483648, outside 0 to 1"},
        {"a stock of 9223372036854775807", as("stock", with(baseOf("stock").content, "/stockNumber", 9223372036854775807LL)), "\"stockNumber\" is 9223372036854775807"},
        {"a stock of 1e30", as("product", with(product, "/skuList/0/stockNumber", 1e30)), "\"skuList[0].stockNumber\" is 1e+30"},
        {"a sort of 1e12", as("category", with(baseOf("category").content, "/sort", 1e12)), "\"sort\" is 1000000000000.0, outside 0 to 2147483647"},
        {"a price of 1,000,000,000,000.00", as("product", with(product, "/skuList/0/salePrice", 1e12)), "\"skuList[0].salePrice\" is 1000000000000.0"},
        {"an online order paid 1e12", as("orderEvent", with(with(online, "/payAmount", 1e12), "/paymentList/0/amount", 1e12)), "\"payAmount\" is not an amount"},
        {"a promotion's ratio of -1", as("salesPromotion", with(baseOf("salesPromotion").content, "/discountRatio", -1)), "\"discountRatio\" is negative: -1"},
        {"a promotion's ratio of 1.5", as("salesPromotion", with(baseOf("salesPromotion").content, "/discountRatio", 1.5)), "\"discountRatio\" is 1.5, outside 0 to 1"},
        {"a promotion's ratio of words", as("salesPromotion", with(baseOf("salesPromotion").content, "/discountRatio", "八折")), "\"discountRatio\" is a text where a number belongs"},
        {"a shop guide's commission of 1e13", as("shopGuide", with(baseOf("shopGuide").content, "/saleMember", 1e13)), "\"saleMember\" is not an amount"},
        {"a cap of -2147483648", as("reckonRules", with(baseOf("reckonRules").content, "/maxAmount", -2147483648LL)), "\"maxAmount\" is negative"},
        {"a batch paid -1.5", as("subOrderEvent", with(with(batch, "/payAmount", -1.5), "/status", "closed"), "patch"), "\"payAmount\" is negative"},
        {"a relayed batch with a payment of -1",
         as("deviceSubOrderEvent",
            with(batch, "/paymentList", Json::array({{{"id", "p9"}, {"payType", "cash"}, {"amount", -1}, {"received", -1}, {"status", 1}}})), "closed"),
         "the payments add up to -1"},
        {"a printer with only an id", as("device", {{"id", "rdev09"}}, "add"), "\"name\" is missing"},
        {"a category with an empty name", as("category", with(with(baseOf("category").content, "/name", ""), "/id", "rc99"), "add"), "\"name\" is empty"},
        {"an order without lines", as("orderEvent", with(without(online, "cartList"), "/id", "9990001"), "add"), "\"cartList\" is missing"},
        {"a start number of words", as("shopQueueRules", with(baseOf("shopQueueRules").content, "/startNo", "abc")), "\"startNo\" is a text where a number belongs"},
        {"no start number", as("shopQueueRules", without(baseOf("shopQueueRules").content, "startNo")), "\"startNo\" is missing"},
        {"business hours of 5", as("tableSubscribeConfig", with(baseOf("tableSubscribeConfig").content, "/businessHours", 5)), "\"businessHours\" is a number where a list belongs"},
        {"business hours of 全天", as("tableSubscribeConfig", with(baseOf("tableSubscribeConfig").content, "/businessHours", Json::array({"全天"}))),
         "\"businessHours[0]\" is no \"HH:mm-HH:mm\""},
        {"booking -5 days ahead", as("tableSubscribeConfig", with(baseOf("tableSubscribeConfig").content, "/predateDays", -5)), "\"predateDays\" is negative: -5"},
        {"booking 1e300 days ahead", as("tableSubscribeConfig", with(baseOf("tableSubscribeConfig").content, "/predateDays", 1e300)), "\"predateDays\" is 1e+300"},
        {"a receipt flag of 1e20", as("receiptSales", with(baseOf("receiptSales").content, "/showMemberCode", 1e20)), "\"showMemberCode\" is 1e+20, outside 0 to 1"},
        {"a terminal's isAccept -1", as("terminal", with(baseOf("terminal").content, "/isAccept", -1)), "\"isAccept\" is negative: -1"},
        {"four decimals of money", as("currency", with(baseOf("currency").content, "/decimalsDigits", 4)), "\"decimalsDigits\" is 4, outside 0 to 2"},
    };
    // Filled in the order of the cases, so index i pairs a case with the answer to its push, from
    // which refusedLine finds its log line.
    std::vector<Json> namedSent;
    for (const Named& n : named) {
        namedSent.push_back(push(n.body));
        ASSERT_EQ(namedSent.back().value("sent", 0), 1) << n.name;
    }
    // Both conditions are needed: enough records set aside, and none still waiting to be handled.
    // Only then is the log complete for the checks below.
    ASSERT_TRUE(waitFor([&] { return setAsideIncoming() >= int(named.size()) && waitingIncoming() == 0; }, 60000))
        << rows(QStringLiteral("SELECT type, route, syncType, setAsideReason FROM syncData WHERE isUp = 0")).dump().substr(0, 3000);
    {
        const QString log = logText();
        for (size_t i = 0; i < named.size(); ++i) {
            SCOPED_TRACE(named[i].name);
            EXPECT_TRUE(log.contains(refusedLine(namedSent[i])) && log.contains(QString::fromUtf8(named[i].refusal)))
                << refusedLine(namedSent[i]).toStdString() << " " << named[i].refusal;
        }
    }

    // This till's own records, as they are: all kept. Besides the bases, the kinds of them with
    // what the bases lack: a table just opened, no dishes on it yet; a dish refunded on a table,
    // its line, amounts and payment row negative.
    Json opened = with(with(with(online, "/id", "9990101"), "/status", "opening"), "/cartList", Json::array());
    // With no lines in the cart, the amounts and the payments must be zero and empty too, so that
    // the record agrees with itself.
    for (const char* key : {"originAmount", "productAmount", "amount", "payAmount", "paidAmount"})
        opened[key] = 0.0;
    opened["paymentList"] = Json::array();
    Json refund = with(with(batch, "/id", "9990102"), "/status", "refund");
    // With a price of 2.0 the line has number 0, refundNumber -1 and totalPrice -2.0, the four
    // amounts are -2.0, and one payment of -2.0 matches them. Negative payments are refused in the
    // closed batch above but must be kept in this refund.
    const double price = refund["cartList"][0].value("salePrice", 2.0);
    refund["cartList"][0]["number"] = 0;
    refund["cartList"][0]["refundNumber"] = -1;
    refund["cartList"][0]["totalPrice"] = -price;
    for (const char* key : {"originAmount", "productAmount", "amount", "payAmount"})
        refund[key] = -price;
    refund["paymentList"] = Json::array({{{"id", "p9990102"}, {"payType", "cash"}, {"amount", -price}, {"received", -price}, {"status", 1}}});
    // A copy, so the two extra records are checked for being kept while the junk run below goes
    // over the bases alone. The answers in baseSent follow the order of this list.
    std::vector<Base> own = bases;
    own.push_back({"orderEvent", "add", opened});
    own.push_back({"deviceSubOrderEvent", "refund", refund, "deviceDataSyncEvent"});
    std::vector<Json> baseSent;
    for (const Base& b : own)
        baseSent.push_back(push(Json{{"type", b.type}, {"route", b.route}, {"content", b.content}, {"event", b.event}}));
    // Then a seeded run of junk: every base mutated, each time at a leaf chosen by the seed, by
    // each kind of junk in turn (a kind that fits none of its leaves is passed over).
    struct Mutation {
        const char* name;
        // Plain function pointers suffice because none of the lambdas captures anything. fits
        // picks the leaves a kind applies to, and junk makes the bad value from the old one.
        bool (*fits)(const Json& leaf, const std::string& key);
        Json (*junk)(const Json& leaf);
    };
    // The 1e12 and 2147483648 kinds skip time keys, for which such numbers are ordinary moments.
    // "A map for a list" can only hit empty lists, since leavesOf descends into filled ones.
    const std::vector<Mutation> mutations{
        {"a NUL in a text", [](const Json& l, const std::string&) { return l.is_string(); }, [](const Json& l) { return Json(l.get<std::string>() + std::string(1, '\0') + "x"); }},
        {"a direction override", [](const Json& l, const std::string&) { return l.is_string(); }, [](const Json& l) { return Json("\u202e" + l.get<std::string>()); }},
        {"a bell", [](const Json& l, const std::string&) { return l.is_string(); }, [](const Json&) { return Json("\a"); }},
        {"1e30 for a number", [](const Json& l, const std::string&) { return l.is_number(); }, [](const Json&) { return Json(1e30); }},
        {"1e12 for a number", [](const Json& l, const std::string& k) { return l.is_number() && !timeKey(k); }, [](const Json&) { return Json(1e12); }},
        {"-7.5 for a number", [](const Json& l, const std::string&) { return l.is_number(); }, [](const Json&) { return Json(-7.5); }},
        {"2147483648 for a number", [](const Json& l, const std::string& k) { return l.is_number_integer() && !timeKey(k); }, [](const Json&) { return Json(2147483648LL); }},
        {"a word for a number", [](const Json& l, const std::string&) { return l.is_number(); }, [](const Json&) { return Json("许多"); }},
        {"true for a text", [](const Json& l, const std::string&) { return l.is_string(); }, [](const Json&) { return Json(true); }},
        {"a map for a list", [](const Json& l, const std::string&) { return l.is_array(); }, [](const Json&) { return Json{{"x", 1}}; }},
        {"a long text", [](const Json& l, const std::string&) { return l.is_string(); }, [](const Json&) { return Json(kLongText); }},
    };
    // A fixed seed repeats the same choices on each run, so a failure can be reproduced. The
    // standard leaves the distribution's method to the library, so another standard library may
    // pick other leaves.
    std::mt19937 seed(20261218);
    int mutated = 0;
    for (const Base& b : bases) {
        std::vector<Json::json_pointer> leaves;
        leavesOf(b.content, Json::json_pointer(), leaves);
        for (const Mutation& m : mutations) {
            std::vector<Json::json_pointer> fitting;
            for (const auto& p : leaves)
                if (m.fits(b.content[p], p.back()))
                    fitting.push_back(p);
            // Besides skipping kinds that don't apply, this protects the draw below: with an empty
            // list, size() - 1 would wrap around to a huge index.
            if (fitting.empty())
                continue;
            const auto& at = fitting[std::uniform_int_distribution<size_t>(0, fitting.size() - 1)(seed)];
            // Each mutation starts from a fresh copy of the base, so a record carries exactly one
            // piece of junk and one fault can't hide another.
            Json content = b.content;
            content[at] = m.junk(content[at]);
            // The answer is not kept, because not every mutation must be refused: a display text
            // that is too long is cut and stored. What counts is what the tables and settings hold
            // afterwards.
            push(Json{{"type", b.type}, {"route", b.route}, {"content", content}, {"event", b.event}});
            ++mutated;
        }
    }
    // With 32 bases that have content and 11 kinds, at most 352 records can go out. The lower
    // limit catches a run that passes only because the bases had too few leaves to mutate.
    ASSERT_GT(mutated, 200);
    ASSERT_TRUE(waitFor([&] { return waitingIncoming() == 0; }, 240000))
        << rows(QStringLiteral("SELECT type, route, syncType FROM syncData WHERE isUp = 0 AND syncType <> 'setAside'")).dump().substr(0, 3000);
    {
        const QString log = logText();
        // The unchanged records went out between the named junk and the seeded junk, and not one
        // of them may have a refusal line. This guards against checks that are too strict.
        for (size_t i = 0; i < own.size(); ++i)
            EXPECT_FALSE(log.contains(refusedLine(baseSent[i]))) << "this till's own " << own[i].type << " record is kept: "
                                                                  << log.mid(log.indexOf(refusedLine(baseSent[i])), 400).toStdString();
    }

    // No junk in any table or setting the till reads.
    const std::set<QString> masterData{"goods", "goodsSku", "goodsCategory", "unit", "payType", "memberLevel", "memberCharge", "memberCardConfig", "area",
                                       "tables", "tableReckonRules", "tableSubscribe", "printerDevice", "goodsAugment", "salePromotion",
                                       "labelPrintTemplate", "saleClerk", "goodsTimeSpanShow"};
    QStringList junk;
    // The tables come from the schema definition itself, so a table added there is looked through
    // without a change here. Tables not named in masterData, such as orders, may hold negative
    // numbers because of refunds.
    for (const TableDef& t : CreateTableSql::tables()) {
        if (t.name == QLatin1String("syncData"))
            continue; // the records themselves, set aside
        for (const Json& row : rows(QStringLiteral("SELECT * FROM \"%1\"").arg(t.name)))
            junkIn(row, std::string(), t.name + QLatin1Char(':') + toQ(row.value("id", Json("?")).dump()), !masterData.count(t.name), junk);
        // Tables without the column are passed over, as the query names it. Where it exists, a row
        // may have no shop or this one, s1001, and no other.
        if (t.hasColumn(QStringLiteral("shopId")))
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE shopId IS NOT NULL AND shopId NOT IN ('', 's1001')").arg(t.name)), 0) << t.name.toStdString();
    }
    // These are the eight settings that served as bases above. None of them may hold a negative
    // number, except for the lock time.
    for (const PreferencesKey k : {PreferencesKey::storeInfo, PreferencesKey::cashPrintConfig, PreferencesKey::cashConfig, PreferencesKey::terminal,
                                   PreferencesKey::tableSubscribeConfig, PreferencesKey::shopQueueRulesConfig, PreferencesKey::cashExtendConfig,
                                   PreferencesKey::shopScoreConfig})
        junkIn(pref(k), std::string(), QStringLiteral("preference ") + enumName(k), false, junk);
    // The findings are collected first and reported together, so one run shows each place that
    // kept junk, up to 4,000 characters of them.
    EXPECT_TRUE(junk.isEmpty()) << junk.join(u'\n').left(4000).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM printerDevice WHERE name IS NULL OR trim(name) = ''")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM goodsCategory WHERE name IS NULL OR trim(name) = ''")), 0);
    // An opened table's empty list is stored as text starting with a bracket as well, so it
    // passes. A missing list or any other text is counted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM orders WHERE cartList IS NULL OR cartList NOT LIKE '[%'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM salePromotion WHERE CAST(discountRatio AS REAL) < 0 OR CAST(discountRatio AS REAL) > 1")), 0);
    EXPECT_EQ(pref(PreferencesKey::terminal).value("id", std::string()), toStd(me));
    // Both refused start numbers, the word and the missing one, must have left the 100 in place,
    // and the running order number must not have fallen below it.
    EXPECT_EQ(pref(PreferencesKey::shopQueueRulesConfig).value("startNo", Json()), 100);
    EXPECT_GE(PreferenceUtils::instance().getInteger(PreferencesKey::orderSerial), 100);
    EXPECT_EQ(nav->currentRoute(), QStringLiteral("/main"));

    // A sale after it all: at its prices, uploaded once, under this till's terminal.
    const QString second = sellRiceAndBeer(c);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !uploadedClosed(second).is_null(); }, 30000));
    // Waits until no outgoing record is left before counting. Otherwise a second upload of the
    // same sale could still be on its way when the count is read.
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("SELECT COUNT(*) AS n FROM syncData WHERE isUp = 1")) == 0; }, 30000));
    EXPECT_EQ(uploadedClosed(second)["count"], 1);
    // Neither the pushed terminal settings nor the relayed order from other-till may have changed
    // the id that this till puts on its own sales.
    EXPECT_EQ(uploadedClosed(second)["content"]["terminalId"], toStd(me));
    EXPECT_EQ(uploadedClosed(second)["content"]["payAmount"], 12.0);
    picture(QStringLiteral("pushed_values_sale_after_junk"));
}
