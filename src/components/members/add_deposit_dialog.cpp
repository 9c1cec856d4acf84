/*
 * Lets the cashier put goods, a member and a storage period together into a new deposit voucher.
 * The controller holds the state: taps and typing go to it, and listeners redraw the affected part
 * of the dialog when a value changes, so handlers do not repaint the form themselves, apart from
 * the selected category tab. Goods tiles come from a paged grid and pass a tap to the controller,
 * while a long press opens details. Confirming asks the controller to store the voucher and closes
 * the dialog on success.
 */
#include "components/members/add_deposit_dialog.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/cashier_time_spans.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/goods_sell_out_dialog.h"
#include "components/cashier/text_goods_card.h"
#include "components/members/deposit_goods_card.h"
#include "components/members/search_member_dialog.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/layout_clear.h"
#include "components/shared/paged_list_binding.h"
#include "components/shared/primary_button.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/goods_tile_look.h"
#include "controller/cashier/main_controller.h"
#include "controller/members/deposit_manage_controller.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// A square goods tile painted as the selling grid paints its text tiles (no cart badge, no
// sell-out limit), with the cashier screen's time spans; a long press opens the goods' details.
class DepositGoodsTile : public QWidget {
public:
    std::function<void()> onTap;
    DepositGoodsTile(GoodsInfoEntity goods, QWidget* parent) : QWidget(parent), m_goods(std::move(goods))
    {
        setObjectName(QStringLiteral("goods_") + m_goods.id);
        setMinimumSize(Scale::wi(120), Scale::wi(120));
        // The timer measures the long press: a press starts it, a release stops it, and if it
        // fires first the details open.
        m_hold = Clock::current().createTimer(this);
        m_hold->setSingleShot(true);
        connect(m_hold, &Timer::timeout, this, [this] {
            // Set before the details open, so the release that ends this press is not taken for a
            // tap that would also pick the goods.
            m_held = true;
            spawn(goodsSellOutDialog(this, m_goods), "goods details");
        });
        // The look is worked out at paint time, so a repaint is enough to show the price of a
        // newly started or ended time span.
        CashierTimeSpans::onChange(this, [this] { update(); });
    }
    const GoodsInfoEntity& goods() const { return m_goods; }
    // What the tile shows now (its price bar follows the time spans in force).
    GoodsTileLook look() const
    {
        GoodsTileLook::Inputs in;
        in.currency = CashConfigHolder::current().currency;
        // Adds the time-span data to the inputs before the look is computed; without it the tile
        // could not follow the spans in force.
        CashierTimeSpans::fill(in);
        GoodsTileLook look = GoodsTileLook::of(GoodsTileLook::Kind::text, m_goods, in);
        // The badge belongs to the selling cart and has no meaning for a deposit, so it is emptied
        // whatever the look computed.
        look.badge.clear();
        return look;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Painting uses the shorter side as height, so the card stays inside the tile in the
        // moment before resizeEvent() has made it square.
        const int side = std::min(width(), height());
        TextGoodsCard(m_goods, look()).paint(p, QRect(0, 0, width(), side));
    }
    // Keeps the tile square by fixing its height to the width the grid gave it. A tile of 180 x
    // 120 gets the fixed height 180; this causes a second resize event, where both sides are equal
    // and the recursion ends.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (height() != width())
            setFixedHeight(width());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Each press starts afresh, so a long press whose release never reached the tile cannot
        // swallow the next tap.
        m_held = false;
        m_hold->start(GoodsGridView::longPressMs);
        QWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Stopping first means a release before the limit cannot open the details afterwards. A
        // release outside the tile is dropped, which lets the user slide off to cancel.
        m_hold->stop();
        // A long press has opened the details: its release is no tap.
        if (!m_held && rect().contains(e->position().toPoint()) && onTap)
            onTap();
        m_held = false;
    }

private:
    mutable GoodsInfoEntity m_goods; // a time-span price in force is written into its lowPrice
    Timer* m_hold = nullptr;
    bool m_held = false;
};

// Style of a month chip. The colour fills both places marked %1, text and border, so the two
// cannot differ; the font size takes %2.
QString chipStyle(bool on)
{
    const QString c = on ? MyThemeData::lightThemeData().primary.name() : QStringLiteral("#9E9E9E");
    return QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 6px; font-size: %2px; font-weight: 600; }")
        .arg(c)
        .arg(Scale::spi(26));
}
} // namespace

// Builds the picker and the voucher panel first, then connects them to the controller, then draws
// its current state. A null controller is accepted: the dialog appears and can be closed, but the
// parts that need a controller stay unconnected.
AddDepositDialog::AddDepositDialog(DepositManageController* controller, QWidget* parent) : QWidget(parent), m_c(controller)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1700), Scale::h(1000), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("新增寄存"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(Scale::wi(20), Scale::hi(14), Scale::wi(20), Scale::hi(20));
    row->setSpacing(Scale::wi(20));

    // ---- The goods picker
    auto* picker = new QVBoxLayout();
    picker->setSpacing(Scale::hi(10));
    m_tabs = new CategoryTabBar(CategoryTabBar::Style::underline, 60, box);
    picker->addWidget(m_tabs);
    auto* searchBox = new QWidget(box);
    searchBox->setObjectName(QStringLiteral("goodsSearchBox"));
    searchBox->setAttribute(Qt::WA_StyledBackground);
    searchBox->setStyleSheet(QStringLiteral("#goodsSearchBox { background: #F5F5F5; border-radius: 6px; }"));
    searchBox->setFixedSize(Scale::wi(450), Scale::hi(56));
    auto* sl = new QHBoxLayout(searchBox);
    sl->setContentsMargins(Scale::wi(12), 0, Scale::wi(12), 0);
    auto* glass = new QLabel(searchBox);
    glass->setPixmap(Utils::cashFontIcon(0xE6D3, QColor(0x9E9E9E), Scale::sp(26)));
    sl->addWidget(glass);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("goodsSearch"));
    m_search->setPlaceholderText(QStringLiteral("请输入商品名称或首字母简称"));
    m_search->setFont(MyThemeData::font(Scale::sp(22)));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    sl->addWidget(m_search, 1);
    picker->addWidget(searchBox);
    m_grid = new RefreshListView(new DataNull(QStringLiteral("没有商品信息")), box);
    picker->addWidget(m_grid, 1);
    row->addLayout(picker, 1);

    // ---- The voucher
    auto* panel = new QWidget(box);
    panel->setFixedWidth(Scale::wi(500));
    auto* pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(Scale::hi(12));
    m_memberRow = new QPushButton(panel);
    m_memberRow->setObjectName(QStringLiteral("memberRow"));
    m_memberRow->setFocusPolicy(Qt::NoFocus);
    m_memberRow->setFixedHeight(Scale::hi(70));
    m_memberRow->setStyleSheet(QStringLiteral("QPushButton { background: #F5F5F5; border: none; border-radius: 8px; }"));
    auto* ml = new QHBoxLayout(m_memberRow);
    auto* mIcon = new QLabel(m_memberRow);
    mIcon->setPixmap(Utils::cashFontIcon(0xE6DD, MyThemeData::lightThemeData().primary, Scale::sp(30)));
    ml->addWidget(mIcon);
    auto* mCaption = new QLabel(QStringLiteral("会员信息"), m_memberRow);
    mCaption->setFont(MyThemeData::font(Scale::sp(22)));
    ml->addWidget(mCaption);
    ml->addStretch(1);
    m_memberText = new QLabel(m_memberRow);
    m_memberText->setObjectName(QStringLiteral("memberText"));
    m_memberText->setFont(MyThemeData::font(Scale::sp(22)));
    ml->addWidget(m_memberText);
    auto* arrow = new QLabel(m_memberRow);
    arrow->setPixmap(Utils::cashFontIcon(KvGlyph::chevronRight, QColor(0x9E9E9E), Scale::sp(24)));
    ml->addWidget(arrow);
    // The icon, caption, text and arrow lie on top of the button and would otherwise take the
    // mouse events; letting these through makes the whole row one tap target.
    for (QWidget* w : {static_cast<QWidget*>(mIcon), static_cast<QWidget*>(mCaption), static_cast<QWidget*>(m_memberText), static_cast<QWidget*>(arrow)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    pl->addWidget(m_memberRow);

    auto* monthsCaption = new QLabel(QStringLiteral("有效期"), panel);
    monthsCaption->setFont(MyThemeData::font(Scale::sp(22), 600));
    pl->addWidget(monthsCaption);
    auto* monthScroll = new QScrollArea(panel);
    monthScroll->setFrameShape(QFrame::NoFrame);
    monthScroll->setWidgetResizable(true);
    monthScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    monthScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    monthScroll->setFixedHeight(Scale::hi(80));
    auto* monthRow = new QWidget();
    auto* mr = new QHBoxLayout(monthRow);
    mr->setContentsMargins(0, 0, 0, 0);
    mr->setSpacing(Scale::wi(10));
    // Chips are appended in month order, so the chip for m months sits at index m - 1.
    // showMonths() and monthChip() both rely on this.
    for (int m = 1; m <= DepositManageController::kMaxMonths; ++m) {
        auto* chip = new QPushButton(QString::number(m), monthRow);
        chip->setObjectName(QStringLiteral("month_%1").arg(m));
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setFixedSize(Scale::wi(70), Scale::hi(66));
        auto* mark = new QLabel(QStringLiteral("月"), chip);
        mark->setObjectName(QStringLiteral("monthMark"));
        mark->setFont(MyThemeData::font(Scale::sp(14)));
        // The small mark covers a corner of the chip, and a tap there must still reach the button.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->move(Scale::wi(50), Scale::hi(4));
        // The month is captured by value, as the loop variable is gone when the tap comes. The
        // chip does not colour itself; that follows from the storeMonth listener.
        connect(chip, &QPushButton::clicked, this, [this, m] {
            if (m_c)
                m_c->setStoreMonth(m);
        });
        mr->addWidget(chip);
        m_months << chip;
    }
    monthScroll->setWidget(monthRow);
    TouchScrollBehavior::apply(monthScroll);
    pl->addWidget(monthScroll);

    auto* cartScroll = new QScrollArea(panel);
    cartScroll->setFrameShape(QFrame::NoFrame);
    cartScroll->setWidgetResizable(true);
    m_cartBox = new QWidget();
    m_cart = new QVBoxLayout(m_cartBox);
    m_cart->setContentsMargins(0, 0, 0, 0);
    m_cart->setSpacing(Scale::hi(10));
    cartScroll->setWidget(m_cartBox);
    TouchScrollBehavior::apply(cartScroll);
    pl->addWidget(cartScroll, 1);
    m_confirm = primaryButton(QStringLiteral("确认寄存"), QStringLiteral("confirm"), 76, 28, panel);
    pl->addWidget(m_confirm);
    row->addWidget(panel);
    box->body()->addLayout(row, 1);
    // The code below uses the controller without further checks, so a null one has to stop here.
    // The close button was connected earlier and still works.
    if (!m_c)
        return;

    // Tab 0 is "全部" and the categories follow from 1, so the controller receives the tab index,
    // not an index into categoryList.
    connect(m_tabs, &CategoryTabBar::tapped, this, [this](int i) {
        m_tabs->setCurrent(i);
        m_c->chooseCategoryTab(i);
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) { m_c->setGoodsKeyword(t); });
    connect(m_memberRow, &QPushButton::clicked, this, [this] { spawn(chooseMember(), "deposit member"); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "new deposit"); });
    auto& s = m_c->state;
    // The grid draws goodsList through makeTile(). The two callbacks hand reloading and fetching a
    // page to the controller, so the dialog keeps no page position of its own.
    bindPagedGrid<GoodsInfoEntity>(
        m_grid, m_c->goods, s.goodsList, 5, Scale::wi(12), [this](const GoodsInfoEntity& g) { return makeTile(g); },
        [this] { m_c->onGoodsRefresh(); }, [this] { spawnLoad(m_c->getGoodsList(), "deposit goods page"); }, false);
    connect(m_c, &DepositManageController::goodsScrollToTop, m_grid, &RefreshListView::scrollToTop);
    s.categoryList.listen(this, [this] { showCategories(); });
    s.member.listen(this, [this] { showMember(); });
    s.storeMonth.listen(this, [this] { showMonths(); });
    s.cartList.listen(this, [this] { showCart(); });
    // The button is disabled while the controller is busy. This is what holds back a second tap
    // during storing, as confirm() has no flag of its own.
    m_c->busy.listen(this, [this] { m_confirm->setEnabled(!m_c->busy.get()); });
    // Draws what the controller already holds, such as a member, month or cart set before the
    // dialog opened. These calls need the widgets built above.
    showCategories();
    showMember();
    showMonths();
    showCart();
    // The word starts empty and the grid reloads as the dialog opens.
    m_c->setGoodsKeyword(QString());
}

// The callback keeps its own copy of the goods. The tile may write a time-span price into its copy
// while painting, and that change does not reach pickGoods().
QWidget* AddDepositDialog::makeTile(const GoodsInfoEntity& goods)
{
    auto* tile = new DepositGoodsTile(goods, nullptr);
    // A guarded pointer, so a tap on a tile that is still there after the controller was destroyed
    // does nothing.
    QPointer<DepositManageController> c(m_c);
    tile->onTap = [c, goods] {
        if (c)
            spawn(c->pickGoods(goods), "deposit goods pick");
    };
    return tile;
}

// Rebuilds the tabs with "全部" in front: two categories give three tabs, and category 0 sits at tab
// 1. The selection returns to tab 0, as an old index could point to another category. With no
// categories the bar is hidden, since a single tab offers no choice.
void AddDepositDialog::showCategories()
{
    QStringList labels{QStringLiteral("全部")};
    for (const auto& c : m_c->state.categoryList.get())
        labels << c.name;
    m_tabs->setTabs(labels);
    m_tabs->setCurrent(0);
    m_tabs->setVisible(labels.size() > 1);
}

// A member without an id counts as not chosen. A chosen member whose telephone is missing or empty
// also reads "请选择", because the telephone is the text shown here.
void AddDepositDialog::showMember()
{
    const auto& m = m_c->state.member.get();
    const QString phone = m.id ? m.telephone.value_or(QString()) : QString();
    m_memberText->setText(phone.isEmpty() ? QStringLiteral("请选择") : phone);
}

// Restyles the whole row, so the former choice loses its colour without being remembered. With 3
// months chosen, index 2 matches (2 + 1 == 3); a value outside the row highlights nothing.
void AddDepositDialog::showMonths()
{
    const int chosen = m_c->state.storeMonth.get();
    const QString primary = MyThemeData::lightThemeData().primary.name();
    for (int i = 0; i < m_months.size(); ++i) {
        const bool on = i + 1 == chosen;
        m_months[i]->setStyleSheet(chipStyle(on));
        // The mark is a label of its own with its own style, so it is coloured along with the
        // chip.
        if (auto* mark = m_months[i]->findChild<QLabel*>(QStringLiteral("monthMark")))
            mark->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(on ? primary : QStringLiteral("#9E9E9E")));
    }
}

// Makes new cards on each cart change instead of updating the old ones, so a pointer to a card
// should not be kept across a change.
void AddDepositDialog::showCart()
{
    clearLayoutLater(m_cart);
    for (const DepositCartEntity& line : m_c->state.cartList.get())
        m_cart->addWidget(new DepositGoodsCard(m_c, line, m_cartBox));
    // Added after the cards, the stretch takes the spare height and keeps a short cart at the top.
    m_cart->addStretch(1);
}

// Opens the member search and stores the choice in the controller's state; the member listener
// then updates the row. Closing the search without a choice keeps the former member.
QCoro::Task<void> AddDepositDialog::chooseMember()
{
    QPointer<AddDepositDialog> self(this);
    // Stays empty when there is no main controller; the search opens all the same.
    std::vector<MemberLevelEntity> levels;
    if (auto* main = MainController::find())
        for (const MemberLevelEntity& l : main->state.memberLevelMap.get())
            levels.push_back(l);
    auto pick = searchMemberDialog(this, std::move(levels));
    const std::optional<MemberInfoEntity> member = co_await std::move(pick);
    // The order matters: self is tested before m_c, because reading m_c of a destroyed dialog
    // would be invalid.
    if (self && member && m_c)
        m_c->state.member = *member;
}

// Asks the controller to create the voucher from its own state, so nothing is read from the
// widgets here. If it was not stored, the dialog stays open for another attempt.
QCoro::Task<void> AddDepositDialog::confirm()
{
    QPointer<AddDepositDialog> self(this);
    if (!m_c)
        co_return;
    auto t = m_c->createDepositInfo();
    const bool stored = co_await std::move(t);
    if (self && stored)
        DialogHost::finish(this, QVariant(true));
}

// Searches the rows of the grid from the top and returns the first tile with exactly this name, so
// of two goods with the same name the earlier one is found. Goods on pages not yet loaded give
// null.
QWidget* AddDepositDialog::tile(const QString& name) const
{
    for (int i = 0; i < m_grid->rowCount(); ++i)
        for (QWidget* w : m_grid->row(i)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (auto* t = dynamic_cast<DepositGoodsTile*>(w); t && t->goods().name == name)
                return t;
    return nullptr;
}

std::optional<GoodsTileLook> AddDepositDialog::tileLook(const QString& name) const
{
    // The cast of a null pointer gives null, so an unknown name needs no separate check and ends
    // in nullopt.
    if (auto* t = dynamic_cast<DepositGoodsTile*>(tile(name)))
        return t->look();
    return std::nullopt;
}

// Takes the month itself, not an index: 1 gives the first chip, while 0 or a number above the last
// month gives null.
QPushButton* AddDepositDialog::monthChip(int months) const
{
    return months >= 1 && months <= m_months.size() ? m_months[months - 1] : nullptr;
}

QList<DepositGoodsCard*> AddDepositDialog::cartCards() const { return m_cartBox->findChildren<DepositGoodsCard*>(); }

// Opens the dialog on the controller found at this moment and completes when it closes. The result
// is dropped, so the caller cannot tell a stored voucher from a cancelled one.
QCoro::Task<void> addDepositDialog(QWidget* context)
{
    auto* d = new AddDepositDialog(DepositManageController::find());
    auto shown = DialogHost::show<bool>(context, d);
    co_await std::move(shown);
}
