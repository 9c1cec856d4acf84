// The one label painter beyond the ticket tests: the values each kind shows with the shop's
// decimals, kinds it does not know drawing nothing while the rest draw, the paper clamped into
// the sizes a label printer takes, and a bar code that cannot be drawn being logged.
#include "model/goods_info_entity.h"
#include "model/kitchen_print_entity.h"
#include "service/core/logger_service.h"
#include "service/print_test_env.h"
#include "service/printer/label_painter.h"
#include "service/printer/print_context.h"
#include "service/printer/printer_data_utils.h"
#include <QPainter>

namespace {
struct LabelPainterTest : PrintTestEnv {
    static LabelPrintTemplateConfigEntity tpl(qint64 w, qint64 h, const Json& components)
    {
        return LabelPrintTemplateConfigEntity::fromJson({{"width", w}, {"height", h}, {"interValue", 2}, {"content", components}});
    }
    static bool inkIn(const QImage& img, const QRect& r)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qRed(img.pixel(x, y)) < 200)
                    return true;
        return false;
    }
};
} // namespace

TEST_F(LabelPainterTest, SampleValuesWithTheShopsDecimals)
{
    KitchenPrintEntity sample = KitchenPrintEntity::sample();
    GoodsCartEntity line = sample.cartList.front();
    PrintContext ctx = testContext();
    struct Case {
        int decimals;
        bool memberPrice;
        const char* price;
        const char* member;
    };
    for (const Case k : {Case{2, true, "2.00", "1.00"}, Case{2, false, "2.00", "66.66"}, Case{0, true, "2", "1"}, Case{0, false, "2", "67"},
                         Case{1, false, "2.0", "66.7"}}) {
        SCOPED_TRACE(k.decimals);
        ctx.decimals = k.decimals;
        GoodsCartEntity l = line;
        if (!k.memberPrice)
            l.memberPrice.reset();
        const LabelValues v = LabelValues::preview(ctx, sample, l, QString());
        EXPECT_EQ(v.goodsPrice, k.price);
        EXPECT_EQ(v.goodsMemberPrice, k.member);
        EXPECT_EQ(v.orderNo, "#100");
        EXPECT_EQ(v.goodsName, "珍珠奶茶");
        EXPECT_EQ(v.goodsNumber, "1");
        EXPECT_EQ(v.goodsUnit, "kg");
        EXPECT_EQ(v.goodsSku, "3分糖,热,珍珠*2,椰果");
    }
    // A price tag: the first SKU's prices without a sign, 0 for a missing one; the SKU's unit,
    // or the goods' when the SKU has none of its own (a goods' base SKU).
    ctx.decimals = 0;
    const auto goods = GoodsInfoEntity::fromJson({{"name", "可乐"}, {"unitName", "罐"}, {"skuList", Json::array({{{"salePrice", 2.5}, {"specSnap", "330ml"}}})}});
    const LabelValues tag = LabelValues::priceTag(ctx, goods);
    EXPECT_EQ(tag.goodsPrice, "3");
    EXPECT_EQ(tag.goodsMemberPrice, "0");
    EXPECT_EQ(tag.goodsSku, "330ml");
    EXPECT_EQ(tag.goodsUnit, "罐");
    const auto box = GoodsInfoEntity::fromJson({{"name", "可乐"}, {"unitName", "罐"}, {"skuList", Json::array({{{"skuUnitName", "箱"}}})}});
    EXPECT_EQ(LabelValues::priceTag(ctx, box).goodsUnit, "箱");
}

TEST_F(LabelPainterTest, KindsItDoesNotKnowDrawNothingAndStopNothing)
{
    LabelValues v;
    v.goodsName = QStringLiteral("珍珠奶茶");
    v.goodsPrice = QStringLiteral("2.00");
    // The preset's "recipe", an unknown kind, then kinds it draws, each in a band of its own.
    const auto t = tpl(40, 30,
                       Json::array({{{"type", "recipe"}, {"name", "做法加料"}, {"x", 0}, {"y", 0}, {"width", 300}},
                                    {{"type", "sticker"}, {"name", "贴纸"}, {"x", 0}, {"y", 50}, {"width", 300}},
                                    {{"type", "goodsName"}, {"x", 0}, {"y", 100}, {"width", 300}},
                                    {{"type", "text"}, {"name", ""}, {"x", 0}, {"y", 140}, {"width", 300}},
                                    {{"type", "goodsPrice"}, {"x", 0}, {"y", 180}, {"width", 300}, {"isPrint", 0}}}));
    const QImage img = LabelPainter::render(t, v);
    EXPECT_FALSE(inkIn(img, QRect(0, 0, 320, 45)));
    EXPECT_FALSE(inkIn(img, QRect(0, 50, 320, 45)));
    EXPECT_TRUE(inkIn(img, QRect(0, 100, 320, 35)));
    EXPECT_FALSE(inkIn(img, QRect(0, 140, 320, 35))); // an empty text
    EXPECT_TRUE(inkIn(img, QRect(0, 180, 320, 35)));  // isPrint 0 is drawn all the same
}

TEST_F(LabelPainterTest, ThePaperIsClampedIntoWhatAPrinterTakes)
{
    struct Case {
        qint64 w, h;
        QSize dots;
    };
    for (const Case k : {Case{40, 30, {320, 240}}, Case{0, 0, {80, 80}}, Case{-5, 30, {80, 240}}, Case{100000, 30, {960, 240}},
                         Case{60, 1000000, {480, 2400}}}) {
        SCOPED_TRACE(k.w);
        EXPECT_EQ(LabelPainter::render(tpl(k.w, k.h, Json::array()), LabelValues()).size(), k.dots);
        EXPECT_EQ(LabelPainter::paperSize(tpl(k.w, k.h, Json::array()), 7), k.dots / 8 * 7);
    }
    // The printer is told the size the picture was drawn at, and a sane gap.
    LabelPrintTemplateConfigEntity bad = tpl(0, 500, Json::array());
    bad.interValue = 99;
    auto goods = GoodsInfoEntity::fromJson({{"name", "可乐"}, {"skuList", Json::array({{{"salePrice", 3}}})}});
    const QByteArray job = PrinterDataUtils::createPriceLabelJobBytes(testContext(), bad, goods);
    EXPECT_TRUE(job.startsWith("SIZE 10 mm,300 mm \r\nGAP 20 mm \r\nREFERENCE  \r\nCLS  \r\nBITMAP 0,0,10,2400,0,")) << job.left(80).toStdString();
    // A bar code as wide as a town is drawn no wider than the widest paper.
    const auto wide = tpl(40, 30, Json::array({{{"type", "barcode"}, {"x", 0}, {"y", 0}, {"width", 1e12}}}));
    LabelValues v;
    v.barcode = QStringLiteral("6901234567892");
    EXPECT_TRUE(inkIn(LabelPainter::render(wide, v), QRect(0, 0, 320, 60)));
}

TEST_F(LabelPainterTest, ABarCodeThatCannotBeDrawnIsLogged)
{
    LabelValues v;
    v.barcode = QStringLiteral("条码");
    v.goodsName = QStringLiteral("可乐");
    const auto t = tpl(40, 30, Json::array({{{"type", "barcode"}, {"x", 0}, {"y", 0}, {"width", 200}},
                                            {{"type", "goodsName"}, {"x", 0}, {"y", 100}, {"width", 300}}}));
    const QImage img = LabelPainter::render(t, v);
    EXPECT_FALSE(inkIn(img, QRect(0, 0, 320, 80)));
    EXPECT_TRUE(inkIn(img, QRect(0, 100, 320, 35))); // the rest is drawn
    EXPECT_TRUE(logText().contains(QStringLiteral("label bar code \"条码\" left out"))) << logText().toStdString();
}
