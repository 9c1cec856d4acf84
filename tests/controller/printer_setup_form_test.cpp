// The printer set-up forms against a real database: the checks of "保存" and of the test print
// (a table of inputs and the first toast), the rows and "device" records that an add and an edit
// store, a failed store, and the printers themselves: the feed test and the test receipt reach a
// network printer (a TCP sink), a closed one makes the save say so once, and a CUPS queue is
// offered for a "usb" printer.
#include "common/registry.h"
#include "controller/devices/device_changes.h"
#include "controller/devices/device_manage_controller.h"
#include "controller/devices/printer_setup_form.h"
#include "service/print_test_env.h"
#include "service/printer/cups_printer_transport.h"
#include "service/printer/esc_pos_builder.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_transport.h"
#include "service/printer/tcp_printer_transport.h"
#include "sql/service/device_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"

namespace {
// Shared base of these tests. A test fills a form the way a page would, presses save or test
// print, then reads the toasts, the database rows or a fake printer.
struct PrinterSetupFormTest : PrintTestEnv {
    void SetUp() override
    {
        // The base environment comes first, so the controller is registered on top of it and
        // before a test builds a form.
        PrintTestEnv::SetUp();
        controller = Registry::instance().put(std::make_shared<DeviceManageController>());
    }
    // Runs the form's asynchronous save to its end. The task is started, then drive keeps things
    // moving until a result is there, so a test can use the answer like that of a plain call.
    bool save(PrinterSetupForm& f)
    {
        auto run = started(f.save());
        EXPECT_TRUE(drive([&] { return run->has_value(); }));
        // A save that never finishes has already failed the expectation above. It counts as false
        // here, so a caller's ASSERT_TRUE stops the test instead of reading an empty result.
        return run->value_or(false);
    }
    // A stored row as JSON with its fresh id and times named, for comparing with a golden map.
    static Json golden(Json row)
    {
        // Only a value that is present and not null is replaced. A row stored without its
        // createdAt therefore still differs from the golden map. The row is taken by value, so the
        // caller can check the real times afterwards.
        for (const char* k : {"id", "createdAt", "updatedAt"})
            if (row.contains(k) && !row[k].is_null())
                row[k] = std::string("<") + k + ">";
        return row;
    }
    // Tests pick rows by index, so the order matters. Rows with an equal createdAt have no fixed
    // order between them; move the clock on before relying on one.
    std::vector<Json> deviceRows() { return rows(QStringLiteral("SELECT * FROM printerDevice ORDER BY createdAt")); }
    std::vector<Json> records() { return rows(QStringLiteral("SELECT * FROM syncData WHERE type = 'device' ORDER BY createdAt")); }
    // The content column holds JSON as text. Text that does not parse becomes a default Json, so
    // the comparison that follows fails.
    static Json contentOf(const Json& record) { return parseJson(toQ(record["content"].get<std::string>())).value_or(Json()); }

    // Does not own the controller: the shared pointer was handed to the registry in SetUp.
    DeviceManageController* controller = nullptr;
};

// What a case types and chooses before it presses the buttons.
struct FormCase {
    // Names the case in a failure message, through SCOPED_TRACE.
    const char* what;
    PrinterKind kind;
    // An edit starts from a loaded device, an add from the form's own defaults.
    PrinterSetupMode mode;
    const char* connection; // "network" or "usb"
    const char* address;
    const char* port;
    const char* usbPrinter; // the chosen installed printer, "" for none
    const char* name;
    // Gives the form one category, c1. Without it a kitchen save stops, while a kitchen test print
    // still starts.
    bool withCategory;
    // Gives the form the template t1, as JSON text.
    bool withTemplate;
    const char* saveToast; // the first toast of "保存"
    const char* testToast; // the first toast of the test print ("" when it starts)
};

// The test environment records a toast as one string, its kind before the text, so a check covers
// both.
const char* kAdded = "success: 添加设备成功";
const char* kEdited = "success: 编辑成功";
} // namespace

// Each case runs twice on a new form, once for each button, because the two do not check the same
// things: the save wants a name and, for a kitchen printer, categories, while the test print of a
// label or price tag add wants a template.
TEST_F(PrinterSetupFormTest, EachCheckOfSaveAndTestPrintStopsWithItsToast)
{
    using K = PrinterKind;
    const auto add = PrinterSetupMode::add;
    const auto edit = PrinterSetupMode::edit;
    // Several rows fix the order of the checks. An empty address or port, blanks included, is
    // reported before a malformed one, and a malformed address before a bad port: "打印机" with
    // 99999999 gives the address toast. Others sit on a limit: port 65535 passes and 65536 does
    // not, a name of 20 characters passes and one of 21 does not. In the last row the test print
    // passes its checks without a name and then fails in the printing itself.
    const std::vector<FormCase> cases = {
        {"empty address", K::cash, add, "network", "", "9100", "", "前台", false, false, "error: IP地址或端口不能为空", "error: IP地址或端口不能为空"},
        {"empty port", K::cash, add, "network", "127.0.0.1", " ", "", "前台", false, false, "error: IP地址或端口不能为空", "error: IP地址或端口不能为空"},
        {"port 0", K::cash, add, "network", "127.0.0.1", "0", "", "前台", false, false, "error: 端口应为1-65535之间的整数", "error: 端口应为1-65535之间的整数"},
        {"negative port", K::kitchen, add, "network", "127.0.0.1", "-5", "", "后厨", true, false, "error: 端口应为1-65535之间的整数", "error: 端口应为1-65535之间的整数"},
        {"port of letters", K::label, add, "network", "127.0.0.1", "91a0", "", "标签", false, true, "error: 端口应为1-65535之间的整数", "error: 端口应为1-65535之间的整数"},
        {"port above 65535", K::cash, edit, "network", "127.0.0.1", "65536", "", "前台", false, false, "error: 端口应为1-65535之间的整数", "error: 端口应为1-65535之间的整数"},
        {"port 99999999", K::cash, add, "network", "127.0.0.1", "99999999", "", "前台", false, false, "error: 端口应为1-65535之间的整数", "error: 端口应为1-65535之间的整数"},
        {"port 65535", K::cash, add, "network", "127.0.0.1", "65535", "", "前台", false, false, kAdded, ""},
        {"no IP, a bad port: the address first", K::cash, add, "network", "打印机", "99999999", "", "前台", false, false, "error: IP地址格式错误", "error: IP地址格式错误"},
        {"address 300", K::cash, add, "network", "192.168.1.300", "9100", "", "前台", false, false, "error: IP地址格式错误", "error: IP地址格式错误"},
        {"kitchen add, address 300", K::kitchen, add, "network", "192.168.1.300", "9100", "", "后厨", true, false, "error: IP地址格式错误", "error: IP地址格式错误"},
        {"three groups", K::kitchen, edit, "network", "192.168.1", "9100", "", "后厨", true, false, "error: IP地址格式错误", "error: IP地址格式错误"},
        {"short form", K::label, edit, "network", "10.1", "9100", "", "标签", false, false, "error: IP地址格式错误", "error: IP地址格式错误"},
        {"text around", K::cash, add, "network", "ip 127.0.0.1", "9100", "", "前台", false, false, "error: IP地址格式错误", "error: IP地址格式错误"},
        {"IPv6 on the kitchen add page", K::kitchen, add, "network", "::1", "9100", "", "后厨", true, false, kAdded, ""},
        {"usb without a printer", K::cash, add, "usb", "", "", "", "前台", false, false, "error: 请选择打印机", "error: 请选择打印机"},
        {"no name: only the save needs one", K::cash, add, "network", "127.0.0.1", "9100", "", "", false, false, "error: 名称不能为空", ""},
        {"a name of 21 characters", K::cash, add, "network", "127.0.0.1", "9100", "", "前台收银打印机一号位靠近店门入口的那一台吧", false, false, "error: 名称不能超过20个字", ""},
        {"a name of 20 characters", K::cash, add, "network", "127.0.0.1", "9100", "", "前台收银打印机一号位靠近店门入口的那一台", false, false, kAdded, ""},
        {"kitchen without categories", K::kitchen, add, "network", "127.0.0.1", "9100", "", "后厨", false, false, "error: 商品分类不能为空", ""},
        {"kitchen: the name first", K::kitchen, add, "network", "127.0.0.1", "9100", "", "", false, false, "error: 名称不能为空", ""},
        {"label add: the template first", K::label, add, "network", "", "", "", "标签", false, false, "error: IP地址或端口不能为空", "error: 请选择标签模版"},
        {"label edit: no template check", K::label, edit, "network", "127.0.0.1", "9100", "", "标签", false, false, kEdited, ""},
        {"price tag: the template first", K::priceLabel, add, "usb", "", "", "", "价签", false, false, "error: 请选择打印机", "error: 请选择标签模版"},
        {"price tag without a printer", K::priceLabel, add, "usb", "", "", "", "价签", false, true, "error: 请选择打印机", "error: 请选择打印机"},
        {"price tag without a name", K::priceLabel, add, "usb", "", "", "tags", "", false, true, "error: 名称不能为空", "error: 打印失败"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The test print goes first, so it runs before the save of the same case has stored
        // anything.
        for (bool saving : {false, true}) {
            // A form refuses a printer that is not in this list, so "tags" has to be there before
            // choosePrinter is called.
            controller->state.usbPrinterList.set({QStringLiteral("tags")}); // the installed printers
            PrinterSetupForm f(c.kind, c.mode);
            if (c.mode == PrinterSetupMode::edit) {
                // On an edit the connection type comes with the loaded device, so chooseConnection
                // is left to the add.
                DeviceInfoEntity stored = testPrinter(QStringLiteral("p-edit"), PrinterKindSpec::of(c.kind).subType, QString::fromLatin1(c.connection));
                f.load(stored);
            } else {
                f.chooseConnection(QString::fromLatin1(c.connection));
            }
            // Typed after the load, so the case's address and port replace those of the loaded
            // device.
            f.typeAddress(QString::fromUtf8(c.address));
            f.typePort(QString::fromUtf8(c.port));
            if (*c.usbPrinter)
                f.choosePrinter(QString::fromUtf8(c.usbPrinter));
            f.typeName(QString::fromUtf8(c.name));
            if (c.withCategory)
                f.setCategories({GoodsCategoryInfoEntity::fromJson({{"id", "c1"}, {"name", "热菜"}})});
            if (c.withTemplate)
                f.takeTemplate(QStringLiteral(R"({"id":"t1","name":"价签","width":40,"height":30,"content":[]})"));
            // Cleared last, so that only toasts raised by the button itself are counted.
            toasts().toasts.clear();
            if (saving) {
                save(f);
                // value(0) gives an empty string when there was no toast, so a save that says
                // nothing fails here instead of reading past the end.
                EXPECT_EQ(toasts().toasts.value(0), QString::fromUtf8(c.saveToast));
            } else {
                f.testPrint();
                // The condition is never true, so drive runs to its limit of 50. This leaves time
                // for a toast that comes after testPrint has returned, such as that of a failed
                // print.
                drive([] { return false; }, 50);
                EXPECT_EQ(toasts().toasts.value(0), QString::fromUtf8(c.testToast));
            }
            // The first failed check must end the run: a second toast would mean that later checks
            // or the work itself went on.
            EXPECT_LE(toasts().toasts.size(), 1) << toasts().toasts.join(u'|').toStdString();
        }
    }
}

// Works on the form's state alone, with no save: what a new form holds, and what typing and
// choosing change in the device and in its settings.
TEST_F(PrinterSetupFormTest, TheFieldsWriteTheDeviceAndItsSettings)
{
    PrinterSetupForm f(PrinterKind::cash, PrinterSetupMode::add);
    // A fresh receipt form.
    EXPECT_EQ(f.state.nameText.get(), "小票打印机");
    EXPECT_EQ(f.state.portText.get(), "9100");
    EXPECT_EQ(f.state.deviceInfo.get().connectionType, "network");
    EXPECT_EQ(f.state.printerConfig.get().model, "normal");
    // Compared with settings built from the model alone, so any other value preset in a new form
    // shows up here.
    EXPECT_EQ(f.state.printerConfig.get().toJson(), PrinterDeviceInfoEntity::fromJson({{"model", "normal"}}).toJson());

    // The name follows a typed address that holds a dotted IPv4 address anywhere; a typed name
    // is the settings' remark, a suggested one is not.
    f.typeName(QStringLiteral("前台"));
    for (auto [typed, name] : std::vector<std::pair<QString, QString>>{{"192.168.1.2", "小票打印机-2"},
                                                                        {"192.168.1.23", "小票打印机-23"},
                                                                        {"192.168.1.300", "小票打印机-300"},
                                                                        {"192.168.1", "小票打印机-300"},
                                                                        {"10.0.0.7/24", "小票打印机-7/24"},
                                                                        {"fe80::1", "小票打印机-7/24"}}) {
        f.typeAddress(typed);
        EXPECT_EQ(f.state.nameText.get(), name) << typed.toStdString();
    }
    EXPECT_EQ(f.state.printerConfig.get().remark, "前台");

    // Choices store integers where the settings hold integers.
    f.choose(PrinterRow::width, QStringLiteral("80"));
    f.choose(PrinterRow::printerNum, QStringLiteral("3"));
    f.choose(PrinterRow::feed, QStringLiteral("8"));
    f.choose(PrinterRow::printModel, QStringLiteral("1"));
    const Json s = f.state.printerConfig.get().toJson();
    EXPECT_EQ(s["width"], 80);
    EXPECT_EQ(s["printerNum"], 3);
    EXPECT_EQ(s["feed"], 8);
    EXPECT_EQ(s["printModel"], 1);
    // The choices jump from 5 to 8 lines, so the feed of 8 chosen above is one that the page
    // offers.
    const auto feeds = PrinterKindSpec::of(PrinterKind::cash).choiceRow(PrinterRow::feed).choices;
    QStringList shown;
    for (const PrinterChoice& c : feeds)
        shown << c.shown;
    EXPECT_EQ(shown.join(u','), "0 行,1 行,2 行,3 行,4 行,5 行,8 行");

    // "usb" forgets a printer chosen before and reads the installed printers again.
    controller->state.usbPrinterList.set({QStringLiteral("front"), QStringLiteral("back")});
    f.chooseConnection(QStringLiteral("usb"));
    // Writes the address straight into the state, past choosePrinter and its check against the
    // installed printers.
    f.state.deviceInfo.update([](DeviceInfoEntity& d) { d.address = QStringLiteral("front"); });
    f.chooseConnection(QStringLiteral("network"));
    // Going to "network" leaves the address alone; it is the next choice of "usb" that clears it.
    EXPECT_EQ(f.state.deviceInfo.get().address, "front");
    f.chooseConnection(QStringLiteral("usb"));
    EXPECT_FALSE(f.state.deviceInfo.get().address);
    // A name outside the installed printers is ignored: the address stays unset and does not take
    // the unknown name.
    f.choosePrinter(QStringLiteral("not installed"));
    EXPECT_FALSE(f.state.deviceInfo.get().address);
    QStringList rowsShown;
    // With "usb" chosen the list has the row for picking a printer and none for an address or
    // port.
    for (PrinterRow r : f.shownRows())
        rowsShown << PrinterKindSpec::labelOf(r, f.kind());
    EXPECT_EQ(rowsShown.join(u','), "设备尺寸,设备类型,选择设备,设备名称,打印份数,商品模式,打印子订单,自动切刀,提示音,打印模式,尾部留空");

    // The label form's template: the list's answer, and nothing when it gave none.
    PrinterSetupForm label(PrinterKind::label, PrinterSetupMode::add);
    EXPECT_EQ(label.state.printerConfig.get().model, "one");
    // An invalid QVariant stands for a list closed without a choice.
    label.takeTemplate(QVariant());
    EXPECT_FALSE(label.state.printerConfig.get().template_);
    label.takeTemplate(QStringLiteral(R"({"id":"t1","name":"奶茶贴","width":40,"height":30})"));
    // Text that is not a template must not wipe the one taken before, so the checks below still
    // find t1.
    label.takeTemplate(QStringLiteral("not a template"));
    EXPECT_EQ(label.state.printerConfig.get().template_, "奶茶贴");
    // The settings keep the whole template as JSON text in content, next to its name in template_.
    const Json tpl = parseJson(*label.state.printerConfig.get().content).value();
    EXPECT_EQ(tpl["id"], "t1");
    EXPECT_EQ(tpl["width"], 40);
}

TEST_F(PrinterSetupFormTest, AnAddAndAnEditStoreThePrinterWithItsRecordAndTheEditKeepsWhatTheFormDoesNotShow)
{
    // A fixed clock lets the stored times be compared exactly.
    clock().setNow(1767225600000);
    PrinterSetupForm add(PrinterKind::kitchen, PrinterSetupMode::add);
    // The address has a full-width space in front and a plain one behind, and the port a leading
    // space. All must be gone from the row, where the port is the number 9100.
    add.typeAddress(QStringLiteral("　127.0.0.1 "));
    add.typePort(QStringLiteral(" 9100"));
    add.typeName(QStringLiteral("热菜档口"));
    add.choose(PrinterRow::fontSize, QStringLiteral("size4"));
    add.setCategories({GoodsCategoryInfoEntity::fromJson({{"id", "c1"}, {"name", "热菜"}})});
    ASSERT_TRUE(save(add));
    EXPECT_EQ(toasts().toasts, QStringList{kAdded});

    auto stored = deviceRows();
    ASSERT_EQ(stored.size(), 1u);
    // A copy, because stored is filled again after the edit and the first row is still needed for
    // comparison.
    const Json row = stored[0];
    // The chosen category is expected inside config, under categoryList, while categoryIds stays
    // "[]". config is text, so its key order counts; building it through the same entity and
    // jsonText gives the same order.
    const Json expected = {
        {"id", "<id>"}, {"shopId", "s1001"}, {"name", "热菜档口"}, {"address", "127.0.0.1"}, {"vendorId", nullptr}, {"productId", nullptr},
        {"type", "printer"}, {"subType", "kitchen"}, {"connectionType", "network"}, {"status", 1}, {"port", 9100},
        {"categoryIds", "[]"},
        {"config", toStd(jsonText(PrinterDeviceInfoEntity::fromJson({{"remark", "热菜档口"},
                                                                     {"model", "normal"},
                                                                     {"fontSize", "size4"},
                                                                     {"categoryList", {{{"id", "c1"}, {"name", "热菜"}}}}})
                                          .toJson()))},
        {"createdAt", "<createdAt>"}, {"updatedAt", "<updatedAt>"},
    };
    EXPECT_EQ(golden(row).dump(), expected.dump());
    // golden has replaced the times with names, so the real value is checked on the untouched row.
    EXPECT_EQ(row["createdAt"], 1767225600000);
    auto recs = records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0]["route"], "add");
    Json content = contentOf(recs[0]);
    EXPECT_EQ(content["id"], row["id"]);
    EXPECT_TRUE(content["config"].is_object()); // a map on the wire, text in the row
    EXPECT_EQ(content["config"]["categoryList"][0]["id"], "c1");
    EXPECT_TRUE(content["categoryIds"].is_array());

    // Switched off, then edited as the device page lists it: the edit switches it on, keeps its id,
    // createdAt, remark and the settings the form does not show.
    const QString id = toQ(row["id"].get<std::string>());
    // Queues a record of its own, which is why three are expected at the end.
    ASSERT_TRUE(DeviceChanges::setStatus(id, 0));
    auto listed = runTask(DeviceSqlService().getInfoById(id));
    ASSERT_TRUE(listed);
    // Moves on by 60000, so a kept createdAt and a new updatedAt can be told apart.
    clock().setNow(1767225660000);
    PrinterSetupForm edit(PrinterKind::kitchen, PrinterSetupMode::edit);
    edit.load(*listed);
    EXPECT_EQ(edit.state.addressText.get(), "127.0.0.1");
    EXPECT_EQ(edit.state.portText.get(), "9100");
    EXPECT_EQ(edit.state.selectedCategories.get().size(), 1u);
    // The only setting changed. Whatever else the config holds after the save must have come
    // through load.
    edit.choose(PrinterRow::width, QStringLiteral("80"));
    // The toast of the add is still in the list.
    toasts().toasts.clear();
    ASSERT_TRUE(save(edit));
    EXPECT_EQ(toasts().toasts, QStringList{kEdited});
    stored = deviceRows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["id"], row["id"]);
    EXPECT_EQ(stored[0]["status"], 1);
    EXPECT_EQ(stored[0]["createdAt"], 1767225600000);
    EXPECT_EQ(stored[0]["updatedAt"], 1767225660000);
    const Json config = parseJson(toQ(stored[0]["config"].get<std::string>())).value();
    EXPECT_EQ(config["width"], 80);
    EXPECT_EQ(config["fontSize"], "size4");
    EXPECT_EQ(config["remark"], "热菜档口");
    recs = records();
    ASSERT_EQ(recs.size(), 3u); // add, the switch, the edit
    EXPECT_EQ(recs[2]["route"], "patch");
    EXPECT_EQ(contentOf(recs[2])["status"], 1);
    EXPECT_EQ(contentOf(recs[2])["config"]["width"], 80);
}

// The row and its sync record belong together: when the row cannot be stored, no record may be
// left to announce it.
TEST_F(PrinterSetupFormTest, AFailedStoreSaysSoAndQueuesNothing)
{
    auto& c = SqlDatabase::current().connection();
    // The trigger aborts inserts into printerDevice only, so the other tables still accept writes
    // and a stray record would be seen.
    c.exec(QStringLiteral("CREATE TRIGGER fail_device BEFORE INSERT ON printerDevice BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    PrinterSetupForm f(PrinterKind::cash, PrinterSetupMode::add);
    // Enough for a valid form: the port is 9100 from the start, and the address suggests the name
    // that the save requires.
    f.typeAddress(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(save(f));
    EXPECT_EQ(toasts().toasts, QStringList{"error: 添加打印设备失败"});
    // The loading state has to end on the failing path as well.
    EXPECT_FALSE(toasts().loading);
    EXPECT_TRUE(deviceRows().empty());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(f.state.nameText.get(), "小票打印机-1"); // the form keeps what was typed
}

TEST_F(PrinterSetupFormTest, ANetworkPrinterGetsTheTestReceiptAndTheFeedTestAndAClosedOneIsStoredWithOneWarning)
{
    // The service has to run here, since this test checks real print jobs and the service's device
    // list.
    PrinterService& printing = startPrinting();
    PrinterSink sink;
    PrinterSetupForm f(PrinterKind::cash, PrinterSetupMode::add);
    f.typeAddress(QStringLiteral("127.0.0.1"));
    // The sink's own port, so the form really connects to the listener in this test.
    f.typePort(QString::number(sink.port()));
    f.choose(PrinterRow::width, QStringLiteral("80"));

    // The test print: the sample order as a receipt on this printer alone, with the form's settings.
    EXPECT_EQ(f.testPrint(), QString());
    ASSERT_TRUE(drive([&] { return sink.jobs().size() == 1; }));
    const auto tickets = decodeEscPosRaster(sink.jobs()[0]);
    ASSERT_EQ(tickets.size(), 1u);
    // The width of 80 was chosen in the form and not saved, so this raster width shows that the
    // test print uses the form's current settings.
    EXPECT_EQ(tickets[0].width(), 576);
    // The test print leaves no trace: no print task and no stored device.
    EXPECT_EQ(taskCount(), 0);
    EXPECT_TRUE(deviceRows().empty());

    // The save: stored, then the one-line feed test reaches the printer, which joins the list.
    ASSERT_TRUE(save(f));
    ASSERT_TRUE(drive([&] { return sink.jobs().size() == 2; }));
    // Compared byte for byte, so the feed test may carry nothing but a feed of one line.
    EXPECT_EQ(sink.jobs()[1], EscPosBuilder().feed(1).bytes());
    // The toasts were not cleared since the start, so this also shows that the test print raised
    // none.
    EXPECT_EQ(toasts().toasts, QStringList{kAdded});
    ASSERT_EQ(printing.deviceList().size(), 1u);
    EXPECT_EQ(printing.deviceList()[0].name, "小票打印机-1");

    // A printer that does not answer is stored all the same, and the save says so once.
    PrinterSink closed;
    const quint16 closedPort = closed.port();
    closed.close();
    PrinterSetupForm off(PrinterKind::cash, PrinterSetupMode::add);
    // Still a loopback address, but not that of the first printer, so the two devices differ by
    // more than the port.
    off.typeAddress(QStringLiteral("127.0.0.2"));
    off.typePort(QString::number(closedPort));
    toasts().toasts.clear();
    // The save still answers true: a failed connection is a warning and does not undo the store.
    ASSERT_TRUE(save(off));
    // The warning takes the place of the success toast; the two are not shown together.
    EXPECT_EQ(toasts().toasts, QStringList{"error: 已保存，但打印机连接失败"});
    EXPECT_EQ(deviceRows().size(), 2u);
    EXPECT_EQ(records().size(), 2u);
    // The printer joins the service's list although it could not be reached.
    EXPECT_EQ(printing.deviceList().size(), 2u);
}
