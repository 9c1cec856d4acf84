/*
 * Asks for the price of a single sale on a keypad and returns the goods' first SKU carrying that
 * price. Keys arrive in onKey(), which edits the text of a read-only field, so this text is the
 * entry until enter checks it. An accepted figure goes into the dialog's own copy of the SKU, then
 * into the slot shared with the coroutine, and only then does the dialog finish. Cancelling leaves
 * the slot empty, which the caller sees as nullopt.
 */
#include "components/goods_choice/seasonal_price_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/shared/figure_bound.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QLineEdit>
#include <QVBoxLayout>

// Takes front() unchecked, so the goods must have at least one SKU; seasonalPriceDialog() tests
// this before it creates the dialog.
SeasonalPriceDialog::SeasonalPriceDialog(const GoodsInfoEntity& goods, Slot out, QWidget* parent)
    : QWidget(parent), m_sku(goods.skuList.front()), m_out(std::move(out))
{
    setObjectName(QStringLiteral("seasonalPriceDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), Scale::h(800), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(goods.name + QStringLiteral("(时价商品)"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    m_amount = new QLineEdit(box);
    m_amount->setObjectName(QStringLiteral("amount"));
    // Read-only and without focus, so the text changes through onKey() and not by typing into the
    // field.
    m_amount->setReadOnly(true);
    m_amount->setFocusPolicy(Qt::NoFocus);
    m_amount->setAlignment(Qt::AlignCenter);
    m_amount->setPlaceholderText(QStringLiteral("请输入实收金额"));
    m_amount->setFont(MyThemeData::font(Scale::sp(64), 600, QStringLiteral("DIN")));
    m_amount->setMinimumHeight(Scale::hi(120));
    m_amount->setStyleSheet(QStringLiteral("QLineEdit { background: #F5F5F5; border: none; border-radius: %1px; color: #BA5050; }").arg(Scale::wi(8)));
    // A SKU without a price starts empty.
    m_amount->setText(m_sku.salePrice ? Utils::endInteger(*m_sku.salePrice) : QString());
    auto* wrap = new QVBoxLayout();
    const int pad = Scale::wi(40);
    wrap->setContentsMargins(pad, Scale::hi(40), pad, Scale::hi(30));
    wrap->addWidget(m_amount);
    box->body()->addLayout(wrap);
    box->body()->addStretch(1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(430), QStringLiteral("清除"), QStringLiteral("确认"), QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
}

void SeasonalPriceDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        const QString text = m_amount->text();
        const std::optional<Decimal> v = Decimal::parseText(text);
        // Empty text and text that is no number get the same request, and the dialog stays open.
        // Past this point v holds a value.
        if (text.isEmpty() || !v) {
            ToastUtils::toastInfo(QStringLiteral("请输入实收金额"));
            return;
        }
        // Only figures below zero stop here; 0 goes on to the bound check.
        if (v->isNegative()) {
            ToastUtils::toastInfo(QStringLiteral("金额错误"));
            return;
        }
        // An empty answer means the figure is within bounds; otherwise the answer itself is the
        // message to show.
        if (const QString beyond = FigureBound::refusal(FigureBound::Kind::price, QStringLiteral("价格"), text); !beyond.isEmpty()) {
            ToastUtils::toastInfo(beyond);
            return;
        }
        // Only the sale price is replaced; the other fields stay as they came with the goods.
        // Entering 12.5 returns the first SKU with salePrice 12.5.
        m_sku.salePrice = v->toDouble();
        *m_out = m_sku;
        DialogHost::finish(this, true);
        return;
    }
    m_amount->setText(Utils::virtualNumberKeyboardTextUpdate(m_amount->text(), key));
}

QCoro::Task<std::optional<GoodsInfoSkuList>> seasonalPriceDialog(QWidget* context, GoodsInfoEntity goods)
{
    if (goods.skuList.empty())
        co_return std::nullopt;
    auto out = std::make_shared<std::optional<GoodsInfoSkuList>>();
    auto shown = DialogHost::show<bool>(context, new SeasonalPriceDialog(goods, out));
    co_await std::move(shown);
    co_return *out;
}
