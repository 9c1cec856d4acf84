/*
 * Makes a read-only line edit that takes no focus and shows what its owner sets. Being read-only,
 * it is not taken for a free-text field by NumKeyboard.
 */
#include "components/shared/keypad/keypad_field.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QLineEdit>

QLineEdit* keypadField(const QString& objectName, const QString& hint, double fontSp, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setPlaceholderText(hint);
    field->setFont(MyThemeData::font(Scale::sp(fontSp), 500, QStringLiteral("DIN")));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: #EEEEEE; border: none; border-radius: %1px; padding: 0 %2px; }")
                             .arg(Scale::w(8), 0, 'f', 1)
                             .arg(Scale::wi(16)));
    // The style sheet gives no placeholder colour, so the hint is tinted through the palette:
    // alpha 66 of 255 is about 26 % black.
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 66));
    field->setPalette(pal);
    return field;
}
