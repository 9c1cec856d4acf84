// The printer set-up pages on screen, tapped as the owner does: the receipt printer's form with its
// rows and preview at both screen sizes, a "usb" printer chosen from the queues of a private cupsd
// (a raw queue delivering to a TCP sink), its test receipt and its feed test through that queue;
// the kitchen form's categories and the label forms' templates; the price-tag page's test tag
// that does not print.
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/devices/printer_form_rows.h"
#include "components/devices/printer_sample_preview.h"
#include "components/printing/printer_receipt_preview.h"
#include "components/shared/headers/page_sub_header.h"
#include "controller/devices/device_manage_controller.h"
#include "controller/devices/printer_setup_form.h"
#include "page/devices/price_label_printer_page.h"
#include "page/devices/printer_setup_page.h"
#include "service/print_test_env.h"
#include "service/printer/cups_printer_transport.h"
#include "service/printer/esc_pos_builder.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_transport.h"
#include "service/printer/tcp_printer_transport.h"
#include "screenshot.h"
#include "ui/combo_choice.h"
#include "ui/form_input.h"
#include "ui/tap.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Each test opens a real page in a top-level window, drives it by taps and typed text, and reads
// the result from the widgets, the toasts, the printer table or the bytes a sink received. The
// base fixture comes up first, then the controller goes into the registry, and only then is a page
// built. One window is held at a time, and it owns the page inside it, so page and row pointers
// are good only until the next show() or window.reset().
class PrinterSetupPageTest : public PrintTestEnv {
protected:
    void SetUp() override
    {
        PrintTestEnv::SetUp();
        controller = Registry::instance().put(std::make_shared<DeviceManageController>());
    }
    void TearDown() override
    {
        // The window goes first and takes its page along, while the controller and the base
        // fixture's services are still there. The screen scale is shared by the whole process, so
        // a test that ended at 1366x768 must not leave that size to the next one.
        window.reset();
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        PrintTestEnv::TearDown();
    }
    // The page in a window of the screen's size, as the router shows it.
    template <class P> P* show(P* page, QSize size = {1920, 1080})
    {
        // Replacing the window destroys the previous one with its page, so pointers taken from an
        // earlier page dangle after this line.
        window = std::make_unique<QWidget>();
        window->resize(size);
        // The parent becomes the owner of a page made with a bare new. Parenting it before
        // window->show() lets it appear together with the window; no layout is used, so its
        // geometry is set by hand.
        page->setParent(window.get());
        page->setGeometry(window->rect());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return page;
    }
    PrinterSetupPage* open(PrinterKind kind, PrinterSetupMode mode = PrinterSetupMode::add, QSize size = {1920, 1080})
    {
        // The scale is set in a statement of its own before the page is constructed, so anything
        // the page works out from it while being built already sees the requested size.
        ScreenScale::current().setScreenSize(QSizeF(size));
        return show(new PrinterSetupPage(kind, mode), size);
    }
    void choose(QComboBox* box, const QString& text) { chooseIn(box, text); }
    void typeInto(QLineEdit* f, const QString& text) { typeInField(f, text); }
    // Reads the table itself rather than the controller's state, so a test sees what was really
    // stored.
    std::vector<Json> deviceRows() { return rows(QStringLiteral("SELECT * FROM printerDevice")); }
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    // Borrowed from the registry and not deleted here.
    DeviceManageController* controller = nullptr;
    std::unique_ptr<QWidget> window;
};
} // namespace

TEST_F(PrinterSetupPageTest, TheReceiptFormAtBothSizesWithItsRowsAndPreview)
{
    // Receipts of this shop show a member's points and balance.
    PrinterService& printer = startPrinting();
    // This is a local copy: the two switches reach the service only through
    // setCashPrinterConfig(), which is called before the first page and its preview are built.
    CashPrinterConfigEntity receipt = printer.cashPrinterConfig();
    receipt.showMemberScore = 1;
    receipt.showMemberWallet = 1;
    printer.setCashPrinterConfig(receipt);
    for (QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        PrinterSetupPage* page = open(PrinterKind::cash, PrinterSetupMode::add, size);
        PrinterFormRows* rows = page->rows();
        // The labels are joined into one string, so a single comparison checks their order as well
        // as which rows are shown.
        EXPECT_EQ(page->header()->titleText().contains(QStringLiteral("添加小票打印机")), true);
        EXPECT_EQ(rows->shownLabels().join(u','),
                  "设备尺寸,设备类型,设备地址,设备端口,设备名称,打印份数,商品模式,打印子订单,自动切刀,提示音,打印模式,尾部留空");
        // A fresh form: 58 mm, network, port 9100, the default name, 1 copy, 普通出单, cut, 快速, 2 lines.
        EXPECT_EQ(rows->combo(PrinterRow::width)->currentText(), "58mm");
        EXPECT_EQ(rows->combo(PrinterRow::connection)->currentText(), "网络");
        EXPECT_EQ(rows->field(PrinterRow::port)->text(), "9100");
        EXPECT_EQ(rows->field(PrinterRow::name)->text(), "小票打印机");
        EXPECT_EQ(rows->combo(PrinterRow::model)->currentText(), "普通出单");
        EXPECT_EQ(items(rows->combo(PrinterRow::model)).join(u','), "普通出单,分类出单");
        EXPECT_EQ(rows->combo(PrinterRow::autoCut)->currentText(), "是");
        EXPECT_EQ(rows->combo(PrinterRow::printModel)->currentText(), "快速");
        EXPECT_EQ(rows->combo(PrinterRow::feed)->currentText(), "2 行");
        auto* preview = qobject_cast<PrinterReceiptPreview*>(page->preview());
        ASSERT_NE(preview, nullptr);
        // Neighbouring texts are joined with a bar, so a label and its value can be matched as a
        // pair: "积分：" followed by "1000" becomes "积分：|1000". A value elsewhere in the preview
        // would not match.
        const QString shown = preview->texts().join(u'|');
        EXPECT_TRUE(shown.contains(QStringLiteral("订单备注显示在这里"))) << shown.toStdString();
        // The sample member's points and balance, as a member's receipt shows them.
        EXPECT_TRUE(shown.contains(QStringLiteral("积分：|1000"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("余额：|200.0"))) << shown.toStdString();
        // Typing the address names the printer after it.
        typeInto(rows->field(PrinterRow::address), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(rows->field(PrinterRow::name)->text(), "小票打印机-1");
        EXPECT_TRUE(tappable(page->saveButton())) << whyNotTappable(page->saveButton()).toStdString();
        EXPECT_TRUE(tappable(page->testButton())) << whyNotTappable(page->testButton()).toStdString();
        saveScreenshot(window.get(), QStringLiteral("printer_setup_cash_%1x%2").arg(size.width()).arg(size.height()));
        // Ends this pass's page before the next size is set, so no page lives through a change of
        // scale.
        window.reset();
    }
}

TEST_F(PrinterSetupPageTest, AUsbReceiptPrinterIsChosenFromTheCupsQueuesTestPrintedAndSaved)
{
    CupsSandbox cups;
    KV_REQUIRE_CUPS(cups);
    PrinterSink sink;
    // The sink is already listening when the queue is made, because the queue needs its port
    // number as the delivery target.
    ASSERT_TRUE(cups.addRawQueue(QStringLiteral("front-desk"), sink.port())) << cups.error().toStdString();
    PrinterService& printing = startPrinting(cups.server());
    PrinterSetupPage* page = open(PrinterKind::cash);
    PrinterFormRows* rows = page->rows();

    choose(rows->combo(PrinterRow::connection), QStringLiteral("USB"));
    // mid(1, 3) skips "设备尺寸" at index 0 and takes the next three labels. The name directly after
    // "选择设备" shows that the address and port rows are gone.
    EXPECT_EQ(rows->shownLabels().mid(1, 3).join(u','), "设备类型,选择设备,设备名称");
    QComboBox* printers = rows->combo(PrinterRow::usbPrinter);
    // The queues may arrive after the connection is chosen, so the box is polled until it has an
    // entry.
    ASSERT_TRUE(drive([&] { return printers->count() > 0; })) << "no installed printer offered";
    EXPECT_EQ(items(printers), QStringList{"front-desk"});
    EXPECT_EQ(printers->currentIndex(), -1); // the hint until one is chosen

    // Without a printer both buttons stop at the same toast.
    ASSERT_TRUE(tap(page->testButton()));
    ASSERT_TRUE(tap(page->saveButton()));
    // The condition is never true, so this runs for its full time and gives a late or surplus
    // toast the chance to show up in the exact comparison below.
    drive([] { return false; }, 100);
    EXPECT_EQ(toasts().toasts, QStringList({"error: 请选择打印机", "error: 请选择打印机"}));
    toasts().toasts.clear();

    choose(printers, QStringLiteral("front-desk"));
    // The name differs from the queue's on purpose of the checks below: the stored row must hold
    // "front-desk" as address and "前台" as name.
    typeInto(rows->field(PrinterRow::name), QStringLiteral("前台"));
    ASSERT_TRUE(tap(page->testButton()));
    ASSERT_TRUE(drive([&] { return sink.jobs().size() == 1; }));
    EXPECT_EQ(decodeEscPosRaster(sink.jobs()[0]).size(), 1u); // the sample receipt, as one picture
    // A test print sends the form's current values without storing a device.
    EXPECT_TRUE(deviceRows().empty());

    ASSERT_TRUE(tap(page->saveButton()));
    // The job travels through cupsd while the toast comes from the page, so either can be first;
    // both are awaited before either is checked.
    ASSERT_TRUE(drive([&] { return sink.jobs().size() == 2 && !toasts().toasts.isEmpty(); }));
    // Job 0 was the test receipt, so job 1 is what saving sent: a feed of one line. The raw queue
    // passes bytes on unchanged, which allows an exact comparison.
    EXPECT_EQ(sink.jobs()[1], EscPosBuilder().feed(1).bytes());
    EXPECT_EQ(toasts().toasts, QStringList{"success: 添加设备成功"});
    const auto stored = deviceRows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["connectionType"], "usb");
    EXPECT_EQ(stored[0]["address"], "front-desk");
    EXPECT_EQ(stored[0]["name"], "前台");
    // The config column holds JSON as text, so it is parsed before its "remark", a second copy of
    // the name, can be read.
    EXPECT_EQ(parseJson(toQ(stored[0]["config"].get<std::string>())).value()["remark"], "前台");
    // The running service knows the new printer too, without a restart.
    ASSERT_EQ(printing.deviceList().size(), 1u);
}

TEST_F(PrinterSetupPageTest, TheKitchenAndLabelFormsShowTheirOwnRowsAndMocks)
{
    PrinterSetupPage* kitchen = open(PrinterKind::kitchen);
    PrinterFormRows* rows = kitchen->rows();
    EXPECT_EQ(rows->shownLabels().join(u','), "设备尺寸,设备类型,设备地址,设备端口,设备名称,自动切刀,尾部留空,打印份数,出品模式,字体规格,提示音,商品分类");
    EXPECT_EQ(items(rows->combo(PrinterRow::model)).join(u','), "普通出单,分类出单,一品一单");
    EXPECT_EQ(rows->combo(PrinterRow::fontSize)->currentText(), "小号");
    // isHidden() reads the widget's own hidden state, so the answer does not depend on whether its
    // ancestors are on screen.
    EXPECT_TRUE(rows->categoryNames()->isHidden());
    EXPECT_TRUE(rows->categoryDivider()->isHidden());
    kitchen->form()->setCategories({GoodsCategoryInfoEntity::fromJson({{"id", "c1"}, {"name", "热菜"}}),
                                    GoodsCategoryInfoEntity::fromJson({{"id", "c2"}, {"name", "主食"}})});
    // Every name is followed by the separator, the last one included.
    EXPECT_EQ(rows->categoryNames()->text(), "热菜、主食、");
    EXPECT_FALSE(rows->categoryNames()->isHidden());
    auto* ticket = qobject_cast<PrinterSamplePreview*>(kitchen->preview());
    ASSERT_NE(ticket, nullptr);
    // value(0) gives an empty string for an empty list, so a blank preview fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(ticket->texts().value(0), "房台号");
    saveScreenshot(window.get(), QStringLiteral("printer_setup_kitchen_1920x1080"));
    window.reset();

    PrinterSetupPage* label = open(PrinterKind::label);
    // The old rows pointer died with the kitchen window and must be taken anew from the label
    // page.
    rows = label->rows();
    EXPECT_EQ(rows->shownLabels().join(u','), "选择模板,设备类型,设备地址,设备端口,设备名称,打印范围,模式");
    EXPECT_EQ(rows->templateButton()->text(), "请选择模板");
    EXPECT_EQ(rows->combo(PrinterRow::model)->currentText(), "一品一单");
    EXPECT_EQ(rows->combo(PrinterRow::range)->currentText(), "所有商品");
    EXPECT_TRUE(qobject_cast<PrinterSamplePreview*>(label->preview())->texts().contains(QStringLiteral("价格:￥10.00")));
    // A test print without a template stops before the address is looked at.
    ASSERT_TRUE(tap(label->testButton()));
    EXPECT_EQ(toasts().toasts, QStringList{"error: 请选择标签模版"});
    window.reset();

    // An edit page shows its connection as text: it cannot be changed there.
    PrinterSetupPage* edit = open(PrinterKind::label, PrinterSetupMode::edit);
    ASSERT_NE(edit->rows()->connectionText(), nullptr);
    EXPECT_EQ(edit->rows()->combo(PrinterRow::connection), nullptr);
}

TEST_F(PrinterSetupPageTest, APriceTagTestThatDoesNotPrintSaysSo)
{
    // A queue that is not there: the tag cannot be sent.
    startPrinting();
    // The list is put straight into the controller's state, so the page can offer a queue that no
    // print server has.
    controller->state.usbPrinterList.set({QStringLiteral("gone")});
    ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
    PriceLabelPrinterPage* page = show(new PriceLabelPrinterPage());
    EXPECT_EQ(page->rows()->shownLabels().join(u','), "选择模板,选择设备,设备名称");
    EXPECT_EQ(page->testButton()->text(), "打印测试");
    ASSERT_TRUE(tap(page->testButton()));
    // No printer is chosen yet either, but only the template's toast appears: the template is
    // checked first.
    EXPECT_EQ(toasts().toasts, QStringList{"error: 请选择标签模版"});
    // Without this, the wait after the second tap would end at once on the old toast.
    toasts().toasts.clear();
    page->form()->takeTemplate(QStringLiteral(R"({"id":"t1","name":"货架价签","width":40,"height":30,"content":[]})"));
    EXPECT_EQ(page->rows()->templateButton()->text(), "货架价签");
    choose(page->rows()->combo(PrinterRow::usbPrinter), QStringLiteral("gone"));
    ASSERT_TRUE(tap(page->testButton()));
    ASSERT_TRUE(drive([&] { return !toasts().toasts.isEmpty(); }));
    EXPECT_EQ(toasts().toasts, QStringList{"error: 打印失败"});
    saveScreenshot(window.get(), QStringLiteral("printer_setup_price_label_1920x1080"));
}
