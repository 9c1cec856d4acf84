// The price-tag page's controller against a real database: the scanner's buffer, the counts and
// the removal rules of the list, and a print run through a private cupsd whose raw queue
// delivers to a TCP sink, as a "usb" price-tag printer of the till.
#include "common/registry.h"
#include "controller/labels/label_printer_controller.h"
#include "service/keyboard_service.h"
#include "service/print_test_env.h"
#include "service/printer/cups_printer_transport.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_transport.h"
#include "service/printer/tcp_printer_transport.h"
#include "sql/service/goods_sql_service.h"
#include <QDir>
#include <QFile>

namespace {
// The market's shelf tag as the stand-in serves it: four texts and a bar code on 60 by 40 mm.
QString marketPriceTag()
{
    QFile f(QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("devbackend/fixtures/market/labelTemplates.json")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    for (Json t : Json::parse(f.readAll().toStdString()))
        if (t["id"] == "mlt01") {
            t.erase("createdAt");
            t.erase("updatedAt");
            return jsonText(t);
        }
    return QString();
}

// The CUPS transport, stopping the queue once armed and a job has been printed whole: the next
// job meets a stopped queue.
class StopAfterAJob : public PrinterTransport {
public:
    StopAfterAJob(QString server, std::function<void()> stop)
        : m_inner(std::make_unique<CupsPrinterTransport>(std::move(server), 60000)), m_stop(std::move(stop))
    {
    }
    bool armed = false;
    QCoro::Task<PrintSendResult> send(QByteArray bytes, PrinterAddress to) override
    {
        auto sending = m_inner->send(std::move(bytes), std::move(to));
        const PrintSendResult r = co_await std::move(sending);
        if (armed && r.ok) {
            armed = false;
            m_stop();
        }
        co_return r;
    }
    QCoro::Task<bool> probe(PrinterAddress to) override { return m_inner->probe(std::move(to)); }

private:
    std::unique_ptr<CupsPrinterTransport> m_inner;
    std::function<void()> m_stop;
};

QCoro::Task<bool> printAll(LabelPrinterController* c)
{
    auto run = c->printPriceLabel();
    co_await std::move(run);
    co_return true;
}

struct LabelPrinterTest : PrintTestEnv {
    void SetUp() override
    {
        PrintTestEnv::SetUp();
        for (const char* g : {R"({"id":"g1","name":"可口可乐","skuList":[{"id":"g1-s","productId":"g1","barCode":"6901234567892","salePrice":3.5,"memberPrice":3.2,"skuUnitName":"瓶"}]})",
                              R"({"id":"g2","name":"奶油面包","skuList":[{"id":"g2-s","productId":"g2","barCode":"12345678901234567890","salePrice":6.0}]})",
                              R"({"id":"g3","name":"鲜牛奶","skuList":[{"id":"g3-s","productId":"g3","barCode":"6900000000003","salePrice":12.8,"specSnap":"950ml"}]})"}) {
            Json j = Json::parse(g);
            j["shopId"] = "s1001";
            j["isShowCash"] = 1;
            ASSERT_GT(runTask(GoodsSqlService().add(GoodsInfoEntity::fromJson(j))), 0);
        }
        Registry::instance().put(std::make_shared<KeyboardService>());
    }
    LabelPrinterController& open()
    {
        auto* c = Registry::instance().put(std::make_shared<LabelPrinterController>());
        runTask(c->loaded());
        return *c;
    }
    void scan(LabelPrinterController& c, const QString& code)
    {
        for (QChar ch : code)
            c.keyEventFunction(KeyEvent::down(ch.unicode(), QString(ch)));
        c.keyEventFunction(KeyEvent::down(Qt::Key_Return));
        clock().settle();
    }
    static QStringList names(const LabelPrinterController& c)
    {
        QStringList out;
        for (const GoodsInfoEntity& g : c.state.goodsList.get())
            out << g.name + QStringLiteral("x") + QString::number(g.printNumber);
        return out;
    }
    DeviceInfoEntity priceTagPrinter(const QString& name, const QString& queue)
    {
        return device(name, QStringLiteral("priceLabel"), QStringLiteral("usb"), queue, 0, {{"content", toStd(marketPriceTag())}, {"template", "货架价签"}});
    }
    StopAfterAJob* startPrinting(CupsSandbox& cups, const QString& queue)
    {
        auto spooler = std::make_unique<StopAfterAJob>(cups.server(), [&cups, queue] { cups.disableQueue(queue); });
        StopAfterAJob* out = spooler.get();
        auto transports = std::make_unique<PrinterTransports>(std::move(spooler), std::make_unique<TcpPrinterTransport>());
        auto* s = Registry::instance().put(std::make_shared<PrinterService>(std::move(transports)));
        runTask(s->init());
        return out;
    }
    static int count(const QByteArray& job, const char* what) { return int(job.count(what)); }
};
} // namespace

TEST_F(LabelPrinterTest, TheScannerAndTheListRules)
{
    LabelPrinterController& c = open();
    scan(c, QStringLiteral("6901234567892"));
    scan(c, QStringLiteral("6901234567892"));
    // A code of 20 digits is looked up whole; a 21st digit is dropped.
    scan(c, QStringLiteral("123456789012345678905"));
    scan(c, QStringLiteral("6900000000003"));
    EXPECT_EQ(names(c), (QStringList{"可口可乐x1", "可口可乐x1", "奶油面包x1", "鲜牛奶x1"}));
    // Keys other than digits and Enter are ignored; an unknown code says so.
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Escape)})
        c.keyEventFunction(KeyEvent::down(key));
    scan(c, QStringLiteral("999"));
    EXPECT_EQ(toasts().toasts, QStringList{"info: 没有找到该商品"});
    EXPECT_EQ(c.codeController, "");
    EXPECT_EQ(c.state.goodsList.get().size(), 4u);

    // Counts: the integer part; below 1 removes every row of the SKU; above 999 keeps 999.
    c.setPrintNumber(3, 5.7);
    c.setPrintNumber(2, 1500);
    EXPECT_EQ(names(c), (QStringList{"可口可乐x1", "可口可乐x1", "奶油面包x999", "鲜牛奶x5"}));
    EXPECT_EQ(toasts().toasts.last(), "info: 打印数量最多999张");
    c.setPrintNumber(1, -2);
    EXPECT_EQ(names(c), (QStringList{"奶油面包x999", "鲜牛奶x5"}));
    // The batch count is at least 1 and at most 999.
    c.setBatchNumber(0.4);
    EXPECT_EQ(c.state.batchNumber.get(), 1);
    c.setBatchNumber(12.9);
    c.batchUpdatePrinterNumber();
    EXPECT_EQ(names(c), (QStringList{"奶油面包x12", "鲜牛奶x12"}));
    c.setBatchNumber(5000);
    EXPECT_EQ(c.state.batchNumber.get(), 999);

    // "向上移出" on the third of A B C D removes A, B and C.
    c.clearGoods();
    for (const char* code : {"6901234567892", "6900000000003", "12345678901234567890", "6901234567892"})
        scan(c, QString::fromLatin1(code));
    c.removeUpTo(2);
    EXPECT_EQ(names(c), QStringList{"可口可乐x1"});
    // "向上移出" on a later row of a SKU goes from its first row.
    for (const char* code : {"6900000000003", "6901234567892"})
        scan(c, QString::fromLatin1(code));
    c.removeUpTo(2);
    EXPECT_EQ(names(c), (QStringList{"鲜牛奶x1", "可口可乐x1"}));
    c.removeRow(1);
    EXPECT_EQ(names(c), QStringList{"鲜牛奶x1"});
}

TEST_F(LabelPrinterTest, TagsGoThroughCupsOneJobPerGoodsAndAStoppedQueueEndsTheRun)
{
    CupsSandbox cups;
    KV_REQUIRE_CUPS(cups);
    PrinterSink sink;
    ASSERT_TRUE(cups.addRawQueue(QStringLiteral("tags"), sink.port())) << cups.error().toStdString();
    storeDevice(priceTagPrinter(QStringLiteral("价签机"), QStringLiteral("tags")));
    storeDevice(priceTagPrinter(QStringLiteral("后来的价签机"), QStringLiteral("nosuchqueue")));
    StopAfterAJob* spooler = startPrinting(cups, QStringLiteral("tags"));
    toasts().toasts.clear(); // the start's probe of the missing queue
    LabelPrinterController& c = open();
    for (const char* code : {"6901234567892", "6900000000003", "12345678901234567890"})
        scan(c, QString::fromLatin1(code));
    c.setPrintNumber(0, 3);
    c.setPrintNumber(1, 2);
    // A goods with no tags left (the count was never set below 1 here, but one may come so) is
    // passed over, never sent.
    c.state.goodsList.mutableRef()[2].printNumber = 0;
    auto run = started(printAll(&c));
    ASSERT_TRUE(drive([&] { return run->has_value(); }));
    ASSERT_EQ(sink.jobs().size(), 2u) << toasts().toasts.join(u'|').toStdString();
    for (auto [job, tags] : {std::pair{sink.jobs()[0], 3}, std::pair{sink.jobs()[1], 2}}) {
        EXPECT_EQ(count(job, "SIZE 60 mm,40 mm \r\nGAP 2 mm \r\nREFERENCE  \r\nCLS  \r\nBITMAP 0,0,60,320,0,"), tags);
        EXPECT_EQ(count(job, "PRINT 1,1 \r\n"), tags);
        EXPECT_EQ(count(job, "BEEP"), 1);
        EXPECT_EQ(count(job, "EOP"), 1);
        EXPECT_TRUE(job.endsWith("PRINT 1,1 \r\nBEEP  \r\nEOP  \r\n"));
    }
    EXPECT_FALSE(toasts().loading);
    EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join(u'|').toStdString();

    // The queue stops once the first goods' job is printed: the run ends there and says which goods.
    c.state.goodsList.mutableRef()[2].printNumber = 1;
    spooler->armed = true;
    auto second = started(printAll(&c));
    ASSERT_TRUE(drive([&] { return second->has_value(); }));
    EXPECT_EQ(sink.jobs().size(), 3u);
    EXPECT_EQ(toasts().toasts, QStringList{"error: 鲜牛奶 打印失败任务终止"});
    EXPECT_FALSE(toasts().loading);
    EXPECT_EQ(c.state.goodsList.get().size(), 3u); // kept for another try
}

TEST_F(LabelPrinterTest, WithoutAPriceTagPrinterNothingIsPrinted)
{
    storeDevice(device(QStringLiteral("前台"), QStringLiteral("cash"), QStringLiteral("network"), QStringLiteral("127.0.0.1"), 9));
    LabelPrinterController& c = open();
    scan(c, QStringLiteral("6901234567892"));
    runTask(c.printPriceLabel());
    EXPECT_EQ(toasts().toasts, QStringList{"info: 价签打印设备不存在"});
    EXPECT_EQ(toasts().loadings.size(), 0);
}
