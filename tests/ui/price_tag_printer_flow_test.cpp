// Price tags at the market shop's till as a newcomer meets them, through the real pages against
// the stand-in and a print scheduler of the test's own whose raw queue hands its jobs to the print
// sink (as the run command sets it up): "添加标价签打印机" offers the scheduler's queue, the
// template is chosen by a tap on the row's label, the printer is saved; "价签打印" prints the
// scanned goods, and the sink keeps each tag as a picture in which the demo template's components
// stand apart on the paper, each of them shown. Before it, the printer choice of a till whose
// scheduler does not answer, or has no queue, says why it is empty.
#include "common/json_parse.h"
#include "components/devices/device_add_action.h"
#include "components/devices/device_card.h"
#include "components/devices/printer_form_rows.h"
#include "components/labels/label_template_card.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/keypad/number_add_sub_group_widget.h"
#include "controller/devices/device_manage_controller.h"
#include "controller/devices/printer_setup_form.h"
#include "controller/labels/label_printer_controller.h"
#include "page/devices/device_manage_page.h"
#include "page/devices/price_label_printer_page.h"
#include "page/labels/label_print_template_list_page.h"
#include "page/labels/label_printer_page.h"
#include "service/printer/cups_printer_transport.h"
#include "service/printer/label_painter.h"
#include "service/printer/print_context.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_transport.h"
#include "service/printer/tcp_printer_transport.h"
#include "sql/service/device_sql_service.h"
#include "support/print_devices.h"
#include "till_flow_env.h"
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
class PriceTagPrinterFlowTest : public TillFlowEnv {
protected:
    // The till prints through the given scheduler (the run command tells it of its own).
    void printThrough(const QString& cupsServer)
    {
        auto transports = std::make_unique<PrinterTransports>(std::make_unique<CupsPrinterTransport>(cupsServer),
                                                              std::make_unique<TcpPrinterTransport>());
        Registry::instance().put(std::make_shared<PrinterService>(std::move(transports)));
    }
    // The device page's "添加标价签打印机", as the owner taps it.
    PriceLabelPrinterPage* openPriceTagPrinterPage()
    {
        auto* devices = openFromDrawer<DeviceManagePage>("deviceManage", "/device/manage");
        EXPECT_NE(devices, nullptr);
        if (!devices)
            return nullptr;
        EXPECT_TRUE(waitFor([devices] { return devices->addAction("priceLabel") != nullptr; }));
        tap(devices->addAction("priceLabel"));
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage/add-label-price-printer"; }));
        return qobject_cast<PriceLabelPrinterPage*>(nav->currentPage());
    }
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

// Where each component of a template puts ink on a tag of these values (printer dots), and the
// tag drawn whole.
struct InkBox {
    QString type;
    QString name;
    QRect box;
};
QRect inkOf(const QImage& picture)
{
    QRect r;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qRed(picture.pixel(x, y)) != 255) // the printer inks every dot that is not white
                r |= QRect(x, y, 1, 1);
    return r;
}
std::vector<InkBox> inkBoxes(const LabelPrintTemplateConfigEntity& tpl, const LabelValues& values)
{
    std::vector<InkBox> out;
    for (const LabelPrintComponentsEntity& c : tpl.content) {
        LabelPrintTemplateConfigEntity one = tpl;
        one.content = {c};
        out.push_back({c.type, c.name, inkOf(LabelPainter::render(one, values))});
    }
    return out;
}
} // namespace

TEST_F(PriceTagPrinterFlowTest, AnEmptyPrinterChoiceSaysWhy)
{
    CupsSandbox cups;
    KV_REQUIRE_CUPS(cups);
    struct Case {
        const char* what;
        QString server;
        const char* hint;
    };
    const QString gone = dataDir() + QStringLiteral("/no-scheduler.sock");
    ASSERT_NE(signInAndOpen(1), nullptr);
    for (const Case& k : {Case{"no scheduler answers", gone, "打印服务未运行"}, Case{"a scheduler without queues", cups.server(), "打印服务中没有打印机"}}) {
        SCOPED_TRACE(k.what);
        printThrough(k.server);
        PriceLabelPrinterPage* page = openPriceTagPrinterPage();
        ASSERT_NE(page, nullptr);
        QComboBox* printers = page->rows()->combo(PrinterRow::usbPrinter);
        ASSERT_TRUE(waitFor([printers, &k] { return printers->placeholderText() == QString::fromUtf8(k.hint); })) << printers->placeholderText().toStdString();
        EXPECT_EQ(printers->count(), 0);
        EXPECT_EQ(printers->currentIndex(), -1); // the reason is what the choice shows
        picture(QStringLiteral("price_tag_printer_none_") + (k.server == gone ? QStringLiteral("scheduler") : QStringLiteral("queue")));
        ASSERT_TRUE(tap(page->header()->backButton()));
        ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage"; }));
        nav->back();
        ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));
    }
}

TEST_F(PriceTagPrinterFlowTest, TagsPrintedThroughTheSchedulersQueueAreKeptAsPictures)
{
    CupsSandbox cups;
    KV_REQUIRE_CUPS(cups);
    QTemporaryDir prints;
    PrintSink sink(QStringLiteral("price-tags"), prints.path());
    ASSERT_TRUE(cups.addRawQueue(QStringLiteral("price-tags"), sink.port())) << cups.error().toStdString();
    printThrough(cups.server());
    ASSERT_NE(signInAndOpen(1), nullptr);

    // The printer: the scheduler's queue, the template chosen by a tap on the row's label.
    PriceLabelPrinterPage* page = openPriceTagPrinterPage();
    ASSERT_NE(page, nullptr);
    PrinterFormRows* rows = page->rows();
    QComboBox* printers = rows->combo(PrinterRow::usbPrinter);
    ASSERT_TRUE(waitFor([printers] { return printers->count() > 0; })) << printers->placeholderText().toStdString();
    EXPECT_EQ(items(printers), QStringList{"price-tags"});
    EXPECT_EQ(printers->placeholderText(), "请选择打印设备");
    QWidget* templateRow = rows->row(PrinterRow::template_);
    QLabel* label = nullptr;
    for (QLabel* l : templateRow->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("选择模板"))
            label = l;
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(tapAt(templateRow, label->mapTo(templateRow, label->rect().center())));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/label-template/list"; })) << "a tap on the label opened nothing";
    auto* list = qobject_cast<LabelPrintTemplateListPage*>(nav->currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([list] { return list->card(QStringLiteral("货架价签")) != nullptr; }));
    ASSERT_TRUE(tap(list->card(QStringLiteral("货架价签"))->button(QStringLiteral("choose"))));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage/add-label-price-printer"; }));
    EXPECT_EQ(rows->templateButton()->text(), "货架价签");
    choose(printers, QStringLiteral("price-tags"));
    picture(QStringLiteral("price_tag_printer_chosen"));
    ASSERT_TRUE(tap(page->saveButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage"; })) << lastToasts().toStdString();
    auto* devices = qobject_cast<DeviceManagePage*>(nav->currentPage());
    ASSERT_TRUE(waitFor([devices] { return devices->card(QStringLiteral("标价签打印机")) != nullptr; }));
    EXPECT_EQ(devices->card(QStringLiteral("标价签打印机"))->addressText(), "price-tags");
    nav->back();
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));

    // Tags of two goods, two of the apple.
    auto* tags = openFromDrawer<LabelPrinterPage>("labelPrinter", "/label-printer");
    ASSERT_NE(tags, nullptr);
    ASSERT_TRUE(waitFor([tags] { return tags->controller()->ready(); }));
    scan(QStringLiteral("2020001010004"));
    scan(QStringLiteral("2020016010006"));
    ASSERT_TRUE(waitFor([tags] { return tags->rows().size() == 2; })) << lastToasts().toStdString();
    ASSERT_TRUE(tap(tags->rowStepper(tags->rows()[0])->plusButton()));
    ASSERT_TRUE(waitFor([tags] { return tags->rowStepper(tags->rows()[0])->value() == 2; }));
    const std::vector<GoodsInfoEntity> goods = tags->controller()->state.goodsList.get();
    ASSERT_TRUE(tap(tags->printButton()));
    // The save's feed test came first; then one job a goods.
    ASSERT_TRUE(waitFor([&sink] { return sink.jobs().size() == 3; }, 30000)) << lastToasts().toStdString();

    // The folder: each job's bytes, and each of its tags as a picture of the printer's dots.
    const QStringList kept = QDir(prints.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(kept, (QStringList{"price-tags-0001.bin", "price-tags-0002-1.png", "price-tags-0002-2.png", "price-tags-0002.bin",
                                 "price-tags-0003-1.png", "price-tags-0003.bin"}));
    const auto stored = runTask(DeviceSqlService().getPrinterDeviceAllList());
    ASSERT_EQ(stored.size(), 2u);
    const auto settings = PrinterDeviceInfoEntity::fromJson(stored.back().config);
    const auto tpl = LabelPrintTemplateConfigEntity::fromJson(readJson(settings.content.value_or(QString())).value_or(Json::object()));
    const QRect paper(0, 0, int(tpl.width) * 8, int(tpl.height) * 8);
    for (int g = 0; g < 2; ++g) {
        const QString png = QStringLiteral("%1/price-tags-000%2-1.png").arg(prints.path()).arg(g + 2);
        const QImage printed(png);
        ASSERT_EQ(printed.size(), paper.size()) << png.toStdString();
        QFile::remove(QStringLiteral("screenshots/price_tag_printed_%1.png").arg(g + 1));
        QFile::copy(png, QStringLiteral("screenshots/price_tag_printed_%1.png").arg(g + 1));
        SCOPED_TRACE(goods[size_t(g)].name.toStdString());
        // Every component shows on the paper, apart from every other, and the printed picture is
        // what they draw.
        const std::vector<InkBox> boxes = inkBoxes(tpl, LabelValues::priceTag(PrintContext(), goods[size_t(g)]));
        QRect all;
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_FALSE(boxes[i].box.isEmpty()) << boxes[i].name.toStdString() << " shows nothing";
            EXPECT_TRUE(paper.contains(boxes[i].box)) << boxes[i].name.toStdString() << " leaves the paper";
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].box.intersects(boxes[j].box)) << boxes[i].name.toStdString() << " and " << boxes[j].name.toStdString() << " overlap";
            all |= boxes[i].box;
        }
        EXPECT_EQ(inkOf(printed), all);
    }
    // What the tag names: the unit and the member price, each after its label.
    QStringList kinds;
    for (const LabelPrintComponentsEntity& c : tpl.content)
        kinds << (c.type == QLatin1String("text") ? c.name : c.type);
    EXPECT_EQ(kinds, (QStringList{"goodsName", "line", "售价", "goodsPrice", "单位", "goodsUnit", "会员价", "goodsMemberPrice", "barcode"}));
    EXPECT_EQ(LabelValues::priceTag(PrintContext(), goods[0]).goodsUnit, "千克");
}
