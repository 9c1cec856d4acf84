// The device page's controller against a real database in the test's data directory: the lists
// by kind, the scale and display saved with this till's ids, printers switched and deleted, the
// scale's delete stopping its reader; each change's row and "device" record compared with a
// golden file; nothing written or queued when the table refuses a write or the user cancels.
#include "cashier_test_env.h"
#include "controller/devices/device_manage_controller.h"
#include "model/com_led_device_info_entity.h"
#include "model/printer_device_info_entity.h"
#include "model/weight_device_info_entity.h"
#include "service/device/weight_service.h"
#include "sql/service/device_sql_service.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
// The scale reader as the delete sees it: its stop is recorded and takes no time.
struct RecordingWeightService : WeightService {
    // Counts the calls of delDevice, so a test can tell a reader that was stopped from one left
    // running.
    int stops = 0;
    QCoro::Task<void> delDevice() override
    {
        ++stops;
        co_return;
    }
};

// The helpers write and read the printerDevice table directly, while c.state shows what the
// controller loaded from it, so a test can check the stored row, the list and the queued record
// separately.
struct DeviceManageTest : CashierTestEnv {
    // A value against tests/fixtures/devices/<name>.json, its fresh ids written "<uuid>"
    // (KV_UPDATE_FIXTURES=1 writes it).
    void expectGolden(const Json& value, const QString& name)
    {
        // Matches any 32 lower-case hex digits that stand as a whole word. An id made with MD5 has
        // that shape too and is masked like a random one, so a golden file does not prove such an
        // id; the tests compare it themselves.
        static const QRegularExpression uuid(QStringLiteral("\\b[0-9a-f]{32}\\b"));
        const std::string got = QString::fromStdString(value.dump(2)).replace(uuid, QStringLiteral("<uuid>")).toStdString() + "\n";
        const QString path = QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/devices/%1.json").arg(name));
        // Being set is enough, even to an empty value or 0. The file under KV_SOURCE_DIR is then
        // overwritten and nothing is compared, so such a run says nothing about the golden values;
        // the tests' other checks still count.
        if (qEnvironmentVariableIsSet("KV_UPDATE_FIXTURES")) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromStdString(got));
            return;
        }
        EXPECT_EQ(got, fixture(QStringLiteral("devices/%1.json").arg(name)).toStdString()) << name.toStdString();
    }
    // rowid settles equal createdAt values, so rows stored at the same moment of the test clock
    // keep a fixed order and can be read by index.
    static std::vector<Json> deviceRows() { return rows(QStringLiteral("SELECT * FROM printerDevice ORDER BY createdAt, rowid")); }
    static void refuseWrites()
    {
        // Each trigger aborts its statement for the first row it touches, so a statement that
        // matches no row still succeeds. The triggers stay in the database: rows a test needs must
        // be stored before this call, and a second call would fail on the existing names.
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            SqlDatabase::current().connection().exec(
                QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON printerDevice BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(QLatin1String(op)));
    }
    // Adds a row past the controller: no "device" record is queued and the controller's lists do
    // not change until it loads them again.
    static void store(Json j)
    {
        // Only missing keys are filled in, so a status of 0 or a config given by the test is kept.
        const Json defaults = {{"shopId", "s1001"}, {"connectionType", "network"}, {"status", 1}, {"config", Json::object()}};
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            if (!j.contains(it.key()))
                j[it.key()] = it.value();
        // A failed assertion leaves only this helper; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(runTask(DeviceSqlService().add(DeviceInfoEntity::fromJson(j))));
    }
    // A scale as the page hands it over, without an id: addWeightDevice has to supply one. Its
    // config holds the defaults of WeightDeviceInfoEntity.
    static DeviceInfoEntity newScale()
    {
        DeviceInfoEntity d = DeviceInfoEntity::fromJson(Json{{"type", "weight"}, {"connectionType", "serialPort"}, {"subType", "public"}});
        d.name = QStringLiteral("电子称");
        d.vendorId = QStringLiteral("dahua");
        d.address = QStringLiteral("/dev/ttyUSB0");
        WeightDeviceInfoEntity s;
        d.config = s.toJson();
        return d;
    }
    static DeviceInfoEntity newDisplay()
    {
        DeviceInfoEntity d = DeviceInfoEntity::fromJson(Json{{"type", "comLed"}, {"connectionType", "serialPort"}, {"subType", "public"}});
        d.name = QStringLiteral("客显");
        d.address = QStringLiteral("/dev/ttyS1");
        d.config = ComLedDeviceInfoEntity().toJson();
        return d;
    }
    static QStringList names(const std::vector<DeviceInfoEntity>& list)
    {
        QStringList out;
        for (const DeviceInfoEntity& d : list)
            out << d.name;
        return out;
    }
    // Built together with the fixture, before SetUp runs, and new for each test, so no list
    // carries over from one test to the next.
    DeviceManageController c;
};
} // namespace

TEST_F(DeviceManageTest, TheListsHoldEachKindOldestFirstWithFullSettings)
{
    // Loading is on before the first load and must go off even when the table has no rows.
    EXPECT_TRUE(c.state.loading.get());
    runTask(c.getDeviceAllList());
    EXPECT_FALSE(c.state.loading.get());
    for (auto* list : {&c.state.printerList, &c.state.cloudPrinterList, &c.state.weightList, &c.state.comLedList})
        EXPECT_TRUE(list->get().empty());

    // Stored before "p1" although it is newer (20 against 10), so the expected order 10, 20, 30
    // can only come from createdAt, not from the order of insertion.
    store({{"id", "p2"}, {"name", "标签机"}, {"address", "10.0.0.2"}, {"type", "printer"}, {"subType", "label"}, {"createdAt", 20}});
    store({{"id", "p1"}, {"name", "前台"}, {"address", "10.0.0.1"}, {"type", "printer"}, {"subType", "cash"}, {"createdAt", 10},
           {"config", {{"width", 80}, {"feed", "three"}}}});
    // Switched off, and still expected in the list: status does not filter it.
    store({{"id", "p3"}, {"name", "价签机"}, {"address", "TSC"}, {"type", "printer"}, {"subType", "priceLabel"}, {"status", 0}, {"createdAt", 30}});
    store({{"id", "y1"}, {"name", "云打印"}, {"type", "ylyPrinter"}, {"subType", "kitchen"}, {"createdAt", 5},
           {"config", {{"categoryList", {{{"id", "rc1"}, {"name", "热菜"}}}}}}});
    // A second cloud type. It shares one list with "ylyPrinter", ordered by createdAt across both
    // types: 5, then 6.
    store({{"id", "f1"}, {"name", "飞鹅"}, {"type", "fePrinter"}, {"createdAt", 6}});
    store({{"id", "w1"}, {"name", "电子称"}, {"address", "/dev/ttyUSB0"}, {"type", "weight"}, {"createdAt", 40}, {"config", {{"maxWeight", 30}}}});
    store({{"id", "l1"}, {"name", "客显"}, {"address", "/dev/ttyS1"}, {"type", "comLed"}, {"createdAt", 50}});
    // A type that belongs to none of the four lists. With createdAt 1 it would come first wherever
    // it slipped in.
    store({{"id", "x1"}, {"name", "别的"}, {"type", "camera"}, {"createdAt", 1}});
    // Set before the second load, so the check at the end shows that loading the devices leaves
    // the ports alone.
    c.state.serialPortList.set({QStringLiteral("/dev/ttyS1")});
    runTask(c.getDeviceAllList());

    EXPECT_EQ(names(c.state.printerList.get()), (QStringList{"前台", "标签机", "价签机"}));
    EXPECT_EQ(names(c.state.cloudPrinterList.get()), (QStringList{"云打印", "飞鹅"}));
    EXPECT_EQ(names(c.state.weightList.get()), (QStringList{"电子称"}));
    EXPECT_EQ(names(c.state.comLedList.get()), (QStringList{"客显"}));
    // The settings keep what they had; a missing or unreadable key is at its default.
    const Json& cash = c.state.printerList.get()[0].config;
    EXPECT_EQ(cash["width"], 80);
    // The stored "three" is no number, so feed falls back to 2; model was not stored at all and
    // becomes "share", while the stored width of 80 stays.
    EXPECT_EQ(cash["feed"], 2);
    EXPECT_EQ(cash["model"], "share");
    EXPECT_EQ(c.state.cloudPrinterList.get()[0].config["categoryList"][0]["name"], "热菜");
    // An address that was never stored stays absent and does not turn into an empty string.
    EXPECT_FALSE(c.state.cloudPrinterList.get()[0].address.has_value());
    // Compares the whole object: 30 comes from the row, the other three keys are defaults, and an
    // extra key would fail as well.
    EXPECT_EQ(c.state.weightList.get()[0].config, Json::parse(R"({"bank":null,"baudRate":9600,"maxWeight":30,"model":"auto"})"));
    EXPECT_EQ(c.state.comLedList.get()[0].config, Json::parse(R"({"baudRate":2400,"model":"auto"})"));
    // The port list is the device page's own.
    EXPECT_EQ(c.state.serialPortList.get(), std::vector<QString>{QStringLiteral("/dev/ttyS1")});
}

TEST_F(DeviceManageTest, TheScaleAndTheDisplayAreStoredUnderThisTillsIdsAndPublished)
{
    // expectGolden masks ids but not times, so a time in a row or record has to repeat from run to
    // run. Changing this step can therefore change the golden files.
    clock().advance(60000);
    ASSERT_TRUE(runTask(c.addWeightDevice(newScale())));
    EXPECT_EQ(toasts().toasts.back(), "success: 添加设备成功");
    EXPECT_FALSE(toasts().loading);
    // The id is derived from shop, till and kind, here "s1001" + "t1" + "_weight". The same till
    // gets the same id each time, which is what makes adding again a replacement.
    const QString scaleId = Utils::md5(QStringLiteral("s1001t1_weight"));
    ASSERT_EQ(deviceRows().size(), 1u);
    Json row = deviceRows()[0];
    // Checked here because the golden row shows this id only as "<uuid>".
    EXPECT_EQ(row["id"], toStd(scaleId));
    expectGolden(row, QStringLiteral("weight_row"));
    ASSERT_EQ(syncRecords().size(), 1u);
    expectGolden(syncRecords().back(), QStringLiteral("weight_add"));
    EXPECT_EQ(names(c.state.weightList.get()), QStringList{"电子称"});

    ASSERT_TRUE(runTask(c.addLedDevice(newDisplay())));
    const auto stored = deviceRows();
    ASSERT_EQ(stored.size(), 2u);
    // The suffix "_led" keeps the display's id apart from the scale's; with one shared id the two
    // devices of a till would collide.
    EXPECT_EQ(stored[1]["id"], toStd(Utils::md5(QStringLiteral("s1001t1_led"))));
    expectGolden(syncRecords().back(), QStringLiteral("com_led_add"));

    // Another till of the shop gets a scale of its own (the backend keeps devices by id alone);
    // this till adding its scale again replaces its row.
    PreferenceUtils::instance().saveMap(PreferencesKey::terminal, Json::parse(R"({"id":"t2","name":"二号收银台","macId":"m2","isAccept":1})"));
    // The same controller is used after the terminal was switched in the preferences, so the
    // till's id has to be read at each add and not kept from an earlier one.
    ASSERT_TRUE(runTask(c.addWeightDevice(newScale())));
    PreferenceUtils::instance().saveMap(PreferencesKey::terminal, Json::parse(R"({"id":"t1","name":"一号收银台","macId":"m1","isAccept":1})"));
    ASSERT_TRUE(runTask(c.addWeightDevice(newScale())));
    // Three adds, two rows: t1 made one, t2 another, and t1's second add replaced its first. The
    // filter on type leaves out the display's row.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS n FROM printerDevice WHERE type='weight'")).front()["n"], 2);
    EXPECT_NE(DeviceManageController::serialDeviceId("s1001", "t1", "_weight"), DeviceManageController::serialDeviceId("s1001", "t2", "_weight"));
}

// A receipt printer as its set-up page saves it: the row and the "add" record, then the edit of
// the printer as the device page lists it (switched off meanwhile): the "patch" row and record
// switch it on and keep its id and createdAt.
TEST_F(DeviceManageTest, APrinterAddedAndEditedIsStoredAndPublishedWhole)
{
    clock().advance(60000);
    DeviceInfoEntity printer = DeviceInfoEntity::fromJson(Json{{"type", "printer"}, {"subType", "cash"}, {"connectionType", "network"}});
    printer.name = QStringLiteral("前台小票机");
    printer.address = QStringLiteral("192.168.1.20");
    printer.port = 9100;
    // The settings travel beside the device: printer.config is not filled here, and
    // addPrinterDevice receives them as its second argument.
    const PrinterDeviceInfoEntity settings = PrinterDeviceInfoEntity::fromJson({{"model", "normal"}, {"width", 80}, {"remark", "前台小票机"}});
    ASSERT_TRUE(runTask(c.addPrinterDevice(printer, settings)));
    EXPECT_EQ(toasts().toasts.back(), "success: 添加设备成功");
    ASSERT_EQ(deviceRows().size(), 1u);
    expectGolden(deviceRows()[0], QStringLiteral("printer_row"));
    ASSERT_EQ(syncRecords().size(), 1u);
    expectGolden(syncRecords().back(), QStringLiteral("printer_add"));

    // The add has refreshed the list by itself, and the listed printer carries the id that the
    // local variable never got.
    ASSERT_EQ(c.state.printerList.get().size(), 1u);
    runTask(c.updateDeviceStatus(*c.state.printerList.get()[0].id, 0));
    // Puts the edit at another time than the add, so a createdAt overwritten by the edit would
    // show in the golden row.
    clock().advance(60000);
    // Copied after the switch-off, so the device goes into the edit with status 0. A copy taken
    // earlier would still say 1 and would not show that the edit switches the printer on.
    DeviceInfoEntity listed = c.state.printerList.get()[0];
    EXPECT_EQ(listed.status, 0);
    listed.address = QStringLiteral("192.168.1.21");
    // The edit starts from the listed config, so settings that are not touched, such as the width
    // of 80, are carried along and only feed changes.
    PrinterDeviceInfoEntity edited = PrinterDeviceInfoEntity::fromJson(listed.config);
    edited.feed = 4;
    ASSERT_TRUE(runTask(c.editPrinterDevice(listed, edited)));
    EXPECT_EQ(toasts().toasts.back(), "success: 编辑成功");
    ASSERT_EQ(deviceRows().size(), 1u);
    expectGolden(deviceRows()[0], QStringLiteral("printer_patch_row"));
    ASSERT_EQ(syncRecords().size(), 3u); // add, switched off, patch
    expectGolden(syncRecords().back(), QStringLiteral("printer_patch"));
}

TEST_F(DeviceManageTest, ARefusedWriteStoresAndQueuesNothing)
{
    refuseWrites();
    EXPECT_FALSE(runTask(c.addWeightDevice(newScale())));
    EXPECT_EQ(toasts().toasts.back(), "error: 添加设备失败");
    EXPECT_FALSE(runTask(c.addLedDevice(newDisplay())));
    EXPECT_EQ(toasts().toasts.back(), "error: 添加设备失败");
    // The loading display has to be closed on the failing path too, not just after a success.
    EXPECT_FALSE(toasts().loading);
    EXPECT_TRUE(deviceRows().empty());
    // The record depends on the write: queued without its row, it would publish a device that this
    // till never stored.
    EXPECT_TRUE(syncRecords().empty());
}

TEST_F(DeviceManageTest, APrinterSwitchedOffAndOnIsPublishedWholeUnderAdd)
{
    store({{"id", "p1"}, {"name", "前台"}, {"address", "10.0.0.1"}, {"port", 9100}, {"type", "printer"}, {"subType", "cash"},
           {"categoryIds", Json::array()}, {"createdAt", 10}, {"updatedAt", 11}, {"config", {{"width", 80}, {"remark", "吧台"}}}});
    // The lists were not loaded before this call, so the entry read below is there only because
    // the switch loads them.
    runTask(c.updateDeviceStatus(QStringLiteral("p1"), 0));
    EXPECT_EQ(deviceRows()[0]["status"], 0);
    // Switching leaves updatedAt at its stored 11; only the status in the row changes.
    EXPECT_EQ(deviceRows()[0]["updatedAt"], 11);
    ASSERT_EQ(syncRecords().size(), 1u);
    expectGolden(syncRecords().back(), QStringLiteral("printer_status_off"));
    EXPECT_EQ(c.state.printerList.get()[0].status, 0);
    runTask(c.updateDeviceStatus(QStringLiteral("p1"), 1));
    // The second switch queues a record of its own and does not replace the one still waiting.
    ASSERT_EQ(syncRecords().size(), 2u);
    EXPECT_EQ(syncRecords().back()["content"]["status"], 1);
    EXPECT_EQ(c.state.printerList.get()[0].status, 1);
    // A printer that is not there is not published.
    runTask(c.updateDeviceStatus(QStringLiteral("gone"), 0));
    EXPECT_EQ(syncRecords().size(), 2u);
    // Comes after the switches that have to succeed. From here the update is aborted, so the row
    // keeps the 1 of the last switch and no third record is queued.
    refuseWrites();
    runTask(c.updateDeviceStatus(QStringLiteral("p1"), 0));
    EXPECT_EQ(syncRecords().size(), 2u);
    EXPECT_EQ(deviceRows()[0]["status"], 1);
}

TEST_F(DeviceManageTest, DeletesAskFirstAndPublishTheId)
{
    auto scale = std::make_shared<RecordingWeightService>();
    // Registered under the base type, so a lookup of WeightService finds the recorder. It has to
    // be in place before the deletes; the test keeps its own pointer to read the count.
    Registry::instance().put<WeightService>(scale);
    store({{"id", "p1"}, {"name", "前台"}, {"address", "10.0.0.1"}, {"type", "printer"}, {"createdAt", 10}});
    ASSERT_TRUE(runTask(c.addWeightDevice(newScale())));
    // The printer's createdAt of 10 sorts it before the scale, so index 1 is the scale.
    const std::string scaleId = deviceRows()[1]["id"];
    // Adding the scale has already queued a record, so the cancelled deletes are measured against
    // this count and not against zero.
    const size_t before = syncRecords().size();

    // Cancelled or closed: nothing changes.
    dialogs->confirm = {false, std::nullopt};
    // One answer for each delete: false cancels the printer's, and nullopt, a dialog closed
    // without a choice, ends the scale's. Only true may delete.
    runTask(c.delDeviceById(QStringLiteral("p1")));
    runTask(c.delDeviceByWeight(c.state.weightList.get()[0]));
    EXPECT_EQ(deviceRows().size(), 2u);
    EXPECT_EQ(syncRecords().size(), before);
    // The reader must not be stopped before the user has agreed, or a cancelled delete would leave
    // the till without its scale.
    EXPECT_EQ(scale->stops, 0);
    EXPECT_TRUE(dialogs->calls.contains(QStringLiteral("confirmDialog 提示 确认要删除该设备吗？")));

    dialogs->confirm = {true};
    runTask(c.delDeviceById(QStringLiteral("p1")));
    expectGolden(syncRecords().back(), QStringLiteral("printer_delete"));
    EXPECT_TRUE(c.state.printerList.get().empty());

    dialogs->confirm = {true};
    runTask(c.delDeviceByWeight(c.state.weightList.get()[0]));
    EXPECT_EQ(scale->stops, 1);
    EXPECT_TRUE(deviceRows().empty());
    // A delete publishes the id and nothing else, unlike a switch, which sends the whole device;
    // comparing the full object would show an extra key.
    EXPECT_EQ(syncRecords().back()["content"], (Json{{"id", scaleId}}));
    EXPECT_EQ(syncRecords().back()["route"], "delete");
    EXPECT_TRUE(c.state.weightList.get().empty());
    EXPECT_EQ(toasts().toasts.back(), "success: 删除成功");
    EXPECT_FALSE(toasts().loading);

    // A scale that is gone already: nothing published, the reader keeps running. A printer that
    // is gone still sends its delete (the backend may hold it).
    const size_t after = syncRecords().size();
    // Both questions are answered with yes, so what differs below comes from the missing rows and
    // not from the user.
    dialogs->confirm = {true, true};
    DeviceInfoEntity gone = newScale();
    gone.id = QStringLiteral("gone");
    // No row has the id "gone", so this delete ends before the record and before the reader: the
    // count of stops stays at the 1 from the real delete.
    runTask(c.delDeviceByWeight(gone));
    EXPECT_EQ(syncRecords().size(), after);
    EXPECT_EQ(scale->stops, 1);
    EXPECT_FALSE(toasts().loading);
    runTask(c.delDeviceById(QStringLiteral("p1")));
    // "p1" was deleted above, so no row changes here, yet exactly one more record is queued.
    EXPECT_EQ(syncRecords().size(), after + 1);
}
