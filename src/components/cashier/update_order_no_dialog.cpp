/*
 * Takes a pick-up number from an on-screen number keyboard. The keyboard does not write into the
 * field; it reports each key by name to onKey(), which edits the text, finishes the dialog with it
 * or cancels.
 */
#include "components/cashier/update_order_no_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/keypad_field.h"
#include "components/shared/keypad/num_keyboard.h"
#include "utils/utils.h"
#include <QLineEdit>
#include <QVBoxLayout>

UpdateOrderNoDialog::UpdateOrderNoDialog(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), Scale::h(700), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("修改提货单号"), Scale::sp(26), Scale::w(32), Scale::h(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    m_input = keypadField(QStringLiteral("orderNoInput"), QStringLiteral("请输入单号"), 58, box);
    auto* row = new QVBoxLayout();
    row->setContentsMargins(int(PublicStyle::spacing()), int(PublicStyle::runSpacing()), int(PublicStyle::spacing()), int(PublicStyle::runSpacing()));
    row->addWidget(m_input);
    box->body()->addLayout(row);
    box->body()->addStretch(1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(380), QStringLiteral("清空"), QStringLiteral("确认"), QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
}

// "esc" and "enter" are commands and return early, so their names never reach the text update at
// the end.
void UpdateOrderNoDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        // Trimming serves the test only: a field of mere spaces keeps the dialog open, while " 12
        // " is handed over with its spaces.
        if (!m_input->text().trimmed().isEmpty())
            DialogHost::finish(this, m_input->text());
        return;
    }
    // The helper gets the present text and the key and returns the whole new text, which replaces
    // the field's content.
    m_input->setText(Utils::virtualNumberKeyboardTextUpdate(m_input->text(), key, 2, false, false));
}

// A plain function, not a coroutine: the dialog is created during the call and the task from
// show() is passed straight on. The context is not held across a wait here, so it needs no
// QPointer.
QCoro::Task<std::optional<QString>> updateOrderNoDialog(QWidget* context)
{
    return DialogHost::show<QString>(context, new UpdateOrderNoDialog());
}
