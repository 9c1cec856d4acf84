/*
 * Builds a styled push button and hands it back; the caller puts it in a layout and connects its
 * click.
 */
#include "components/shared/primary_button.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"

QPushButton* primaryButton(const QString& text, const QString& objectName, int heightUnits, int fontSp, QWidget* parent, bool padded)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    // Height and font size are scaled here, so a caller that passes already scaled numbers gets
    // the factor applied twice.
    b->setFixedHeight(Scale::hi(heightUnits));
    // The style sheet below sets no font size, so the text size rests on this font unless another
    // sheet overrides it.
    b->setFont(MyThemeData::font(Scale::sp(fontSp)));
    // a disabled one is grey, so that nobody taps it for nothing
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px;%3 }"
                                    " QPushButton:disabled { background: #BDBDBD; }")
                         .arg(cssColor(MyThemeData::lightThemeData().primary))
                         .arg(PublicStyle::buttonRadius(), 0, 'f', 1)
                         .arg(padded ? QStringLiteral(" padding: 0 30px;") : QString()));
    return b;
}
