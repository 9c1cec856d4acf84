// Every raster document drawn at 58 mm and 80 mm, and every label and text slip, written as
// pictures under screenshots/print for a person to look at; with a few checks of what the
// pictures must hold (the widths, the grouping, the previews' own differences).
#include "model/goods_info_entity.h"
#include "model/kitchen_print_entity.h"
#include "model/order_entity.h"
#include "model/printer_device_info_entity.h"
#include "model/label_print_template_config_entity.h"
#include "service/print_test_env.h"
#include "service/printer/code128.h"
#include "service/printer/printer_service.h"
#include "service/printer/label_painter.h"
#include "service/printer/print_context.h"
#include "service/printer/print_samples.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/printer_preview_utils.h"
#include "service/printer/ticket_pictures.h"
#include "model/printer_task_record_entity.h"
#include "common/registry.h"
#include "service/printer/esc_pos_builder.h"
#include "utils/gbk_codec.h"
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// The ASSERT macros return from this helper alone, so after a failed save the calling test goes on
// to its next picture. A null image is reported by name before any write is tried.
void save(const QImage& img, const QString& name)
{
    ASSERT_FALSE(img.isNull()) << name.toStdString();
    ASSERT_TRUE(img.save(QDir(printScreenshotDir()).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

// The text slips as the printer would show them: each line of the job's text, in GBK decoded
// back, drawn in a fixed-width grid.
QImage slipPicture(const QByteArray& job, bool wide);

// The clock is registered for each test and the whole registry is cleared afterwards, so no test
// that follows finds this one's clock. The context is built with the fixture object, before SetUp
// has run, so its initializer cannot count on the clock registered there. Each test gets its own
// copy and may change it.
class PrintPictures : public ::testing::Test {
protected:
    void SetUp() override { Registry::instance().put<Clock>(std::make_shared<FakeClock>()); }
    void TearDown() override { Registry::instance().clear(); }
    PrintContext ctx = [] {
        PrintContext c = testContext();
        c.receipt.showSerialNo = 1;
        c.receipt.showMemberScore = 1;
        c.receipt.showMemberWallet = 1;
        c.receipt.showContactInfo = 1;
        c.receipt.headerText = QStringLiteral("欢迎光临");
        c.receipt.footerRemark = QStringLiteral("请保留小票");
        c.receipt.footerText = QStringLiteral("谢谢惠顾，欢迎再来");
        c.receipt.logo = QStringLiteral("http://h/logo.png");
        c.receipt.footerImage = QStringLiteral("http://h/qr.png");
        c.headImage = PrinterService::receiptPicture(QImage(QStringLiteral(":/images/logo.svg")));
        c.footerImage = Code128::render(QStringLiteral("WELCOME2026"), 240, 90);
        return c;
    }();
};
} // namespace

TEST_F(PrintPictures, EveryRasterDocumentAtBothWidths)
{
    OrderEntity order = PrintSamples::paidOrder(8);
    // The variants are copies, so the changes made to them leave the order used for the receipts
    // as it was.
    OrderEntity sub = order;
    sub.masterId = QStringLiteral("m1");
    sub.tableId = QStringLiteral("t8");
    sub.tableParty = OrderEntityTableParty::fromJson({{"tableName", "A08"}});
    OrderEntity refund = PrintSamples::paidOrder(2);
    refund.status = QStringLiteral("refund");
    refund.refundAmount = -76;
    // A refund line keeps its sold number and carries the refunded one as its negative: 2 sold
    // gives a refundNumber of -2, and the line's total changes sign with it.
    for (auto& l : refund.cartList) {
        l.refundNumber = -l.number;
        l.totalPrice = -l.totalPrice;
    }
    OrderEntity bill = order;
    bill.printType = QStringLiteral("preOrder");
    // The order's JSON is the input here, so the kitchen ticket holds the same goods as the
    // receipt. The indexes below need at least two lines in the cart.
    KitchenPrintEntity kitchen = KitchenPrintEntity::fromJson(order.toJson());
    kitchen.guideName = QStringLiteral("小张");
    kitchen.cartList[0].isTakeaway = 1;
    kitchen.cartList[1].parentGroupCategoryName = QStringLiteral("夏日双人套餐");

    for (const qint64 width : {58, 80}) {
        const QString mm = QStringLiteral("_%1mm").arg(width);
        // The two devices differ in the model alone: grouped keeps the entity's default, normal
        // names its layout.
        PrinterDeviceInfoEntity grouped;
        grouped.width = width;
        PrinterDeviceInfoEntity normal = grouped;
        normal.model = QStringLiteral("normal");
        const int dots = width == 80 ? 576 : 384;

        const QImage receipt = TicketPictures::orderStatement(ctx, normal, order, false);
        EXPECT_EQ(receipt.width(), dots);
        save(receipt, QStringLiteral("receipt") + mm);
        save(TicketPictures::orderStatement(ctx, grouped, order, false), QStringLiteral("receipt_grouped") + mm);
        const auto tickets = TicketPictures::kitchen(ctx, normal, kitchen);
        // Fatal, since tickets[0] is read next; a failure here also ends the loop, leaving the
        // other widths undrawn.
        ASSERT_EQ(tickets.size(), 1u);
        save(tickets[0], QStringLiteral("kitchen") + mm);
        PrinterDeviceInfoEntity byCategory = normal;
        byCategory.model = QStringLiteral("category");
        byCategory.fontSize = QStringLiteral("size4");
        const auto groups = TicketPictures::kitchen(ctx, byCategory, kitchen);
        EXPECT_EQ(groups.size(), 3u); // 热菜, 主食, 饮品 in the order they first come
        save(groups[0], QStringLiteral("kitchen_category_large") + mm);
        save(TicketPictures::subOrder(ctx, grouped, sub, false), QStringLiteral("sub_order") + mm);
        save(TicketPictures::refund(ctx, normal, refund), QStringLiteral("refund") + mm);
        const QImage pre = TicketPictures::preOrder(ctx, grouped, bill, false);
        // At 80 mm the bill is 16 dots narrower than the receipt's 576; at 58 mm both are 384.
        EXPECT_EQ(pre.width(), width == 80 ? 560 : 384);
        save(pre, QStringLiteral("pre_order") + mm);
        save(TicketPictures::handover(ctx, normal, PrintSamples::handover(), false), QStringLiteral("handover") + mm);
        save(TicketPictures::goodsSales(ctx, normal, PrintSamples::goodsSales(), false), QStringLiteral("goods_sales") + mm);

        // The text slips come as printer bytes, not as an image, so they go through slipPicture,
        // whose wide flag has to agree with the width given to this printer.
        const auto printer = testPrinter("p", "cash", "network", "h", 1, {{"width", width}});
        save(slipPicture(PrinterDataUtils::createMemberChargeInfoBytes(ctx, printer, PrintSamples::memberCharge()), width == 80),
             QStringLiteral("text_member_charge") + mm);
        save(slipPicture(PrinterDataUtils::createMemberCardOrderInfoBytes(ctx, printer, PrintSamples::cardVerify()), width == 80),
             QStringLiteral("text_card_verify") + mm);
        save(slipPicture(PrinterDataUtils::createDepositInfoBytes(ctx, printer, PrintSamples::deposit()), width == 80),
             QStringLiteral("text_deposit") + mm);
    }
}

TEST_F(PrintPictures, PreviewsOfLoggedTasks)
{
    // One row is reused for all the cases, so whatever a case does not set again carries over:
    // printType stays preOrder from the second preview to the end.
    const OrderEntity order = PrintSamples::paidOrder(5);
    PrinterTaskRecordEntity row;
    row.type = QStringLiteral("OrderEntity");
    row.content = jsonText(order.toJson());
    row.printerName = QStringLiteral("unknown printer"); // previews then draw for 80 mm paper
    const QImage receipt = PrinterPreviewUtils::createImagePreview(ctx, {}, row);
    EXPECT_EQ(receipt.width(), 576);
    save(receipt, QStringLiteral("preview_receipt"));
    // The content is still the same order; the print type alone is changed for this preview.
    row.printType = QStringLiteral("preOrder");
    save(PrinterPreviewUtils::createImagePreview(ctx, {}, row), QStringLiteral("preview_pre_order"));
    row.type = QStringLiteral("HandoverWorkRecordEntity");
    row.content = jsonText(PrintSamples::handover().toJson());
    save(PrinterPreviewUtils::createImagePreview(ctx, {}, row), QStringLiteral("preview_handover"));
    row.type = QStringLiteral("MemberChargeRecordEntity");
    row.content = jsonText(PrintSamples::memberCharge().toJson());
    EXPECT_TRUE(PrinterPreviewUtils::createImagePreview(ctx, {}, row).isNull()); // the text slips have no picture
    // The type goes back to one that has a picture, so that the null image below comes from the
    // broken content and not from the type.
    row.type = QStringLiteral("OrderEntity");
    row.content = QStringLiteral("{not json");
    EXPECT_TRUE(PrinterPreviewUtils::createImagePreview(ctx, {}, row).isNull());
}

TEST_F(PrintPictures, LabelsAndPriceTags)
{
    // For each component x plus width stays below 320, the label width checked below: the widest
    // end at 8 + 304 = 312.
    const Json components = Json::array({
        {{"type", "orderNo"}, {"x", 8}, {"y", 4}, {"width", 150}, {"size", 1.5}},
        {{"type", "orderTime"}, {"x", 160}, {"y", 10}, {"width", 150}, {"align", "right"}},
        {{"type", "line"}, {"x", 8}, {"y", 46}, {"width", 304}, {"size", 2}},
        {{"type", "goodsName"}, {"x", 8}, {"y", 52}, {"width", 304}, {"size", 1.5}},
        {{"type", "goodsSku"}, {"x", 8}, {"y", 94}, {"width", 304}},
        {{"type", "goodsPrice"}, {"x", 8}, {"y", 124}, {"width", 150}, {"size", 1.5}},
        {{"type", "goodsNumber"}, {"x", 160}, {"y", 124}, {"width", 150}, {"size", 1.5}, {"align", "right"}},
        {{"type", "barcode"}, {"x", 40}, {"y", 166}, {"width", 240}},
    });
    const auto tpl = LabelPrintTemplateConfigEntity::fromJson({{"width", 40}, {"height", 30}, {"interValue", 2}, {"content", components}});
    KitchenPrintEntity sample = KitchenPrintEntity::sample();
    // 40 x 30 mm becomes 320 x 240, which is 8 dots a millimetre.
    const QImage label = LabelPainter::render(tpl, LabelValues::kitchen(ctx, sample, sample.cartList[0], 1, 2));
    EXPECT_EQ(label.size(), QSize(320, 240));
    save(label, QStringLiteral("label_kitchen"));
    GoodsInfoEntity goods = GoodsInfoEntity::fromJson(
        {{"name", "农夫山泉 550ml"},
         {"skuList", Json::array({{{"barCode", "6921168509256"}, {"salePrice", 2.0}, {"memberPrice", 1.8}, {"skuUnitName", "瓶"}, {"specSnap", "550ml"}}})}});
    // The template is the one used for the kitchen label; only the source of the values differs.
    save(LabelPainter::render(tpl, LabelValues::priceTag(ctx, goods)), QStringLiteral("label_price_tag"));
    // The sample values of the editor's preview.
    const LabelValues v = LabelValues::preview(ctx, sample, sample.cartList[0], QString());
    EXPECT_EQ(v.orderNo, "#100");
    EXPECT_EQ(v.goodsPrice, "2.00");
    EXPECT_EQ(v.goodsMemberPrice, "1.00");
    EXPECT_EQ(v.goodsUnit, "kg");
    EXPECT_EQ(v.goodsSku, "3分糖,热,珍珠*2,椰果");
}

namespace {
// A small reading of the text-mode commands: the alignment (ESC a), the character size (GS !),
// the position (ESC $, in dots), feeds (ESC d) and line feeds; 12 x 24 dots a character.
QImage slipPicture(const QByteArray& job, bool wide)
{
    // Text of one size and character set, starting x dots from the line's left edge before
    // alignment; scale is the width factor.
    struct Run {
        int x;
        QString text;
        int scale;
    };
    // Here scale is the height factor, the largest among the line's runs, and it sets the line's
    // height.
    struct Line {
        std::vector<Run> runs;
        int align = 0;
        int scale = 1;
    };
    // Starts with one line because flush writes to lines.back().
    std::vector<Line> lines(1);
    int align = 0, width = 1, height = 1, x = 0;
    bool chinese = false;
    QByteArray run;
    // Closes the pending bytes as a run under the current mode, size and position, so it has to
    // come before any of these change. With nothing pending it leaves the line's alignment alone.
    auto flush = [&] {
        if (run.isEmpty())
            return;
        const QString t = chinese ? GbkCodec::decode(run) : QString::fromLatin1(run);
        lines.back().runs.push_back({x, t, width});
        lines.back().align = align;
        lines.back().scale = std::max(lines.back().scale, height);
        // Moves on by 12 dots a character, and the loop adds 12 more for each one above 0xFF: 合计
        // at width 1 takes 24 + 24 = 48 dots, so text that follows without ESC $ starts after it.
        x += int(t.size()) * 12 * width;
        for (const QChar c : t)
            x += c.unicode() > 0xFF ? 12 * width : 0;
        run.clear();
    };
    const auto* d = reinterpret_cast<const uchar*>(job.constData());
    for (qsizetype i = 0; i < job.size(); ++i) {
        const uchar c = d[i];
        const uchar k = i + 1 < job.size() ? d[i + 1] : 0;
        // Neither byte of a GBK pair can be one of these values or a line feed, as lead bytes
        // start at 0x81 and trail bytes at 0x40, so testing byte by byte cannot split a character.
        // Each branch skips the command's remaining bytes, and the loop's own step skips the
        // first.
        if (c == 0x1B || c == 0x1D || c == 0x1C) {
            flush();
            if (c == 0x1B && k == 'a') {
                // The parameter is an ASCII digit: 0 left, 1 centre, 2 right.
                align = d[i + 2] - '0';
                i += 2;
            } else if (c == 0x1B && k == '$') {
                // Low byte first: 68 01 is 0x168, dot 360.
                x = d[i + 2] | (d[i + 3] << 8);
                i += 3;
            } else if (c == 0x1B && k == 'd') {
                for (int n = 0; n < d[i + 2]; ++n)
                    lines.emplace_back();
                i += 2;
            } else if (c == 0x1D && k == '!') {
                // The high four bits hold the width less one, the low four the height less one:
                // 0x11 is double both ways.
                width = (d[i + 2] >> 4) + 1;
                height = (d[i + 2] & 0x0F) + 1;
                i += 2;
            } else if (c == 0x1C) {
                // FS & turns Chinese mode on; FS with anything else, such as FS . here, turns it
                // off.
                chinese = k == '&';
                i += 1;
            } else if (c == 0x1B && k == 'p') {
                i += 4;
            } else if (c == 0x1B && k == 'B') {
                i += 3;
            } else if (c == 0x1D && k == 'V') {
                // The cut is drawn as a dashed line of its own, and later text starts on the line
                // below it.
                i += 2;
                lines.emplace_back();
                lines.back().runs.push_back({0, QStringLiteral("- - - - - - - - - - - - ✂ - - - - - - - - - - - -"), 1});
                lines.emplace_back();
            } else {
                // Taken for a command of two bytes, such as ESC @. One with parameters needs its
                // own branch, or its parameters would be drawn as text.
                i += 1;
            }
            continue;
        }
        // Only the position goes back to the left edge; alignment, size and character mode last
        // until a command changes them.
        if (c == 0x0A) {
            flush();
            lines.emplace_back();
            x = 0;
            continue;
        }
        run.append(char(c));
    }
    // Text after the last line feed is still pending here.
    flush();
    const int w = wide ? 576 : 384;
    // 10 dots of margin above and below, and 28 dots a line for each step of height, empty lines
    // included.
    int h = 20;
    for (const auto& l : lines)
        h += 28 * l.scale;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    int y = 10;
    for (const auto& l : lines) {
        y += 28 * l.scale;
        int textWidth = 0;
        // Runs carry absolute positions, so the width is the furthest right end and not a sum.
        // charWidth counts a Chinese character as two columns.
        for (const auto& r : l.runs)
            textWidth = std::max(textWidth, r.x + EscPosBuilder::charWidth(r.text) * 12 * r.scale);
        // The line moves as a whole, which keeps the gaps between its runs: 72 dots centred on 384
        // shift by 156.
        const int shift = l.align == 1 ? (w - textWidth) / 2 : l.align == 2 ? w - textWidth : 0;
        for (const auto& r : l.runs) {
            QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
            f.setPixelSize(22 * l.scale);
            f.setStretch(100 * r.scale / l.scale);
            p.setFont(f);
            p.drawText(QPointF(r.x + shift, y - 4), r.text);
        }
    }
    return img;
}
} // namespace
