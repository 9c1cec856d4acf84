/*
 * Builds the question box from a header, the wrapped message and two buttons of equal width, and
 * offers a coroutine that shows it and waits for the answer. The dialog holds no result itself:
 * its handlers hand the outcome to DialogHost, which resumes the waiting coroutine. The close mark
 * cancels, which the caller sees as an empty optional, while the buttons finish with false or
 * true.
 */
#include "components/shared/public_confirm_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PublicConfirmDialog::PublicConfirmDialog(const QString& message, const ConfirmTexts& texts, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(560), -1, -1, Qt::white, this);
    outer->addWidget(box);
    // An empty title falls back to the default here too, since a caller can set a field of
    // ConfirmTexts to an empty string; the button captions below do the same.
    auto* header = new DialogHeaderBar(texts.title.isEmpty() ? QStringLiteral("提示") : texts.title, Scale::w(26), Scale::sp(32), Scale::w(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* text = new QLabel(message, box);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    text->setFont(MyThemeData::font(Scale::w(28), 400, QStringLiteral("AimamaPuHuiTi")));
    text->setContentsMargins(Scale::wi(30), Scale::wi(24), Scale::wi(30), 0);
    box->body()->addWidget(text);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(Scale::wi(24), Scale::wi(24), Scale::wi(24), Scale::wi(24));
    row->setSpacing(Scale::wi(20));
    const QFont f = MyThemeData::font(Scale::w(28), 400, QStringLiteral("AimamaPuHuiTi"));
    m_cancel = new QPushButton(texts.cancelText.isEmpty() ? QStringLiteral("取消") : texts.cancelText, box);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setFont(f);
    m_cancel->setFixedHeight(Scale::wi(70));
    // The size in the button's own sheet: the application's sheet sizes every button's text.
    const QString size = QStringLiteral(" font-size: %1px;").arg(f.pixelSize());
    // %2 receives the whole font-size rule, so both buttons get the same text size as the font set
    // on them.
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #187EAD; border: 1px solid #187EAD; border-radius: %1px;%2 }")
                                .arg(PublicStyle::buttonRadius(), 0, 'f', 1)
                                .arg(size));
    m_confirm = new QPushButton(texts.confirmText.isEmpty() ? QStringLiteral("确认") : texts.confirmText, box);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setFont(f);
    m_confirm->setFixedHeight(Scale::wi(70));
    // The border has the fill's colour, which keeps this button's frame as wide as the cancel
    // button's.
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: #187EAD; color: white; border: 1px solid #187EAD; border-radius: %1px;%2 }")
                                 .arg(PublicStyle::buttonRadius(), 0, 'f', 1)
                                 .arg(size));
    row->addWidget(m_cancel, 1);
    row->addWidget(m_confirm, 1);
    box->body()->addLayout(row);
    // The value's type has to match the bool that publicConfirmDialog asks DialogHost::show for.
    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::finish(this, false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { DialogHost::finish(this, true); });
}

// The message is a reference and is read before the first suspension, while the dialog is being
// built. Code added after the co_await must not use it, as the caller's string may be gone by
// then.
QCoro::Task<std::optional<bool>> publicConfirmDialog(QWidget* context, const QString& message, ConfirmTexts texts)
{
    auto shown = DialogHost::show<bool>(context, new PublicConfirmDialog(message, texts));
    const std::optional<bool> r = co_await std::move(shown);
    co_return r;
}
