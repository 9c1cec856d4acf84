/*
 * Lets zint encode the value, then paints the bars from its module matrix, stretched to the asked
 * width. Input it cannot encode or fit gives a null picture.
 */
#include "service/printer/code128.h"
#include <QFont>
#include <QPainter>
#include <zint.h>
#include <memory>

namespace {
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// Eight modules share a byte, lowest bit first: column 10 is bit 2 of byte 1.
bool moduleSet(const zint_symbol* s, int row, int col) { return (s->encoded_data[row][col >> 3] >> (col & 7)) & 1; }
} // namespace

QImage Code128::render(const QString& value, int width, int height, bool withText)
{
    const QByteArray data = value.trimmed().toLatin1();
    // Latin-1 and UTF-8 give the same bytes just for ASCII text, so comparing them rejects
    // everything else.
    if (data.isEmpty() || width < 1 || height < 1 || value.trimmed().toLatin1() != value.trimmed().toUtf8())
        return {};
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    // zint's warnings lie below ZINT_ERROR and still leave a usable symbol.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) >= ZINT_ERROR)
        return {};
    const int modules = symbol->width;
    if (modules < 1)
        return {};
    const int textHeight = withText ? 24 : 0;
    const int barHeight = height - textHeight;
    if (barHeight < 1)
        return {};
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int col = 0; col < modules;) {
        if (!moduleSet(symbol.get(), 0, col)) {
            ++col;
            continue;
        }
        int end = col;
        while (end < modules && moduleSet(symbol.get(), 0, end))
            ++end;
        // Both edges are scaled from the left margin, so rounding does not add up along the code:
        // with 90 modules on 200 dots, column 2 falls on dot 4 and column 3 on dot 7.
        const int x0 = int(std::lround(double(col) * width / modules));
        const int x1 = int(std::lround(double(end) * width / modules));
        p.fillRect(x0, 0, std::max(1, x1 - x0), barHeight, Qt::black);
        col = end;
    }
    if (withText) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(20);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, barHeight, width, textHeight), Qt::AlignHCenter | Qt::AlignVCenter, QString::fromLatin1(data));
    }
    p.end();
    return img;
}
