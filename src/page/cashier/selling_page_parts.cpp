/*
 * Holds the building blocks that a selling page is put together from: the search field, the goods
 * grid, the member row, the totals bar and the actions behind them. The builders create widgets
 * under the parent they are given, wire them to the controller and hand back plain pointers,
 * leaving the page to place and restyle some of them. Actions go to the controller, with longer
 * work started as coroutines through spawn. The grid and the search field follow the controller's
 * observables by themselves, whereas the totals and the member square change only when the page
 * calls showTotals or paintMemberSquare.
 */
#include "page/cashier/selling_page_parts.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/cashier_time_spans.h"
#include "components/cashier/goods_grid_delegate.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/goods_expand_tools.h"
#include "components/cashier/goods_sell_out_dialog.h"
#include "components/members/member_dialogs.h"
#include "components/members/member_list_drawer.h"
#include "components/members/search_member_dialog.h"
#include "components/shared/headers/header_page_row.h"
#include "components/shared/tap_row.h"
#include "controller/cashier/main_controller.h"
#include "controller/members/member_list_controller.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "service/core/logger_service.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace SellingPageParts {

// The same gap is used around the row and between its columns. With gapRight false the right
// margin is 0 and the last column touches the page's edge.
QHBoxLayout* pageRow(QWidget* page, bool gapRight)
{
    const int gap = Scale::wi(10);
    return headerPageRow(page, QMargins(gap, gap, gapRight ? gap : 0, gap), gap);
}

// Ties a line edit and its clear button to an observable text in both directions. Typing, Enter
// and clear each write the text first and then call search, so search can read the current value
// from the observable. The clear button is returned unplaced, for the caller to lay out.
SearchField searchField(Observable<QString>& text, std::function<void()> search, QWidget* box)
{
    SearchField f;
    QLineEdit* field = new QLineEdit(box);
    f.field = field;
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    // The lambdas outlive this call and keep this pointer, so the observable must live at least as
    // long as the field.
    Observable<QString>* shown = &text;
    // textEdited is emitted for the user's edits only, not for setText. The listener below can
    // therefore fill the field without starting another search.
    QObject::connect(field, &QLineEdit::textEdited, field, [shown, search](const QString& t) {
        *shown = t;
        search();
    });
    // Enter searches again even when the text has not changed since the last key.
    QObject::connect(field, &QLineEdit::returnPressed, field, [shown, search, field] {
        *shown = field->text();
        search();
    });
    f.clear = new QToolButton(box);
    f.clear->setFocusPolicy(Qt::NoFocus);
    f.clear->setIcon(QIcon(Utils::cashFontIcon(0xE6D8, QColor(0xFFBDBDBD), Scale::w(30))));
    f.clear->setIconSize(QSize(Scale::wi(30), Scale::wi(30)));
    f.clear->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    QObject::connect(f.clear, &QToolButton::clicked, field, [shown, search, field] {
        // The field is emptied before the observable, so the listener finds both equal and leaves
        // the field alone. clear() does not emit textEdited, which is why search is called by
        // hand.
        field->clear();
        *shown = QString();
        search();
    });
    // Brings in changes made elsewhere. The comparison matters while typing: setText on an equal
    // text would still move the cursor to the end, so an edit in the middle would lose its place.
    text.listen(field, [shown, field] {
        if (field->text() != shown->get())
            field->setText(shown->get());
    });
    return f;
}

// Builds model, delegate and view for the controller's goods list and connects them both ways:
// state changes repaint or reshape the tiles, and taps, long presses and scrolling start work on
// the controller. The shape callback is kept for later mode changes, so it must not capture
// anything shorter-lived than the view.
GoodsGridView* goodsGrid(MainController* c, QWidget* parent, std::function<void(GoodsGridView*, bool image)> shape)
{
    MainState& s = c->state;
    GoodsGridModel::Sources src;
    // The model asks through these callbacks instead of holding numbers, so a change in either map
    // needs only refreshAll. Goods absent from the cart map count as 0.
    src.cartNumber = [c](const GoodsInfoEntity& g) { return c->state.goodsNumberMap.get().value(g.id, 0.0); };
    src.remainNumber = [c](const GoodsInfoEntity& g) -> std::optional<double> {
        const auto& map = c->state.checkGoodsMap.get();
        auto it = map.constFind(g.id);
        // No entry is reported as nullopt, which keeps it apart from an entry whose remaining
        // number is 0.
        if (it == map.constEnd())
            return std::nullopt;
        return *it;
    };
    auto* model = new GoodsGridModel(s.goodsList, src, parent);
    auto* delegate = new GoodsGridDelegate(model, &CashierTimeSpans::fill, parent);
    auto* view = new GoodsGridView(model, delegate, parent);
    // Any mode other than "image" is drawn as text. The kind is set before the shape callback
    // runs, so the page's shape has the last word.
    auto applyMode = [view, c, shape] {
        const bool image = c->state.goodsShowMode.get() == QLatin1String("image");
        view->setKind(image ? GoodsTileLook::Kind::image : GoodsTileLook::Kind::text);
        shape(view, image);
    };
    applyMode();
    s.goodsShowMode.listen(view, applyMode);
    s.goodsNumberMap.listen(view, [model] { model->refreshAll(); });
    s.checkGoodsMap.listen(view, [model] { model->refreshAll(); });
    CashierTimeSpans::onChange(view, [model] { model->refreshAll(); });
    view->setHasMore(c->goodsHasMore.get());
    // News about goodsHasMore also ends the view's loading state.
    c->goodsHasMore.listen(view, [view, c] {
        view->setHasMore(c->goodsHasMore.get());
        view->setLoading(false);
    });
    QObject::connect(c, &MainController::goodsScrollToTop, view, &GoodsGridView::scrollToTop);
    QObject::connect(view, &GoodsGridView::tapped, view, [c, model](int row) {
        // The row may no longer exist by the time it is looked up; goodsAt then gives null and the
        // tap is dropped.
        if (const GoodsInfoEntity* g = model->goodsAt(row))
            spawn(c->addOrderByGoods(*g), "add goods");
    });
    QObject::connect(view, &GoodsGridView::longPressed, view, [view, model](int row) {
        if (const GoodsInfoEntity* g = model->goodsAt(row))
            spawn(goodsSellOutDialog(view, *g), "goods details");
    });
    QObject::connect(view, &GoodsGridView::refreshRequested, view, [c] { spawn(c->onGoodsRefresh(), "goods refresh"); });
    QObject::connect(view, &GoodsGridView::loadMoreRequested, view, [c] { spawn(c->getGoodsList(), "goods page"); });
    return view;
}

QString totalQuantityText(double sum) { return Utils::endInteger(Money::truncate(sum, 2), 2); }

// The first number counts cart lines, the second adds up their quantities: lines of 2 and 1.5 give
// 2 kinds and 3.5 pieces.
QString countText(const OrderEntity& order)
{
    // Summed as decimals because doubles drift: 0.1 + 0.2 comes out slightly above 0.3, and other
    // sums slightly below, where cutting to two places would lose a hundredth.
    Decimal sum;
    for (const GoodsCartEntity& l : order.cartList)
        sum += Decimal::fromDouble(l.number);
    return QStringLiteral("共 %1 种商品，%2 件").arg(order.cartList.size()).arg(totalQuantityText(sum.toDouble()));
}

QToolButton* squareButton(unsigned glyph, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(Scale::wi(60), Scale::hi(60));
    b->setIconSize(QSize(Scale::wi(34), Scale::wi(34)));
    b->setIcon(QIcon(Utils::cashFontIcon(glyph, QColor(0xFF555555), Scale::w(34))));
    b->setStyleSheet(QStringLiteral("QToolButton { background: white; border: 1px solid #BDBDBD; border-radius: %1px; }").arg(Scale::wi(6)));
    return b;
}

// A button with two labels inside, the amount at the left and the action at the right, since a
// push button's own text cannot be split that way. The object names of the labels are how
// setActionText finds them again.
QPushButton* actionButton(const QString& name, const QString& color, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(Scale::hi(60));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }").arg(color).arg(Scale::wi(6)));
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    auto* amount = new QLabel(b);
    amount->setObjectName(QStringLiteral("amount"));
    amount->setFont(MyThemeData::font(Scale::sp(30), 700, QStringLiteral("DIN")));
    amount->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Without this the labels would be the target of clicks that land on them, and hovering or
    // pressing there would not go to the button directly.
    amount->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* action = new QLabel(b);
    action->setObjectName(QStringLiteral("action"));
    action->setFont(MyThemeData::font(Scale::sp(30), 700, QStringLiteral("AimamaPuHuiTi")));
    action->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    action->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(amount);
    row->addStretch(1);
    row->addWidget(action);
    return b;
}

// Works only on buttons made by actionButton: both labels are looked up by name and used without a
// null check.
void setActionText(QPushButton* b, const QString& amount, const QString& action)
{
    b->findChild<QLabel*>(QStringLiteral("amount"))->setText(amount);
    b->findChild<QLabel*>(QStringLiteral("action"))->setText(action);
    // The button's own text stays empty so that it is not painted beneath the labels; the
    // accessible name carries the wording instead.
    b->setText(QString());
    b->setAccessibleName(amount + QLatin1Char(' ') + action);
}

// An empty cart, like a null controller, makes this a silent no-op, so the settle button needs no
// disabled state.
void settle(MainController* c)
{
    if (c && !c->state.actionOrder.get().cartList.empty())
        c->openPayment();
}

// Saves the current order through saveSubscribeOrder for a pre-order or saveSubOrder otherwise,
// with the loading toast up meanwhile. The copy goes through JSON, so it carries just what toJson
// writes. It is made before the first await, so cart changes during the save do not reach it.
QCoro::Task<void> sendToTable(MainController* c, bool preOrder)
{
    if (!c || c->state.actionOrder.get().cartList.empty())
        co_return;
    // The table operations keep an order of their own.
    OrderEntity copy = OrderEntity::fromJson(c->state.actionOrder.get().toJson());
    ToastUtils::showLoading();
    if (preOrder) {
        auto save = c->saveSubscribeOrder(std::move(copy));
        co_await std::move(save);
    } else {
        auto save = c->saveSubOrder(std::move(copy));
        co_await std::move(save);
    }
    ToastUtils::dismiss();
}

// Opens the picker when the order has no member and the member's drawer when it has one. The
// choice rests on memberSnap, not on memberId.
void memberTapped(MainController* c, QWidget* context)
{
    Q_UNUSED(context);
    MemberDialogs* dialogs = MemberDialogs::find();
    if (!c)
        return;
    if (!dialogs) { // registered at start-up (the start-up registry test holds it there)
        LoggerService::log(QStringLiteral("no member dialogs registered"));
        return;
    }
    const OrderEntity& order = c->state.actionOrder.get();
    if (!order.memberSnap) {
        // No member yet: the picker, with the shop's member levels.
        std::vector<MemberLevelEntity> levels;
        // Copied into a vector of its own, which can then be moved into the coroutine and no
        // longer depends on the controller's map.
        for (const MemberLevelEntity& l : c->state.memberLevelMap.get())
            levels.push_back(l);
        // Everything the coroutine needs is a parameter, not a capture: parameters are moved into
        // its frame, while captures would die with the temporary lambda at the first suspension.
        // The QPointer turns null if the controller is destroyed while the dialog is open.
        spawn([](QPointer<MainController> c, std::vector<MemberLevelEntity> levels) -> QCoro::Task<void> {
            MemberDialogs* d = MemberDialogs::find();
            if (!d)
                co_return;
            auto pick = d->searchMemberDialog(std::move(levels));
            const std::optional<MemberInfoEntity> member = co_await std::move(pick);
            // Closing the picker without a choice gives no member, and the order is left as it
            // was.
            if (member && c)
                c->setMemberInfo(*member);
        }(QPointer<MainController>(c), std::move(levels)),
              "member sign-in");
        return;
    }
    // The order's member: fetched afresh, then shown in the member drawer; nothing when not found.
    MemberDialogs::showFreshDrawer(order.memberId.value_or(QString()));
}

// Removal is expressed as setting a default-constructed member; there is no separate call for it
// here.
void removeMember(MainController* c)
{
    if (c)
        c->setMemberInfo(MemberInfoEntity());
}

QWidget* rule(QWidget* parent)
{
    auto* r = new QWidget(parent);
    r->setFixedHeight(1);
    r->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    return r;
}

// Lays out square, text and arrow in that order, an order callers may rely on when inserting
// stretches. The text and the square's look are left empty for the caller to fill, and c must not
// be null.
MemberRow memberRow(MainController* c, QWidget* parent)
{
    MemberRow m;
    auto* row = new TapRow(parent);
    m.row = row;
    m.row->setCursor(Qt::PointingHandCursor);
    m.layout = new QHBoxLayout(m.row);
    m.layout->setContentsMargins(0, 0, 0, 0);
    m.square = new QToolButton(m.row);
    m.square->setFocusPolicy(Qt::NoFocus);
    m.square->setFixedSize(Scale::wi(44), Scale::wi(44));
    m.square->setIconSize(QSize(Scale::wi(28), Scale::wi(28)));
    // The order is read at the moment of the click, so one connection serves both cases: remove
    // the member if there is one, otherwise do the same as a tap on the row.
    QObject::connect(m.square, &QToolButton::clicked, m.row, [c, parent] {
        if (c->state.actionOrder.get().memberSnap)
            removeMember(c);
        else
            memberTapped(c, parent);
    });
    m.layout->addWidget(m.square);
    m.text = new QLabel(m.row);
    m.layout->addWidget(m.text);
    auto* arrow = new QLabel(m.row);
    arrow->setPixmap(Utils::cashFontIcon(0xE688, QColor(0xFF9E9E9E), Scale::w(24)));
    m.layout->addWidget(arrow);
    row->setOnTap([c, parent] { memberTapped(c, parent); });
    return m;
}

// Changes only the look, red with a member and purple without. The click decides by the order
// itself, so a page that shows the square in both states must repaint it whenever the member
// changes.
void paintMemberSquare(QToolButton* square, bool hasMember)
{
    square->setIcon(QIcon(Utils::cashFontIcon(hasMember ? 0xE6ED : 0xE6E6, Qt::white, Scale::w(28))));
    square->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                              .arg(hasMember ? QStringLiteral("#E53935") : QStringLiteral("#7E57C2"))
                              .arg(Scale::wi(6)));
}

// Gives the slot its name, its fixed width and a layout holding the tools. The slot must not have
// a layout yet, since a widget accepts only one.
void fillLineToolsSlot(QWidget* slot, bool card)
{
    slot->setObjectName(QStringLiteral("lineToolsSlot"));
    slot->setFixedWidth(Scale::wi(GoodsExpandTools::designWidth));
    auto* col = new QVBoxLayout(slot);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new GoodsExpandTools(card, slot));
}

// Appends a rule and the bar to col and returns the pieces for showTotals. The action text is
// stored in the result because showTotals rewrites the table button with every new amount.
TotalsBar totalsBar(MainController* c, const QString& tableName, const QString& tableAction, QVBoxLayout* col, QWidget* panel)
{
    TotalsBar t;
    t.tableAction = tableAction;
    col->addWidget(rule(panel));
    t.bar = new QVBoxLayout();
    t.bar->setContentsMargins(Scale::wi(16), Scale::hi(12), Scale::wi(16), Scale::hi(16));
    t.bar->setSpacing(Scale::hi(12));
    // Created but not placed, as its position is the page's choice; until a layout takes it,
    // nothing positions it within the panel.
    t.count = new QLabel(panel);
    t.count->setObjectName(QStringLiteral("countLine"));
    t.count->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("AimamaPuHuiTi")));
    t.actions = new QHBoxLayout();
    t.actions->setSpacing(Scale::wi(12));
    t.remark = squareButton(0xE74E, QStringLiteral("remark"), panel);
    QObject::connect(t.remark, &QToolButton::clicked, panel, [c] { spawn(c->orderRemark(), "order remark"); });
    t.settle = actionButton(QStringLiteral("settle"), QStringLiteral("#187EAD"), panel);
    QObject::connect(t.settle, &QPushButton::clicked, panel, [c] { settle(c); });
    t.table = actionButton(tableName, QStringLiteral("#187EAD"), panel);
    QObject::connect(t.table, &QPushButton::clicked, panel, [c] { spawn(sendToTable(c, false), "table order"); });
    t.actions->addWidget(t.remark);
    // Settle and table have equal stretch, so they share the width when both are shown, and one
    // takes it all when the other is hidden.
    t.actions->addWidget(t.settle, 1);
    t.actions->addWidget(t.table, 1);
    t.bar->addLayout(t.actions);
    col->addLayout(t.bar);
    return t;
}

// Writes the same amount on both buttons, whichever is visible, and returns it so that the caller
// can show it elsewhere without formatting it again.
QString showTotals(const TotalsBar& t, const OrderEntity& order, bool attached, bool tableShown)
{
    t.count->setText(countText(order));
    const QString amount = CashConfigHolder::current().currency + Utils::formatMoneyBySystem(order.payAmount.toDouble());
    setActionText(t.settle, amount, QStringLiteral("结算"));
    setActionText(t.table, amount, t.tableAction);
    // The two flags are independent: settle depends on attached alone, so a page may show the
    // table button beside it by passing false and true.
    t.settle->setVisible(!attached);
    t.table->setVisible(tableShown);
    return amount;
}

} // namespace SellingPageParts
