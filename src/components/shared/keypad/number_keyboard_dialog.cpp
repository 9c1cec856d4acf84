/*
 * Builds the number dialog and turns its key presses into a result. NumKeyboard hands each key to
 * onKey(), which edits the input's text or ends the dialog through DialogHost::finish() or
 * DialogHost::cancel(). The coroutine numberKeyboardDialog() shows the dialog, waits for that end
 * and passes the optional number on. Around the wait it saves and restores the single key handler
 * of KeyboardService.
 */
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/keypad_field.h"
#include "components/shared/keypad/num_keyboard.h"
#include "service/keyboard_service.h"
#include "utils/utils.h"
#include <QLineEdit>
#include <QVBoxLayout>

NumberKeyboardDialog::NumberKeyboardDialog(const QString& title, std::optional<double> defaultValue, bool emptyGivesNothing, QWidget* parent)
    : QWidget(parent), m_emptyGivesNothing(emptyGivesNothing)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), Scale::h(700), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("修改") + title, Scale::sp(26), Scale::w(32), Scale::h(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    m_input = keypadField(QStringLiteral("numberInput"), QStringLiteral("请输入") + title, 58, box);
    // Without a default the field starts empty, so only the placeholder text is seen.
    m_input->setText(defaultValue ? Utils::endInteger(*defaultValue) : QString());
    auto* inputRow = new QVBoxLayout();
    inputRow->setContentsMargins(int(PublicStyle::spacing()), int(PublicStyle::runSpacing()), int(PublicStyle::spacing()), int(PublicStyle::runSpacing()));
    inputRow->addWidget(m_input);
    box->body()->addLayout(inputRow);
    box->body()->addStretch(1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(380), QStringLiteral("清除"), QStringLiteral("确认"), QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
}

void NumberKeyboardDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        // Must come before the conversion, which would turn the empty text into 0.
        if (m_emptyGivesNothing && m_input->text().isEmpty()) {
            DialogHost::cancel(this);
            return;
        }
        bool ok = false;
        const double v = m_input->text().toDouble(&ok);
        // Text that is not a number counts as 0, which includes an empty field when
        // m_emptyGivesNothing is false.
        DialogHost::finish(this, ok ? v : 0.0);
        return;
    }
    m_input->setText(Utils::virtualNumberKeyboardTextUpdate(m_input->text(), key, 3, true, true, 6));
}

QCoro::Task<std::optional<double>> numberKeyboardDialog(QWidget* context, const QString& title, std::optional<double> defaultValue, bool emptyGivesNothing)
{
    // Give back the single key handler that was set before the dialog, not clear another screen's.
    KeyboardService* hub = KeyboardService::to();
    // Read before the dialog is constructed, so that this is the earlier screen's handler and not
    // one set for the dialog.
    KeyboardService::Handler before = hub ? hub->singleHandler() : nullptr;
    auto shown = DialogHost::show<double>(context, new NumberKeyboardDialog(title, defaultValue, emptyGivesNothing));
    // The title and context are used only before this wait; afterwards the coroutine needs just
    // its own locals.
    const std::optional<double> result = co_await std::move(shown);
    // The service is looked up again because it may have gone or been replaced during the wait.
    // The old pointer is only compared, not followed, and a different service keeps its own
    // handler.
    if (auto* h = KeyboardService::to(); h && h == hub)
        h->setSingleHandler(before);
    co_return result;
}
