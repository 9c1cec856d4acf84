/*
 * Draws a push button in one of four looks, each a set of fill, border and text colours put into a
 * single style sheet. The constructor applies the outlined look, and owners change it later
 * through setLook().
 */
#include "components/goods_choice/choice_chip.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"

ChoiceChip::ChoiceChip(const QString& text, QWidget* parent, double height, double fontSp) : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(Scale::hi(height));
    setFont(MyThemeData::font(Scale::sp(fontSp), 400, QStringLiteral("AimamaPuHuiTi")));
    setLook(Look::outlined);
}

// Also decides whether the chip can be pressed: disabled turns the button off and the other looks
// turn it on again, so a separate setEnabled() lasts only until the next call.
void ChoiceChip::setLook(Look look)
{
    m_look = look;
    const QString primary = cssColor(MyThemeData::lightThemeData().primary);
    QString fill = QStringLiteral("white"), border = QStringLiteral("#BDBDBD"), text = QStringLiteral("#333333");
    switch (look) {
    case Look::filled: fill = primary; border = primary; text = QStringLiteral("white"); break;
    case Look::disabled: fill = QStringLiteral("#F5F5F5"); border = QStringLiteral("#E0E0E0"); text = QStringLiteral("#BDBDBD"); break;
    case Look::textOnly: border = primary; text = primary; break;
    // Keeps the white fill, grey border and dark text set above.
    case Look::outlined: break;
    }
    setEnabled(look != Look::disabled);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %3; border-radius: %4px; padding: 0 %5px; }")
                      .arg(fill, border, text)
                      .arg(Scale::wi(6))
                      .arg(Scale::wi(24)));
}
