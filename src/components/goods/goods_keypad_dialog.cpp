/*
 * Builds a number entry dialog for one goods item and routes its keys. The constructor lays out
 * the title bar, the name, an optional spec line, the number field and the keypad, and the keypad
 * hands its keys to onKey. That method cancels the dialog, offers the text to the subclass through
 * accept, or edits the field, whose text is itself the number being entered.
 */
#include "components/goods/goods_keypad_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// look is moved into m_look before the body runs, so the body has to read m_look and not the
// parameter.
GoodsKeypadDialog::GoodsKeypadDialog(const GoodsInfoEntity& goods, Look look, QWidget* parent) : QWidget(parent), m_goods(goods), m_look(std::move(look))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), Scale::h(800), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(m_look.title, Scale::sp(28), Scale::w(32), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* wrap = new QVBoxLayout();
    const int pad = Scale::wi(40);
    wrap->setContentsMargins(pad, Scale::hi(30), pad, Scale::hi(20));
    wrap->setSpacing(Scale::hi(16));
    const QString field = QStringLiteral("QLineEdit { background: #F5F5F5; border: none; border-radius: %1px; padding: 0 %2px; color: #333333; }")
                              .arg(Scale::wi(8))
                              .arg(Scale::wi(16));
    auto* name = new QLineEdit(goods.name, box);
    name->setObjectName(QStringLiteral("goodsName"));
    name->setReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    name->setPlaceholderText(QStringLiteral("请输入商品名称"));
    name->setFont(MyThemeData::font(Scale::sp(28)));
    name->setMinimumHeight(Scale::hi(80));
    name->setStyleSheet(field);
    wrap->addWidget(name);
    // No SKU at all, or a first SKU without a spec, both end as an empty string, and then no spec
    // line is added.
    const QString spec = goods.skuList.empty() ? QString() : goods.skuList.front().specSnap.value_or(QString());
    if (!spec.isEmpty()) {
        auto* specLine = new QLabel(QStringLiteral("规格 : ") + spec, box);
        specLine->setObjectName(QStringLiteral("spec"));
        specLine->setFont(MyThemeData::font(Scale::sp(24)));
        wrap->addWidget(specLine);
    }
    auto* numberRow = new QHBoxLayout();
    m_number = new QLineEdit(box);
    m_number->setObjectName(QStringLiteral("number"));
    // Read only and without focus, so typed characters cannot enter the field directly and skip
    // the limits that onKey passes on.
    m_number->setReadOnly(true);
    m_number->setFocusPolicy(Qt::NoFocus);
    m_number->setPlaceholderText(m_look.hint);
    m_number->setFont(MyThemeData::font(Scale::sp(40), 600, QStringLiteral("DIN")));
    m_number->setMinimumHeight(Scale::hi(90));
    m_number->setStyleSheet(field);
    numberRow->addWidget(m_number, 1);
    auto* suffix = new QLabel(m_look.suffix, box);
    suffix->setFont(MyThemeData::font(Scale::sp(28)));
    numberRow->addWidget(suffix);
    wrap->addLayout(numberRow);
    box->body()->addLayout(wrap);
    // Takes up the spare height and so holds the keypad at the bottom of the box.
    box->body()->addStretch(1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(430), QStringLiteral("清除"), QStringLiteral("确认"), QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
}

void GoodsKeypadDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        // The text goes over as it stands, possibly empty, so accept has to check it. On false the
        // dialog stays open and this method leaves the number as it was.
        if (accept(m_number->text()))
            DialogHost::finish(this, true);
        return;
    }
    // The limits are those of the Look: 3 decimals and a length of 6 unless the subclass sets
    // others.
    m_number->setText(Utils::virtualNumberKeyboardTextUpdate(m_number->text(), key, m_look.decimals, true, true, m_look.maxLength));
}
