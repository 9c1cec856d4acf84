/*
 * Gives a tool button a flat, borderless look in one background colour.
 */
#include "components/shared/number_pagination/control_button.h"
#include "common/my_theme_data.h"

ControlButton::ControlButton(double radius, QColor background, QPixmap icon, QWidget* parent) : QToolButton(parent)
{
    setIcon(QIcon(icon));
    setIconSize(icon.size());
    setFocusPolicy(Qt::NoFocus);
    // %1 fills both rules, so a disabled button keeps the same background.
    setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                                 " QToolButton:disabled { background: %1; }")
                      .arg(cssColor(background)).arg(radius, 0, 'f', 1));
}
