#pragma once
// Sizes of the 1920 x 1080 design scaled to the screen: w() by the width ratio, h() by the
// height ratio, sp() for font sizes (the width ratio). The main window sets the screen size.
#include <QSizeF>

class ScreenScale {
public:
    static constexpr double designWidth = 1920.0;
    static constexpr double designHeight = 1080.0;
    void setScreenSize(QSizeF s) { m_size = s; }
    QSizeF screenSize() const { return m_size; }
    double widthRatio() const { return m_size.width() / designWidth; }
    double heightRatio() const { return m_size.height() / designHeight; }

    static ScreenScale& current();

private:
    QSizeF m_size{designWidth, designHeight};
};

namespace Scale {
double w(double designUnits);
double h(double designUnits);
double sp(double designUnits);
inline int wi(double v) { return int(w(v) + 0.5); }
inline int hi(double v) { return int(h(v) + 0.5); }
inline int spi(double v) { return int(sp(v) + 0.5); }
} // namespace Scale
