/*
 * Builds the pieces that goods dialogs have in common and returns them as plain structs of
 * pointers. The widgets belong to the parent passed in, but the layouts are created without one,
 * so the caller must add them to a layout of its own.
 */
#include "components/goods_choice/goods_choice_parts.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace GoodsChoiceParts {

NameColumn nameColumn(const QString& name, int elideWidth, QWidget* parent)
{
    NameColumn n;
    n.col = new QVBoxLayout();
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("goodsName"));
    label->setFont(MyThemeData::font(Scale::sp(30), 700, QStringLiteral("AimamaPuHuiTi")));
    // The font has to be set before this line, because the cut is measured with the label's
    // metrics. elideWidth is in pixels, already scaled, and the text is not cut anew if the label
    // is resized later.
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, elideWidth));
    n.barCode = new QLabel(parent);
    n.barCode->setObjectName(QStringLiteral("barCode"));
    n.barCode->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("DIN")));
    n.barCode->setStyleSheet(QStringLiteral("color: #757575;"));
    n.col->addStretch(1);
    n.col->addWidget(label);
    n.col->addWidget(n.barCode);
    n.col->addStretch(1);
    return n;
}

// heightUnits is unscaled, unlike elideWidth above. Margins, spacing, styles and click handlers
// are left to the caller.
Buttons buttons(QWidget* box, int heightUnits)
{
    Buttons b;
    b.row = new QHBoxLayout();
    b.cancel = new QPushButton(QStringLiteral("取消"), box);
    b.cancel->setObjectName(QStringLiteral("cancel"));
    b.confirm = new QPushButton(QStringLiteral("确认"), box);
    b.confirm->setObjectName(QStringLiteral("confirm"));
    for (auto* button : {b.cancel, b.confirm}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(Scale::hi(heightUnits));
        button->setFont(MyThemeData::font(Scale::sp(28), 400, QStringLiteral("AimamaPuHuiTi")));
        b.row->addWidget(button, 1);
    }
    return b;
}

} // namespace GoodsChoiceParts
