#pragma once
// ESC/POS commands for receipt and kitchen printers, as bytes. Pictures go out as raster
// bands (GS v 0) or as one column-format bit image (ESC * 33); the few text receipts use the
// printer's own font: Latin-1 runs in single-byte mode, Chinese runs in GBK with the Chinese
// character mode on. The builder remembers the alignment and character size it last sent and
// sends a style command only when a line needs another one.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

class EscPosBuilder {
public:
    enum class Align { left, center, right };

    struct Style {
        Align align = Align::left;
        int width = 1;  // character size multipliers, 1 to 8
        int height = 1;
    };
    static Style title() { return {Align::center, 2, 2}; }
    static Style subtitle() { return {Align::center, 1, 1}; }
    static Style body() { return {Align::left, 1, 1}; }
    static Style right() { return {Align::right, 1, 1}; }

    struct Cell {
        QString text;
        int width = 12; // twelfths of the line; a row's cells add up to 12
        Style style;
    };

    // 80 mm paper: 576 dots (48 characters of 12 dots); 58 mm: 384 dots (32 characters).
    explicit EscPosBuilder(bool wide = true);

    bool wide() const { return m_wide; }
    int paperDots() const { return m_wide ? 576 : 384; }
    int lineChars() const { return m_wide ? 48 : 32; }

    // ESC @: the printer starts afresh and the builder forgets what it sent.
    EscPosBuilder& initialize();
    // ESC a n (only when it changes), then FS . (single-byte mode), as every style request ends.
    EscPosBuilder& setAlign(Align a);
    // ESC d n; nothing for n outside 0 to 255.
    EscPosBuilder& feed(int lines);
    // Five line feeds, then GS V 0 (a full cut).
    EscPosBuilder& cut();
    // ESC B n t: n times, t x 50 ms.
    EscPosBuilder& beep(int times = 1, int duration = 4);
    // ESC p 0 3 0: the cash drawer on pin 2, 102 ms on, 96 ms off.
    EscPosBuilder& drawerPulse();
    EscPosBuilder& raw(const QByteArray& bytes);

    // GS v 0 of one band: dots where the grey value is below 128, leftmost dot in the high bit.
    EscPosBuilder& rasterBand(const QImage& band);
    // The whole picture as ESC * 33 stripes of 24 rows, with line spacing 0 around it.
    EscPosBuilder& bitImage(const QImage& image);

    // One text line in the printer's font (wrapped to the paper's width), then LF.
    EscPosBuilder& text(const QString& line, Style style = body());
    EscPosBuilder& emptyLines(int n = 1);
    // Cells side by side; a text too long for its cell goes on in a further line.
    EscPosBuilder& row(const std::vector<Cell>& cells);
    // A rule of the character across the paper (32 or 48 of them).
    EscPosBuilder& hr(QChar ch = u'-');

    const QByteArray& bytes() const { return m_out; }

    // The print width of a text in the printer's font at size 1: Chinese characters count two.
    static int charWidth(const QString& s);
    // Whether a job holds the drawer pulse.
    static bool holdsDrawerPulse(const QByteArray& job);
    static QByteArray drawerPulseBytes();

private:
    void sendStyle(const Style& s);
    void position(int dots);
    void runs(const QString& s, const Style& st);

    bool m_wide;
    QByteArray m_out;
    int m_align = -1; // unknown after initialise
    int m_size = -1;
};
