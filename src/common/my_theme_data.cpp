/*
 * Turns the theme's colours and design sizes into what Qt consumes: fonts, a palette and
 * style-sheet text. One table gives a text role its size, weight and colour choice, and textFont
 * and textColor both read it, so the two stay in step. Role and spacing sizes pass through Scale
 * on the way out. The text button styles share one helper that takes a fill, a border and a label
 * colour. No result is cached, so a style already set on a widget keeps the sizes it was built
 * with.
 */
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QFontDatabase>

namespace {
// The size is in design units, before scaling. secondary picks textSecondary over text, and sp
// picks Scale::sp over Scale::w.
struct RoleStyle {
    double size;
    int weight;
    bool secondary;
    bool sp;
};
RoleStyle roleStyle(TextRole r)
{
    switch (r) {
    case TextRole::displayLarge: return {30, 500, false, false};
    case TextRole::displayMedium: return {26, 500, false, false};
    case TextRole::displaySmall: return {20, 400, false, false};
    case TextRole::headlineLarge: return {30, 300, false, false};
    case TextRole::headlineMedium: return {26, 300, false, false};
    case TextRole::headlineSmall: return {20, 400, false, false};
    case TextRole::titleLarge: return {30, 700, false, false};
    case TextRole::titleMedium: return {24, 400, false, false};
    case TextRole::titleSmall: return {20, 400, true, false};
    case TextRole::bodyLarge: return {30, 400, false, false};
    case TextRole::bodyMedium: return {26, 400, false, true};
    case TextRole::bodySmall: return {20, 400, true, false};
    case TextRole::labelLarge: return {26, 400, false, false};
    case TextRole::labelMedium: return {30, 400, false, false};
    case TextRole::labelSmall: return {20, 400, false, false};
    }
    // Reached only by a value outside the enumeration, as each enumerator has its case above.
    return {20, 400, false, false};
}
} // namespace

// All four channels are written as integers from 0 to 255, alpha included: the primary colour
// 0xFF187EAD becomes rgba(24,126,173,255).
QString cssColor(const QColor& c) { return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()); }

QColor ThemeData::textColor(TextRole r) const { return roleStyle(r).secondary ? textSecondary : text; }

QFont ThemeData::textFont(TextRole r) const
{
    // titleLarge, for example, gives Scale::w(30) at weight 700, while bodyMedium is the one role
    // that goes through Scale::sp.
    const RoleStyle s = roleStyle(r);
    return MyThemeData::font(s.sp ? Scale::sp(s.size) : Scale::w(s.size), s.weight);
}

QPalette ThemeData::palette() const
{
    // setColor without a colour group sets the active, inactive and disabled groups alike, so
    // disabled text gets the same colour as enabled text.
    QPalette p;
    p.setColor(QPalette::Window, pageBackground);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::Button, pageBackground);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, grey);
    return p;
}

QString ThemeData::styleSheet() const
{
    const int btn = Scale::wi(26), title = Scale::wi(26);
    // Each arg call fills the lowest-numbered marker still left, so the calls must keep the order
    // %1 to %6. A marker that appears several times, such as %1, is filled everywhere by its one
    // call.
    return QStringLiteral(
               "QWidget { color: %1; }"
               "QPushButton { font-size: %2px; padding: 5px 10px; background: %3; color: %1; border: none; }"
               "QPushButton:pressed, QPushButton:focus { background: %3; }"
               "QTabBar::tab { background: transparent; color: black; font-weight: 300; padding: 8px 16px; }"
               "QTabBar::tab:selected { color: %1; border-bottom: 3px solid %4; }"
               "QToolBar, .AppBar { background: white; }"
               "QLabel.AppBarTitle { color: %1; font-size: %5px; }"
               "QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: %6; }")
        .arg(cssColor(text)).arg(btn).arg(cssColor(pageBackground)).arg(cssColor(primary)).arg(title).arg(cssColor(divider));
}

ThemeData MyThemeData::lightThemeData() { return ThemeData(); }

void MyThemeData::installFontSubstitutes()
{
    // Qt turns to substitutes when the family asked for is not installed and tries them in list
    // order. The table belongs to the whole application, not to one font.
    const QStringList cjk = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"), QStringLiteral("WenQuanYi Micro Hei")};
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), cjk);
    QFont::insertSubstitutions(QStringLiteral("AimamaPuHuiTi"), cjk);
    QFont::insertSubstitutions(QStringLiteral("Uighur"), cjk);
    QFont::insertSubstitutions(QStringLiteral("DIN"), {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
}

QFont MyThemeData::font(double pixelSize, int weight, const QString& family)
{
    QFont f;
    f.setFamilies({family, QStringLiteral("AimamaPuHuiTi"), QStringLiteral("Uighur")});
    // Adding 0.5 before the cut rounds to the nearest pixel, so 19.5 gives 20. The lower bound of
    // 1 matters because Qt rejects a pixel size of zero or less: 0.3 would otherwise become 0.
    f.setPixelSize(qMax(1, int(pixelSize + 0.5)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Horizontal gaps and radii scale with Scale::w, and the run spacings, which are vertical, with
// Scale::h.
double PublicStyle::spacing() { return Scale::w(24); }
double PublicStyle::doubleSpacing() { return Scale::w(48); }
double PublicStyle::minSpacing() { return Scale::w(10); }
double PublicStyle::runSpacing() { return Scale::h(20); }
double PublicStyle::doubleRunSpacing() { return Scale::h(40); }
double PublicStyle::minRunSpacing() { return Scale::h(10); }
double PublicStyle::radius() { return Scale::w(8); }
double PublicStyle::buttonRadius() { return Scale::w(4); }

namespace {
QString buttonCss(const QString& fill, const QString& border, const QString& label, double radius)
{
    // The rule is left open here so that a label colour can still be added before the closing
    // brace.
    QString css = QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: %3px;").arg(fill, border).arg(radius, 0, 'f', 1);
    // An empty label writes no colour, which leaves the text colour to the other style sheets in
    // force.
    if (!label.isEmpty())
        css += QStringLiteral(" color: %1;").arg(label);
    // The pressed state repeats the fill, so pressing does not change the background.
    css += QStringLiteral(" } QPushButton:pressed { background: %1; }").arg(fill);
    return css;
}
} // namespace

QString PublicStyle::getThemeTextButtonStyle(const ThemeData& theme)
{
    QColor border = theme.primary;
    // Only the border is thinned: 0.4 of full alpha is written as 102, while the fill stays
    // opaque.
    border.setAlphaF(0.4f);
    return buttonCss(cssColor(theme.primary), cssColor(border), QString(), buttonRadius());
}

QString PublicStyle::getCustomTextButtonStyle(const QColor& color)
{
    return buttonCss(cssColor(color), cssColor(color), cssColor(QColor(0xFF757575)), buttonRadius());
}

QString PublicStyle::getCustomBorderTextButtonStyle(const QColor& color)
{
    // With a transparent fill whatever lies behind the button shows through, pressed or not, and
    // only the border carries the given colour.
    return buttonCss(QStringLiteral("transparent"), cssColor(color), cssColor(QColor(0xFF757575)), buttonRadius());
}

QString PublicStyle::getGreyTextButtonStyle()
{
    const QString g = cssColor(QColor(0xFFE0E0E0));
    return buttonCss(g, g, QString(), buttonRadius());
}

QString PublicStyle::getIconButtonStyle(const QColor& backgroundColor, double borderRadius)
{
    // The default QColor() is invalid and stands for no background.
    const QString fill = backgroundColor.isValid() ? cssColor(backgroundColor) : QStringLiteral("transparent");
    // Zero is a real radius and gives square corners; only a negative value falls back to
    // buttonRadius().
    const double r = borderRadius >= 0 ? borderRadius : buttonRadius();
    return QStringLiteral("QPushButton, QToolButton { background: %1; border: none; border-radius: %2px; }"
                          " QPushButton:pressed, QToolButton:pressed { background: %1; }")
        .arg(fill).arg(r, 0, 'f', 1);
}

QString PublicStyle::getTextFieldCustomBorder()
{
    return QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: %2px; }").arg(cssColor(QColor(0xFF9E9E9E))).arg(buttonRadius(), 0, 'f', 1);
}
