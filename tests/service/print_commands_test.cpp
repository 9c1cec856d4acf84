// The command builders byte for byte: ESC/POS (frame commands, raster, bit image, text mode)
// and TSPL, and the picture encoders behind them; the print sink's reading of a TSPL job back
// into the labels it prints.
#include "print_sink/tspl_raster.h"
#include "service/printer/esc_pos_builder.h"
#include "service/printer/printer_data_utils.h"
#include "model/printer_device_info_entity.h"
#include "service/printer/tspl_config.h"
#include "utils/gbk_codec.h"
#include <gtest/gtest.h>

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

int countOf(const QByteArray& hay, const QByteArray& needle) { return int(hay.count(needle)); }
} // namespace

TEST(EscPosBuilder, FrameCommands)
{
    struct Case {
        const char* what;
        std::function<void(EscPosBuilder&)> build;
        const char* bytes;
    };
    const std::vector<Case> cases = {
        {"initialise", [](EscPosBuilder& b) { b.initialize(); }, "1b40"},
        {"right, then Kanji off", [](EscPosBuilder& b) { b.setAlign(EscPosBuilder::Align::right); }, "1b61321c2e"},
        {"same alignment again sends only FS .",
         [](EscPosBuilder& b) {
             b.setAlign(EscPosBuilder::Align::center);
             b.setAlign(EscPosBuilder::Align::center);
         },
         "1b61311c2e1c2e"},
        {"feed 3", [](EscPosBuilder& b) { b.feed(3); }, "1b6403"},
        {"feed out of range sends nothing",
         [](EscPosBuilder& b) {
             b.feed(-1);
             b.feed(256);
         },
         ""},
        {"cut", [](EscPosBuilder& b) { b.cut(); }, "0a0a0a0a0a1d5630"},
        {"beep 200 ms", [](EscPosBuilder& b) { b.beep(1, 4); }, "1b420104"},
        {"drawer pulse", [](EscPosBuilder& b) { b.drawerPulse(); }, "1b70303330"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EscPosBuilder b;
        c.build(b);
        EXPECT_EQ(b.bytes().toHex().toStdString(), c.bytes);
    }
}

TEST(EscPosBuilder, RasterBandAndBitImageBits)
{
    // 10 x 2: a black dot at (0,0), (9,0) and (1,1); grey 127 is ink, 128 is not.
    QImage img(10, 2, QImage::Format_Grayscale8);
    img.fill(255);
    img.scanLine(0)[0] = 0;
    img.scanLine(0)[9] = 127;
    img.scanLine(1)[1] = 0;
    img.scanLine(1)[2] = 128;
    EscPosBuilder b;
    b.rasterBand(img);
    // GS v 0, mode 0, 2 bytes a row, 2 rows; row 0: 1000 0000 | 0100 0000; row 1: 0100 0000 | 0.
    EXPECT_EQ(b.bytes().toHex().toStdString(), "1d76300002000200" "8040" "4000");

    // A drawn ticket (32-bit colour) is read in place, eight pixels a byte: the same threshold on
    // the pixel's grey, a near-white pixel inside a white run, and the short group at the end.
    QImage drawn(20, 2, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    drawn.setPixel(0, 0, qRgb(0, 0, 0));
    drawn.setPixel(9, 0, qRgb(127, 127, 127));  // grey 127: ink
    drawn.setPixel(17, 0, qRgb(128, 128, 128)); // grey 128: paper
    drawn.setPixel(19, 0, qRgb(0, 0, 0));       // in the last four pixels
    drawn.setPixel(10, 1, qRgb(254, 255, 255)); // not white, yet paper
    drawn.setPixel(12, 1, qRgb(0, 0, 0));
    EscPosBuilder d;
    d.rasterBand(drawn);
    // 3 bytes a row, 2 rows; row 0: 1000 0000 | 0100 0000 | 0001 0000; row 1: 0 | 0000 1000 | 0.
    EXPECT_EQ(d.bytes().toHex().toStdString(), "1d76300003000200" "804010" "000800");

    QImage tall(2, 30, QImage::Format_Grayscale8);
    tall.fill(255);
    tall.scanLine(0)[0] = 0;  // stripe 1, column 0, top bit of its first byte
    tall.scanLine(25)[1] = 0; // stripe 2, column 1, row 1 of the stripe
    EscPosBuilder c;
    c.bitImage(tall);
    EXPECT_EQ(c.bytes().toHex().toStdString(),
              "1b3300"                         // line spacing 0
              "1b2a210200" "800000" "000000" "0a" // stripe 1
              "1b2a210200" "000000" "400000" "0a" // stripe 2
              "1b32");
}

TEST(EscPosBuilder, TextRunsAndRows)
{
    EscPosBuilder b(false);
    b.text(QStringLiteral("合计A1"), EscPosBuilder::body());
    const QByteArray gbk = GbkCodec::encode(QStringLiteral("合计"));
    EXPECT_EQ(gbk.toHex().toStdString(), "bacfbcc6");
    // ESC $ 0, left and size 1 once, Chinese mode and GBK, single-byte mode and Latin-1, LF.
    EXPECT_EQ(b.bytes(), hex("1b240000") + hex("1b6130") + hex("1d2100") + hex("1c26") + gbk + hex("1c2e") + "A1" + "\n");

    // A row of two cells on 32 columns: the right cell ends at the paper's right edge.
    EscPosBuilder r(false);
    r.row({{QStringLiteral("ab"), 4, EscPosBuilder::body()}, {QStringLiteral("12"), 8, EscPosBuilder::right()}});
    EXPECT_EQ(r.bytes(), hex("1b240000") + hex("1b6130") + hex("1d2100") + hex("1c2e") + "ab" + hex("1b24") + hex("6801") + hex("1c2e") + "12\n");
    // 384 - 24 dots: 360 = 0x168.

    // Wider than the paper: the rest goes on a further line.
    EscPosBuilder w(false);
    w.text(QString(40, u'x'));
    EXPECT_EQ(w.bytes().count('\n'), 2);
    EXPECT_EQ(EscPosBuilder::charWidth(QStringLiteral("现金12")), 6);

    EscPosBuilder h(true);
    h.hr(u'-');
    EXPECT_EQ(h.bytes().count('-'), 48);
}

TEST(Tspl, CommandLines)
{
    EXPECT_EQ(TsplConfig::setSize(40, 30), "SIZE 40 mm,30 mm \r\n");
    EXPECT_EQ(TsplConfig::setGap(2), "GAP 2 mm \r\n");
    EXPECT_EQ(TsplConfig::printIt(), "PRINT 1,1 \r\n");
    for (const QString& line : {TsplConfig::clearCache(), TsplConfig::setReference(), TsplConfig::setBeep(), TsplConfig::setClose()})
        EXPECT_TRUE(line.endsWith(QStringLiteral("  \r\n"))) << line.toStdString();
    EXPECT_EQ(TsplConfig::createString(QStringLiteral("SIZE"), {QStringLiteral("1"), QStringLiteral("2")}), "SIZE 1,2");

    // A 40 x 30 mm label: 320 x 240 dots, 40 bytes a row; white dots are 1, anything else 0.
    QImage label(320, 240, QImage::Format_RGB32);
    label.fill(Qt::white);
    label.setPixel(0, 0, qRgb(254, 255, 255)); // not quite white: printed
    const QByteArray bmp = TsplConfig::bitmap(label);
    const QByteArray head = "BITMAP 0,0,40,240,0,";
    ASSERT_TRUE(bmp.startsWith(head));
    ASSERT_TRUE(bmp.endsWith("\r\n"));
    const QByteArray data = bmp.mid(head.size(), bmp.size() - head.size() - 2);
    ASSERT_EQ(data.size(), 9600);
    EXPECT_EQ(uchar(data[0]), 0x7F);
    EXPECT_EQ(countOf(data.mid(1), QByteArray(1, char(0xFF))), 9599);
}

TEST(Tspl, TheSinkReadsEachPrintedLabelBackAsItsDots)
{
    // Two labels of 40 x 30 mm in one job, as the price tags go: the first a bitmap over the whole
    // label, the second a small one placed off the corner on a cleared label.
    QImage first(320, 240, QImage::Format_RGB32);
    first.fill(Qt::white);
    for (int y = 10; y < 30; ++y)
        for (int x = 5; x < 61; ++x)
            first.setPixel(x, y, qRgb(0, 0, 0));
    QByteArray job = TsplConfig::bytes(TsplConfig::setSize(40, 30) + TsplConfig::setGap(2) + TsplConfig::setReference() + TsplConfig::clearCache());
    job += TsplConfig::bitmap(first);
    job += TsplConfig::bytes(TsplConfig::printIt() + TsplConfig::clearCache());
    job += QByteArray("BITMAP 16,8,1,2,0,") + QByteArray("\x0f\xf0", 2) + "\r\n"; // the low four dots, then the high four
    job += TsplConfig::bytes(TsplConfig::printIt() + TsplConfig::setBeep() + TsplConfig::setClose());
    ASSERT_TRUE(isTsplJob(job));
    EXPECT_FALSE(isTsplJob(EscPosBuilder().initialize().feed(1).bytes()));

    const std::vector<QImage> labels = decodeTsplLabels(job);
    ASSERT_EQ(labels.size(), 2u);
    auto inked = [](const QImage& img) {
        std::vector<QPoint> out;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    out.emplace_back(x, y);
        return out;
    };
    EXPECT_EQ(labels[0].size(), QSize(320, 240));
    const std::vector<QPoint> a = inked(labels[0]);
    ASSERT_EQ(a.size(), 56u * 20u);
    EXPECT_EQ(a.front(), QPoint(5, 10));
    EXPECT_EQ(a.back(), QPoint(60, 29));
    // The cleared label holds only the second bitmap: row 8 inks x 16 to 19, row 9 x 20 to 23.
    EXPECT_EQ(labels[1].size(), QSize(320, 240));
    EXPECT_EQ(inked(labels[1]), (std::vector<QPoint>{{16, 8}, {17, 8}, {18, 8}, {19, 8}, {20, 9}, {21, 9}, {22, 9}, {23, 9}}));
}

TEST(CroppedImage, BandsOrOneBitImage)
{
    struct Case {
        int width, height;
        qint64 paper, printModel;
        int bands, stripes;
    };
    for (const Case c : {Case{576, 580, 80, 0, 6, 0}, Case{576, 600, 80, 0, 6, 0}, Case{384, 120, 58, 0, 3, 0},
                         Case{576, 580, 80, 1, 0, 25}}) {
        SCOPED_TRACE(c.height);
        QImage img(c.width, c.height, QImage::Format_RGB32);
        img.fill(Qt::white);
        PrinterDeviceInfoEntity s;
        s.width = c.paper;
        s.printModel = c.printModel;
        const QByteArray out = PrinterDataUtils::croppedImage(img, s);
        EXPECT_EQ(countOf(out, hex("1d7630")), c.bands);
        EXPECT_EQ(countOf(out, hex("1b2a21")), c.stripes);
    }
    // The last band of 580 rows is 80 rows high.
    QImage img(576, 580, QImage::Format_RGB32);
    img.fill(Qt::white);
    PrinterDeviceInfoEntity s;
    s.width = 80;
    const QByteArray out = PrinterDataUtils::croppedImage(img, s);
    const qsizetype last = out.lastIndexOf(hex("1d7630"));
    EXPECT_EQ(out.mid(last + 4, 4).toHex().toStdString(), "48005000"); // 72 bytes a row, 80 rows
}
