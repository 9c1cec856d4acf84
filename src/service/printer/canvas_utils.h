#pragma once
// The top-down layout of every raster ticket and its preview: paragraphs across the width, rows
// of cells in twelfths, rules and gaps, drawn with QPainter on a white picture as tall as its
// content (margins: 10 px above, 20 px below). Chinese text, large type and columns then look
// the same on every receipt printer, whatever fonts and code pages it has.
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QTextLayout;

enum class CanvasAlign { left, center, right };

struct CanvasColumn {
    QString text;
    CanvasAlign textAlign = CanvasAlign::left;
    int width = 12; // twelfths of the row
    std::optional<int> fontSize;

    // Throws std::invalid_argument "Column width must be between 1..12".
    CanvasColumn(QString text, CanvasAlign align, int width, std::optional<int> fontSize = std::nullopt);
};

class CanvasUtils {
public:
    static constexpr double lineGap = 5;
    static constexpr double topMargin = 10;
    static constexpr double bottomMargin = 20;

    // The font family of tickets (CJK glyphs of our own font stack).
    static QString fontFamily();

    CanvasUtils(double width, int fontSize);
    ~CanvasUtils();
    CanvasUtils(const CanvasUtils&) = delete;
    CanvasUtils& operator=(const CanvasUtils&) = delete;

    // One paragraph across the width (wrapped, explicit line breaks kept); centred by default.
    void text(const QString& text, std::optional<int> fontSize = std::nullopt, CanvasAlign align = CanvasAlign::center);
    // Cells side by side, each wrapping in its own width; the tallest decides the row's height.
    // Throws std::invalid_argument "Total columns width must be equal to 12" (nothing drawn).
    void row(const std::vector<CanvasColumn>& columns);
    // A picture centred across the width, scaled to `width` pixels (its proportions kept), then
    // the line gap.
    void image(const QImage& picture, double width);
    // A rule across the width at the current height (the height does not move).
    void drawLine(double strokeWidth = 2);
    void addHeight(double n) { m_height += n; }
    // A gap, a rule, a gap.
    void rule(double above, double below, double strokeWidth = 2)
    {
        addHeight(above);
        drawLine(strokeWidth);
        addHeight(below);
    }
    double height() const { return m_height; }
    double width() const { return m_width; }
    // The picture: width x (content + bottom margin), white behind everything. Its text "lines"
    // holds what it says, a line per paragraph and per row (a row's cells apart by tabs).
    QImage end();

private:
    struct Item;
    double layoutParagraph(const QString& text, int fontSize, CanvasAlign align, double x, double width);

    double m_width;
    int m_fontSize;
    double m_height = 0;
    std::vector<std::unique_ptr<Item>> m_items;
    QStringList m_lines;
};
