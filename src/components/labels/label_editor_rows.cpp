/*
 * Builds the labelled rows, captions, input fields, choosers and button bar that the editor's
 * forms are put together from, with sizes passed through Scale. The functions keep no state:
 * widgets are made as children of the given parent, which owns them, and the caller places them in
 * a layout. digitsOnly is the exception, as it adds behaviour to a field that already exists.
 */
#include "components/labels/label_editor_rows.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/primary_button.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

// The stretch after the label takes up the free width, so whatever the caller adds to the layout
// afterwards lines up at the right edge. The layout pointer is written unconditionally and must
// not be null.
QWidget* LabelEditorRows::row(const QString& label, int heightUnits, QWidget* parent, QHBoxLayout** controls)
{
    auto* w = new QWidget(parent);
    w->setFixedHeight(Scale::hi(heightUnits));
    w->setObjectName(QStringLiteral("editorRow"));
    // The name selector keeps the border on the row itself; a rule without it would pass down to
    // the label and the controls.
    w->setStyleSheet(QStringLiteral("#editorRow { border-bottom: 1px solid #EEEEEE; background: white; }"));
    auto* lay = new QHBoxLayout(w);
    lay->setContentsMargins(Scale::wi(24), 0, Scale::wi(24), 0);
    lay->setSpacing(Scale::wi(12));
    auto* l = new QLabel(label, w);
    l->setFont(MyThemeData::font(Scale::sp(24)));
    l->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    lay->addWidget(l);
    lay->addStretch(1);
    *controls = lay;
    return w;
}

QLabel* LabelEditorRows::unit(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(MyThemeData::font(Scale::sp(22)));
    l->setStyleSheet(QStringLiteral("color: #9E9E9E; background: transparent;"));
    return l;
}

QLabel* LabelEditorRows::heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(MyThemeData::font(Scale::sp(22)));
    l->setStyleSheet(QStringLiteral("color: #9E9E9E; background: transparent; padding: %1px %2px;").arg(Scale::hi(14)).arg(Scale::wi(24)));
    return l;
}

QLineEdit* LabelEditorRows::field(const QString& hint, QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    f->setPlaceholderText(hint);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setFont(MyThemeData::font(Scale::sp(24)));
    f->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: #333333; }"));
    f->setMinimumWidth(Scale::wi(120));
    return f;
}

// The hint shows while the current index is -1, so setting that index brings it back.
QComboBox* LabelEditorRows::chooser(const QString& hint, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setPlaceholderText(hint);
    c->setFont(MyThemeData::font(Scale::sp(24)));
    c->setFixedWidth(Scale::wi(320));
    c->setFixedHeight(Scale::hi(50));
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

// The bar comes back without a parent, so the caller must add it to a layout, while the buttons
// already belong to the given parent. Both button pointers are written and must not be null. Equal
// stretch factors share the width evenly.
QHBoxLayout* LabelEditorRows::buttonBar(QWidget* parent, const QString& greyText, const QString& greyName, const QString& primaryText,
                                        const QString& primaryName, QPushButton** grey, QPushButton** primary)
{
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(Scale::wi(24), Scale::hi(16), Scale::wi(24), Scale::hi(16));
    bar->setSpacing(Scale::wi(24));
    *grey = new QPushButton(greyText, parent);
    (*grey)->setObjectName(greyName);
    (*grey)->setFixedHeight(Scale::hi(72));
    (*grey)->setFocusPolicy(Qt::NoFocus);
    (*grey)->setStyleSheet(QStringLiteral("QPushButton { background: #EEEEEE; color: #555555; border: none; border-radius: %1px; font-size: %2px; }")
                               .arg(Scale::wi(8))
                               .arg(Scale::spi(26)));
    *primary = primaryButton(primaryText, primaryName, 72, 26, parent);
    bar->addWidget(*grey, 1);
    bar->addWidget(*primary, 1);
    return bar;
}

// Listens to textEdited, which only the user's edits emit, so text set by code does not reach
// onText. The field is also the connection's context, so the link ends with it; whatever onText
// captures must live as long.
void LabelEditorRows::digitsOnly(QLineEdit* field, int maxLength, std::function<void(const QString&)> onText)
{
    QObject::connect(field, &QLineEdit::textEdited, field, [field, maxLength, onText](const QString& typed) {
        QString digits;
        // Compares with the ASCII digits, because QChar's own digit test would also let digits of
        // other scripts through.
        for (QChar ch : typed)
            if (ch.unicode() >= '0' && ch.unicode() <= '9')
                digits += ch;
        // Cut after filtering, so dropped characters do not count: "1a2b34" with a limit of 3
        // becomes "1234" and then "123".
        if (maxLength > 0)
            digits = digits.left(maxLength);
        // Written back only when something was dropped, as setText moves the cursor to the end.
        // The blocker keeps textChanged listeners quiet meanwhile.
        if (digits != typed) {
            const QSignalBlocker quiet(field);
            field->setText(digits);
        }
        // Also called with an empty string, when the field is cleared or nothing typed was a
        // digit.
        onText(digits);
    });
}
