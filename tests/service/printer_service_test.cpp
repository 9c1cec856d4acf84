// The print entry end to end with real parts: jobs reach a network printer (a TCP sink) and a
// raw CUPS queue of a private cupsd, the task row keeps each printer's outcome, a failure shows
// the print-error dialog and a reprint goes only to the printer that failed.
#include "common/registry.h"
#include "model/goods_info_entity.h"
#include "model/printer_task_record_entity.h"
#include "service/print_test_env.h"
#include "service/printer/cups_printer_transport.h"
#include "service/printer/esc_pos_builder.h"
#include "service/printer/print_document.h"
#include "service/printer/print_error_presenter.h"
#include "service/printer/print_samples.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_transport.h"
#include "service/printer/tcp_printer_transport.h"
#include "sql/service/printer_task_record_sql_service.h"
#include "utils/preference_utils.h"
#include "service/file_download_service.h"
#include "service/printer/printer_startup.h"
#include "service/startup_services.h"
#include "service/sync/print_sync_hooks.h"
#include "support/dev_backend.h"
#include "support/log_entries.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "service/core/logger_service.h"
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
struct RecordingPresenter : PrintErrorPresenter {
    QStringList messages;
    void showPrintError(const QString& m) override { messages << m; }
};
} // namespace

class PrinterServiceTest : public PrintTestEnv {
protected:
    void SetUp() override
    {
        PrintTestEnv::SetUp();
        presenter = std::make_shared<RecordingPresenter>();
        Registry::instance().put<PrintErrorPresenter>(presenter);
    }

    // A service over the given CUPS server (none: an empty path that reaches nothing).
    PrinterService& start(const QString& cupsServer = QStringLiteral("/nonexistent/cups.sock"), qint64 cupsTimeoutMs = 600000)
    {
        auto transports = std::make_unique<PrinterTransports>(std::make_unique<CupsPrinterTransport>(cupsServer, cupsTimeoutMs),
                                                              std::make_unique<TcpPrinterTransport>());
        auto* s = Registry::instance().put(std::make_shared<PrinterService>(std::move(transports)));
        runTask(s->init());
        return *s;
    }

    std::vector<PrinterOutcome> outcomes()
    {
        const auto row = runTask(PrinterTaskRecordSqlService().getList(1));
        return row.empty() ? std::vector<PrinterOutcome>{} : PrinterService::outcomesOf(row.front());
    }

    std::shared_ptr<RecordingPresenter> presenter;
};

TEST_F(PrinterServiceTest, PaidOrderPrintsOverTcpAndThroughCupsAndDecodesToTheReferenceReceipt)
{
    CupsSandbox cups;
    KV_REQUIRE_CUPS(cups);
    PrinterSink front, back;
    ASSERT_TRUE(cups.addRawQueue(QStringLiteral("backroom"), back.port())) << cups.error().toStdString();
    storeDevice(device("front", "cash", "network", "127.0.0.1", front.port(), {{"width", 80}, {"model", "normal"}}));
    storeDevice(device("backroom", "cash", "usb", "backroom", 0, {{"width", 80}, {"model", "normal"}}));
    PrinterService& printer = start(cups.server());
    ASSERT_EQ(printer.deviceList().size(), 2u);
    EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join(u'\n').toStdString();

    printer.addCashPrintTask(PrintSamples::paidOrder(6));
    ASSERT_TRUE(drive([&] { return front.jobs().size() == 1 && back.jobs().size() == 1 && taskRow()["status"] == 1; }));

    // Both printers got the same job, which opens the drawer once, before the ticket.
    const QByteArray job = front.jobs().front();
    EXPECT_EQ(job, back.jobs().front());
    EXPECT_TRUE(job.startsWith(EscPosBuilder::drawerPulseBytes()));
    EXPECT_EQ(job.count(EscPosBuilder::drawerPulseBytes()), 1);
    // Each opening on an information line that names the receipt in words.
    for (const char* printer : {"front", "backroom"}) {
        const QStringList opened = log_entries::with(
            QStringLiteral("cash drawer opened with the receipt of order %1 on %2 by ").arg(PrintSamples::paidOrder(6).orderNo, QLatin1String(printer)));
        ASSERT_EQ(opened.size(), 1) << printer << ":\n" << logText().toStdString();
        EXPECT_TRUE(log_entries::isInfo(opened.front())) << opened.front().toStdString();
    }
    const auto tickets = decodeEscPosRaster(job);
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].width(), 576);
    tickets[0].save(QDir(printScreenshotDir()).filePath(QStringLiteral("receipt_80mm_decoded.png")));
    const QString reference = QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/print/receipt_80mm.png"));
    if (qEnvironmentVariableIsSet("KV_UPDATE_FIXTURES"))
        tickets[0].save(reference);
    const QImage expected(reference);
    ASSERT_FALSE(expected.isNull()) << "missing reference picture " << reference.toStdString();
    EXPECT_LT(rasterDifference(tickets[0], expected), 0.02);

    const Json row = taskRow();
    EXPECT_EQ(row["type"], "OrderEntity");
    EXPECT_EQ(row["printType"], "common");
    EXPECT_EQ(row["operator"], "王小丽");
    const auto o = outcomes();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].status, 1);
    EXPECT_EQ(o[1].status, 1);
    EXPECT_TRUE(presenter->messages.isEmpty());
}

TEST_F(PrinterServiceTest, AFailedPrinterIsReprintedAloneWithoutASecondDrawerPulse)
{
    PrinterSink good, flaky;
    const quint16 flakyPort = flaky.port();
    flaky.close();
    storeDevice(device("front", "cash", "network", "127.0.0.1", good.port()));
    storeDevice(device("bar", "cash", "network", "127.0.0.1", flakyPort));
    PrinterService& printer = start();
    printer.addCashPrintTask(PrintSamples::paidOrder(3));
    ASSERT_TRUE(drive([&] { return taskRow()["status"] == -1; }));

    EXPECT_EQ(good.jobs().size(), 1u);
    EXPECT_EQ(taskRow()["printerName"], "bar");
    auto o = outcomes();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].status, 1);
    EXPECT_EQ(o[1].status, -1);
    EXPECT_EQ(o[1].message, "连接被拒绝");
    EXPECT_EQ(presenter->messages, QStringList{PrinterService::connectFailedMessage(QStringLiteral("bar"))});
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 设备[bar]连接失败，重新打印吗？")));

    // The printer is back; the history's reprint goes to it alone and opens no drawer.
    PrinterSink back;
    runTask(printer.updateCashPrintDevice(device("bar", "cash", "network", "127.0.0.1", back.port())));
    ASSERT_TRUE(drive([&] { return back.connections() == 1; })); // the feed test of the edited printer
    const auto rowRecord = runTask(PrinterTaskRecordSqlService().getList(1)).front();
    const auto doc = PrintDocument::fromTask(*rowRecord.type, *rowRecord.content, rowRecord.printType);
    ASSERT_TRUE(doc);
    printer.addCashPrintTask(*doc, rowRecord.id);
    ASSERT_TRUE(drive([&] { return taskRow()["status"] == 1; }));
    EXPECT_EQ(good.jobs().size(), 1u);
    ASSERT_EQ(back.jobs().size(), 2u);
    EXPECT_FALSE(EscPosBuilder::holdsDrawerPulse(back.jobs()[1]));
    EXPECT_EQ(taskCount(), 1);
    o = outcomes();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].status, 1);
    EXPECT_EQ(o[1].status, 1);
}

// What a printer can do wrong, and what the cashier then sees: the row failed with the reason,
// the dialog's question, the till still selling (the next task prints).
TEST_F(PrinterServiceTest, PrinterFaultsFailTheJobWithTheirReason)
{
    CupsSandbox cups;
    KV_REQUIRE_CUPS(cups);
    PrinterSink dropping(PrinterSink::Mode::dropMid), good;
    ASSERT_TRUE(cups.addRawQueue(QStringLiteral("stopped"), good.port()));
    ASSERT_TRUE(cups.disableQueue(QStringLiteral("stopped")));
    struct Case {
        const char* what;
        DeviceInfoEntity printer;
        QByteArray bytes;
        const char* reason;
    };
    const QByteArray big(3 * 1024 * 1024, 'x');
    const std::vector<Case> cases = {
        {"closed mid-job", device("p", "cash", "network", "127.0.0.1", dropping.port()), big, "打印机中途断开了连接"},
        {"unknown to CUPS", device("p", "cash", "usb", "nosuchqueue", 0), "abc", "打印机[nosuchqueue]不存在"},
        {"stopped in CUPS", device("p", "cash", "usb", "stopped", 0), "abc", "打印机[stopped]已停用"},
        {"no connection type", device("p", "cash", "bluetooth", "x", 0), "abc", "不支持的连接方式：bluetooth"},
        {"no port", device("p", "cash", "network", "127.0.0.1", 0), "abc", "打印机地址或端口不正确"},
    };
    PrinterService& printer = start(cups.server());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = started(printer.transports().send(c.bytes, {c.printer.connectionType, *c.printer.address, *c.printer.port}));
        ASSERT_TRUE(drive([&] { return r->has_value(); }));
        EXPECT_FALSE((*r)->ok);
        EXPECT_EQ((*r)->error.toStdString(), c.reason);
    }
    EXPECT_TRUE(good.jobs().empty());

    // A queue whose printer never answers: the job is not counted as printed, and it is cancelled
    // so that it does not come out later beside its reprint.
    PrinterSink nobody;
    const quint16 deadPort = nobody.port();
    nobody.close();
    ASSERT_TRUE(cups.addRawQueue(QStringLiteral("dead"), deadPort));
    CupsPrinterTransport impatient(cups.server(), 3000);
    auto r = started(impatient.send("abc", {QStringLiteral("usb"), QStringLiteral("dead"), 0}));
    ASSERT_TRUE(drive([&] { return r->has_value(); }));
    EXPECT_FALSE((*r)->ok);
    EXPECT_EQ((*r)->error, "打印机无响应");
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-h"), cups.server(), QStringLiteral("-o"), QStringLiteral("dead")});
    ASSERT_TRUE(lpstat.waitForFinished(10000));
    EXPECT_TRUE(lpstat.readAllStandardOutput().trimmed().isEmpty()) << "the stuck job is still queued";
}

// What reaches which printer through the service, and what is left of it in the print log.
TEST_F(PrinterServiceTest, KitchenTicketsLabelsAndJobsThatPrintNothing)
{
    PrinterSink cash, hot, sticker;
    storeDevice(device("cash", "cash", "network", "127.0.0.1", cash.port(), {{"printSubOrder", 0}}));
    // A kitchen printer left at the default model prints the one ticket for all its dishes.
    storeDevice(device("hot", "kitchen", "network", "127.0.0.1", hot.port(),
                       {{"categoryList", Json::array({{{"id", "c1"}, {"name", "热菜"}}})}}));
    storeDevice(device("sticker", "label", "network", "127.0.0.1", sticker.port(),
                       {{"model", "one"}, {"content", jsonText({{"width", 40}, {"height", 30}, {"content", Json::array()}}).toStdString()}}));
    PrinterService& printer = start();

    const OrderEntity order = PrintSamples::paidOrder(4);
    printer.addCashPrintTask(PrinterService::kitchenTicketOf(order));
    ASSERT_TRUE(drive([&] { return taskRow()["status"] == 1 && hot.jobs().size() == 1 && sticker.jobs().size() == 1; }));
    EXPECT_TRUE(cash.jobs().empty());
    const auto tickets = decodeEscPosRaster(hot.jobs().front());
    EXPECT_EQ(tickets.size(), 1u);
    EXPECT_EQ(sticker.jobs().front().count("PRINT 1,1"), 4);
    EXPECT_EQ(taskRow()["type"], "KitchenPrintEntity");
    EXPECT_TRUE(taskRow()["printType"].is_null());

    // A refund ticket: the kitchen, never the label printer.
    KitchenPrintEntity refund = PrinterService::kitchenTicketOf(order);
    refund.status = QStringLiteral("refund");
    printer.addCashPrintTask(refund);
    ASSERT_TRUE(drive([&] { return hot.jobs().size() == 2; }));

    // A sub-order on a printer that does not print sub-orders: nothing sent, nothing logged.
    SqlDatabase::current().connection().exec(QStringLiteral("DELETE FROM printer_task_record"));
    OrderEntity sub = order;
    sub.masterId = QStringLiteral("m1");
    printer.addCashPrintTask(sub);
    ASSERT_TRUE(drive([&] { return printer.pendingJobCount() == 0 && taskCount() == 0; }));
    EXPECT_EQ(cash.connections(), 0);

    // A hand-over with only kitchen and label printers in the list queues nothing at all.
    printer.delCashPrintDeviceById(QStringLiteral("cash"));
    printer.addCashPrintTask(PrintSamples::handover());
    clock().advance(2000);
    EXPECT_EQ(taskCount(), 0);
    EXPECT_TRUE(presenter->messages.isEmpty());
}

// A job whose record cannot be laid out fails with its own message; the next task still prints.
TEST_F(PrinterServiceTest, ABrokenRecordFailsItsJobAndTheTillGoesOn)
{
    PrinterSink cash;
    storeDevice(device("cash", "cash", "network", "127.0.0.1", cash.port()));
    PrinterService& printer = start();
    HandoverWorkRecordEntity broken; // no start or end time
    printer.addCashPrintTask(broken);
    ASSERT_TRUE(drive([&] { return taskRow()["status"] == -1; }));
    EXPECT_EQ(presenter->messages, QStringList{PrinterService::taskFailedMessage(QStringLiteral("cash"))});
    EXPECT_TRUE(outcomes().front().message.startsWith(QStringLiteral("小票无法生成")));
    EXPECT_EQ(cash.connections(), 0);

    OrderEntity longName = PrintSamples::paidOrder(1);
    longName.cartList.front().name = QString(200, u'鱼');
    printer.addCashPrintTask(longName);
    ASSERT_TRUE(drive([&] { return cash.jobs().size() == 1; }));
    EXPECT_EQ(decodeEscPosRaster(cash.jobs().front()).size(), 1u);
}

TEST_F(PrinterServiceTest, StartListsEnabledPrintersOnceAndProbesCupsQueues)
{
    CupsSandbox cups;
    KV_REQUIRE_CUPS(cups);
    PrinterSink sink;
    ASSERT_TRUE(cups.addRawQueue(QStringLiteral("front"), sink.port()));
    ASSERT_TRUE(cups.addRawQueue(QStringLiteral("off"), sink.port()));
    ASSERT_TRUE(cups.disableQueue(QStringLiteral("off")));
    storeDevice(device("front", "cash", "usb", "front", 0));
    storeDevice(device("off", "cash", "usb", "off", 0));
    DeviceInfoEntity disabled = device("disabled", "cash", "network", "127.0.0.1", sink.port());
    disabled.status = 0;
    storeDevice(disabled);
    PrinterService& printer = start(cups.server());
    ASSERT_EQ(printer.deviceList().size(), 2u);
    EXPECT_EQ(toasts().toasts, QStringList{QStringLiteral("info: 打印设备[off]连接失败")});
    runTask(printer.getPrintDeviceList()); // a second start in one sign-in lists nobody twice
    EXPECT_EQ(printer.deviceList().size(), 2u);
    EXPECT_EQ(runTask(printer.spoolerPrinterNames()), (std::optional<std::vector<QString>>{{QStringLiteral("front"), QStringLiteral("off")}}));

    // Switched on at the device page: a feed test, then it joins at the end (listed even when
    // the test fails, with the toast).
    EXPECT_FALSE(runTask(printer.addCashPrintDevice(device("bar", "cash", "network", "127.0.0.1", 1))));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 通信失败，请重试")));
    EXPECT_EQ(printer.deviceList().back().name, "bar");
    // Listed already: nothing is tested again.
    EXPECT_TRUE(runTask(printer.addCashPrintDevice(device("bar", "cash", "network", "127.0.0.1", 1))));
    EXPECT_EQ(printer.deviceList().size(), 3u);
    // A caller that tells the user itself gets the result without the toast.
    toasts().toasts.clear();
    EXPECT_FALSE(runTask(printer.updateCashPrintDevice(device("bar", "cash", "network", "127.0.0.1", 1), PrinterService::FeedFailure::callerTells)));
    EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join(u'|').toStdString();
    EXPECT_EQ(printer.deviceList().size(), 3u);
}

// The drawer: only a clerk who may take money, each receipt printer pulsed, each failure its
// toast, every opening in the log.
TEST_F(PrinterServiceTest, TheDrawerOpensOnlyWithTheRightAndEveryOpeningIsLogged)
{
    PrinterSink front;
    storeDevice(device("front", "cash", "network", "127.0.0.1", front.port()));
    storeDevice(device("gone", "cash", "network", "127.0.0.1", 1));
    storeDevice(device("hot", "kitchen", "network", "127.0.0.1", front.port()));
    PrinterService& printer = start();
    auto& prefs = PreferenceUtils::instance();
    prefs.saveMap(PreferencesKey::cashierInfo,
                  {{"employeeSnap", {{"name", "实习生"}}}, {"menuSnap", jsonText({{"Cashier", {{"sales", {{"order", {"refund"}}}}}}}).toStdString()}});
    EXPECT_FALSE(PrinterService::mayOpenCashDrawer());
    EXPECT_FALSE(runTask(printer.openCashDrawer()));
    EXPECT_EQ(front.connections(), 0);
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 无开钱箱权限")));

    // A manager's authorisation opens it for this once.
    EXPECT_TRUE(runTask(printer.openCashDrawer(QStringLiteral("经理授权"))));
    ASSERT_TRUE(drive([&] { return front.jobs().size() == 1; }));
    EXPECT_EQ(front.jobs().front(), EscPosBuilder::drawerPulseBytes());
    EXPECT_EQ(toasts().toasts.count(QStringLiteral("error: 通信失败，请重试")), 1);

    prefs.saveMap(PreferencesKey::cashierInfo,
                  {{"employeeSnap", {{"name", "王小丽"}}}, {"menuSnap", jsonText({{"Cashier", {{"sales", {{"order", {"settle", "cashBox"}}}}}}}).toStdString()}});
    EXPECT_TRUE(runTask(printer.openCashDrawer()));
    ASSERT_TRUE(drive([&] { return front.jobs().size() == 2; }));
    // Each in words; only the printer out of reach is an error (with its stack, for the error
    // log), the rest information lines.
    const struct {
        const char* text;
        bool info;
    } lines[] = {{"cash drawer refused to 实习生: no drawer right", true},
                 {"cash drawer opened on front by 实习生, authorised by 经理授权", true},
                 {"cash drawer opened on front by 王小丽", true},
                 {"cash drawer not reached (连接被拒绝) on gone", false}};
    for (const auto& l : lines) {
        const QStringList entries = log_entries::with(QString::fromUtf8(l.text));
        ASSERT_FALSE(entries.isEmpty()) << l.text << " not in:\n" << logText().toStdString();
        EXPECT_EQ(log_entries::isInfo(entries.front()), l.info) << entries.front().toStdString();
    }
}

// Start-up through the data-sync page's entry, pushed orders through the sync engine's hooks, and
// the receipt pictures fetched for new receipt settings.
TEST_F(PrinterServiceTest, StartupHooksAndReceiptPictures)
{
    REQUIRE_DEV_BACKEND(b);
    b->reset();
    auto files = std::make_shared<FileDownloadService>();
    Registry::instance().put(files);
    PrinterSink front;
    storeDevice(device("front", "cash", "network", "127.0.0.1", front.port()));
    PrinterStartup::install();
    runTask(StartupServices::instance().printing());
    PrinterService* printer = PrinterService::to();
    ASSERT_TRUE(printer);
    ASSERT_EQ(printer->deviceList().size(), 1u);
    auto* hooks = Registry::instance().find<PrintSyncHooks>();
    ASSERT_TRUE(hooks);
    hooks->addCashPrintTask(PrintSamples::paidOrder(2));
    ASSERT_TRUE(drive([&] { return front.jobs().size() == 1; }));

    // New settings from the backend: their logo is fetched, kept and loaded in grey.
    CashPrinterConfigEntity config;
    config.logo = b->socketUrl() + QStringLiteral("/files/logo.png");
    hooks->setCashPrinterConfig(config);
    EXPECT_EQ(printer->cashPrinterConfig().logo, config.logo);
    ASSERT_TRUE(drive([&] { return !printer->headImage().isNull(); }));
    EXPECT_EQ(printer->headImage().format(), QImage::Format_Grayscale8);

    // A second start reloads the same service, which finds the kept picture by itself.
    PreferenceUtils::instance().saveMap(PreferencesKey::cashPrintConfig, config.toJson());
    runTask(StartupServices::instance().printing());
    EXPECT_EQ(PrinterService::to(), printer);
    EXPECT_FALSE(printer->headImage().isNull());
}

// Price tags go by the printer's own connection (here a network label printer), no task row.
TEST_F(PrinterServiceTest, PriceTagsGoByThePrintersConnection)
{
    PrinterSink tags;
    const QString tpl = jsonText({{"width", 40}, {"height", 30}, {"content", Json::array({{{"type", "goodsName"}, {"x", 8}, {"y", 8}, {"width", 300}}})}});
    const DeviceInfoEntity printer = device("tags", "priceLabel", "network", "127.0.0.1", tags.port(), {{"content", toStd(tpl)}});
    PrinterService& service = start();
    GoodsInfoEntity goods = GoodsInfoEntity::fromJson({{"name", "可乐"}, {"skuList", Json::array({{{"barCode", "6901234567892"}, {"salePrice", 3.5}}})}});
    goods.printNumber = 2;
    auto done = started(service.printerPriceLabelReceipt(printer, goods));
    ASSERT_TRUE(drive([&] { return done->has_value() && tags.jobs().size() == 1; }));
    EXPECT_TRUE(**done);
    EXPECT_EQ(tags.jobs().front().count("PRINT 1,1"), 2);
    EXPECT_EQ(taskCount(), 0);

    goods.printNumber = 0;
    EXPECT_FALSE(runTask(service.printerPriceLabelReceipt(printer, goods)));
    GoodsInfoEntity noSku = GoodsInfoEntity::fromJson({{"name", "散装"}});
    EXPECT_FALSE(runTask(service.printerPriceLabelReceipt(printer, noSku)));
    goods.printNumber = 1;
    EXPECT_FALSE(runTask(service.printerPriceLabelReceipt(device("bare", "priceLabel", "network", "127.0.0.1", tags.port()), goods)));
    EXPECT_EQ(tags.connections(), 1);
}
