/*
 * Runs the shop's SQL services against a real test database and checks the rows they leave there
 * as well as the values they return. The fixture makes the tables first, small static builders
 * supply records with just the fields a test varies, and runTask waits for a service's coroutine.
 * A typical test writes through the service, reads back with plain SQL through one, rows or count,
 * then reads again through the service. That way the stored form and the decoded form are pinned
 * separately. Ids and timestamps are picked so that insertion order, id order and time order can
 * be told apart where a list's order matters.
 */
#include "sql/service/area_sql_service.h"
#include "sql/service/device_sql_service.h"
#include "sql/service/goods_time_span_show_sql_service.h"
#include "sql/service/handover_work_record_sql_service.h"
#include "sql/service/label_print_template_sql_service.h"
#include "sql/service/member_card_charge_record_sql_service.h"
#include "sql/service/member_card_config_sql_service.h"
#include "sql/service/member_card_verify_record_sql_service.h"
#include "sql/service/member_charge_sql_service.h"
#include "sql/service/member_level_sql_service.h"
#include "sql/service/printer_task_record_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql_test_env.h"
#include "utils/utils.h"

namespace {
struct ShopDataServicesTest : SqlTestEnv {
    // The base set-up has to come first, since SqlInit::init makes the tables in the database it
    // prepares. The tests below count rows from zero and so rely on fresh tables.
    void SetUp() override
    {
        SqlTestEnv::SetUp();
        SqlInit::init();
    }
    // Builds a cart line for the statistics. A sale passes a positive number with refundNumber 0;
    // a refund passes number 0 with a negative refundNumber and total, as in 0, -1, -10.
    static GoodsCartEntity line(const char* id, const char* sku, double number, double refundNumber, double total)
    {
        GoodsCartEntity g;
        g.id = id;
        g.name = QStringLiteral("拿铁");
        g.productId = QStringLiteral("p1");
        g.skuId = sku;
        g.skuValue = QStringLiteral("大杯");
        g.number = number;
        g.refundNumber = refundNumber;
        g.totalPrice = total;
        g.isGive = 1;
        return g;
    }
    // The id doubles as the name, and createdAt is the value the device lists are expected to be
    // ordered by, so callers choose it to fix a device's place.
    static DeviceInfoEntity device(const char* id, const char* type, qint64 createdAt)
    {
        return DeviceInfoEntity::fromJson(Json{{"id", id},        {"shopId", "s1"}, {"name", id},  {"address", "10.0.0.9"},
                                               {"type", type},    {"status", 1},    {"createdAt", createdAt}});
    }
    // The number is padded to two digits, so 3 becomes t03, and it also serves as both timestamps.
    // A higher i is therefore a newer task.
    static PrinterTaskRecordEntity task(int i, qint64 status)
    {
        return PrinterTaskRecordEntity::fromJson(Json{{"id", QString("t%1").arg(i, 2, 10, QChar('0')).toStdString()},
                                                      {"type", "OrderEntity"},
                                                      {"printerName", ""},
                                                      {"content", "{}"},
                                                      {"status", status},
                                                      {"updatedAt", i},
                                                      {"createdAt", i}});
    }
    // Both timestamps take the same value, so a test places a record inside or outside a shift
    // with one number. The same record type serves member charges and card recharges.
    static MemberChargeRecordEntity charge(const std::string& id, qint64 createdAt)
    {
        return MemberChargeRecordEntity::fromJson(Json{{"id", id},          {"orderNo", "C" + id}, {"memberId", "m1"},
                                                       {"amount", 110.0},   {"payAmount", 100.0},  {"remark", ""},
                                                       {"cashierId", "c1"}, {"status", 1},         {"terminalId", "t1"},
                                                       {"updatedAt", createdAt}, {"createdAt", createdAt}});
    }
    // Some records hold a plain id and others an optional one. The two overloads let idsOf take
    // either; an unset id shows up as an empty string instead of being dropped.
    static QString idText(const QString& id) { return id; }
    static QString idText(const std::optional<QString>& id) { return id.value_or(QString()); }
    // Keeps the order of the list, so comparing the result with a QStringList checks both which
    // records came back and their sequence.
    template <class R> static QStringList idsOf(const std::vector<R>& list)
    {
        QStringList out;
        for (const R& r : list)
            out << idText(r.id);
        return out;
    }
};

// A writer key that names no column fails every write of that record: each service's record
// must fit its table.
template <class R> void expectRecordFitsTable(const char* table)
{
    // An unknown table name yields a null definition. ASSERT_TRUE then leaves this helper only, so
    // the calling test still goes on to its remaining tables.
    const TableDef* def = CreateTableSql::table(table);
    ASSERT_TRUE(def) << table;
    // A default-constructed record is enough because only the key names are compared. A key that
    // toJson writes only for a set field would not be seen here.
    const Json map = R().toJson();
    for (auto it = map.begin(); it != map.end(); ++it)
        EXPECT_TRUE(def->hasColumn(toQ(it.key()))) << table << " lacks " << it.key();
}
} // namespace

TEST_F(ShopDataServicesTest, EveryRecordFitsItsTable)
{
    expectRecordFitsTable<AreaInfoEntity>("area");
    expectRecordFitsTable<SaleStatisticInfoEntity>("saleStatistic");
    expectRecordFitsTable<HandoverWorkRecordEntity>("handoverWorkRecord");
    expectRecordFitsTable<GoodsTimeSpanShowEntity>("goodsTimeSpanShow");
    expectRecordFitsTable<MemberChargeRecordEntity>("memberChargeRecord");
    // Charges and card recharges share one record type but live in two tables, so a field added to
    // the record needs a column in both.
    expectRecordFitsTable<MemberChargeRecordEntity>("memberCardChargeRecord");
    expectRecordFitsTable<MemberCardVerifyRecordEntity>("memberCardVerifyRecord");
    expectRecordFitsTable<MemberLevelEntity>("memberLevel");
    expectRecordFitsTable<MemberChargeEntity>("memberCharge");
    expectRecordFitsTable<MemberCardConfigEntity>("memberCardConfig");
    expectRecordFitsTable<DeviceInfoEntity>("printerDevice");
    expectRecordFitsTable<LabelPrintTemplateConfigEntity>("labelPrintTemplate");
    expectRecordFitsTable<PrinterTaskRecordEntity>("printer_task_record");
}

TEST_F(ShopDataServicesTest, SaleStatisticsReplaceAnOrdersRowsAndRefundsOffsetThem)
{
    SaleStatisticSqlService stats;
    // One id comes back per stored line, hence two. A failed write would show as an empty
    // optional.
    auto ids = runTask(stats.batchAddBySale({line("L1", "k1", 2, 0, 20), line("L2", "k2", 1, 0, 5)}, "o1"));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->size(), 2u);
    // The same order written again replaces its rows.
    ASSERT_TRUE(runTask(stats.batchAddBySale({line("L1", "k1", 3, 0, 30)}, "o1")));
    // The refund is filed under its own order id, r1, so it adds a row of -1 and -10 beside the
    // sale of 3 and 30 instead of changing it.
    ASSERT_TRUE(runTask(stats.batchAddByRefund({line("R1", "k1", 0, -1, -10)}, "r1")));
    // Replacement goes by row id, the md5 of order id and line id. Writing o1 again with L1 alone
    // overwrites L1 and leaves L2, so three rows remain: R1 with -1 and L1 with 3 under k1, then
    // L2 under k2.
    const auto rows = this->rows("SELECT id, goodsId, skuId, spec, number, price, isGive FROM saleStatistic ORDER BY skuId, number");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["id"], Utils::md5("r1R1").toStdString());
    EXPECT_EQ(rows[0]["number"], -1.0);
    EXPECT_EQ(rows[0]["price"], -10.0);
    EXPECT_EQ(rows[1]["id"], Utils::md5("o1L1").toStdString());
    EXPECT_EQ(rows[1]["number"], 3.0);
    EXPECT_EQ(rows[1]["goodsId"], "p1");
    EXPECT_EQ(rows[1]["spec"], "大杯");
    EXPECT_EQ(rows[1]["isGive"], 1.0);
    // An empty sale counts as a success with no ids. The comparison would fail on an empty
    // optional, which stands for a failed write.
    EXPECT_EQ(runTask(stats.batchAddBySale({}, "o3")), std::vector<qint64>{});
    EXPECT_EQ(runTask(stats.getAllList()).size(), 3u);

    // The hand-over must not total a list it could not read whole.
    db().exec("ALTER TABLE saleStatistic RENAME TO away");
    // With the table renamed the query itself fails. The error has to reach the caller, because an
    // empty list would look like a shift without sales.
    EXPECT_ANY_THROW(runTask(stats.getAllList()));
}

// batchDel only gathers ids and returns; the rows go once 500 clock units have passed without
// another call. The calls here fall at 0 and 300, so the delete is due at 800. Both rows still
// being there at 799 shows that a later call restarts the wait, since a timer counted from the
// first call would have fired at 500.
TEST_F(ShopDataServicesTest, StatisticDeletesOfABurstGoTogetherAfterItsQuietTime)
{
    SaleStatisticSqlService stats;
    ASSERT_TRUE(runTask(stats.batchAddBySale({line("L1", "k1", 1, 0, 1), line("L2", "k2", 1, 0, 1)}, "o1")));
    stats.batchDel(SaleStatisticSqlService::statisticId("o1", "L1"));
    clock().advance(300);
    // An id that matches no row must not keep the other ids of the burst from being deleted.
    stats.batchDel(QStringLiteral("no such row"));
    stats.batchDel(SaleStatisticSqlService::statisticId("o1", "L2"));
    clock().advance(499);
    EXPECT_EQ(count("saleStatistic"), 2);
    clock().advance(1);
    EXPECT_EQ(count("saleStatistic"), 0);
}

TEST_F(ShopDataServicesTest, HandoverRecordKeepsItsListsAsJsonText)
{
    auto r = HandoverWorkRecordEntity::fromJson(
        Json{{"id", "h1"}, {"startTime", 1}, {"endTime", 2}, {"shopId", "s1"}, {"cashierId", "c1"}, {"terminalId", "t1"}});
    EXPECT_GT(runTask(HandoverWorkRecordSqlService().add(r)), 0);
    // Lists that were never set are stored as the text [], while the unset cashierSnap becomes the
    // text null. Neither is an SQL NULL, so code reading these columns always finds JSON here.
    const Json row = one("SELECT productList, paymentList, saleTypeList, cashierSnap FROM handoverWorkRecord");
    EXPECT_EQ(row["productList"], "[]");
    EXPECT_EQ(row["paymentList"], "[]");
    EXPECT_EQ(row["saleTypeList"], "[]");
    EXPECT_EQ(row["cashierSnap"], "null");
    r.shopId.reset(); // NOT NULL: not stored, reported as 0
    // A new id rules out a clash with h1, which leaves the missing shop as the reason for the
    // refusal.
    r.id = "h2";
    EXPECT_EQ(runTask(HandoverWorkRecordSqlService().add(r)), 0);
}

TEST_F(ShopDataServicesTest, DevicesKeepTheirSettingsAndEveryListDecodesAlike)
{
    DeviceSqlService devices;
    DeviceInfoEntity led = device("led", "comLed", 3);
    led.categoryIds = std::vector<QString>{"c1", "c2"};
    led.config = Json{{"baudRate", 2400}};
    // The devices are added out of time order on purpose. By createdAt they run cloud 0, p1 1, p2
    // 2, led 3, w 4, and that is the sequence the lists below must give.
    for (const DeviceInfoEntity& d : {device("p2", "printer", 2), device("p1", "printer", 1), device("w", "weight", 4),
                                      device("cloud", "ylyPrinter", 0), led})
        ASSERT_TRUE(runTask(devices.add(d)));
    // The two unset fields are stored differently: config as the text null, categoryIds as a real
    // SQL NULL. The decoder has to cope with both.
    const Json row = one("SELECT config, categoryIds FROM printerDevice WHERE id='p1'");
    EXPECT_EQ(row["config"], "null");
    EXPECT_TRUE(row["categoryIds"].is_null());

    // The type is matched exactly, so the cloud printer with type ylyPrinter is not among the
    // plain printers, though getAllList does return it.
    EXPECT_EQ(idsOf(runTask(devices.getPrinterDeviceAllList())), QStringList({"p1", "p2"}));
    EXPECT_EQ(idsOf(runTask(devices.getWeightDeviceAllList())), QStringList({"w"}));
    EXPECT_EQ(idsOf(runTask(devices.getAllList())), QStringList({"cloud", "p1", "p2", "led", "w"}));
    const auto leds = runTask(devices.getComLedDeviceAllList());
    ASSERT_EQ(leds.size(), 1u);
    EXPECT_EQ(leds[0].categoryIds, (std::vector<QString>{"c1", "c2"}));
    EXPECT_EQ(leds[0].config, (Json{{"baudRate", 2400}}));

    // Switching off touches the status alone; the record read back carries it.
    EXPECT_EQ(runTask(devices.updateInfoById("p1", Json{{"status", 0}})), 1);
    EXPECT_EQ(runTask(devices.getInfoById("p1"))->status, 0);
    EXPECT_EQ(runTask(devices.updateInfoById("missing", Json{{"status", 0}})), 0);

    // An unreadable row ends a list; the devices before it are kept.
    db().execute("UPDATE printerDevice SET config='{bad' WHERE id='p2'");
    // p1 survives because its createdAt of 1 puts it ahead of the broken p2. What a damaged row
    // costs therefore depends on the sort order.
    EXPECT_EQ(idsOf(runTask(devices.getPrinterDeviceAllList())), QStringList({"p1"}));
    // Deleting goes by id and does not need the row to decode, so a device with unreadable config
    // can still be removed.
    EXPECT_EQ(runTask(devices.delById("p2")), 1);
}

// The backend may leave out columns the device table holds NOT NULL (a cloud printer has no
// address): the download's batch stores such rows beside the others, a device left without a
// status switched off; a row without an id is left out with a log line and the rest is stored.
TEST_F(ShopDataServicesTest, ADeviceWithMissingColumnsIsStoredWithTheOthers)
{
    // One way in which the backend's map can be incomplete. An erased key and an explicit null are
    // listed apart because both must end in the same filled-in value.
    struct Case {
        const char* id;
        std::vector<const char*> missing; // erased from the backend's map
        std::vector<const char*> nulls;   // sent as null
        Json stored;                      // the columns of the stored row that were filled in
    };
    // Missing texts become empty strings, except subType and connectionType, which fall back to
    // cash and network. A missing or null status becomes 0, never 1.
    const std::vector<Case> cases = {
        {"noAddress", {"address"}, {}, {{"address", ""}, {"status", 1}}},
        {"noStatus", {"status"}, {}, {{"status", 0}, {"shopId", "s1"}}},
        {"noShop", {"shopId"}, {"status"}, {{"shopId", ""}, {"status", 0}}},
        {"nullTexts", {}, {"name", "subType", "connectionType"}, {{"name", ""}, {"subType", "cash"}, {"connectionType", "network"}}},
    };
    std::vector<DeviceInfoEntity> list{device("p1", "printer", 1)};
    qint64 at = 2;
    for (const Case& c : cases) {
        // Starts from a complete device and then damages its map, so only the named columns
        // differ. The counter gives creation times 2 to 5, which fixes the order checked at the
        // end.
        Json j = device(c.id, "ylyPrinter", at++).toJson();
        for (const char* k : c.missing)
            j.erase(k);
        for (const char* k : c.nulls)
            j[k] = nullptr;
        list.push_back(DeviceInfoEntity::fromJson(j));
    }
    Json noId = device("x", "printer", 9).toJson();
    noId.erase("id");
    // Index 2 puts the device without an id between noAddress and noStatus. Valid devices on both
    // sides show that skipping it neither ends the batch nor undoes what came before.
    list.insert(list.begin() + 2, DeviceInfoEntity::fromJson(noId));

    DeviceSqlService devices;
    ASSERT_TRUE(runTask(devices.batchAddByList(list)));
    // Six devices go in and five are stored: p1 and the four cases.
    EXPECT_EQ(one("SELECT COUNT(*) AS n FROM printerDevice")["n"], 5);
    for (const Case& c : cases) {
        const Json row = one(QStringLiteral("SELECT * FROM printerDevice WHERE id='%1'").arg(QLatin1String(c.id)));
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            EXPECT_EQ(row[it.key()], it.value()) << c.id << " " << it.key();
    }
    EXPECT_TRUE(errorLog().contains("a device without an id is not stored")) << errorLog().toStdString();

    // Read back as they came: no address, no shop; the status as stored.
    const auto all = runTask(devices.getAllList());
    ASSERT_EQ(idsOf(all), QStringList({"p1", "noAddress", "noStatus", "noShop", "nullTexts"}));
    EXPECT_EQ(all[0].address, QStringLiteral("10.0.0.9"));
    // The empty string is only a filler for the NOT NULL column. On reading it turns back into an
    // unset optional, so callers can still tell that no address was given.
    EXPECT_FALSE(all[1].address.has_value());
    EXPECT_EQ(all[2].status, 0);
    EXPECT_FALSE(all[3].shopId.has_value());
    EXPECT_EQ(all[4].shopId, QStringLiteral("s1"));
}

TEST_F(ShopDataServicesTest, LabelTemplatesByTypeAndPartialUpdates)
{
    LabelPrintTemplateSqlService templates;
    auto make = [](const char* id, const char* type, qint64 at) {
        return LabelPrintTemplateConfigEntity::fromJson(Json{{"id", id}, {"name", id}, {"shopId", "s1"}, {"width", 40},
                                                             {"height", 30}, {"interValue", 2}, {"intervalType", type},
                                                             {"content", Json::array({Json{{"type", "text"}, {"id", "name"}}})},
                                                             {"createdAt", at}, {"updatedAt", at}});
    };
    // b goes in before a, so the expected a, b cannot be mere insertion order. The paper template
    // c is there to be filtered out.
    ASSERT_TRUE(runTask(templates.add(make("b", "price", 2))));
    ASSERT_TRUE(runTask(templates.add(make("a", "price", 1))));
    ASSERT_TRUE(runTask(templates.add(make("c", "paper", 3))));
    const auto prices = runTask(templates.getAllListByType("price"));
    EXPECT_EQ(idsOf(prices), QStringList({"a", "b"}));
    ASSERT_EQ(prices[0].content.size(), 1u);
    // The type is compared as plain text. Pasted into the statement, this quote would make the
    // condition true for all three templates; taken as a value it matches none.
    EXPECT_TRUE(runTask(templates.getAllListByType("price' OR '1'='1")).empty());

    const Json content = one("SELECT content FROM labelPrintTemplate WHERE id='a'")["content"];
    EXPECT_TRUE(content.get<std::string>().starts_with("[{"));
    // Only the columns present in the map are written. The content read before the update must
    // come back unchanged next to the new name.
    EXPECT_TRUE(runTask(templates.updateInfo(Json{{"id", "a"}, {"name", "新名"}})));
    EXPECT_EQ(one("SELECT name, content FROM labelPrintTemplate WHERE id='a'"), (Json{{"name", "新名"}, {"content", content}}));
    Json edited = make("a", "price", 1).toJson();
    // An empty array is a value like any other and clears the stored content to []. Only an absent
    // key leaves a column alone.
    edited["content"] = Json::array();
    EXPECT_TRUE(runTask(templates.updateInfo(edited)));
    EXPECT_EQ(one("SELECT content FROM labelPrintTemplate WHERE id='a'")["content"], "[]");
    // Updating an unknown id reports false and adds no template, unlike the pushed plans further
    // down, which are inserted when missing.
    EXPECT_FALSE(runTask(templates.updateInfo(Json{{"id", "missing"}, {"name", "x"}})));
    EXPECT_TRUE(runTask(templates.delById("c")));
    EXPECT_FALSE(runTask(templates.delById("c")));
}

TEST_F(ShopDataServicesTest, PrintLogPagesNewestFirstAndLogsATaskOnce)
{
    PrinterTaskRecordSqlService log;
    // Multiples of five get status 1 and the rest 0, so five of the 25 tasks, t05 to t25, belong
    // to the status filter used below.
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(runTask(log.add(task(i, i % 5 == 0 ? 1 : 0))));
    const auto first = runTask(log.getList(1));
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front().id, "t25");
    EXPECT_EQ(runTask(log.getList(2)).size(), 5u);
    EXPECT_TRUE(runTask(log.getList(3)).empty());
    // The second argument restricts the list to one status, and the filter applies before paging,
    // so all five matches fit on page 1.
    EXPECT_EQ(idsOf(runTask(log.getList(1, 1))), QStringList({"t25", "t20", "t15", "t10", "t05"}));

    PrinterTaskRecordEntity again = task(3, 1);
    // A task whose id is already logged is refused, not overwritten: t03 keeps status 0 although
    // the second copy carries 1. Later changes go through updateData.
    EXPECT_FALSE(runTask(log.add(again)));
    EXPECT_EQ(one("SELECT status FROM printer_task_record WHERE id='t03'")["status"], 0);
    EXPECT_EQ(runTask(log.updateData("t03", Json{{"status", -1}, {"printerName", "前台"}})), 1);
    EXPECT_EQ(runTask(log.updateData("missing", Json{{"status", 1}})), 0);
    EXPECT_EQ(count("printer_task_record"), 25);
}

TEST_F(ShopDataServicesTest, MemberRecordsOfTheShiftInPagesOfTwenty)
{
    MemberChargeRecordSqlService charges;
    // Times run from 999 for r00 to 1024 for r25. With the shift starting at 1000, r00 falls out
    // and 25 records remain, making one page of 20 and one of 5.
    for (int i = 0; i < 26; ++i) // the first one is older than the shift
        ASSERT_GT(runTask(charges.add(charge(QString("r%1").arg(i, 2, 10, QChar('0')).toStdString(), 999 + i))), 0);
    EXPECT_EQ(runTask(charges.getWorkTimeRangeAllList(1000)).size(), 25u); // the start itself belongs to the shift
    const auto page1 = runTask(charges.getListByWorkTime(1, 1000));
    ASSERT_EQ(page1.size(), 20u);
    EXPECT_EQ(page1.front().id, "r25");
    EXPECT_EQ(runTask(charges.getListByWorkTime(2, 1000)).size(), 5u);
    EXPECT_TRUE(runTask(charges.getListByWorkTime(3, 1000)).empty());
    // An unset snapshot is stored as the text null and must be read back as unset, not as a
    // snapshot with empty fields.
    EXPECT_EQ(one("SELECT memberSnap FROM memberChargeRecord WHERE id='r01'")["memberSnap"], "null");
    EXPECT_FALSE(page1.front().memberSnap.has_value());

    // Card recharges are the same records in their own table.
    MemberCardChargeRecordSqlService cards;
    // The range from 0 would take in the 26 member charges above, so an empty result shows that
    // the two services do not share a table.
    EXPECT_TRUE(runTask(cards.getWorkTimeRangeAllList(0)).empty());
    ASSERT_GT(runTask(cards.add(charge("k1", 5000))), 0);
    EXPECT_EQ(count("memberCardChargeRecord"), 1);
    EXPECT_EQ(count("memberChargeRecord"), 26);
    EXPECT_TRUE(runTask(MemberCardVerifyRecordSqlService().getList(1)).empty());
}

TEST_F(ShopDataServicesTest, PushedSettingsAreStoredWhetherOrNotTheTillHadThem)
{
    auto plan = MemberChargeEntity::fromJson(Json{{"id", "p1"}, {"name", "充100送10"}, {"shopId", "s1"}, {"originAmount", 110}, {"amount", 100}});
    MemberChargeSqlService plans;
    // updateInfo inserts the plan when the id is unknown and overwrites it otherwise. The single
    // row with amount 90 after two calls shows that the second one did not add a copy.
    EXPECT_TRUE(runTask(plans.updateInfo(plan))); // a patch of a plan the till lacks
    plan.amount = 90;
    EXPECT_TRUE(runTask(plans.updateInfo(plan)));
    const auto all = runTask(plans.getAllList());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].toJson()["amount"], 90.0);
    EXPECT_EQ(runTask(plans.delById("p1")), 1);
    EXPECT_EQ(runTask(plans.delById("p1")), 0);

    MemberLevelSqlService levels;
    auto level = MemberLevelEntity::fromJson(Json{{"id", "l1"}, {"name", "金卡"}, {"amountLine", 0}, {"shopId", "s1"}, {"discountType", "none"}});
    // The same level twice in one batch is no error: the repeated id ends as one row. An empty
    // batch also counts as success.
    EXPECT_TRUE(runTask(levels.batchAddByList({level, level})));
    EXPECT_EQ(runTask(levels.getAllList()).size(), 1u);
    EXPECT_TRUE(runTask(levels.batchAddByList({})));

    AreaSqlService areas;
    auto area = AreaInfoEntity::fromJson(Json{{"id", "a2"}, {"name", "大厅"}, {"shopId", "s1"}, {"sort", 2}});
    auto area1 = AreaInfoEntity::fromJson(Json{{"id", "a1"}, {"name", "包间"}, {"shopId", "s1"}, {"sort", 1}});
    EXPECT_TRUE(runTask(areas.batchAddByList({area, area1})));
    // a2 comes first although both its id and its sort value are higher than a1's, so neither is
    // used for ordering here.
    EXPECT_EQ(idsOf(runTask(areas.getAllList())), QStringList({"a2", "a1"})); // the download's order
    // A batch with a row the table refuses writes none of it.
    AreaInfoEntity noShop = AreaInfoEntity::fromJson(Json{{"id", "a3"}, {"name", "露台"}, {"sort", 3}});
    // a4 is complete and stands before the row without a shop, yet it must vanish with it. The
    // count stays at the two areas stored earlier.
    EXPECT_FALSE(runTask(areas.batchAddByList({AreaInfoEntity::fromJson(Json{{"id", "a4"}, {"name", "x"}, {"shopId", "s1"}, {"sort", 4}}), noShop})));
    EXPECT_EQ(count("area"), 2);
}

TEST_F(ShopDataServicesTest, TimeSpanRulesEnabledOnlyHighestSortFirst)
{
    GoodsTimeSpanShowSqlService rules;
    // sort is passed as Json so that a rule can also be made with a null sort.
    auto rule = [](const char* id, qint64 status, Json sort) {
        return GoodsTimeSpanShowEntity::fromJson(Json{{"id", id}, {"title", id}, {"shopId", "s1"}, {"status", status},
                                                      {"sort", sort}, {"updatedAt", 1}, {"createdAt", 1}});
    };
    GoodsTimeSpanShowEntity withSnaps = rule("b", 1, 5);
    // An empty list of snapshots is not the same as none. It is stored as [] and read back as a
    // set, empty list, while rule a without one keeps an SQL NULL.
    withSnaps.relationSnap = std::vector<GoodsTimeSpanShowRelationSnap>{};
    ASSERT_GT(runTask(rules.add(rule("a", 1, 1))), 0);
    ASSERT_GT(runTask(rules.add(withSnaps)), 0);
    ASSERT_GT(runTask(rules.add(rule("off", 0, 9))), 0);
    ASSERT_GT(runTask(rules.add(rule("nosort", 1, nullptr))), 0);
    const auto list = runTask(rules.getAllList());
    // The disabled rule is left out although its sort of 9 is the highest. SQLite ranks NULL below
    // any number, so in descending order the rule without a sort comes last.
    EXPECT_EQ(idsOf(list), QStringList({"b", "a", "nosort"}));
    EXPECT_TRUE(one("SELECT relationSnap FROM goodsTimeSpanShow WHERE id='a'")["relationSnap"].is_null());
    EXPECT_EQ(one("SELECT relationSnap, periodDay FROM goodsTimeSpanShow WHERE id='b'"),
              (Json{{"relationSnap", "[]"}, {"periodDay", "[]"}}));
    EXPECT_TRUE(list[0].relationSnap.has_value());
    EXPECT_FALSE(list[1].relationSnap.has_value());
    EXPECT_EQ(runTask(rules.delById("unknown")), 0);
}
