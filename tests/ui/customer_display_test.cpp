/*
 * Tests the customer display from two sides. Most cases build the window, the page or its order
 * panel inside the test, hand it an order or a message through setOrder or onMessage, and read
 * back texts, picture lists or grabbed pixels. One case starts the real program through
 * CustomerDisplayLink and follows it from connecting to its end. Advert preferences have to be
 * saved before the page is built, since its list is checked straight after construction. Two kinds
 * of time are in play: clock().advance moves the delays of the adverts, while waitUntil spends
 * real time on processes, picture loading and animation.
 */
#include "common/registry.h"
#include "components/startup/sub_window_order_info.h"
#include "model/order_entity.h"
#include "page/startup/example_sub_window.h"
#include "page/startup/sub_window_page.h"
#include "components/startup/ad_carousel.h"
#include "service/customer_display_link.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "utils/preference_utils.h"
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QUrl>
#include <QProcess>

namespace {
template <class F> bool waitUntil(F pred, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

// An order as the till writes it: a 规格 line with options, a gift and a half-refunded line.
Json sampleOrder()
{
    // The sums agree with each other: 61.5 for products plus 2.0 for packing is 63.5, and less the
    // 6.35 discount that leaves 57.15. The gift is recognised by its total of 0 with nothing
    // refunded, and the last line is refunded whole, 1 against -1.
    return Json::parse(R"({
      "id": "1869000000000000001", "serialNo": "23", "status": "init", "remark": "少冰",
      "cashierSnap": {"id": null, "name": "李娜", "code": "A007", "telephone": null},
      "memberSnap": {"id": "m1", "name": "王先生", "telephone": "13800000000"},
      "productAmount": 61.5, "packFee": 2.0, "originAmount": 63.5, "discountAmount": 6.35, "payAmount": 57.15,
      "cartList": [
        {"name": "珍珠奶茶", "number": 2.0, "refundNumber": 0.0, "salePrice": 15.0, "totalPrice": 30.0,
         "typeEnum": "sku", "skuValue": "大杯,少糖", "recipe": [{"name": "珍珠", "number": 1}, {"name": "椰果", "number": 1}]},
        {"name": "鸡蛋仔", "number": 1.0, "refundNumber": 0.0, "salePrice": 12.5, "totalPrice": 0.0, "typeEnum": "normal"},
        {"name": "芒果班戟", "number": 2.0, "refundNumber": -1.0, "salePrice": 19.0, "totalPrice": 19.0, "typeEnum": "normal"},
        {"name": "柠檬茶", "number": 1.0, "refundNumber": -1.0, "salePrice": 10.0, "totalPrice": 10.0, "typeEnum": "normal"}
      ]})");
}
// The time is built from a local date rather than a fixed number of milliseconds, so the expected
// text "2026-01-01 10:00:00" holds in whatever time zone the test runs.
Json sampleOrderAtTen()
{
    Json o = sampleOrder();
    o["createdAt"] = QDateTime(QDate(2026, 1, 1), QTime(10, 0)).toMSecsSinceEpoch(); // local time
    return o;
}
} // namespace

using CustomerDisplayTest = TestEnv;

TEST_F(CustomerDisplayTest, TheWindowDrawsTheOrderItIsSent)
{
    ExampleSubWindow w(1);
    w.resize(1920, 1080);
    w.show();
    SubWindowPage* page = w.page();
    EXPECT_EQ(page->orderInfo()->texts(), QStringList{"欢迎光临"});

    page->onMessage("orderEvent", QString::fromStdString(sampleOrderAtTen().dump()));
    const QStringList t = page->orderInfo()->texts();
    for (const char* expected : {"收银员：A007", "创建时间：2026-01-01 10:00:00", "会员：王先生 13800000000", "流水号：#23", "备注：少冰",
                                 "商品合计：", "¥61.50", "打包费：", "¥2.00", "合计：", "¥63.50", "优惠：", "¥6.35", "应付：", "¥57.15",
                                 "珍珠奶茶", "¥30", "大杯,少糖", "珍珠,椰果", "赠送", "已退", "12.5"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(expected))) << expected;
    // 芒果班戟 was bought twice and returned once: the count stays 2 and the refund follows in red.
    // texts() gives the label's raw markup, so a change of colour or tag there has to be repeated
    // here.
    EXPECT_TRUE(t.contains("2<span style='color:#F44336'>(-1)</span>"));
    QCoreApplication::processEvents(); // the rows laid out
    for (QLabel* l : page->orderInfo()->findChildren<QLabel*>()) {
        if (l->text() == "已退") {
            EXPECT_TRUE(l->styleSheet().contains("border: 1px solid #F44336"));
            // The frame holds the two characters at the column's right end, not the whole column.
            EXPECT_EQ(l->width(), l->sizeHint().width());
            // Without this check a column exactly as wide as its text would satisfy the other two,
            // and the frame could still be filling the column.
            EXPECT_LT(l->width(), l->parentWidget()->width());
            EXPECT_EQ(l->geometry().right(), l->parentWidget()->rect().right());
        }
        if (l->text() == "赠送")
            EXPECT_TRUE(l->styleSheet().contains("color: #F44336"));
    }
    saveScreenshot(&w, "customer_display_order");

    // a message that is not a map is dropped; the order stays
    page->onMessage("orderEvent", "[1,2]");
    // The array above parses but is no map; this text does not parse at all, and the parse error
    // must not escape from onMessage.
    page->onMessage("orderEvent", "{not json");
    EXPECT_EQ(page->order().serialNo, "23");
    // a fresh order after the sale: the welcome again
    page->onMessage("orderEvent", QString::fromStdString(OrderEntity().toJson().dump()));
    // No separate message clears the display: an order with default fields counts as no order, and
    // all rows of the previous sale have to go with it.
    EXPECT_EQ(page->orderInfo()->texts(), QStringList{"欢迎光临"});
}

TEST_F(CustomerDisplayTest, FigureTextsAndTheRowsThatOnlySomeOrdersHave)
{
    EXPECT_EQ(SubWindowOrderInfo::totalText(12.5), "¥12.50");
    // Half a cent is not rounded up: 0.255 gives 0.25 here and in shortText below, where rounding
    // half up would give 0.26.
    EXPECT_EQ(SubWindowOrderInfo::totalText(0.255), "¥0.25");
    EXPECT_EQ(SubWindowOrderInfo::shortText(12), "12");
    EXPECT_EQ(SubWindowOrderInfo::shortText(12.5), "12.5");
    EXPECT_EQ(SubWindowOrderInfo::shortText(0.255), "0.25");
    // The arguments are count, refunded count (negative) and total. A count cancelled by its
    // refund reads 已退 even with 5 left in the total. A total of 0 alone does not make a gift: with
    // count 0 and refund -1 the plain ¥0 is shown.
    EXPECT_EQ(SubWindowOrderInfo::subtotalText(1, 0, 0), "赠送");
    EXPECT_EQ(SubWindowOrderInfo::subtotalText(1, -1, 5), "已退");
    EXPECT_EQ(SubWindowOrderInfo::subtotalText(0, -1, 0), "¥0");
    EXPECT_EQ(SubWindowOrderInfo::subtotalText(2, -1, 9.99), "¥9.99");

    SubWindowOrderInfo info;
    OrderEntity o;
    o.id = "1";
    o.originAmount = 10;
    // Paying the full original amount, with no discount or packing fee set, leaves nothing for
    // those three rows to say, so they are left out rather than shown as zero.
    o.payAmount = 10.0;
    o.productAmount = 10;
    info.setOrder(o);
    const QStringList t = info.texts();
    EXPECT_FALSE(t.contains("应付："));
    EXPECT_FALSE(t.contains("优惠："));
    EXPECT_FALSE(t.contains("打包费："));
    o.status = "refund";
    // The same panel takes the order a second time, so a 合计 row left standing from the first call
    // would fail the check as well.
    info.setOrder(o);
    EXPECT_FALSE(info.texts().contains("合计："));
}

TEST_F(CustomerDisplayTest, AdvertisingFollowsThePreferencesAndTheAdEventAfterThreeSeconds)
{
    PreferenceUtils::instance().saveMap(PreferencesKey::cashExtendConfig,
                                        Json::parse(R"({"id":"x","screenConfig":{"adList":["http://127.0.0.1:9/a.png"]}})"));
    SubWindowPage page;
    EXPECT_EQ(page.adList(), QStringList{"http://127.0.0.1:9/a.png"});
    // The saved configuration names no pace, which gives the default of 4 seconds.
    EXPECT_EQ(page.interval(), 4);

    page.onMessage("adEvent", R"({"adList":["http://127.0.0.1:9/b.png","http://127.0.0.1:9/c.png"],"second":10})");
    EXPECT_TRUE(page.adList().isEmpty()); // the placeholder at once
    EXPECT_EQ(page.interval(), 10);
    // The new list is held back for 3000 ms after the event, while the pace of 10 has already been
    // taken over.
    clock().advance(3000);
    EXPECT_EQ(page.adList().size(), 2);

    page.onMessage("adEvent", R"({"adList":[]})");
    // An event without "second" goes back to the default 4; it does not keep the 10 of the event
    // before.
    EXPECT_EQ(page.interval(), 4);
    EXPECT_EQ(page.adList().size(), 2); // the old pictures stay for 3 s
    clock().advance(3000);
    EXPECT_TRUE(page.adList().isEmpty());
}

TEST_F(CustomerDisplayTest, TheDisplayProcessStartsConnectsAndEndsWithTheTill)
{
    const QString exe = QDir(QCoreApplication::applicationDirPath()).filePath("../bin/kavento");
    ASSERT_TRUE(QFile::exists(exe)) << exe.toStdString();
    CustomerDisplayLink link(exe);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool connected = false;
    // Connected before open, so that the signal cannot be missed however soon the window answers.
    QObject::connect(&link, &CustomerDisplayLink::connected, [&] { connected = true; });
    ASSERT_TRUE(link.open(Json::parse(R"({"args1":"Sub window","args2":100,"args3":true,"business":"app"})")));
    // The wait runs the event loop, which the link needs to notice the new process. It is an
    // ASSERT because the send below needs an open channel.
    ASSERT_TRUE(waitUntil([&] { return connected; })) << "the window did not connect";
    EXPECT_TRUE(link.send("orderEvent", QString::fromStdString(sampleOrder().dump())));
    EXPECT_EQ(link.process()->state(), QProcess::Running);
    const QStringList args = link.process()->arguments();
    EXPECT_EQ(args.value(0), "x");
    EXPECT_EQ(args.value(1), "1");
    // The map given to open arrives as compact JSON. The comparison is by text, so spacing and the
    // order of the keys count too.
    EXPECT_EQ(args.value(2), R"({"args1":"Sub window","args2":100,"args3":true,"business":"app"})");
    // Closing may delete the process object as well as end the process. The QPointer turns null in
    // that case, and the wait below takes a vanished object as ended.
    QPointer<QProcess> proc = link.process();
    link.close(); // returns at once; the window ends when it loses the channel
    EXPECT_TRUE(waitUntil([&] { return !proc || proc->state() == QProcess::NotRunning; })) << "the window did not end";
}

// Three pictures on the display: the one shown has the middle of the box, the one before and the
// one after peek in at its top and bottom; an advert update without pictures sets its new pace at
// once, while the old pictures stay their three seconds.
TEST_F(CustomerDisplayTest, AdvertPagesShowTheirNeighboursAndANewPaceAppliesAtOnce)
{
    QStringList urls;
    // Plain colours saved as PNG, which loses nothing, so single pixels can be compared exactly
    // and tell which picture lies at a given height.
    const QColor colours[] = {QColor(0xE53935), QColor(0x43A047), QColor(0xFDD835)};
    for (int i = 0; i < 3; ++i) {
        QImage picture(136, 108, QImage::Format_RGB32);
        picture.fill(colours[i]);
        const QString file = dataDir() + QStringLiteral("/ad%1.png").arg(i);
        ASSERT_TRUE(picture.save(file));
        urls << QUrl::fromLocalFile(file).toString();
    }
    Json ads = Json::array();
    for (const QString& u : urls)
        ads.push_back(u.toStdString());
    PreferenceUtils::instance().saveMap(PreferencesKey::cashExtendConfig, Json{{"id", "x"}, {"screenConfig", {{"adList", ads}}}});
    ExampleSubWindow w(1);
    w.resize(1920, 1080);
    w.show();
    AdCarousel* carousel = w.page()->carousel();
    // Grabs the carousel afresh on every call, so a wait built on it sees the slides as they load
    // and move.
    const auto at = [carousel](int y) { return QColor(carousel->grab().toImage().pixel(carousel->width() / 2, y)); };
    const int h = carousel->height();
    // The heights sampled below are worked out for a box of 1080 pixels and mean nothing at
    // another size.
    ASSERT_EQ(h, 1080);
    // The carousel wraps round: with picture 0 in the middle, picture 2 is the one before it at
    // the top and picture 1 the one after it at the bottom.
    ASSERT_TRUE(waitUntil([&] { return at(h / 2) == colours[0] && at(10) == colours[2] && at(h - 10) == colours[1]; }))
        << at(10).name().toStdString() << " " << at(h / 2).name().toStdString() << " " << at(h - 10).name().toStdString();
    // The page is nine tenths of the box: 54 pixels of each neighbour show.
    EXPECT_EQ(at(50), colours[2]);
    // Nine tenths of 1080 is 972, and the 108 left over are split in two. The page covers 54 to
    // 1025: 50 lies above it, 58 inside it and h - 50 = 1030 below it.
    EXPECT_EQ(at(58), colours[0]);
    EXPECT_EQ(at(h - 50), colours[1]);
    saveScreenshot(&w, "customer_display_ads");

    // Every 4 s by default; an update without pictures asks for 1 s, and the next slide comes 1 s on.
    EXPECT_EQ(carousel->currentIndex(), 0);
    w.page()->onMessage("adEvent", R"({"adList":[],"second":1})");
    EXPECT_EQ(carousel->pictures(), urls) << "the old pictures stay";
    // At the default pace one second would leave picture 0 in place. The wait that follows is real
    // time, for the slide to finish.
    clock().advance(1000);
    EXPECT_TRUE(waitUntil([&] { return carousel->currentIndex() == 1; })) << "the slide came at the new pace";
    // With the 1000 ms above this makes up the three seconds since the event, when the empty list
    // takes over.
    clock().advance(2000);
    EXPECT_TRUE(w.page()->adList().isEmpty());
}
