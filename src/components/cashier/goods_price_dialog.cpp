/*
 * Shows a cart line with its picture, name and bar code and lets the cashier key in another unit
 * price. Every key of the on-screen keyboard goes through onKey, which cancels, edits the text or
 * checks it and finishes. The line given to the dialog is left unchanged: the result is a separate
 * copy carrying the new price. goodsPriceDialog wraps this for callers, who await an optional
 * line.
 */
#include "components/cashier/goods_price_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/image_error_picture.h"
#include "components/shared/keypad/keypad_field.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/network_image.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The parameter has been moved from once the body runs, so everything below reads m_line.
GoodsPriceDialog::GoodsPriceDialog(GoodsCartEntity line, QWidget* parent) : QWidget(parent), m_line(std::move(line))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("商品改价"), Scale::sp(26), Scale::w(32), Scale::h(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* content = new QVBoxLayout();
    const int pad = int(PublicStyle::doubleSpacing());
    content->setContentsMargins(pad, pad, pad, int(PublicStyle::runSpacing()));
    content->setSpacing(int(PublicStyle::doubleRunSpacing()));
    auto* goodsRow = new QHBoxLayout();
    goodsRow->setSpacing(int(PublicStyle::spacing()));
    const QSize pic(Scale::wi(80), Scale::wi(80));
    const QString cover = m_line.coverImg.value_or(QString());
    // A line without a cover passes an empty address straight on, without going through resizeImg;
    // the error picture is supplied with the same size as the cover.
    m_cover = new NetworkImage(cover.isEmpty() ? QString() : Utils::resizeImg(cover), imageErrorPicture(pic), pic, box);
    goodsRow->addWidget(m_cover);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(Scale::hi(6));
    m_name = new QLabel(box);
    m_name->setObjectName(QStringLiteral("goodsName"));
    m_name->setFont(MyThemeData::font(Scale::sp(26), 500));
    // Keeps a long name from setting the least width of the row; the text is cut to 600 design
    // units instead and the tooltip holds it in full.
    m_name->setMinimumWidth(1);
    const QString name = m_line.name;
    // Measures with the label's own font, so the font has to be set before this.
    m_name->setText(QFontMetrics(m_name->font()).elidedText(name, Qt::ElideRight, Scale::wi(600)));
    m_name->setToolTip(name);
    m_barCode = new QLabel(m_line.barCode.value_or(QString()), box);
    m_barCode->setObjectName(QStringLiteral("barCode"));
    m_barCode->setFont(MyThemeData::font(Scale::sp(20)));
    m_barCode->setStyleSheet(QStringLiteral("color: #8A000000;"));
    texts->addStretch(1);
    texts->addWidget(m_name);
    texts->addWidget(m_barCode);
    texts->addStretch(1);
    goodsRow->addLayout(texts, 1);
    content->addLayout(goodsRow);

    m_input = keypadField(QStringLiteral("priceInput"), QStringLiteral("请输入单价"), 58, box);
    m_input->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_input->setText(Utils::formatMoneyBySystem(m_line.salePrice));
    m_input->setMinimumHeight(Scale::hi(100));
    content->addWidget(m_input);
    box->body()->addLayout(content);
    box->body()->addStretch(1);
    // The callback captures this; the keyboard sits inside the dialog's box and so goes away with
    // the dialog.
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(420), QStringLiteral("清除"), QStringLiteral("确认"), QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
}

// Copies the line through its JSON form, so a field that toJson does not write or fromJson does
// not read is missing from the copy. Sale, origin and member price all become the keyed price: for
// 8.5 the copy has 8.5 in all three and shows no discount between them. The fresh id keeps the
// copy distinct from the line it was made from.
GoodsCartEntity GoodsPriceDialog::pricedCopy(const GoodsCartEntity& line, double price)
{
    GoodsCartEntity copy = GoodsCartEntity::fromJson(line.toJson());
    copy.salePrice = price;
    copy.originPrice = price;
    copy.memberPrice = price;
    copy.id = Utils::uuid();
    return copy;
}

void GoodsPriceDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        const QString text = m_input->text();
        bool ok = false;
        const double value = text.toDouble(&ok);
        // Empty text, text that is not a number and a zero such as 0.00 bring up the message and
        // leave the dialog open for another try.
        if (text.isEmpty() || !ok || Decimal::fromDouble(value).isZero()) {
            ToastUtils::toastInfo(QStringLiteral("请输入商品单价"));
            return;
        }
        // The variant must hold a GoodsCartEntity, the type goodsPriceDialog names when it calls
        // show.
        DialogHost::finish(this, QVariant::fromValue(pricedCopy(m_line, value)));
        return;
    }
    // The remaining keys edit the text through the shared helper, which returns the whole new
    // text, not just the added character.
    m_input->setText(Utils::virtualNumberKeyboardTextUpdate(m_input->text(), key, 2, true, true, 7));
}

QCoro::Task<std::optional<GoodsCartEntity>> goodsPriceDialog(QWidget* context, GoodsCartEntity line)
{
    return DialogHost::show<GoodsCartEntity>(context, new GoodsPriceDialog(std::move(line)));
}
