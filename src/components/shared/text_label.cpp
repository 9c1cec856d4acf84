/*
 * Creates a label whose font size passes through Scale::sp and whose colour comes from a style
 * sheet. The QColor overload converts its colour with cssColor and hands over to the QString one.
 */
#include "components/shared/text_label.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QLabel>

QLabel* textLabel(const QString& text, QWidget* parent, double size, const QString& color, int weight, const QString& family)
{
    auto* l = new QLabel(text, parent);
    l->setFont(MyThemeData::font(Scale::sp(size), weight, family));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    return l;
}

QLabel* textLabel(const QString& text, QWidget* parent, double size, const QColor& color, int weight, const QString& family)
{
    return textLabel(text, parent, size, cssColor(color), weight, family);
}
