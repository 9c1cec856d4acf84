// The print entry end to end with real parts: jobs reach a network printer (a TCP sink) and a
// raw CUPS queue of a private cupsd, the task row keeps each printer's outcome, a failure shows
// the print-error dialog and a reprint goes only to the printer that failed.
#include "common/registry.h"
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
#include <QDir>
#include <QFile>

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
    if (!cups.ok())
        GTEST_SKIP() << cups.error().toStdString();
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
    if (!cups.ok())
        GTEST_SKIP() << cups.error().toStdString();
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
}
