#pragma once
// The one theme of the till: colours, fonts, text styles by role and the style sheet that gives
// buttons, tabs and app bars their look.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

enum class TextRole {
    displayLarge, displayMedium, displaySmall,
    headlineLarge, headlineMedium, headlineSmall,
    titleLarge, titleMedium, titleSmall,
    bodyLarge, bodyMedium, bodySmall,
    labelLarge, labelMedium, labelSmall,
};

struct ThemeData {
    QColor primary{0xFF187EAD};
    QColor primaryLight{0xFF187EAD};
    QColor primaryDark{0xFF3C3F41}; // the dark panel colour (dialog header bars)
    QColor pageBackground{0xFFF2F2F2};
    QColor surface{Qt::white};
    QColor splash{Qt::white};
    QColor icon{0xFF333333};
    QColor divider{0xFFE0E0E0};
    QColor text{0xFF333333};
    QColor textSecondary{0x8A000000};
    QColor grey{0xFF9E9E9E};
    QColor grey600{0xFF757575};

    QColor textColor(TextRole r) const;
    // The role's font at its scaled size (family "微软雅黑" with its fallbacks).
    QFont textFont(TextRole r) const;
    QPalette palette() const;
    // The application style sheet (text buttons, tab bars, app bars).
    QString styleSheet() const;
};

class MyThemeData {
public:
    static ThemeData lightThemeData();
    // Font families the till's texts ask for, with the installed fonts standing in for them.
    static void installFontSubstitutes();
    static QFont font(double pixelSize, int weight = 400, const QString& family = QStringLiteral("微软雅黑"));
};

// Shared spacing constants and button/input styles (as style-sheet text).
class PublicStyle {
public:
    static double spacing();
    static double doubleSpacing();
    static double minSpacing();
    static double runSpacing();
    static double doubleRunSpacing();
    static double minRunSpacing();
    static double radius();
    static double buttonRadius();

    static QString getThemeTextButtonStyle(const ThemeData& theme);
    static QString getCustomTextButtonStyle(const QColor& color);
    static QString getCustomBorderTextButtonStyle(const QColor& color);
    static QString getGreyTextButtonStyle();
    static QString getIconButtonStyle(const QColor& backgroundColor = QColor(), double borderRadius = -1);
    static QString getTextFieldCustomBorder();
};

QString cssColor(const QColor& c);
