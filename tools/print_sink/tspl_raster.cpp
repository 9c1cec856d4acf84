/*
 * Replays a label job onto one canvas: SIZE replaces it with a white one, CLS whitens it, BITMAP
 * adds ink and PRINT copies it out as a label. Commands are read line by line, except that a
 * bitmap's rows are binary and are skipped by their computed length. Other commands are passed
 * over.
 */
#include "print_sink/tspl_raster.h"
#include <QList>
#include <algorithm>

namespace {
// About 203 dots an inch (8 x 25.4).
constexpr int kDotsPerMm = 8;

// The command's arguments up to the line's end ("60 mm,40 mm" of "SIZE 60 mm,40 mm \r\n").
QByteArray argumentsOf(const QByteArray& line, qsizetype wordLength) { return line.mid(wordLength).trimmed(); }

// A length of SIZE in dots: "60 mm" in millimetres, a bare number in inches.
int dotsOf(const QByteArray& text)
{
    // "60 mm" gives 480 dots and "2" gives 406 (2 x 25.4 x 8, fraction dropped). Text that is no
    // number gives 0.
    const QByteArray t = text.trimmed();
    bool ok = false;
    if (t.endsWith("mm")) {
        const double mm = t.chopped(2).trimmed().toDouble(&ok);
        return ok ? int(mm * kDotsPerMm) : 0;
    }
    const double inches = t.toDouble(&ok);
    return ok ? int(inches * 25.4 * kDotsPerMm) : 0;
}

// Grows the canvas to at least this size, never shrinking it, and keeps what is drawn. A null
// canvas counts as 0 x 0, so a bitmap with no SIZE before it still gets one.
void fitCanvas(QImage& canvas, int width, int height)
{
    if (canvas.width() >= width && canvas.height() >= height)
        return;
    QImage bigger(std::max(canvas.width(), width), std::max(canvas.height(), height), QImage::Format_Grayscale8);
    bigger.fill(255);
    for (int y = 0; y < canvas.height(); ++y)
        std::copy_n(canvas.constScanLine(y), canvas.width(), bigger.scanLine(y));
    canvas = bigger;
}
} // namespace

// Looks only at the job's first bytes; keepJob hands whatever fails here to the ESC/POS decoder.
bool isTsplJob(const QByteArray& job)
{
    for (const char* word : {"SIZE ", "GAP ", "CLS", "DIRECTION ", "REFERENCE", "BITMAP "})
        if (job.startsWith(word))
            return true;
    return false;
}

std::vector<QImage> decodeTsplLabels(const QByteArray& job)
{
    std::vector<QImage> labels;
    QImage canvas;
    const qsizetype n = job.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype end = job.indexOf("\r\n", i);
        if (end < 0)
            end = n;
        // Tested before the line is cut out, since the rows may themselves hold the bytes of a
        // line end; end isn't used here.
        if (job.mid(i, 7) == "BITMAP ") {
            // BITMAP x,y,bytes a row,rows,mode,<the rows>: a 1 bit is a dot without ink.
            qsizetype at = i + 7;
            QList<int> args;
            while (args.size() < 5 && at < n) {
                const qsizetype comma = job.indexOf(',', at);
                if (comma < 0)
                    break;
                args << job.mid(at, comma - at).trimmed().toInt();
                at = comma + 1;
            }
            if (args.size() < 5)
                break;
            const int x = args[0], y = args[1], rowBytes = args[2], rows = args[3];
            // The product is taken in qsizetype so that large arguments can't overflow int. Rows
            // reaching past the job's end stop the decoding, and the labels finished so far are
            // returned.
            if (x < 0 || y < 0 || rowBytes <= 0 || rows <= 0 || qsizetype(rowBytes) * rows > n - at)
                break;
            fitCanvas(canvas, x + rowBytes * 8, y + rows);
            const auto* d = reinterpret_cast<const uchar*>(job.constData() + at);
            // Only 0 bits write, so a bitmap laid over another adds its ink without erasing. With
            // x = 16 and 2 bytes a row it covers columns 16 to 31, which fitCanvas has made room
            // for.
            for (int r = 0; r < rows; ++r) {
                uchar* line = canvas.scanLine(y + r);
                for (int c = 0; c < rowBytes * 8; ++c)
                    if (!(d[r * rowBytes + c / 8] & (0x80 >> (c % 8))))
                        line[x + c] = 0;
            }
            i = at + qsizetype(rowBytes) * rows;
            if (job.mid(i, 2) == "\r\n")
                i += 2;
            continue;
        }
        const QByteArray line = job.mid(i, end - i);
        if (line.startsWith("SIZE ")) {
            const QList<QByteArray> wh = argumentsOf(line, 5).split(',');
            if (wh.size() == 2) {
                canvas = QImage(dotsOf(wh[0]), dotsOf(wh[1]), QImage::Format_Grayscale8);
                canvas.fill(255);
            }
        } else if (line.startsWith("CLS")) {
            if (!canvas.isNull())
                canvas.fill(255);
        } else if (line.startsWith("PRINT ")) {
            // The canvas keeps its ink after a PRINT, so a second PRINT without CLS or SIZE
            // between gives the same picture again.
            if (!canvas.isNull())
                labels.push_back(canvas.copy());
        }
        // Steps over the line end; after a last line without one, i passes n and the loop stops.
        i = end + 2;
    }
    return labels;
}
