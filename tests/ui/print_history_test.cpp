// A receipt that cannot reach its printer, as the cashier meets it: the print-error dialog over
// the screen, "补打" into the print history with the failed task and its reason, the preview of
// the receipt, the reprint once the printer is back (to that printer only), the filters; and
// the mock receipt of the receipt-printer set-up.
#include "common/registry.h"
#include "components/data_null.h"
#include "components/dialog_host.h"
#include "components/dialog_print_error_presenter.h"
#include "components/printer_error_dialog.h"
#include "components/printer_receipt_preview.h"
#include "components/printer_task_dialog.h"
#include "components/refresh_list_view.h"
#include "model/printer_device_info_entity.h"
#include "screenshot.h"
#include "service/core/logger_service.h"
#include "service/printer/cups_printer_transport.h"
#include "service/printer/print_samples.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_transport.h"
#include "service/printer/tcp_printer_transport.h"
#include "sql/service/device_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "support/print_devices.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
DeviceInfoEntity networkPrinter(const QString& name, quint16 port)
{
    DeviceInfoEntity d;
    d.id = name;
    d.name = name;
    d.shopId = QStringLiteral("s1001");
    d.subType = QStringLiteral("cash");
    d.connectionType = QStringLiteral("network");
    d.address = QStringLiteral("127.0.0.1");
    d.port = port;
    d.status = 1;
    d.createdAt = 1767225600000;
    Json config = PrinterDeviceInfoEntity().toJson();
    config["width"] = 80;
    d.config = config;
    return d;
}

class PrintHistoryTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        Registry::instance().put(std::make_shared<LoggerService>());
        SqlInit::init();
        PreferenceUtils::instance().saveMap(PreferencesKey::storeInfo, {{"shopName", "云间小馆"}, {"address", "湖滨路18号"}, {"phone", "0571-88886666"}});
        PreferenceUtils::instance().saveMap(PreferencesKey::cashierInfo, {{"employeeSnap", {{"name", "王小丽"}, {"code", "A07"}}}});
        Registry::instance().put<PrintErrorPresenter>(std::make_shared<DialogPrintErrorPresenter>());
        window.resize(1920, 1080);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    PrinterService& start()
    {
        auto transports = std::make_unique<PrinterTransports>(std::make_unique<CupsPrinterTransport>(QStringLiteral("/nonexistent.sock")),
                                                              std::make_unique<TcpPrinterTransport>());
        auto* s = Registry::instance().put(std::make_shared<PrinterService>(std::move(transports)));
        runTask(s->init());
        return *s;
    }
    bool drive(const std::function<bool()>& done)
    {
        return QTest::qWaitFor([&] {
            clock().advance(50);
            return done();
        }, 20000);
    }
    template <class W> W* top()
    {
        const auto masks = DialogHost::openDialogs();
        return masks.isEmpty() ? nullptr : qobject_cast<W*>(masks.last()->content());
    }
    QWidget window;
};
} // namespace

TEST_F(PrintHistoryTest, AFailedReceiptIsFoundInTheHistoryAndReprintedThere)
{
    PrinterSink front;
    PrinterSink bar;
    const quint16 barPort = bar.port();
    bar.close();
    ASSERT_TRUE(runTask(DeviceSqlService().add(networkPrinter(QStringLiteral("前台"), front.port()))));
    ASSERT_TRUE(runTask(DeviceSqlService().add(networkPrinter(QStringLiteral("吧台"), barPort))));
    PrinterService& printer = start();
    printer.addCashPrintTask(PrintSamples::paidOrder(6));
    ASSERT_TRUE(drive([&] { return top<PrinterErrorDialog>() != nullptr; }));
    auto* error = top<PrinterErrorDialog>();
    EXPECT_EQ(error->message(), "设备[吧台]连接失败，重新打印吗？");
    EXPECT_EQ(error->findChild<QLabel*>(QStringLiteral("message"))->text(), error->message());
    EXPECT_EQ(front.jobs().size(), 1u);
    saveScreenshot(&window, QStringLiteral("print_error_dialog"));

    // "补打" leads to the history: the newest task first, failed, with its printer and reason.
    error->findChild<QPushButton*>(QStringLiteral("reprint"))->click();
    ASSERT_TRUE(drive([&] { return top<PrinterTaskDialog>() && top<PrinterTaskDialog>()->list()->rowCount() == 1; }));
    auto* history = top<PrinterTaskDialog>();
    EXPECT_TRUE(printer.taskDialogOpen);
    EXPECT_FALSE(history->reprintButton()->isEnabled());
    EXPECT_EQ(history->list()->row(0)->findChild<QLabel*>(QStringLiteral("state"))->text(), "失败");
    EXPECT_EQ(history->list()->row(0)->findChild<QLabel*>(QStringLiteral("reason"))->text(), "吧台：连接被拒绝");
    saveScreenshot(&window, QStringLiteral("print_history_failed"));

    // A second failure while the history is open: its "补打" opens no second history.
    printerErrorDialog(&window, PrinterService::connectFailedMessage(QStringLiteral("吧台")));
    ASSERT_TRUE(drive([&] { return top<PrinterErrorDialog>() != nullptr; }));
    top<PrinterErrorDialog>()->findChild<QPushButton*>(QStringLiteral("reprint"))->click();
    ASSERT_TRUE(drive([&] { return top<PrinterTaskDialog>() == history; }));
    EXPECT_EQ(DialogHost::openDialogs().size(), 1);

    // The task's preview is the receipt as drawn for the failed printer.
    runTask(history->select(history->rows().front()));
    EXPECT_TRUE(history->reprintButton()->isEnabled());
    EXPECT_EQ(history->previewImage().width(), 576);
    saveScreenshot(&window, QStringLiteral("print_history_preview"));

    // The printer is back on its port; the reprint prints there only, and the row turns 成功.
    QTcpServer back;
    ASSERT_TRUE(back.listen(QHostAddress::LocalHost, barPort));
    QByteArray got;
    QObject::connect(&back, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = back.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [s, &got] { got += s->readAll(); });
    });
    history->reprintButton()->click();
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 指令已发出")));
    ASSERT_TRUE(drive([&] {
        return !history->rows().empty() && history->rows().front().status == 1;
    }));
    EXPECT_FALSE(got.isEmpty());
    EXPECT_EQ(front.jobs().size(), 1u);
    EXPECT_EQ(history->list()->row(0)->findChild<QLabel*>(QStringLiteral("state"))->text(), "成功");
    saveScreenshot(&window, QStringLiteral("print_history_reprinted"));

    // The filters: only failed tasks (none now), then every state again.
    history->filterButton(-1)->click();
    ASSERT_TRUE(drive([&] { return history->filter() == -1 && history->list()->rowCount() == 0; }));
    saveScreenshot(&window, QStringLiteral("print_history_filter_failed"));
    history->filterButton(PrinterTaskDialog::allStates)->click();
    ASSERT_TRUE(drive([&] { return history->list()->rowCount() == 1; }));

    // Closing it tells the service the history is gone.
    DialogHost::cancel(history);
    ASSERT_TRUE(drive([&] { return !printer.taskDialogOpen; }));
}

TEST_F(PrintHistoryTest, TheReceiptSettingsShapeTheMockReceipt)
{
    const OrderEntity order = PrintSamples::paidOrder(3);
    CashPrinterConfigEntity s;
    s.showSerialNo = 1;
    s.showMemberScore = 1;
    s.headerText = QStringLiteral("欢迎光临");
    s.footerRemark = QStringLiteral("请保留小票");
    s.showContactInfo = 1;
    ShopInfoEntity shop = ShopInfoEntity::fromJson({{"shopName", "云间小馆"}, {"phone", "0571-88886666"}});
    auto* preview = new PrinterReceiptPreview(order, s, shop, &window);
    preview->setGeometry(0, 0, 520, 1000);
    preview->show();
    const QStringList texts = preview->texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("结算单【#002】")));
    EXPECT_TRUE(texts.contains(QStringLiteral("欢迎光临")));
    EXPECT_TRUE(texts.contains(QStringLiteral("积分：")));
    EXPECT_FALSE(texts.contains(QStringLiteral("余额：")));
    EXPECT_TRUE(texts.contains(QStringLiteral("提示:请保留小票")));
    EXPECT_TRUE(texts.contains(QStringLiteral("电话:0571-88886666")));
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(QStringLiteral("地址:")); }));
    saveScreenshot(preview, QStringLiteral("printer_receipt_preview"));

    // Everything off: the bare receipt, dividers and print time kept.
    auto* bare = new PrinterReceiptPreview(order, CashPrinterConfigEntity(), shop, &window);
    const QStringList plain = bare->texts();
    EXPECT_TRUE(plain.contains(QStringLiteral("结算单")));
    EXPECT_FALSE(plain.contains(QStringLiteral("积分：")));
    EXPECT_TRUE(std::any_of(plain.begin(), plain.end(), [](const QString& t) { return t.startsWith(QStringLiteral("打印时间:")); }));
}
