// A receipt that cannot reach its printer, as the cashier meets it: the print-error dialog over
// the screen, "补打" into the print history with the failed task and its reason, the preview of
// the receipt, the reprint once the printer is back (to that printer only), the filters; a
// restaurant order reaching its receipt, kitchen and label printers, looked up in the history
// from the page header; and the mock receipt of the receipt-printer set-up.
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/printing/dialog_print_error_presenter.h"
#include "components/printing/printer_error_dialog.h"
#include "components/printing/printer_receipt_preview.h"
#include "components/printing/printer_task_dialog.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_host.h"
#include "components/shared/headers/header_action_row.h"
#include "components/shared/headers/page_header.h"
#include "components/shared/refresh_list_view.h"
#include "model/kitchen_print_entity.h"
#include "model/printer_device_info_entity.h"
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
#include "screenshot.h"
#include "ui/tap.h"
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

namespace {
DeviceInfoEntity networkPrinter(const QString& name, quint16 port, const QString& subType = QStringLiteral("cash"), const Json& settings = Json::object())
{
    DeviceInfoEntity d;
    d.id = name;
    d.name = name;
    d.shopId = QStringLiteral("s1001");
    d.type = QStringLiteral("printer");
    d.subType = subType;
    d.connectionType = QStringLiteral("network");
    d.address = QStringLiteral("127.0.0.1");
    d.port = port;
    d.status = 1;
    d.createdAt = 1767225600000;
    Json config = PrinterDeviceInfoEntity().toJson();
    config["width"] = 80;
    config.update(settings);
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
    tap(error->findChild<QPushButton*>(QStringLiteral("reprint")));
    ASSERT_TRUE(drive([&] { return top<PrinterTaskDialog>() && top<PrinterTaskDialog>()->list()->rowCount() == 1; }));
    auto* history = top<PrinterTaskDialog>();
    EXPECT_TRUE(printer.taskDialogOpen);
    EXPECT_FALSE(history->reprintButton()->isEnabled());
    EXPECT_EQ(history->list()->row(0)->findChild<QLabel*>(QStringLiteral("state"))->text(), "失败");
    EXPECT_EQ(history->list()->row(0)->findChild<QLabel*>(QStringLiteral("reason"))->text(), "吧台：连接被拒绝");
    // The heading's columns: 140, 300, the rest, 200, 220 and 200 wide; the rows' cells under them.
    const std::vector<std::pair<QString, int>> columns = {{"序号", 140}, {"打印机", 300}, {"操作人", 200}, {"添加时间", 220}, {"打印状态", 200}};
    for (const auto& [title, width] : columns) {
        QLabel* head = nullptr;
        for (QLabel* l : history->findChildren<QLabel*>())
            if (l->text() == title)
                head = l;
        ASSERT_NE(head, nullptr) << title.toStdString();
        EXPECT_EQ(head->width(), Scale::wi(width)) << title.toStdString();
    }
    saveScreenshot(&window, QStringLiteral("print_history_failed"));

    // A second failure while the history is open: its "补打" opens no second history.
    printerErrorDialog(&window, PrinterService::connectFailedMessage(QStringLiteral("吧台")));
    ASSERT_TRUE(drive([&] { return top<PrinterErrorDialog>() != nullptr; }));
    tap(top<PrinterErrorDialog>()->findChild<QPushButton*>(QStringLiteral("reprint")));
    ASSERT_TRUE(drive([&] { return top<PrinterTaskDialog>() == history; }));
    EXPECT_EQ(DialogHost::openDialogs().size(), 1);

    // The task's preview is the receipt as drawn for the failed printer.
    ASSERT_TRUE(tap(history->list()->row(0)));
    ASSERT_TRUE(drive([&] { return history->reprintButton()->isEnabled() && !history->previewImage().isNull(); }));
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
    tap(history->reprintButton());
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 指令已发出")));
    ASSERT_TRUE(drive([&] {
        return !history->rows().empty() && history->rows().front().status == 1;
    }));
    EXPECT_FALSE(got.isEmpty());
    EXPECT_EQ(front.jobs().size(), 1u);
    EXPECT_EQ(history->list()->row(0)->findChild<QLabel*>(QStringLiteral("state"))->text(), "成功");
    saveScreenshot(&window, QStringLiteral("print_history_reprinted"));

    // The filters: only failed tasks (none now), then every state again.
    tap(history->filterButton(-1));
    ASSERT_TRUE(drive([&] { return history->filter() == -1 && history->list()->rowCount() == 0; }));
    // The receipt chosen before is not listed now: its preview goes, and "补打" is greyed.
    EXPECT_FALSE(history->reprintButton()->isEnabled());
    EXPECT_FALSE(tappable(history->reprintButton()));
    EXPECT_TRUE(history->previewImage().isNull());
    EXPECT_FALSE(history->findChild<QWidget*>(QStringLiteral("previewScroll"))->isVisible()) << "the empty view in the preview's place";
    saveScreenshot(&window, QStringLiteral("print_history_filter_failed"));
    tap(history->filterButton(PrinterTaskDialog::allStates));
    ASSERT_TRUE(drive([&] { return history->list()->rowCount() == 1; }));

    // Closing it tells the service the history is gone.
    DialogHost::cancel(history);
    ASSERT_TRUE(drive([&] { return !printer.taskDialogOpen; }));
}

// A paid restaurant order as its printers receive it: the receipt at the counter, the hot
// dishes at the kitchen pass, a sticker for every dish; the shop owner finds both tasks in the
// history behind the header's print button and previews the kitchen ticket.
TEST_F(PrintHistoryTest, ARestaurantOrderReachesItsPrintersAndTheHistoryFromTheHeader)
{
    PrinterSink front, kitchen, stickers;
    ASSERT_TRUE(runTask(DeviceSqlService().add(networkPrinter(QStringLiteral("前台"), front.port()))));
    ASSERT_TRUE(runTask(DeviceSqlService().add(networkPrinter(
        QStringLiteral("热菜档口"), kitchen.port(), QStringLiteral("kitchen"),
        {{"model", "normal"}, {"categoryList", Json::array({{{"id", "c1"}, {"name", "热菜"}}})}}))));
    const Json label = {{"width", 40}, {"height", 30}, {"interValue", 2},
                        {"content", Json::array({{{"type", "goodsName"}, {"x", 8}, {"y", 8}, {"width", 304}, {"size", 1.5}}})}};
    ASSERT_TRUE(runTask(DeviceSqlService().add(networkPrinter(
        QStringLiteral("贴纸机"), stickers.port(), QStringLiteral("label"), {{"model", "one"}, {"content", jsonText(label).toStdString()}}))));
    PrinterService& printer = start();
    ASSERT_EQ(printer.deviceList().size(), 3u);

    const OrderEntity order = PrintSamples::paidOrder(6);
    printer.addCashPrintTask(order);
    clock().advance(5);
    printer.addCashPrintTask(PrinterService::kitchenTicketOf(order));
    ASSERT_TRUE(drive([&] { return front.jobs().size() == 1 && kitchen.jobs().size() == 1 && stickers.jobs().size() == 1; }));
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty()) << "no printer failed";
    // The receipt on the counter printer only, as one ticket of 80 mm paper.
    const auto receipt = decodeEscPosRaster(front.jobs().front());
    ASSERT_EQ(receipt.size(), 1u);
    EXPECT_EQ(receipt.front().width(), 576);
    // The kitchen pass gets one ticket; its dishes are the three of category c1 and its
    // sub-categories, so the picture is shorter than the receipt.
    const auto ticket = decodeEscPosRaster(kitchen.jobs().front());
    ASSERT_EQ(ticket.size(), 1u);
    EXPECT_LT(ticket.front().height(), receipt.front().height());
    // One sticker per dish, then the end of the job.
    EXPECT_EQ(stickers.jobs().front().count("PRINT 1,1"), 6);
    EXPECT_TRUE(stickers.jobs().front().endsWith("BEEP  \r\nEOP  \r\n"));

    auto* header = new PageHeader(HeaderSources::current(), &window);
    header->setGeometry(0, 0, window.width(), header->sizeHint().height());
    header->show();
    ASSERT_TRUE(tap(header->actions()->button(QStringLiteral("printTasks"))));
    ASSERT_TRUE(drive([&] { return top<PrinterTaskDialog>() && top<PrinterTaskDialog>()->list()->rowCount() == 2; }));
    auto* history = top<PrinterTaskDialog>();
    // Newest first: the kitchen ticket, then the receipt, both printed.
    QStringList kinds, states;
    for (const auto& r : history->rows()) {
        kinds << PrinterTaskDialog::kindText(r.type);
        states << PrinterTaskDialog::stateText(r.status);
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("厨打小票"), QStringLiteral("订单小票")}));
    EXPECT_EQ(states, (QStringList{QStringLiteral("成功"), QStringLiteral("成功")}));
    const auto kitchenRow = history->rows().front();
    const auto outcomes = PrinterService::outcomesOf(kitchenRow);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].name, "热菜档口");
    EXPECT_EQ(outcomes[1].name, "贴纸机");

    // The row names the label printer, which finished last; its preview is still the ticket the
    // kitchen pass printed: the same three dishes, so the same picture.
    EXPECT_EQ(kitchenRow.printerName, "贴纸机");
    ASSERT_TRUE(tap(history->list()->row(0)));
    ASSERT_TRUE(drive([&] { return !history->previewImage().isNull(); }));
    EXPECT_EQ(history->previewImage().size(), ticket.front().size());
    EXPECT_LT(rasterDifference(history->previewImage().convertToFormat(QImage::Format_Mono, Qt::ThresholdDither), ticket.front()), 0.01);
    saveScreenshot(&window, QStringLiteral("print_history_kitchen"));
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
