/*
 * Builds the page once, in the constructor, and afterwards redraws parts of it as the cashier
 * state changes. Taps and typing go to the controller, directly or through the shared selling-page
 * helpers; the outcome comes back through the controller's observables, whose listeners call
 * refreshOrder, refreshResults or refreshCategories. Those three read the state anew on each call,
 * so no second copy of the order or the category list is kept as a member here. The results panel
 * floats over the cart outside any layout, so placeResults has to set its geometry by hand
 * whenever its content or the room around it changes.
 */
#include "page/cashier/market_goods_page.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/order_cart_list.h"
#include "components/cashier/search_goods_card.h"
#include "components/goods/category_column.h"
#include "components/shared/rounded_panel.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/main_controller.h"
#include "page/cashier/selling_page_parts.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SellingPageParts;

MarketGoodsPage::MarketGoodsPage(QWidget* parent) : QWidget(parent), m_controller(MainController::find())
{
    // The category column stands at the right edge.
    QHBoxLayout* row = pageRow(this, false);
    // With no controller the page ends here as an empty row: no panel is built and no listener is
    // registered.
    if (!m_controller)
        return;
    // The order of the addWidget calls is the order on screen, left to right. Only the grid gets a
    // stretch factor, so it takes whatever width the other three leave.
    row->addWidget(buildOrderPanel());
    // The line tools, a card of their own (placed here).
    m_toolsSlot = new RoundedPanel(Qt::white, Scale::w(8), this);
    fillLineToolsSlot(m_toolsSlot, true);
    row->addWidget(m_toolsSlot);
    // goodsGrid runs this callback once while building and again on each change of the show mode,
    // so the shape follows the mode: 4 and 0.62 for images, 5 and 1.0 for text.
    m_grid = goodsGrid(m_controller, this, [](GoodsGridView* v, bool image) { image ? v->setShape(4, 0.62) : v->setShape(5, 1.0); });
    row->addWidget(m_grid, 1);
    row->addWidget(buildCategoryColumn());

    MainState& s = m_controller->state;
    // Two observables feed one refresh: the member and the totals come from actionOrder, while
    // masterOrder decides which buttons are shown. Either may change without the other.
    s.actionOrder.listen(this, [this] { refreshOrder(); });
    s.masterOrder.listen(this, [this] { refreshOrder(); });
    s.searchGoodsList.listen(this, [this] { refreshResults(); });
    s.categoryList.listen(this, [this] { refreshCategories(); });
    s.actionCategory.listen(this, [this] { refreshCategories(); });
    // The first drawing, from whatever the state already holds. It must come after all panels are
    // built, because the refresh methods write straight into their widgets.
    refreshOrder();
    refreshResults();
    refreshCategories();
}

// Fills the panel from top to bottom and sets the widget pointers that the refresh methods use, so
// it has to run before the first refresh. Only the cart area is added with a stretch factor; the
// parts above and below it keep their own heights.
QWidget* MarketGoodsPage::buildOrderPanel()
{
    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    panel->setObjectName(QStringLiteral("orderPanel"));
    panel->setFixedWidth(Scale::wi(460));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, Scale::hi(20), 0, 0);
    col->setSpacing(0);

    // Member.
    auto* memberBox = new QVBoxLayout();
    memberBox->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    m_login = new QPushButton(QStringLiteral("登录会员"), panel);
    m_login->setObjectName(QStringLiteral("loginMember"));
    m_login->setCursor(Qt::PointingHandCursor);
    m_login->setFocusPolicy(Qt::NoFocus);
    m_login->setFixedHeight(Scale::hi(60));
    m_login->setFont(MyThemeData::font(Scale::sp(26), 400, QStringLiteral("AimamaPuHuiTi")));
    m_login->setStyleSheet(QStringLiteral("QPushButton { color: #187EAD; background: white; border: 1px solid #187EAD; border-radius: %1px; }").arg(Scale::wi(6)));
    // The button is visible only while the order has no member, so this tap leads to the member
    // picker and not to the drawer.
    connect(m_login, &QPushButton::clicked, this, [this] { memberTapped(m_controller, this); });
    memberBox->addWidget(m_login);
    // Shown only with a member (the login button stands in for it), so its square always removes.
    const MemberRow member = SellingPageParts::memberRow(m_controller, panel);
    member.row->setObjectName(QStringLiteral("memberRow"));
    member.row->setFixedHeight(Scale::hi(60));
    member.layout->setSpacing(Scale::wi(12));
    member.square->setObjectName(QStringLiteral("removeMember"));
    paintMemberSquare(member.square, true);
    m_memberPhone = member.text;
    m_memberPhone->setObjectName(QStringLiteral("memberPhone"));
    m_memberPhone->setFont(MyThemeData::font(Scale::sp(28), 500, QStringLiteral("DIN")));
    // memberRow has laid out the square (0), the text (1) and the arrow (2). A stretch inserted at
    // index 2 goes before the arrow and pushes it to the right end.
    member.layout->insertStretch(2, 1);
    m_memberRow = member.row;
    memberBox->addWidget(member.row);
    col->addLayout(memberBox);
    col->addSpacing(Scale::hi(20));

    // The bar-code field with its search square.
    auto* fieldBox = new QWidget(panel);
    fieldBox->setObjectName(QStringLiteral("barCodeBox"));
    fieldBox->setFixedHeight(Scale::hi(70));
    fieldBox->setAttribute(Qt::WA_StyledBackground);
    // The rule is bound to the object name because a bare border declaration would also be
    // inherited by the child widgets, giving the line edit and the icon label borders of their
    // own.
    fieldBox->setStyleSheet(QStringLiteral("#barCodeBox { border: 2px solid #187EAD; border-radius: %1px; background: white; }").arg(Scale::wi(6)));
    auto* frow = new QHBoxLayout(fieldBox);
    frow->setContentsMargins(Scale::wi(16), 0, 0, 0);
    frow->setSpacing(Scale::wi(8));
    // The field keeps a pointer to marketSearchText and the callback keeps the controller, so the
    // controller has to outlive this field.
    const SearchField field = searchField(m_controller->marketSearchText, [c = m_controller] { c->marketSearchGoods(); }, fieldBox);
    m_field = field.field;
    m_field->setObjectName(QStringLiteral("barCodeField"));
    m_field->setPlaceholderText(QStringLiteral("条码/助记码"));
    m_field->setFont(MyThemeData::font(Scale::sp(28), 400, QStringLiteral("DIN")));
    m_field->installEventFilter(this);
    frow->addWidget(m_field, 1);
    field.clear->setObjectName(QStringLiteral("barCodeClear"));
    frow->addWidget(field.clear);
    auto* search = new QLabel(fieldBox);
    // The box draws a 2px border above and below, so the square is 4px lower than the box: at a
    // scale of 1, 70 - 4 = 66. Its corner radius of 4 is likewise the box's 6 less the border.
    search->setFixedSize(Scale::wi(70), Scale::hi(70) - 4);
    search->setAlignment(Qt::AlignCenter);
    search->setPixmap(Utils::cashFontIcon(0xE6D3, Qt::white, Scale::w(34)));
    search->setStyleSheet(QStringLiteral("background: #187EAD; border-top-right-radius: %1px; border-bottom-right-radius: %1px;").arg(Scale::wi(4)));
    frow->addWidget(search);
    auto* fieldWrap = new QHBoxLayout();
    fieldWrap->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    fieldWrap->addWidget(fieldBox);
    col->addLayout(fieldWrap);
    col->addSpacing(Scale::hi(10));

    // The cart, with the search results over its top.
    m_cartArea = new QWidget(panel);
    auto* cartCol = new QVBoxLayout(m_cartArea);
    cartCol->setContentsMargins(0, 0, 0, 0);
    m_cart = new OrderCartList(m_controller, true, QStringLiteral("请扫描商品条码添加商品"), m_cartArea);
    cartCol->addWidget(m_cart);
    // A sibling of the cart that is deliberately not added to cartCol; in the layout it would push
    // the cart down instead of covering its top.
    m_results = new QWidget(m_cartArea);
    m_results->setObjectName(QStringLiteral("searchResults"));
    m_results->setAttribute(Qt::WA_StyledBackground);
    m_results->setStyleSheet(QStringLiteral("#searchResults { background: white; }"));
    auto* shadow = new QGraphicsDropShadowEffect(m_results);
    shadow->setBlurRadius(Scale::w(20));
    shadow->setOffset(0, Scale::h(4));
    shadow->setColor(QColor(0, 0, 0, 70));
    m_results->setGraphicsEffect(shadow);
    auto* rcol = new QVBoxLayout(m_results);
    rcol->setContentsMargins(0, 0, 0, 0);
    m_resultScroll = new QScrollArea(m_results);
    m_resultScroll->setFrameShape(QFrame::NoFrame);
    m_resultScroll->setWidgetResizable(true);
    m_resultScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rlist = new QWidget(m_resultScroll);
    m_resultCol = new QVBoxLayout(rlist);
    m_resultCol->setContentsMargins(0, 0, 0, 0);
    m_resultCol->setSpacing(0);
    m_resultScroll->setWidget(rlist);
    TouchScrollBehavior::apply(m_resultScroll);
    rcol->addWidget(m_resultScroll);
    m_results->hide();
    // The cart area can change size while the page does not, for instance when the member or
    // totals part changes height, so the page's own resizeEvent is not enough to keep the results
    // in place.
    m_cartArea->installEventFilter(this);
    col->addWidget(m_cartArea, 1);

    // Totals and actions: the count alone over them; the pre-order a square at the end.
    m_totals = totalsBar(m_controller, QStringLiteral("confirmTable"), QStringLiteral("确认"), col, panel);
    // totalsBar creates the count label but leaves it out of any layout; index 0 puts it above the
    // row of buttons.
    m_totals.bar->insertWidget(0, m_totals.count);
    m_preOrder = new QToolButton(panel);
    m_preOrder->setObjectName(QStringLiteral("preOrder"));
    m_preOrder->setCursor(Qt::PointingHandCursor);
    m_preOrder->setFocusPolicy(Qt::NoFocus);
    m_preOrder->setFixedSize(Scale::wi(60), Scale::hi(60));
    m_preOrder->setIcon(QIcon(Utils::cashFontIcon(0xE714, Qt::white, Scale::w(34))));
    m_preOrder->setIconSize(QSize(Scale::wi(34), Scale::wi(34)));
    m_preOrder->setStyleSheet(QStringLiteral("QToolButton { background: #FF9E01; border: none; border-radius: %1px; }").arg(Scale::wi(6)));
    connect(m_preOrder, &QToolButton::clicked, this, [this] { spawn(sendToTable(m_controller, true), "pre-order"); });
    m_totals.actions->addWidget(m_preOrder);
    return panel;
}

QWidget* MarketGoodsPage::buildCategoryColumn()
{
    // A tap only tells the controller. The highlight moves when actionCategory changes and
    // refreshCategories passes the new id back to the column.
    m_categories = new CategoryColumn(Scale::wi(180), [this](const GoodsCategoryInfoEntity& c) {
        spawn(m_controller->setCategoryActionId(c), "category");
    }, this);
    return m_categories;
}

QScrollArea* MarketGoodsPage::categoryColumn() const { return m_categories->list(); }
QPushButton* MarketGoodsPage::allCategories() const { return m_categories->allButton(); }
QToolButton* MarketGoodsPage::scrollDownButton() const { return m_categories->downButton(); }
QToolButton* MarketGoodsPage::scrollUpButton() const { return m_categories->upButton(); }
QList<QPushButton*> MarketGoodsPage::categoryRows() const { return m_categories->rows(); }

void MarketGoodsPage::refreshCategories()
{
    m_categories->setCategories(m_controller->state.categoryList.get(), m_controller->state.actionCategory.get().id);
}

// Redraws everything that depends on the order. The login button and the member row share one
// place, so exactly one of them is made visible; a member without a telephone still gets the row,
// with an empty text.
void MarketGoodsPage::refreshOrder()
{
    const OrderEntity& order = m_controller->state.actionOrder.get();
    const OrderEntity& master = m_controller->state.masterOrder.get();
    const bool hasMember = order.memberSnap.has_value();
    m_login->setVisible(!hasMember);
    m_memberRow->setVisible(hasMember);
    m_memberPhone->setText(hasMember ? order.memberSnap->telephone.value_or(QString()) : QString());
    // A master order with an id swaps the buttons: an empty id shows settle alone, while an id
    // such as "17" hides settle and shows confirm and pre-order.
    const bool attached = !master.id.isEmpty();
    showTotals(m_totals, order, attached, attached);
    m_preOrder->setVisible(attached);
}

// Rebuilds the drop-down from searchGoodsList: old cards out, one new card per result, then shown
// or hidden and placed. An empty list hides it.
void MarketGoodsPage::refreshResults()
{
    // Removed later: the row that was tapped is still handling its tap.
    while (QLayoutItem* item = m_resultCol->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto& list = m_controller->state.searchGoodsList.get();
    for (const GoodsInfoEntity& g : list) {
        // The goods are captured by value. The tap empties the very list that the loop's reference
        // points into, so a captured reference would be left dangling.
        auto* card = new SearchGoodsCard(g, [this, g] {
            spawn(m_controller->addOrderByGoods(g), "add goods");
            m_controller->state.searchGoodsList = std::vector<GoodsInfoEntity>{};
            m_field->clearFocus();
        }, m_resultScroll->widget());
        m_resultCol->addWidget(card);
    }
    // Takes up spare height, so a few cards stay at the top at their natural size instead of being
    // stretched.
    m_resultCol->addStretch(1);
    m_results->setVisible(!list.empty());
    placeResults();
}

// Sizes the drop-down to its cards, up to a limit, and lays it over the top of the cart. It has to
// be called after the cards change and after the cart area is resized.
void MarketGoodsPage::placeResults()
{
    // isHidden looks at the widget's own flag, not at whether the page is on screen, so results
    // that arrive while the page is not shown are still placed.
    if (m_results->isHidden())
        return;
    const int side = Scale::wi(20);
    int h = 0;
    // The closing stretch has no widget and adds nothing. At a scale of 1, three cards of 90 give
    // 270, while eight would give 720 and are cut to 540, the rest being reached by scrolling.
    for (int i = 0; i < m_resultCol->count(); ++i)
        if (QWidget* w = m_resultCol->itemAt(i)->widget())
            h += w->sizeHint().height();
    h = qMin(h, Scale::hi(540));
    m_results->setGeometry(side, 0, m_cartArea->width() - 2 * side, h);
    m_results->raise();
}

void MarketGoodsPage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeResults();
}

// Only watches: the result is the base class's, so the field and the cart area still handle these
// events themselves.
bool MarketGoodsPage::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_field && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        m_controller->onMarketSearchFocusChanged(e->type() == QEvent::FocusIn);
    // The widget already has its new size when the resize event is delivered, so placeResults
    // reads the right width.
    if (o == m_cartArea && e->type() == QEvent::Resize)
        placeResults();
    return QWidget::eventFilter(o, e);
}
