/*
 * Builds the shared skeleton of the table dialogs inside a widget the caller supplies and returns
 * the places to fill: the left and right columns and the confirm button. The close icon is already
 * wired to cancel the dialog, while the confirm button is left unconnected for the caller.
 */
#include "components/tables/table_dialog_frame.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/primary_button.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TableDialogFrame buildTableDialogFrame(QWidget* dialog, const QString& title, double width, double height, double rightWidth)
{
    // The dialog must not have a layout yet, as Qt refuses a second one on the same widget.
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(width), Scale::h(height), -1, Qt::white, dialog);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(title, Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    QObject::connect(header, &DialogHeaderBar::closeClicked, dialog, [dialog] { DialogHost::cancel(dialog); });
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(Scale::wi(24), Scale::hi(16), Scale::wi(24), Scale::hi(24));
    row->setSpacing(Scale::wi(24));
    box->body()->addLayout(row, 1);
    TableDialogFrame f;
    f.left = new QVBoxLayout();
    // The left side has the stretch and the right column a fixed width, so the left takes all the
    // width that remains.
    row->addLayout(f.left, 1);
    auto* column = new QWidget(box);
    column->setObjectName(QStringLiteral("rightColumn"));
    column->setFixedWidth(Scale::wi(rightWidth));
    auto* rc = new QVBoxLayout(column);
    rc->setContentsMargins(0, 0, 0, 0);
    rc->setSpacing(Scale::hi(16));
    f.right = new QVBoxLayout();
    f.right->setSpacing(Scale::hi(16));
    rc->addLayout(f.right);
    // The caller fills f.right after this returns; the stretch below it takes the spare height, so
    // the button stays at the foot however little is added above.
    rc->addStretch(1);
    f.confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 80, 28, column);
    rc->addWidget(f.confirm);
    row->addWidget(column);
    return f;
}

QLabel* tableDialogArrow(QWidget* parent, bool down)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("arrow"));
    l->setAlignment(Qt::AlignCenter);
    // The icon is drawn once, at the scale in force at this call.
    l->setPixmap(Utils::cashFontIcon(down ? KvGlyph::chevronDown : KvGlyph::chevronRight, QColor(0xFF187EAD), Scale::sp(40)));
    return l;
}
