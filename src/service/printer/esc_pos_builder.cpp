/*
 * Builds a print job as one growing byte string of ESC/POS commands, with each call appending to
 * what is there. Text goes through text() and row(), which split it to the paper's columns, place
 * it by dots and hand it to runs() for encoding; pictures go through rasterBand() or bitImage().
 * m_align and m_size hold what the printer was last told, so unchanged settings are not sent
 * again. raw() appends without updating them, so its bytes should leave alignment and size as they
 * were.
 */
#include "service/printer/esc_pos_builder.h"
#include "utils/gbk_codec.h"
#include <algorithm>
#include <cstring>

namespace {
constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;
constexpr int kCharDots = 12; // font A at size 1

// This one test decides both that a character takes two columns and that runs() sends it as GBK,
// so measured and printed widths go together.
bool isWideChar(QChar c) { return c.unicode() > 0xFF; }

// Low byte first: 576 is 0x0240 and goes out as 40 02.
void le16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

int alignCode(EscPosBuilder::Align a) { return a == EscPosBuilder::Align::left ? 0 : (a == EscPosBuilder::Align::center ? 1 : 2); }

// Splits a text so that its first part fits into max print columns.
std::pair<QString, QString> splitAt(const QString& s, int maxCols)
{
    int cols = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const int w = isWideChar(s[i]) ? 2 : 1;
        // A wide character that would cross the limit moves whole to the second part: five columns
        // hold two Chinese characters and leave one column blank.
        if (cols + w > maxCols)
            return {s.left(i), s.mid(i)};
        cols += w;
    }
    return {s, QString()};
}
} // namespace

EscPosBuilder::EscPosBuilder(bool wide) : m_wide(wide) {}

EscPosBuilder& EscPosBuilder::initialize()
{
    m_out.append(ESC).append('@');
    // The reset puts the printer back to its defaults; -1 matches no real code, so the next style
    // is sent in full.
    m_align = -1;
    m_size = -1;
    return *this;
}

EscPosBuilder& EscPosBuilder::setAlign(Align a)
{
    const int code = alignCode(a);
    if (code != m_align) {
        m_out.append(ESC).append('a').append(char('0' + code));
        m_align = code;
    }
    m_out.append(FS).append('.');
    return *this;
}

EscPosBuilder& EscPosBuilder::feed(int lines)
{
    // The count travels as a single byte, so a number outside 0 to 255 sends nothing.
    if (lines >= 0 && lines <= 255)
        m_out.append(ESC).append('d').append(char(lines));
    return *this;
}

EscPosBuilder& EscPosBuilder::cut()
{
    // The blade sits beyond the print head, so the last printed lines must be fed past it before
    // the cut.
    m_out.append(QByteArray(5, LF));
    m_out.append(GS).append('V').append('0');
    return *this;
}

EscPosBuilder& EscPosBuilder::beep(int times, int duration)
{
    m_out.append(ESC).append('B').append(char(times)).append(char(duration));
    return *this;
}

// drawerPulse() writes these bytes and holdsDrawerPulse() searches for them, so both have to use
// this one sequence. The length is given explicitly: ESC, p and three digit characters.
QByteArray EscPosBuilder::drawerPulseBytes() { return QByteArray("\x1bp030", 5); }

EscPosBuilder& EscPosBuilder::drawerPulse()
{
    m_out.append(drawerPulseBytes());
    return *this;
}

bool EscPosBuilder::holdsDrawerPulse(const QByteArray& job) { return job.contains(drawerPulseBytes()); }

EscPosBuilder& EscPosBuilder::raw(const QByteArray& bytes)
{
    m_out.append(bytes);
    return *this;
}

namespace {
// The grey value of each pixel (0 black to 255 white). The toolkit's own conversion to grey goes
// through a colour-space transform that costs most of a receipt's time; the canvas is plain
// opaque RGB, for which the usual luminance weights do.
QImage greyOf(const QImage& image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    if (image.format() != QImage::Format_RGB32)
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage g(image.size(), QImage::Format_Grayscale8);
    const int w = image.width();
    const int h = image.height();
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = g.scanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = uchar(qGray(in[x]));
    }
    return g;
}

// One row of dots, eight to a byte from the left: a dot where the pixel is darker than mid-grey.
template <class Dark> void packRow(int w, char* out, Dark dark)
{
    for (int x0 = 0; x0 < w; x0 += 8) {
        uchar byte = 0;
        // The leftmost pixel is the highest bit, so x 10 sets 0x20 in byte 1. A row of 20 pixels
        // fills three bytes, and the last four bits stay 0, which is white.
        const int n = std::min(8, w - x0);
        for (int b = 0; b < n; ++b)
            if (dark(x0 + b))
                byte |= uchar(0x80 >> b);
        out[x0 >> 3] = char(byte);
    }
}
} // namespace

EscPosBuilder& EscPosBuilder::rasterBand(const QImage& band)
{
    // A drawn ticket (32-bit colour) is read as it is, without a grey copy of each band.
    const bool rgb = band.format() == QImage::Format_RGB32;
    const QImage g = rgb ? band : greyOf(band);
    const int w = g.width();
    const int h = g.height();
    // Rounded up to whole bytes: 576 dots need 72, 580 need 73.
    const int rowBytes = (w + 7) / 8;
    m_out.append(GS).append('v').append('0').append(char(0));
    le16(m_out, rowBytes);
    le16(m_out, h);
    const qsizetype start = m_out.size();
    // The whole band is reserved as zeros, so white parts need no writing. The pointer is taken
    // after the append, which may move the buffer.
    m_out.append(QByteArray(rowBytes * h, 0));
    char* data = m_out.data() + start;
    for (int y = 0; y < h; ++y) {
        char* out = data + y * rowBytes;
        if (rgb) {
            const auto* in = reinterpret_cast<const QRgb*>(g.constScanLine(y));
            // Most of a ticket is white paper: eight white pixels make an empty byte at once.
            int x0 = 0;
            for (; x0 + 8 <= w; x0 += 8) {
                // Four pairs of pixels are ANDed together, so a single bit missing in one of the
                // eight shows in the result. The test then fills in the top byte of each pixel,
                // which holds no colour in this format. Nearly white pixels fail it and go through
                // the ordinary packing, so the shortcut changes speed and not the dots.
                quint64 all = ~quint64(0);
                for (int k = 0; k < 8; k += 2) {
                    quint64 two;
                    std::memcpy(&two, in + x0 + k, sizeof two);
                    all &= two;
                }
                if ((all | 0xFF000000FF000000ull) == ~quint64(0))
                    continue; // the byte stays 0
                packRow(8, out + (x0 >> 3), [in, x0](int x) { return qGray(in[x0 + x]) < 128; });
            }
            // The last one to seven pixels of a width that is not a multiple of eight.
            if (x0 < w)
                packRow(w - x0, out + (x0 >> 3), [in, x0](int x) { return qGray(in[x0 + x]) < 128; });
        } else {
            const uchar* line = g.constScanLine(y);
            packRow(w, out, [line](int x) { return line[x] < 128; });
        }
    }
    return *this;
}

EscPosBuilder& EscPosBuilder::bitImage(const QImage& image)
{
    const QImage g = greyOf(image);
    const int w = g.width();
    const int h = g.height();
    // Line spacing 0 makes the strips touch; with the normal spacing white gaps would cut through
    // the picture. The default spacing is restored at the end for the text that follows.
    m_out.append(ESC).append('3').append(char(0));
    // The picture goes out in strips 24 dots high, each column as three bytes from the top down. A
    // picture of 50 rows makes three strips, the last with two rows of dots and the rest white.
    for (int top = 0; top < h; top += 24) {
        m_out.append(ESC).append('*').append(char(33));
        le16(m_out, w);
        const qsizetype start = m_out.size();
        m_out.append(QByteArray(w * 3, 0));
        char* data = m_out.data() + start;
        for (int dy = 0; dy < 24 && top + dy < h; ++dy) {
            const uchar* line = g.constScanLine(top + dy);
            // Row 10 of a strip falls into the second byte of its column, as bit 0x20.
            for (int x = 0; x < w; ++x)
                if (line[x] < 128)
                    data[x * 3 + dy / 8] = char(uchar(data[x * 3 + dy / 8]) | (0x80 >> (dy % 8)));
        }
        m_out.append(LF);
    }
    m_out.append(ESC).append('2');
    return *this;
}

void EscPosBuilder::sendStyle(const Style& s)
{
    const int code = alignCode(s.align);
    if (code != m_align) {
        m_out.append(ESC).append('a').append(char('0' + code));
        m_align = code;
    }
    // Width goes into the upper four bits and height into the lower, each less one: double width
    // with triple height is 0x12. Factors outside 1 to 8 are brought back into that range.
    const int size = ((qBound(1, s.width, 8) - 1) << 4) | (qBound(1, s.height, 8) - 1);
    if (size != m_size) {
        m_out.append(GS).append('!').append(char(size));
        m_size = size;
    }
}

void EscPosBuilder::position(int dots)
{
    m_out.append(ESC).append('$');
    le16(m_out, dots);
}

// The text cut into runs of Chinese and of other characters, each in its own mode.
void EscPosBuilder::runs(const QString& s, const Style& st)
{
    // A text such as "ab中c" makes three runs. Each run sets its own character mode first, because
    // the same bytes mean other characters in the other mode.
    qsizetype i = 0;
    while (i < s.size()) {
        const bool wide = isWideChar(s[i]);
        qsizetype j = i;
        while (j < s.size() && isWideChar(s[j]) == wide)
            ++j;
        const QString run = s.mid(i, j - i);
        sendStyle(st);
        if (wide) {
            m_out.append(FS).append('&');
            m_out.append(GbkCodec::encode(run));
        } else {
            m_out.append(FS).append('.');
            m_out.append(run.toLatin1());
        }
        i = j;
    }
}

EscPosBuilder& EscPosBuilder::text(const QString& line, Style style)
{
    // Enlarged characters use up the line sooner: 48 columns hold 24 at double width.
    const int maxCols = std::max(1, lineChars() / std::max(1, style.width));
    QString rest = line;
    // The body runs once even for an empty text, which therefore still takes a line on the paper.
    do {
        auto [part, tail] = splitAt(rest, maxCols);
        position(0);
        runs(part, style);
        m_out.append(LF);
        rest = tail;
    } while (!rest.isEmpty());
    return *this;
}

EscPosBuilder& EscPosBuilder::emptyLines(int n)
{
    m_out.append(QByteArray(std::max(0, n), LF));
    return *this;
}

EscPosBuilder& EscPosBuilder::row(const std::vector<Cell>& cells)
{
    std::vector<QString> rest;
    std::vector<int> edges{0}; // column boundaries of the cells on the paper's character grid
    int acc = 0;
    for (const auto& c : cells) {
        rest.push_back(c.text);
        acc += c.width;
        // Each edge comes from the running sum, so cut fractions do not pile up: on 32 columns,
        // widths 5, 4 and 3 give edges 13, 24 and 32, hence cells of 13, 11 and 8.
        edges.push_back(acc * lineChars() / 12);
    }
    bool more = true;
    // Each pass prints one paper line with the next part of every cell, until no cell has text
    // left.
    while (more) {
        more = false;
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            const int cellCols = edges[i + 1] - edges[i];
            const int room = cellCols - (i + 1 < cells.size() ? 1 : 0); // one blank between cells
            auto [part, tail] = splitAt(rest[i], std::max(1, room / std::max(1, c.style.width)));
            rest[i] = tail;
            more = more || !tail.isEmpty();
            // A cell that has run out is skipped without shifting the others, since each part is
            // set at its own absolute position.
            if (part.isEmpty())
                continue;
            // "9.50" at single size is 48 dots wide; right-aligned in an 11-column cell of 132
            // dots, it starts 84 dots after the cell's edge.
            const int textDots = charWidth(part) * kCharDots * c.style.width;
            const int cellDots = cellCols * kCharDots;
            int x = edges[i] * kCharDots;
            if (c.style.align == Align::right)
                x += std::max(0, cellDots - textDots);
            else if (c.style.align == Align::center)
                x += std::max(0, (cellDots - textDots) / 2);
            position(x);
            Style st = c.style;
            st.align = Align::left; // the position does the aligning inside the cell
            runs(part, st);
        }
        m_out.append(LF);
    }
    return *this;
}

EscPosBuilder& EscPosBuilder::hr(QChar ch) { return text(QString(lineChars(), ch), body()); }

// Counts columns at single size; row() multiplies the result by the style's width factor.
int EscPosBuilder::charWidth(const QString& s)
{
    int w = 0;
    for (const QChar c : s)
        w += isWideChar(c) ? 2 : 1;
    return w;
}
