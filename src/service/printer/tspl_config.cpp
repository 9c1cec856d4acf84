/*
 * Builds TSPL commands for label printers. The setters return text lines, which bytes() turns into
 * GBK for sending; bitmap() returns finished bytes, because its picture data is binary and must
 * not pass through the text encoding. No state is kept, so the order of the commands is up to the
 * caller.
 */
#include "service/printer/tspl_config.h"
#include "utils/gbk_codec.h"

QString TsplConfig::createString(const QString& command, const QStringList& args) { return command + u' ' + args.join(u','); }
QString TsplConfig::createLine(const QString& command, const QStringList& args) { return createString(command, args) + QStringLiteral(" \r\n"); }

QString TsplConfig::setSize(qint64 w, qint64 h)
{
    // 40 by 30 gives "SIZE 40 mm,30 mm" before the closing blank and CR LF.
    return createLine(QStringLiteral("SIZE"), {QString::number(w) + QStringLiteral(" mm"), QString::number(h) + QStringLiteral(" mm")});
}
QString TsplConfig::setGap(qint64 gap) { return createLine(QStringLiteral("GAP"), {QString::number(gap) + QStringLiteral(" mm")}); }
QString TsplConfig::setReference() { return createLine(QStringLiteral("REFERENCE")); }
QString TsplConfig::clearCache() { return createLine(QStringLiteral("CLS")); }
QString TsplConfig::printIt() { return createLine(QStringLiteral("PRINT"), {QStringLiteral("1"), QStringLiteral("1")}); }
QString TsplConfig::setBeep() { return createLine(QStringLiteral("BEEP")); }
QString TsplConfig::setClose() { return createLine(QStringLiteral("EOP")); }

QByteArray TsplConfig::bytes(const QString& line) { return GbkCodec::encode(line); }

QByteArray TsplConfig::bitmap(const QImage& picture)
{
    // RGB32 guarantees four bytes per dot, which the QRgb cast below relies on.
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int rowBytes = (img.width() + 7) / 8;
    QByteArray out = bytes(QStringLiteral("BITMAP 0,0,%1,%2,0,").arg(rowBytes).arg(img.height()));
    const qsizetype start = out.size();
    out.append(QByteArray(qsizetype(rowBytes) * img.height(), 0));
    // Taken only after the append, which may move the buffer.
    char* data = out.data() + start;
    // Dot x = 10 sets bit 0x20 (0x80 >> 2) in byte 1 of its row.
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qRed(line[x]) == 255)
                data[y * rowBytes + x / 8] = char(uchar(data[y * rowBytes + x / 8]) | (0x80 >> (x % 8)));
    }
    out.append("\r\n");
    return out;
}
