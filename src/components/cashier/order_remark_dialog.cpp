/*
 * Shows one multi-line field in a dialog and returns its text through DialogHost. The confirm
 * button finishes with what the field holds at that moment, while the header's close mark cancels.
 * The free function builds the dialog, shows it and then moves the focus into the field.
 */
#include "components/cashier/order_remark_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/primary_button.h"
#include "components/shared/public_text_field.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

OrderRemarkDialog::OrderRemarkDialog(const QString& remark, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("备注"), Scale::sp(26), Scale::w(32), Scale::h(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* content = new QVBoxLayout();
    const int pad = int(PublicStyle::doubleSpacing());
    content->setContentsMargins(pad, pad, pad, pad);
    content->setSpacing(int(PublicStyle::doubleRunSpacing()));
    PublicTextField::Options opt;
    opt.maxLines = 5;
    opt.isShowClear = false;
    m_field = new PublicTextField(QString(), QStringLiteral("请输入备注"), opt, box);
    m_field->setObjectName(QStringLiteral("remarkField"));
    m_field->setText(remark);
    content->addWidget(m_field);
    m_confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 70, 24, box);
    // The text is read on the click and passed on untrimmed. An empty field goes through finish as
    // well, not through cancel.
    connect(m_confirm, &QPushButton::clicked, this, [this] { DialogHost::finish(this, m_field->text()); });
    content->addWidget(m_confirm);
    box->body()->addLayout(content);
}

QCoro::Task<std::optional<QString>> orderRemarkDialog(QWidget* context, QString remark)
{
    auto* d = new OrderRemarkDialog(remark);
    auto shown = DialogHost::show<QString>(context, d);
    // Focus is set after the call to show, so typing can begin without a tap on the field. The
    // editor pointer may be null and is tested first.
    if (auto* edit = d->field()->textEdit())
        edit->setFocus();
    return shown;
}
