/*
 * Makes the styled widgets that form dialogs put together, and runs the confirmation they share.
 * The widgets belong to the parent passed in, while a caption's column has to be added to a layout
 * by the caller.
 */
#include "components/goods/goods_dialog_fields.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

QLineEdit* GoodsDialogFields::field(QWidget* parent, const QString& objectName, const QString& hint)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(objectName);
    f->setPlaceholderText(hint);
    f->setFixedHeight(Scale::hi(64));
    f->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #DDDDDD; border-radius: %1px; padding: 0 %2px; font-size: %3px; background: white; }")
                         .arg(Scale::wi(6))
                         .arg(Scale::wi(12))
                         .arg(int(Scale::sp(24))));
    return f;
}

QLineEdit* GoodsDialogFields::sortField(QWidget* parent, int maxDigits)
{
    QLineEdit* f = field(parent, QStringLiteral("sort"), QStringLiteral("排序"));
    // With the default of 5 the pattern is [0-9]{0,5}: the lower bound of 0 lets the user clear
    // the field before typing a new number.
    f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxDigits)), f));
    f->setText(QStringLiteral("0"));
    return f;
}

QVBoxLayout* GoodsDialogFields::captioned(const QString& caption, QWidget* field, bool required)
{
    auto* col = new QVBoxLayout();
    col->setSpacing(Scale::hi(8));
    // The same red mark as the till's other forms (PublicTextField, TableInputBox).
    const QString star = required ? QStringLiteral("<span style='color:#FF1744'>*</span> ") : QString();
    // The label is rich text for the sake of the star, so the caption is escaped to keep a "<" or
    // "&" in it as plain text. The label takes the field's parent, so the field should already
    // have one.
    auto* label = new QLabel(star + caption.toHtmlEscaped(), field->parentWidget());
    label->setObjectName(QStringLiteral("caption"));
    label->setTextFormat(Qt::RichText);
    label->setFont(MyThemeData::font(Scale::sp(24)));
    col->addWidget(label);
    col->addWidget(field);
    return col;
}

QPushButton* GoodsDialogFields::confirmButton(QWidget* parent) { return primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 80, 28, parent); }

QCoro::Task<void> GoodsDialogFields::confirmForm(QWidget* dialog, QPushButton* confirm, std::function<QCoro::Task<bool>(Json)> onConfirm,
                                                 Json form)
{
    // The dialog and its button may be destroyed while onConfirm is suspended; the guarded
    // pointers turn null then.
    QPointer<QWidget> self(dialog);
    QPointer<QPushButton> button(confirm);
    // Once at a time: the button waits for the answer.
    confirm->setEnabled(false);
    auto run = onConfirm(std::move(form));
    const bool close = co_await std::move(run);
    // Once the dialog is gone there is nothing left to enable or close.
    if (!self)
        co_return;
    // The button comes back after either answer; after false the dialog stays open with its input,
    // ready for another try.
    if (button)
        button->setEnabled(true);
    if (close)
        DialogHost::finish(dialog, true);
}
