/*
 * Walks a job's bytes once, turning each band and stripe into a grey picture (0 for ink, 255 for
 * paper). These gather in bands until a cut or the job's end, when flush stacks them into one
 * ticket. Bytes that begin no known command are stepped over one at a time, so printed text leaves
 * no mark.
 */
#include "print_sink/esc_pos_raster.h"
#include <cstring>

std::vector<QImage> decodeEscPosRaster(const QByteArray& job)
{
    std::vector<QImage> tickets;
    std::vector<QImage> bands;
    // The widest band sets the ticket's width; narrower ones sit at the left with white beside
    // them. With no bands it adds nothing, so a cut at the very end doesn't yield an extra empty
    // ticket.
    auto flush = [&] {
        if (bands.empty())
            return;
        int w = 0, h = 0;
        for (const auto& b : bands) {
            w = std::max(w, b.width());
            h += b.height();
        }
        QImage t(w, h, QImage::Format_Grayscale8);
        t.fill(255);
        int y = 0;
        for (const auto& b : bands) {
            for (int r = 0; r < b.height(); ++r)
                memcpy(t.scanLine(y + r), b.constScanLine(r), size_t(b.width()));
            y += b.height();
        }
        tickets.push_back(t);
        bands.clear();
    };
    const auto* d = reinterpret_cast<const uchar*>(job.constData());
    const qsizetype n = job.size();
    for (qsizetype i = 0; i < n;) {
        if (i + 8 <= n && d[i] == 0x1D && d[i + 1] == 'v' && d[i + 2] == '0') {
            // Low byte first: 0x48 0x00 is 72 bytes, a row of 576 dots.
            const int rowBytes = d[i + 4] | (d[i + 5] << 8);
            const int rows = d[i + 6] | (d[i + 7] << 8);
            i += 8;
            QImage band(rowBytes * 8, rows, QImage::Format_Grayscale8);
            // Dots past the job's end come out white, so a job cut short still gives a band of its
            // declared height.
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < rowBytes * 8; ++x)
                    band.scanLine(y)[x] = (i + y * rowBytes + x / 8 < n && (d[i + y * rowBytes + x / 8] & (0x80 >> (x % 8)))) ? 0 : 255;
            i += qsizetype(rowBytes) * rows;
            bands.push_back(band);
        } else if (i + 5 <= n && d[i] == 0x1B && d[i + 1] == '*' && d[i + 2] == 33) {
            const int w = d[i + 3] | (d[i + 4] << 8);
            i += 5;
            // Each column is 3 bytes, top dot in the highest bit: y = 10 is byte 1, mask 0x20.
            QImage stripe(w, 24, QImage::Format_Grayscale8);
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < 24; ++y)
                    stripe.scanLine(y)[x] = (i + x * 3 + y / 8 < n && (d[i + x * 3 + y / 8] & (0x80 >> (y % 8)))) ? 0 : 255;
            i += qsizetype(w) * 3;
            bands.push_back(stripe);
        } else if (i + 3 <= n && d[i] == 0x1D && d[i + 1] == 'V') {
            flush();
            i += 3;
        } else {
            ++i;
        }
    }
    flush();
    return tickets;
}
