/*
 * Builds the cancel and confirm buttons and their layout, and leaves both the placing and the
 * click handling to the caller.
 */
#include "components/goods/dialog_action_row.h"
#include "common/screen_scale.h"
#include <QHBoxLayout>
#include <QPushButton>

DialogActionRow dialogActionRow(QWidget* box, const QString& confirmText, int heightUnits)
{
    // The layout has no parent yet: the caller must add it to one of the box's layouts.
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* cancel = new QPushButton(QStringLiteral("取消"), box);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* confirm = new QPushButton(confirmText, box);
    confirm->setObjectName(QStringLiteral("confirm"));
    for (auto* b : {cancel, confirm}) {
        b->setCursor(Qt::PointingHandCursor);
        // Without focus of their own, the buttons leave the keyboard focus where it was when they
        // are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(heightUnits));
        row->addWidget(b, 1);
    }
    const int r = Scale::wi(8);
    const int font = int(Scale::sp(28));
    // Each button rounds only its outer lower corner, so the two meet in a straight edge.
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: #EEEEEE; color: #333333; border: none; border-bottom-left-radius: %1px; font-size: %2px; }").arg(r).arg(font));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-bottom-right-radius: %1px; font-size: %2px; }"
                                          "QPushButton:disabled { background: #9CC7DB; }").arg(r).arg(font));
    return {row, cancel, confirm};
}
