#include "components/cashier/lock_screen_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/keypad_field.h"
#include "components/shared/keypad/num_keyboard.h"
#include "utils/utils.h"
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

LockScreenDialog::LockScreenDialog(std::function<bool(const QString&)> check, QWidget* parent) : QWidget(parent), m_check(std::move(check))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), Scale::h(700), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("已锁屏"), Scale::sp(26), Scale::w(32), Scale::h(74), box);
    header->closeButton()->hide();
    box->body()->addWidget(header);

    // The field takes typing from the keyboard itself, so it keeps its own focus.
    m_input = keypadField(QStringLiteral("passwordInput"), QStringLiteral("请输入登录密码"), 40, box);
    m_input->setReadOnly(false);
    m_input->setFocusPolicy(Qt::StrongFocus);
    m_input->setEchoMode(QLineEdit::Password);
    m_input->setMaxLength(18);
    m_input->setMinimumHeight(Scale::hi(90));
    // The keypad leaves the keys of a focused text field to the field: its Enter confirms here.
    connect(m_input, &QLineEdit::returnPressed, this, [this] { onKey(QStringLiteral("enter")); });
    auto* row = new QVBoxLayout();
    row->setContentsMargins(int(PublicStyle::spacing()), int(PublicStyle::runSpacing()), int(PublicStyle::spacing()), int(PublicStyle::runSpacing()));
    row->addWidget(m_input);
    box->body()->addLayout(row);
    box->body()->addStretch(1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(380), QStringLiteral("清除"), QStringLiteral("确认"), QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
    // A tap on the keypad takes the focus from the field, so the key edits the text once.
    for (QPushButton* key : m_keyboard->findChildren<QPushButton*>())
        connect(key, &QPushButton::pressed, m_input, [this] { m_input->clearFocus(); });
}

void LockScreenDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc"))
        return;
    if (key == QLatin1String("enter")) {
        if (m_check && m_check(m_input->text()))
            DialogHost::finish(this, true);
        return;
    }
    // With the focus in the field a physical key has already typed into it.
    if (m_input->hasFocus())
        return;
    m_input->setText(Utils::virtualNumberKeyboardTextUpdate(m_input->text(), key, 0, false, false, 18));
}

QCoro::Task<void> lockScreenDialog(QWidget* context, std::function<bool(const QString&)> check)
{
    auto* d = new LockScreenDialog(std::move(check));
    DialogMask* mask = DialogHost::open(context, d, false);
    mask->setEscapeCloses(false);
    d->input()->setFocus();
    auto done = mask->completer();
    co_await done;
}
