/*
 * Lets the cashier pick the sale unit of a goods sold in several units. m_chosen, an index into
 * the goods' sku list, is the only state: initialChoice() sets it, a chip press changes it, and
 * refresh() derives bar code, prices and chip looks from it. Confirming copies the chosen sku into
 * the slot that the coroutine at the end reads after the dialog has closed.
 */
#include "components/goods_choice/goods_multiple_unit_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods_choice/choice_chip.h"
#include "components/goods_choice/goods_choice_parts.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/flow_layout.h"
#include "components/shared/image_error_picture.h"
#include "components/shared/network_image.h"
#include "controller/goods_choice/goods_weight_entry.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Returns the panel and hands the amount label out through value, so that refresh() can change its
// text later. The name also serves as the style selector, which keeps the background and radius
// off the labels inside.
QWidget* pricePanel(const QString& caption, QLabel** value, const char* name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    // A plain QWidget paints its style sheet background reliably only with this attribute.
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#%1 { background: #F5F7FA; border-radius: %2px; }").arg(QString::fromLatin1(name)).arg(Scale::wi(8)));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(Scale::wi(24), Scale::hi(18), Scale::wi(24), Scale::hi(18));
    auto* c = new QLabel(caption, panel);
    c->setFont(MyThemeData::font(Scale::sp(24)));
    c->setStyleSheet(QStringLiteral("color: #757575;"));
    col->addWidget(c);
    *value = new QLabel(panel);
    (*value)->setFont(MyThemeData::font(Scale::sp(40), 700, QStringLiteral("DIN")));
    (*value)->setStyleSheet(QStringLiteral("color: #BA5050;"));
    col->addWidget(*value);
    return panel;
}
} // namespace

// Picks the unit marked as default, else the first one that is not an extension unit, else the
// first of all. Nothing is preselected when the goods is not flagged as multi-unit or has no skus.
std::optional<int> GoodsMultipleUnitDialog::initialChoice(const GoodsInfoEntity& goods)
{
    const auto& skus = goods.skuList;
    if (goods.isMulUnit != 1 || skus.empty())
        return std::nullopt;
    // A single unit is taken whether or not it is marked as default.
    if (skus.size() < 2)
        return 0;
    // The loop runs to the end, so with several defaults the last wins: marks on units 1 and 2
    // give 2.
    std::optional<int> chosen;
    for (size_t i = 0; i < skus.size(); ++i)
        if (skus[i].defaultUnit == 1)
            chosen = int(i);
    if (chosen)
        return chosen;
    // No unit is marked as the default: the main unit, as the catalogue lists it first.
    for (size_t i = 0; i < skus.size(); ++i)
        if (skus[i].isExtendUnit != 1)
            return int(i);
    // Reached when all units are extension units.
    return 0;
}

// initialChoice() reads m_goods and not the moved-from parameter, which requires m_goods to be
// declared before m_chosen: members are initialised in the order of declaration.
GoodsMultipleUnitDialog::GoodsMultipleUnitDialog(GoodsInfoEntity goods, Slot out, QWidget* parent)
    : QWidget(parent), m_goods(std::move(goods)), m_out(std::move(out)), m_chosen(initialChoice(m_goods))
{
    setObjectName(QStringLiteral("goodsMultipleUnitDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(900), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("多单位"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* content = new QVBoxLayout();
    const int pad = Scale::wi(30);
    content->setContentsMargins(pad, Scale::hi(24), pad, Scale::hi(10));
    content->setSpacing(Scale::hi(18));
    box->body()->addLayout(content, 1);
    auto* goodsRow = new QHBoxLayout();
    goodsRow->setSpacing(Scale::wi(20));
    const QSize pic(Scale::wi(120), Scale::wi(120));
    goodsRow->addWidget(new NetworkImage(m_goods.coverImg.isEmpty() ? QString() : Utils::resizeImg(m_goods.coverImg), imageErrorPicture(pic), pic, box));
    // 640 units fit beside the picture: the box is 900 wide, and two margins of 30, the picture's
    // 120 and the gap of 20 leave 700.
    const GoodsChoiceParts::NameColumn names = GoodsChoiceParts::nameColumn(m_goods.name, Scale::wi(640), box);
    m_barCode = names.barCode;
    goodsRow->addLayout(names.col, 1);
    content->addLayout(goodsRow);
    auto* rule = new QWidget(box);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    content->addWidget(rule);
    auto* unitCaption = new QLabel(QStringLiteral("销售单位"), box);
    unitCaption->setFont(MyThemeData::font(Scale::sp(24)));
    unitCaption->setStyleSheet(QStringLiteral("color: #757575;"));
    content->addWidget(unitCaption);
    auto* chips = new QWidget(box);
    auto* flow = new FlowLayout(chips, Scale::wi(16), Scale::hi(12));
    // One chip per sku in list order, so a position in m_chips is also the position in skuList;
    // press() and refresh() rely on this.
    for (size_t i = 0; i < m_goods.skuList.size(); ++i) {
        auto* chip = new ChoiceChip(GoodsWeightEntry::unitLabel(m_goods.skuList[i]), chips, 60, 26);
        chip->setObjectName(QStringLiteral("unit%1").arg(i));
        connect(chip, &QPushButton::clicked, this, [this, i] { press(int(i)); });
        flow->addWidget(chip);
        m_chips.push_back(chip);
    }
    content->addWidget(chips);
    auto* prices = new QHBoxLayout();
    prices->setSpacing(Scale::wi(24));
    prices->addWidget(pricePanel(QStringLiteral("单价:"), &m_price, "pricePanel", box), 1);
    m_memberPanel = pricePanel(QStringLiteral("会员价:"), &m_memberPrice, "memberPanel", box);
    prices->addWidget(m_memberPanel, 1);
    content->addLayout(prices);
    content->addStretch(1);

    const GoodsChoiceParts::Buttons actions = GoodsChoiceParts::buttons(box, 80);
    QHBoxLayout* buttons = actions.row;
    buttons->setContentsMargins(pad, Scale::hi(10), pad, Scale::hi(24));
    buttons->setSpacing(Scale::wi(30));
    m_cancel = actions.cancel;
    m_confirm = actions.confirm;
    m_cancel->setStyleSheet(PublicStyle::getCustomBorderTextButtonStyle(QColor(0xFF187EAD)) + QStringLiteral(" QPushButton { color: #187EAD; }"));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-radius: %1px; }").arg(Scale::wi(4)));
    box->body()->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    // Comes after the chips, price labels and bar code exist, as refresh() writes to them all; it
    // also shows the preselected unit.
    refresh();
}

// An index outside the list is ignored and the earlier choice stays. As initialChoice() also gives
// only valid positions, confirm() and refresh() can index skuList without a check of their own.
void GoodsMultipleUnitDialog::press(int index)
{
    if (index < 0 || index >= int(m_goods.skuList.size()))
        return;
    m_chosen = index;
    refresh();
}

void GoodsMultipleUnitDialog::confirm()
{
    // Possible when nothing was preselected and no chip has been pressed. The dialog stays open
    // after the hint.
    if (!m_chosen) {
        ToastUtils::toastInfo(QStringLiteral("请选择销售单位"));
        return;
    }
    *m_out = m_goods.skuList[size_t(*m_chosen)];
    // The slot is filled first, so the sku is in place when the waiting coroutine goes on.
    DialogHost::finish(this, true);
}

void GoodsMultipleUnitDialog::refresh()
{
    const QString cur = CashConfigHolder::current().currency;
    // With no choice a default-built sku stands in, so the lines below need no separate case.
    const GoodsInfoSkuList sku = m_chosen ? m_goods.skuList[size_t(*m_chosen)] : GoodsInfoSkuList();
    m_barCode->setText(sku.barCode.value_or(QString()));
    m_price->setText(cur + Utils::formatMoneyBySystem(sku.salePrice.value_or(0.0)));
    // The panel is hidden for a unit without a member price, so the 0.0 used as a fallback below
    // is not seen. A missing sale price, by contrast, is shown as a zero amount.
    m_memberPanel->setVisible(sku.memberPrice.has_value());
    m_memberPrice->setText(cur + Utils::formatMoneyBySystem(sku.memberPrice.value_or(0.0)));
    // Without a choice all chips are outlined. The cast holds because the constructor puts only
    // ChoiceChip objects into m_chips.
    for (size_t i = 0; i < m_chips.size(); ++i)
        static_cast<ChoiceChip*>(m_chips[i])->setLook(m_chosen && *m_chosen == int(i) ? ChoiceChip::Look::textOnly : ChoiceChip::Look::outlined);
}

// The slot is shared with the dialog, so it can be read after the widget is gone. It is written
// only in confirm(), so the close mark and the cancel button both give an empty result.
QCoro::Task<std::optional<GoodsInfoSkuList>> goodsMultipleUnitDialog(QWidget* context, GoodsInfoEntity goods)
{
    auto out = std::make_shared<std::optional<GoodsInfoSkuList>>();
    auto shown = DialogHost::show<bool>(context, new GoodsMultipleUnitDialog(std::move(goods), out));
    co_await std::move(shown);
    co_return *out;
}
