/*
 * Styles a tool button for one page number. Number and colours are set only here, so a change of
 * page needs new buttons, which NumberPagination::rebuild() creates.
 */
#include "components/shared/number_pagination/number_button.h"
#include "common/my_theme_data.h"

NumberButton::NumberButton(int page, bool current, double radius, QColor color, double fontSize, QWidget* parent)
    : QToolButton(parent), m_page(page), m_current(current)
{
    setText(QString::number(page));
    setObjectName(QStringLiteral("page_%1").arg(page));
    setFocusPolicy(Qt::NoFocus);
    setFont(MyThemeData::font(fontSize));
    const QColor dark(0, 0, 0, 97);
    setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: %3px; }")
                      .arg(cssColor(current ? dark : color), cssColor(current ? color : dark)).arg(radius, 0, 'f', 1));
}
