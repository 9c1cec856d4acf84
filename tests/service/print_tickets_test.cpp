// The jobs of the ticket builders as a printer receives them: copies, drawer pulses, cuts and
// beeps in their places, empty jobs where a printer does not print a record, labels per line or
// per portion, and the texts of the lines that the tickets share.
#include "model/goods_info_entity.h"
#include "model/kitchen_print_entity.h"
#include "model/order_entity.h"
#include "model/printer_device_info_entity.h"
#include "model/label_print_template_config_entity.h"
#include "service/print_test_env.h"
#include "service/printer/canvas_utils.h"
#include "service/printer/esc_pos_builder.h"
#include "service/printer/label_painter.h"
#include "service/printer/print_context.h"
#include "service/printer/print_samples.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/ticket_pictures.h"
#include "service/printer/ticket_texts.h"
#include "model/handover_work_record_entity.h"
#include "utils/gbk_codec.h"
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Each picture ticket starts with one initialise command, so counting these counts the tickets in
// a job.
const QByteArray kInit = QByteArray::fromHex("1b40");
// The line feeds come first so that the last printed lines are past the cutter when the cut
// command arrives.
const QByteArray kCut = QByteArray::fromHex("0a0a0a0a0a1d5630");
const QByteArray kBeep = QByteArray::fromHex("1b420104");

int count(const QByteArray& hay, const QByteArray& needle) { return int(hay.count(needle)); }


// At the 8 dots per mm that the expected bitmaps show, 40 × 30 mm is 320 × 240 dots, or 40 bytes ×
// 240 rows. Without components the label is blank.
QString labelTemplate(const Json& components = Json::array())
{
    return jsonText({{"width", 40}, {"height", 30}, {"interValue", 2}, {"content", components}});
}

// GoogleTest builds a new fixture for each test, so changes to ctx or clock do not carry over. The
// clock is separate from the context, which took its time from a FakeClock of its own.
class PrintTickets : public ::testing::Test {
protected:
    FakeClock clock;
    PrintContext ctx = testContext();
};
} // namespace

TEST_F(PrintTickets, ReceiptCopiesAfterOneDrawerPulse)
{
    const OrderEntity order = PrintSamples::paidOrder(3);
    const auto twoCopies = testPrinter("p", "cash", "network", "h", 1, {{"printerNum", 2}, {"beep", 1}});
    const QByteArray job = PrinterDataUtils::createOrderStatementBytes(ctx, twoCopies, order);
    // The pulse stands before the first initialise, so the drawer opens without waiting for the
    // tickets to print.
    ASSERT_TRUE(job.startsWith(EscPosBuilder::drawerPulseBytes() + kInit));
    EXPECT_EQ(count(job, EscPosBuilder::drawerPulseBytes()), 1);
    EXPECT_EQ(count(job, kInit), 2);
    // The pulse is 5 bytes long, so the first initialise sits at offset 5; searching from 6 skips
    // it and finds the second ticket's.
    const qsizetype second = job.indexOf(kInit, 6);
    EXPECT_EQ(job.mid(5, second - 5), job.mid(second)); // two identical tickets
    EXPECT_TRUE(job.endsWith(kCut + kBeep));              // the receipt beeps after its cut

    // The last argument false leaves out the pulse, while the printer's settings stay the same.
    EXPECT_FALSE(EscPosBuilder::holdsDrawerPulse(PrinterDataUtils::createOrderStatementBytes(ctx, twoCopies, order, false)));
    const auto none = testPrinter("p", "cash", "network", "h", 1, {{"printerNum", 0}});
    // Zero copies still open the drawer: the job is the pulse alone, not empty.
    EXPECT_EQ(PrinterDataUtils::createOrderStatementBytes(ctx, none, order), EscPosBuilder::drawerPulseBytes());
}

TEST_F(PrintTickets, KitchenTicketsByModel)
{
    KitchenPrintEntity t;
    t.createdAt = clock.nowMs();
    // Three dishes in two top-level categories: "c1.c11" and "c1" belong together under c1, and
    // "c2" stands alone. That makes the count differ between the models "one" and "category".
    t.cartList = {testLine("鱼香肉丝", "c1.c11"), testLine("米饭", "c2"), testLine("宫保鸡丁", "c1")};
    struct Case {
        const char* model;
        int tickets;
    };
    // "share", "" and anything unknown print the one ticket for all, as "normal" does.
    for (const Case c : {Case{"one", 6}, Case{"normal", 2}, Case{"category", 4}, Case{"share", 2}, Case{"", 2}, Case{"mystery", 2}}) {
        SCOPED_TRACE(c.model);
        const auto p = testPrinter("k", "kitchen", "network", "h", 1, {{"model", c.model}, {"printerNum", 2}, {"beep", 1}});
        const QByteArray job = PrinterDataUtils::createKitchenBytes(ctx, p, t);
        EXPECT_EQ(count(job, kInit), c.tickets);
        EXPECT_EQ(count(job, kBeep + kCut), c.tickets); // the kitchen beeps before each cut
    }
    // Model "one": dish 1, 2, 3, then the copy: 1, 2, 3 (each ticket its own picture).
    const auto one = testPrinter("k", "kitchen", "network", "h", 1, {{"model", "one"}, {"printerNum", 2}});
    // Decoding to pictures compares what is printed, one picture per ticket, so the order of the
    // tickets can be checked.
    const auto tickets = decodeEscPosRaster(PrinterDataUtils::createKitchenBytes(ctx, one, t));
    ASSERT_EQ(tickets.size(), 6u);
    // Copies come as whole sets, 1 2 3 1 2 3, not 1 1 2 2 3 3; that puts the same dish three
    // places apart.
    EXPECT_EQ(tickets[0], tickets[3]);
    EXPECT_EQ(tickets[2], tickets[5]);
    EXPECT_NE(tickets[0], tickets[1]);
}

TEST_F(PrintTickets, SubOrderAndRefundJobs)
{
    OrderEntity sub = PrintSamples::paidOrder(2);
    sub.masterId = QStringLiteral("m1");
    const auto off = testPrinter("p", "cash", "network", "h", 1, {{"printSubOrder", 0}});
    // printerNum is 3 here to show that the sub-order ignores it: the job below holds one ticket.
    const auto on = testPrinter("p", "cash", "network", "h", 1, {{"printSubOrder", 1}, {"printerNum", 3}});
    // With printSubOrder at 0 the job is empty, which is how a builder says that this printer does
    // not print the record.
    EXPECT_TRUE(PrinterDataUtils::createSubOrderBytes(ctx, off, sub).isEmpty());
    const QByteArray subJob = PrinterDataUtils::createSubOrderBytes(ctx, on, sub);
    EXPECT_EQ(count(subJob, kInit), 1);
    EXPECT_FALSE(EscPosBuilder::holdsDrawerPulse(subJob));

    OrderEntity refund = PrintSamples::paidOrder(2);
    refund.status = QStringLiteral("refund");
    refund.refundAmount = -30;
    refund.paymentList.push_back(refund.paymentList.front()); // two rows that open the drawer
    const QByteArray job = PrinterDataUtils::createRefundOrderBytes(ctx, on, refund);
    // The refund's pulse comes last, after the cut, whereas the receipt's comes first.
    EXPECT_TRUE(job.endsWith(kCut + EscPosBuilder::drawerPulseBytes()));
    EXPECT_EQ(count(job, EscPosBuilder::drawerPulseBytes()), 1);
    // Marked as a sub-order, the refund follows printSubOrder too: the same order gives nothing on
    // "off" and a ticket on "on".
    refund.printType = QStringLiteral("subOrder");
    EXPECT_TRUE(PrinterDataUtils::createRefundOrderBytes(ctx, off, refund).isEmpty());
    EXPECT_FALSE(PrinterDataUtils::createRefundOrderBytes(ctx, on, refund).isEmpty());
}

TEST_F(PrintTickets, TextSlips)
{
    const auto two = testPrinter("p", "cash", "network", "h", 1, {{"printerNum", 2}, {"width", 58}});
    const QByteArray topUp = PrinterDataUtils::createMemberChargeInfoBytes(ctx, two, PrintSamples::memberCharge());
    // The initialise command is 2 bytes, so index 2 means nothing is printed before the drawer
    // opens. Unlike on the picture receipt, the pulse follows the initialise here.
    EXPECT_EQ(topUp.indexOf(EscPosBuilder::drawerPulseBytes()), 2); // right after the initialise
    EXPECT_EQ(count(topUp, EscPosBuilder::drawerPulseBytes()), 1);
    // Two cuts but one pulse: the slip is repeated for each copy, the drawer opens once for the
    // job.
    EXPECT_EQ(count(topUp, kCut), 2);
    // Slips are sent as GBK text, not as pictures, so Chinese text has to be encoded before it can
    // be found in the job. Digits and Latin letters have the same bytes in both encodings and can
    // be searched for directly.
    EXPECT_TRUE(topUp.contains(GbkCodec::encode(QStringLiteral("会员充值结算单【"))));
    EXPECT_TRUE(topUp.contains("138****5678"));

    const QByteArray card = PrinterDataUtils::createMemberCardOrderInfoBytes(ctx, two, PrintSamples::cardVerify());
    EXPECT_EQ(count(card, kCut), 2);
    EXPECT_FALSE(EscPosBuilder::holdsDrawerPulse(card));

    const auto three = testPrinter("p", "cash", "network", "h", 1, {{"printerNum", 3}, {"width", 58}});
    const QByteArray deposit = PrinterDataUtils::createDepositInfoBytes(ctx, three, PrintSamples::deposit());
    // printerNum is 3, yet there is one cut: the deposit slip ignores the number of copies.
    EXPECT_EQ(count(deposit, kCut), 1);
    // Width 58 gives a rule of exactly 32 characters: 32 dashes followed by the line end are
    // found, and 33 in a row are not. On width 80 the rule has room for 48.
    EXPECT_TRUE(deposit.contains(QByteArray(32, '-') + '\n'));
    EXPECT_FALSE(deposit.contains(QByteArray(33, '-')));
    EXPECT_TRUE(deposit.contains("1299"));
    EXPECT_TRUE(deposit.contains("12.5"));
    EXPECT_TRUE(deposit.contains("B02")); // the redeeming clerk
    EXPECT_FALSE(deposit.contains("A07"));
    const auto wide = testPrinter("p", "cash", "network", "h", 1, {{"width", 80}});
    EXPECT_TRUE(PrinterDataUtils::createDepositInfoBytes(ctx, wide, PrintSamples::deposit()).contains(QByteArray(48, '_')));

    // A top-up without payments prints no payment line and opens no drawer.
    auto bare = PrintSamples::memberCharge();
    bare.paymentList.clear();
    // Four digits leave nothing to hide between a kept start and a kept end, so the number has to
    // print as it is.
    bare.memberSnap->telephone = QStringLiteral("8021");
    const QByteArray b = PrinterDataUtils::createMemberChargeInfoBytes(ctx, two, bare);
    EXPECT_FALSE(EscPosBuilder::holdsDrawerPulse(b));
    EXPECT_TRUE(b.contains("8021")); // too short to mask, never a failure
}

TEST_F(PrintTickets, KitchenLabelsPerLineOrPerPortion)
{
    KitchenPrintEntity t;
    t.serialNo = QStringLiteral("21");
    t.createdAt = clock.nowMs();
    GoodsCartEntity none = testLine("不贴", "c1", 2);
    none.enableLabel = 0;
    // Per portion ("share") the milk tea gives 3 labels and the two fractional quantities add 2
    // between them, 5 in all. Per line ("one") each of the three labelled lines gives one. The
    // last line has labels switched off and counts in neither.
    t.cartList = {testLine("奶茶", "c3", 3), testLine("称重", "c3", 0.8), testLine("果汁", "c3", 2.5), none};
    const Json number = Json::array({{{"type", "goodsNumber"}, {"x", 0}, {"y", 0}, {"width", 200}}});
    struct Case {
        const char* model;
        int labels;
    };
    // "normal" and "category" are kitchen ticket models; on a label printer they give an empty
    // job, not a default of one label per line.
    for (const Case c : {Case{"share", 5}, Case{"one", 3}, Case{"normal", 0}, Case{"category", 0}}) {
        SCOPED_TRACE(c.model);
        const auto p = testPrinter("l", "label", "network", "h", 1, {{"model", c.model}, {"content", toStd(labelTemplate(number))}});
        const QByteArray job = PrinterDataUtils::createLabelJobBytes(ctx, p, t);
        EXPECT_EQ(count(job, "PRINT 1,1 \r\n"), c.labels);
        if (c.labels == 0) {
            EXPECT_TRUE(job.isEmpty());
            continue;
        }
        // The bitmap's width is in bytes: 320 dots / 8 = 40, by 240 rows. A wrong template size or
        // resolution would show here.
        EXPECT_TRUE(job.startsWith("SIZE 40 mm,30 mm \r\nGAP 2 mm \r\nCLS  \r\nBITMAP 0,0,40,240,0,"));
        // The beep and the end of the job come once, after the last label, however many labels
        // were printed.
        EXPECT_TRUE(job.endsWith("PRINT 1,1 \r\nBEEP  \r\nEOP  \r\n"));
        EXPECT_EQ(count(job, "BEEP"), 1);
    }
    // A template the printer does not hold fails the job (the service shows the error).
    const auto bare = testPrinter("l", "label", "network", "h", 1, {{"model", "one"}});
    EXPECT_THROW(PrinterDataUtils::createLabelJobBytes(ctx, bare, t), std::exception);
}

TEST_F(PrintTickets, PriceTagBlocksAndBlankLabel)
{
    LabelPrintTemplateConfigEntity tpl = LabelPrintTemplateConfigEntity::fromJson(*parseJson(labelTemplate()));
    GoodsInfoEntity goods = GoodsInfoEntity::fromJson({{"name", "可乐"}, {"skuList", Json::array({{{"barCode", "6901234567892"}, {"salePrice", 3.5}}})}});
    // printNumber is the number of tags; the one item must give three complete blocks.
    goods.printNumber = 3;
    const QByteArray job = PrinterDataUtils::createPriceLabelJobBytes(ctx, tpl, goods);
    // Each tag repeats the whole set-up. The REFERENCE command sets these blocks apart from those
    // of the kitchen labels, which go straight from GAP to CLS.
    EXPECT_EQ(count(job, "SIZE 40 mm,30 mm \r\nGAP 2 mm \r\nREFERENCE  \r\nCLS  \r\n"), 3);
    EXPECT_TRUE(job.endsWith("PRINT 1,1 \r\nBEEP  \r\nEOP  \r\n"));
    EXPECT_EQ(count(job, "EOP"), 1);
    // No components: a blank sticker, every bitmap byte 0xFF.
    const qsizetype at = job.indexOf("BITMAP 0,0,40,240,0,") + 20;
    EXPECT_EQ(job.mid(at, 9600), QByteArray(9600, char(0xFF)));
    // No tags means no job at all, not even the closing BEEP and EOP.
    goods.printNumber = 0;
    EXPECT_TRUE(PrinterDataUtils::createPriceLabelJobBytes(ctx, tpl, goods).isEmpty());
    // A count above the bound never reaches the printer: the bound's tags, one BEEP and EOP.
    goods.printNumber = 9999999;
    const QByteArray bounded = PrinterDataUtils::createPriceLabelJobBytes(ctx, tpl, goods);
    EXPECT_EQ(count(bounded, "SIZE 40 mm,30 mm \r\nGAP 2 mm \r\nREFERENCE  \r\nCLS  \r\n"), PrinterDataUtils::kMaxPriceTags);
    EXPECT_EQ(count(bounded, "EOP"), 1);
}

TEST_F(PrintTickets, LabelLineRunsToXPlusWidthAndTextWraps)
{
    // The line starts at x 20 and is 100 wide, so it should end at 120. The points checked, 15,
    // 25, 115 and 126, lie some dots away from both ends so that the drawing of the ends does not
    // matter. If width were taken as the end position, the line would stop at 100 and 115 would be
    // white.
    auto tpl = LabelPrintTemplateConfigEntity::fromJson(*parseJson(labelTemplate(Json::array(
        {{{"type", "line"}, {"x", 20}, {"y", 100}, {"width", 100}, {"size", 2}},
         {{"type", "text"}, {"name", "一段很长很长的文字会折到下一行"}, {"x", 0}, {"y", 150}, {"width", 120}}}))));
    const QImage img = LabelPainter::render(tpl, LabelValues());
    // Anything short of full white counts as ink, so smoothed edges are found too.
    auto inked = [&](int x, int y) { return qRed(img.pixel(x, y)) != 255; };
    EXPECT_FALSE(inked(15, 100));
    EXPECT_TRUE(inked(25, 100));
    EXPECT_TRUE(inked(115, 100));
    EXPECT_FALSE(inked(126, 100));
    // Row 189 (150 + 26 + 13) lies below the first line of text. One inked dot there within the
    // 120 dots of width proves that the text went on to a second line.
    bool secondLine = false;
    for (int x = 0; x < 120 && !secondLine; ++x)
        secondLine = inked(x, 150 + 26 + 13);
    EXPECT_TRUE(secondLine);
}

TEST_F(PrintTickets, LineTexts)
{
    struct Case {
        const char* what;
        Json line;
        int weightDecimals;
        const char* quantity;
        const char* amount;
    };
    // Quantity reads "number/refunded" once something was refunded. The amount becomes 已退 when all
    // of it was, and 赠送 for an untouched gift; a partly refunded gift shows its original 16.5
    // instead. The decimals apply to weighed goods: 1.234 prints as 1.23 with two.
    const std::vector<Case> cases = {
        {"weighed on paper", {{"typeEnum", "weight"}, {"number", 1.234}, {"totalOriginPrice", 12.34}, {"totalPrice", 12.34}}, 3, "1.234", "12.34"},
        {"weighed in a preview", {{"typeEnum", "weight"}, {"number", 1.234}, {"totalOriginPrice", 12}, {"totalPrice", 12}}, 2, "1.23", "12"},
        {"refunded whole", {{"number", 2}, {"refundNumber", -2}, {"totalOriginPrice", 24}, {"totalPrice", 0}}, 3, "2/-2", "已退"},
        {"a gift", {{"number", 1}, {"isGive", 1}, {"totalOriginPrice", 8}, {"totalPrice", 0}}, 3, "1", "赠送"},
        {"a gift partly refunded", {{"number", 2}, {"refundNumber", -1}, {"isGive", 1}, {"totalOriginPrice", 16.5}, {"totalPrice", 0}}, 3,
         "2/-1", "16.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = CartLineTexts::of(GoodsCartEntity::fromJson(c.line), ctx, c.weightDecimals, false);
        EXPECT_EQ(t.quantity.toStdString(), c.quantity);
        EXPECT_EQ(t.amount.toStdString(), c.amount);
    }
    // The first three digits stay, the next four become stars and the rest follows: 13812345678
    // gives 138****5678, and seven digits end in the stars. Five digits are left alone, and an
    // empty or absent number prints as "-".
    for (auto [in, out] : std::vector<std::pair<std::optional<QString>, QString>>{
             {QStringLiteral("13812345678"), QStringLiteral("138****5678")}, {QStringLiteral("1381234"), QStringLiteral("138****")},
             {QStringLiteral("12345"), QStringLiteral("12345")}, {QString(), QStringLiteral("-")}, {std::nullopt, QStringLiteral("-")}})
        EXPECT_EQ(TicketTexts::maskPhone(in), out);
    // A whole number keeps one decimal place: 3 gives "3.0".
    EXPECT_EQ(TicketTexts::plainNumber(3), "3.0");
    EXPECT_EQ(TicketTexts::plainNumber(-12.5), "-12.5");
}

TEST_F(PrintTickets, CanvasRowsAndTallPictures)
{
    CanvasUtils c(384, 24);
    // A row is divided into twelfths and its columns must fill it exactly: 11 is too little and 6
    // + 7 = 13 too much. A single column outside 1 to 12 is refused by its own constructor, before
    // any row exists.
    EXPECT_THROW(c.row({{QStringLiteral("a"), CanvasAlign::left, 11}}), std::invalid_argument);
    EXPECT_THROW(c.row({{QStringLiteral("a"), CanvasAlign::left, 6}, {QStringLiteral("b"), CanvasAlign::left, 7}}), std::invalid_argument);
    EXPECT_THROW(CanvasColumn(QStringLiteral("a"), CanvasAlign::left, 0), std::invalid_argument);
    EXPECT_THROW(CanvasColumn(QStringLiteral("a"), CanvasAlign::left, 13), std::invalid_argument);
    const double before = c.height();
    // The name gets 4 of 12 parts, 128 of the 384 dots, and has to wrap; the "1" beside it needs
    // one line.
    c.row({{QStringLiteral("很长的名字会折行很长的名字会折行"), CanvasAlign::left, 4}, {QStringLiteral("1"), CanvasAlign::right, 8}});
    CanvasUtils one(384, 24);
    one.text(QStringLiteral("一"));
    // A fresh canvas with one line also holds the top margin and the gap, so both are taken off to
    // leave the height of the text alone.
    const double oneLine = one.height() - CanvasUtils::topMargin - CanvasUtils::lineGap;
    EXPECT_GT(c.height() - before, 2 * oneLine); // the tallest cell decides the row

    // A ticket taller than twenty times its width is white behind all of it.
    CanvasUtils tall(384, 24);
    for (int i = 0; i < 400; ++i)
        tall.text(QStringLiteral("第%1行").arg(i), std::nullopt, CanvasAlign::left);
    const QImage img = tall.end();
    // Must hold for the loop below to test anything: 20 × 384 = 7680, and with a shorter picture
    // it would not run once.
    ASSERT_GT(img.height(), 20 * 384);
    EXPECT_EQ(img.height(), int(tall.height()));
    // Samples every 37th row past that height, at the right edge, which the short left-aligned
    // lines do not reach, so whatever is there is background.
    for (int y = 20 * 384; y < img.height(); y += 37)
        EXPECT_EQ(img.pixel(383, y), qRgb(255, 255, 255)) << y;
    EXPECT_EQ(img.pixel(200, img.height() - 1), qRgb(255, 255, 255));
}

// What the receipt and the hand-over slip say of cash: the change handed back prints as 找零, a
// change row never as a payment of its own; the slip's cash is every cash entry's, as on screen.
TEST_F(PrintTickets, CashLinesOfTheReceiptAndTheSlip)
{
    // The painter stores the printed text in the picture under the key "lines", which lets the
    // test read the wording without recognising characters. Columns of a row are separated by a
    // tab.
    const auto lines = [](const QImage& picture) { return picture.text(QStringLiteral("lines")).split(u'\n'); };
    // The payments differ in these values alone. A negative amount stands for a row of change
    // given back on a prepayment, while change at the checkout is held in changeFee of the payment
    // itself.
    const auto cash = [](const char* id, double amount, double received, double change, int prePay) {
        return OrderEntityPaymentList::fromJson({{"id", id}, {"payType", "cash"}, {"payTypeId", "s1-cash"}, {"payName", "现金支付"},
                                                 {"amount", amount}, {"received", received}, {"changeFee", change}, {"status", 1}, {"isPrePay", prePay}});
    };
    PrinterDeviceInfoEntity paper;
    paper.width = 80;
    paper.model = QStringLiteral("normal");
    struct Case {
        const char* what;
        std::vector<OrderEntityPaymentList> rows;
        QStringList shown; // from 实收 on, up to the member block
    };
    // All three settle 84. In the first, 100 - 16 = 84, and the -16 row shows up only as 找零. In
    // the second, the payment row already holds 84 and carries its change of 16. In the third, 30
    // + 54 is exact, so no 实收 line is printed.
    const std::vector<Case> cases{
        {"a deposit of 100 for 84", {cash("d", 100, 100, 0, 1), cash("c", -16, -16, 0, 1)}, {"实收:100.00\t找零:16.00", "现金支付:100.00"}},
        {"cash of 100 for 84 at the checkout", {cash("p", 84, 100, 16, 0)}, {"实收:100.00\t找零:16.00", "现金支付:84.00"}},
        {"a prepayment of 30 and the rest", {cash("a", 30, 30, 0, 1), cash("p", 54, 54, 0, 0)}, {"现金支付:30.00", "现金支付:54.00"}},
    };
    for (const Case& c : cases) {
        OrderEntity o = PrintSamples::paidOrder(1);
        o.payAmount = Num(84.0);
        o.paymentList = c.rows;
        const QStringList all = lines(TicketPictures::orderStatement(ctx, paper, o, false));
        // indexOf with a regular expression has to match the whole entry, so this finds the row
        // that begins with 应收 and a tab, not a longer text that merely contains it.
        const qsizetype due = all.indexOf(QRegularExpression(QStringLiteral("应收\t.*")));
        // Stops here if the row is missing: -1 would make mid() start at the top of the receipt
        // and give a misleading comparison.
        ASSERT_GE(due, 0) << c.what << ": " << all.join('|').toStdString();
        EXPECT_EQ(all.mid(due + 1, c.shown.size()), c.shown) << c.what << ": " << all.join('|').toStdString();
        EXPECT_FALSE(all.join('\n').contains(QStringLiteral("-16.00"))) << c.what;
    }

    // Two cash entries (the shop's and one keyed by the kind alone): the slip's cash is both.
    HandoverWorkRecordEntity r = PrintSamples::handover();
    // The slip adds the float to the cash taken: 200 + 199 + 100 = 499. Counting one of the two
    // entries would give 399 or 300.
    r.prepareAmount = 200;
    r.paymentList = {SaleStatisticPaymentInfo::fromJson({{"id", "s1-cash"}, {"payType", "cash"}, {"payName", "现金支付"}, {"totalNumber", 2},
                                                         {"totalAmount", 199.0}, {"payAmount", 199.0}, {"isIdeal", 1}}),
                     SaleStatisticPaymentInfo::fromJson({{"id", "cash"}, {"payType", "cash"}, {"payName", "现金支付"}, {"totalNumber", 1},
                                                         {"totalAmount", 100.0}, {"payAmount", 100.0}, {"isIdeal", 1}})};
    // The preview and the paper slip must agree on the cash total.
    for (const bool preview : {false, true}) {
        const QStringList slip = lines(TicketPictures::handover(ctx, paper, r, preview));
        EXPECT_TRUE(slip.contains(QStringLiteral("现金支付(含备用金): 499.00"))) << slip.join('|').toStdString();
    }
}
