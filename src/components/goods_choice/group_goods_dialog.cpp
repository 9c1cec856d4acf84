/*
 * Lets the cashier choose the goods of a set meal and hands the picked list to an awaiting caller.
 * The constructor lays out the header, the scrolling groups and the buttons once; after that a
 * press changes the selection object and refresh() repaints the choice chips from it, so the chips
 * hold no choice of their own. confirm() writes the picks into a shared slot before it ends the
 * dialog, and the coroutine reads that slot once the dialog has closed. Cancelling leaves the slot
 * as it was made, an empty list.
 */
#include "components/goods_choice/group_goods_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods_choice/choice_chip.h"
#include "components/goods_choice/goods_choice_parts.h"
#include "components/goods_choice/goods_dialog_header.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_host.h"
#include "components/shared/flow_layout.h"
#include "components/shared/dialog_scroll_body.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Fixed goods and picked chips both go through here, so a count is written the same way on each.
QString timesText(const QString& name, double n) { return name + QStringLiteral(" x ") + Utils::endInteger(n); }
} // namespace

// The slot is shared with the coroutine that opened the dialog, so the picks outlive this widget.
// It must not be null, since confirm() writes through it unchecked.
GroupGoodsDialog::GroupGoodsDialog(const GoodsInfoEntity& goods, Slot out, QWidget* parent) : QWidget(parent), m_sel(goods), m_out(std::move(out))
{
    setObjectName(QStringLiteral("groupGoodsDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1000), Scale::h(950), -1, Qt::white, this);
    outer->addWidget(box);
    m_header = new GoodsDialogHeader(goods.coverImg, Scale::w(160), box);
    // A goods without SKUs gets an empty bar code and the price 0 in the header, instead of
    // front() on an empty list.
    const GoodsInfoSkuList first = goods.skuList.empty() ? GoodsInfoSkuList() : goods.skuList.front();
    m_header->setLine(0, goods.name + QStringLiteral(" 选择"));
    m_header->setLine(1, QStringLiteral("条形码 : ") + first.barCode.value_or(QString()));
    m_header->setLine(2, QStringLiteral("售价 : ") + CashConfigHolder::current().currency + Utils::formatMoneyBySystem(first.salePrice.value_or(0.0)) +
                             QStringLiteral("/") + goods.unitName + QStringLiteral("  "));
    connect(m_header, &GoodsDialogHeader::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(m_header);

    const DialogScrollBody scrolling = dialogScrollBody(box);
    QScrollArea* scroll = scrolling.scroll;
    QWidget* body = scrolling.body;
    QVBoxLayout* col = scrolling.col;
    const int pad = Scale::wi(30);
    col->setContentsMargins(pad, Scale::hi(20), pad, Scale::hi(20));
    col->setSpacing(Scale::hi(14));
    // Each heading is also noted in m_headings, so headings() returns the texts from top to
    // bottom, "必选" included.
    auto heading = [this, body, col](const QString& text) {
        auto* l = new QLabel(text, body);
        l->setObjectName(QStringLiteral("heading"));
        l->setFont(MyThemeData::font(Scale::sp(26), 700, QStringLiteral("AimamaPuHuiTi")));
        col->addWidget(l);
        auto* d = new QWidget(body);
        d->setFixedHeight(1);
        d->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
        col->addWidget(d);
        m_headings << text;
    };
    // Needs a group whose goods list exists and is not empty; both loops below check that before
    // they call it. No click is connected, so pressing such a chip does not reach m_sel.
    auto fixedButton = [](const GoodsInfoGroupSnap& g, QWidget* parent) {
        const auto& only = g.goods->front();
        auto* b = new ChoiceChip(timesText(only.name.value_or(QString()), double(GroupGoodsSelection::numberOf(g))), parent);
        b->setObjectName(QStringLiteral("fixed"));
        b->setLook(ChoiceChip::Look::filled);
        return b;
    };
    // Every group gets a list, even one without choice chips, so that index i means the same group
    // here and in m_sel. A fixed group followed by a choice of three gives the sizes 0 and 3.
    m_buttons.resize(size_t(m_sel.groupCount()));
    // Fixed goods of untitled groups together, at the top.
    QWidget* must = nullptr;
    for (int i = 0; i < m_sel.groupCount(); ++i) {
        const GoodsInfoGroupSnap& g = m_sel.group(i);
        if (!g.goods || g.goods->size() != 1 || !g.title.isEmpty())
            continue;
        // Made at the first match only, so a meal without such goods shows no empty "必选" section.
        if (!must) {
            heading(QStringLiteral("必选"));
            must = new QWidget(body);
            new FlowLayout(must, Scale::wi(16), Scale::hi(14));
            col->addWidget(must);
        }
        must->layout()->addWidget(fixedButton(g, must));
    }
    for (int i = 0; i < m_sel.groupCount(); ++i) {
        const GoodsInfoGroupSnap& g = m_sel.group(i);
        if (!g.goods || g.goods->empty())
            continue;
        const bool choice = GroupGoodsSelection::isChoice(g);
        if (!choice && g.title.isEmpty())
            continue; // under "必选"
        heading(GroupGoodsSelection::heading(g));
        auto* keys = new QWidget(body);
        auto* flow = new FlowLayout(keys, Scale::wi(16), Scale::hi(14));
        if (!choice) {
            flow->addWidget(fixedButton(g, keys));
        } else {
            for (int k = 0; k < int(g.goods->size()); ++k) {
                auto* b = new ChoiceChip((*g.goods)[size_t(k)].name.value_or(QString()), keys);
                // Both numbers count from 0: the third goods of the second group is "choice1_2".
                b->setObjectName(QStringLiteral("choice%1_%2").arg(i).arg(k));
                b->setMinimumWidth(Scale::wi(140));
                // i and k are captured by value because the loops are long over when a click
                // comes. The press has to come before refresh(), which reads the new state out of
                // m_sel.
                connect(b, &QPushButton::clicked, this, [this, i, k] {
                    m_sel.press(i, k);
                    refresh();
                });
                flow->addWidget(b);
                m_buttons[size_t(i)].push_back(b);
            }
        }
        col->addWidget(keys);
    }
    // Takes up the spare height, so a few groups stay at the top of the scroll area.
    col->addStretch(1);
    box->body()->addWidget(scroll, 1);

    const GoodsChoiceParts::Buttons actions = GoodsChoiceParts::buttons(box, 90);
    QHBoxLayout* buttons = actions.row;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_cancel = actions.cancel;
    m_confirm = actions.confirm;
    // The two buttons lie edge to edge along the bottom of the box, so each rounds its outer lower
    // corner only.
    const int r = Scale::wi(8);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: #EEEEEE; color: #333333; border: none; border-bottom-left-radius: %1px; }").arg(r));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-bottom-right-radius: %1px; }").arg(r));
    box->body()->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    // Runs once all chips exist, so goods that the selection already holds at the start show as
    // picked.
    refresh();
}

// Goes over all choice chips and not just the pressed one, so whatever else a press changed in the
// selection shows too.
void GroupGoodsDialog::refresh()
{
    for (int i = 0; i < m_sel.groupCount(); ++i) {
        const GoodsInfoGroupSnap& g = m_sel.group(i);
        // Bounded by the chips, not by the goods: a group with a null goods list has no chips, so
        // g.goods is not dereferenced for it.
        for (size_t k = 0; k < m_buttons[size_t(i)].size(); ++k) {
            // The cast holds because the constructor puts nothing but ChoiceChip objects into
            // m_buttons; keep it so.
            auto* b = static_cast<ChoiceChip*>(m_buttons[size_t(i)][k]);
            const GoodsInfoGroupSnapGoods& goods = (*g.goods)[k];
            if (const GoodsInfoGroupSnapGoods* p = m_sel.picked(goods)) {
                b->setText(timesText(p->name.value_or(QString()), double(p->number)));
                b->setLook(ChoiceChip::Look::filled);
            } else {
                b->setText(goods.name.value_or(QString()));
                b->setLook(ChoiceChip::Look::outlined);
            }
        }
    }
}

// Returns null for an index out of range and also for a fixed group, whose list of chips is empty.
// Negative values are turned away before the cast to size_t would make them huge.
QPushButton* GroupGoodsDialog::choiceButton(int group, int goods) const
{
    if (group < 0 || group >= int(m_buttons.size()) || goods < 0 || goods >= int(m_buttons[size_t(group)].size()))
        return nullptr;
    return m_buttons[size_t(group)][size_t(goods)];
}

QStringList GroupGoodsDialog::headings() const { return m_headings; }

// An incomplete choice only brings up the message; the dialog stays open with its picks. Otherwise
// the slot is filled before finish(), because the waiting coroutine reads it afterwards.
void GroupGoodsDialog::confirm()
{
    if (!m_sel.isComplete()) {
        ToastUtils::toastInfo(QStringLiteral("选择数量不正确"));
        return;
    }
    *m_out = m_sel.pickedGoods();
    DialogHost::finish(this, true);
}

QCoro::Task<std::vector<GoodsInfoGroupSnapGoods>> groupGoodsDialog(QWidget* context, GoodsInfoEntity goods)
{
    // Serves only to decide whether to ask at all; the dialog builds its own selection from the
    // same goods.
    GroupGoodsSelection sel(goods);
    if (!sel.hasChoice())
        co_return sel.pickedGoods();
    auto out = std::make_shared<std::vector<GoodsInfoGroupSnapGoods>>();
    auto shown = DialogHost::show<bool>(context, new GroupGoodsDialog(goods, out));
    // The dialog's own result is dropped: the slot already tells the outcome, and it is still
    // empty after a cancel.
    co_await std::move(shown);
    co_return *out;
}
