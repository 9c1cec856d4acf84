#include "page/cashier/market_goods_page.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/order_cart_list.h"
#include "components/cashier/search_goods_card.h"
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
    QHBoxLayout* row = pageRow(this, false);
    if (!m_controller)
        return;
    row->addWidget(buildOrderPanel());
    // The line tools, a card of their own.
    m_toolsSlot = SellingPageParts::lineToolsSlot(true, this);
    row->addWidget(m_toolsSlot);
    m_grid = goodsGrid(m_controller, this, [](GoodsGridView* v, bool image) { image ? v->setShape(4, 0.62) : v->setShape(5, 1.0); });
    row->addWidget(m_grid, 1);
    row->addWidget(buildCategoryColumn());

    MainState& s = m_controller->state;
    s.actionOrder.listen(this, [this] { refreshOrder(); });
    s.masterOrder.listen(this, [this] { refreshOrder(); });
    s.searchGoodsList.listen(this, [this] { refreshResults(); });
    s.categoryList.listen(this, [this] { refreshCategories(); });
    s.actionCategory.listen(this, [this] { refreshCategories(); });
    refreshOrder();
    refreshResults();
    refreshCategories();
}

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
    connect(m_login, &QPushButton::clicked, this, [this] { memberTapped(m_controller, this); });
    memberBox->addWidget(m_login);
    MemberRow member = SellingPageParts::memberRow(m_controller, MyThemeData::font(Scale::sp(28), 500, QStringLiteral("DIN")), panel);
    member.row->setObjectName(QStringLiteral("memberRow"));
    member.row->setFixedHeight(Scale::hi(60));
    member.square->setObjectName(QStringLiteral("removeMember"));
    member.text->setObjectName(QStringLiteral("memberPhone"));
    member.layout->setSpacing(Scale::wi(12));
    member.layout->insertStretch(2, 1);
    // Shown only with a member: the square is always "remove".
    paintMemberSquare(member.square, true);
    m_memberRow = member.row;
    m_memberPhone = member.text;
    memberBox->addWidget(m_memberRow);
    col->addLayout(memberBox);
    col->addSpacing(Scale::hi(20));

    // The bar-code field with its search square.
    auto* fieldBox = new QWidget(panel);
    fieldBox->setObjectName(QStringLiteral("barCodeBox"));
    fieldBox->setFixedHeight(Scale::hi(70));
    fieldBox->setAttribute(Qt::WA_StyledBackground);
    fieldBox->setStyleSheet(QStringLiteral("#barCodeBox { border: 2px solid #187EAD; border-radius: %1px; background: white; }").arg(Scale::wi(6)));
    auto* frow = new QHBoxLayout(fieldBox);
    frow->setContentsMargins(Scale::wi(16), 0, 0, 0);
    frow->setSpacing(Scale::wi(8));
    MainController* c = m_controller;
    SearchField search = searchField(c->marketSearchText, [c] { c->marketSearchGoods(); }, QStringLiteral("条码/助记码"), fieldBox);
    m_field = search.field;
    m_field->setObjectName(QStringLiteral("barCodeField"));
    m_field->setFont(MyThemeData::font(Scale::sp(28), 400, QStringLiteral("DIN")));
    m_field->installEventFilter(this);
    frow->addWidget(m_field, 1);
    search.clear->setObjectName(QStringLiteral("barCodeClear"));
    frow->addWidget(search.clear);
    auto* search = new QLabel(fieldBox);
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
    m_cartArea->installEventFilter(this);
    col->addWidget(m_cartArea, 1);

    // Totals and actions: the count alone; the pre-order a square at the end.
    m_totals = totalsBar(m_controller, QStringLiteral("confirmTable"), QStringLiteral("确认"), col, panel);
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
    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    panel->setObjectName(QStringLiteral("categoryColumn"));
    panel->setFixedWidth(Scale::wi(180));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_all = new QPushButton(QStringLiteral(" 全部"), panel);
    m_all->setObjectName(QStringLiteral("allCategories"));
    m_all->setCursor(Qt::PointingHandCursor);
    m_all->setFocusPolicy(Qt::NoFocus);
    m_all->setFixedHeight(Scale::hi(80));
    m_all->setIcon(QIcon(Utils::cashFontIcon(0xE6DA, QColor(0xFF333333), Scale::w(30))));
    m_all->setIconSize(QSize(Scale::wi(30), Scale::wi(30)));
    m_all->setFont(MyThemeData::font(Scale::sp(26), 700, QStringLiteral("AimamaPuHuiTi")));
    connect(m_all, &QPushButton::clicked, this, [this] { spawn(m_controller->setCategoryActionId(GoodsCategoryInfoEntity()), "category"); });
    col->addWidget(m_all);
    m_categories = new QScrollArea(panel);
    m_categories->setObjectName(QStringLiteral("categoryList"));
    m_categories->setFrameShape(QFrame::NoFrame);
    m_categories->setWidgetResizable(true);
    m_categories->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_categories->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_categories->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    m_categoryList = new QWidget(m_categories);
    m_categoryCol = new QVBoxLayout(m_categoryList);
    m_categoryCol->setContentsMargins(0, 0, 0, 0);
    m_categoryCol->setSpacing(0);
    m_categoryCol->addStretch(1);
    m_categories->setWidget(m_categoryList);
    TouchScrollBehavior::apply(m_categories);
    col->addWidget(m_categories, 1);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(0);
    auto jump = [this](int direction) {
        // A jump from where the list stands; the scroll bar keeps it within its ends.
        QScrollBar* bar = m_categories->verticalScrollBar();
        bar->setValue(bar->value() + direction * Scale::hi(140));
    };
    m_down = new QToolButton(panel);
    m_down->setObjectName(QStringLiteral("categoryForward"));
    m_down->setIcon(QIcon(Utils::cashFontIcon(0xE68B, QColor(0xFF555555), Scale::w(30))));
    m_up = new QToolButton(panel);
    m_up->setObjectName(QStringLiteral("categoryBack"));
    m_up->setIcon(QIcon(Utils::cashFontIcon(0xE687, QColor(0xFF555555), Scale::w(30))));
    for (QToolButton* b : {m_down, m_up}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(60));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setIconSize(QSize(Scale::wi(30), Scale::wi(30)));
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-top: 1px solid #EEEEEE; background: white; }"));
        buttons->addWidget(b);
    }
    connect(m_down, &QToolButton::clicked, this, [jump] { jump(1); });
    connect(m_up, &QToolButton::clicked, this, [jump] { jump(-1); });
    col->addLayout(buttons);
    return panel;
}

QList<QPushButton*> MarketGoodsPage::categoryRows() const { return m_categoryList->findChildren<QPushButton*>(QStringLiteral("categoryRow")); }

void MarketGoodsPage::refreshCategories()
{
    const auto& list = m_controller->state.categoryList.get();
    const QString chosen = m_controller->state.actionCategory.get().id;
    m_all->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #333333; background: %1; }")
                             .arg(chosen.isEmpty() ? QStringLiteral("rgba(24,126,173,77)") : QStringLiteral("white")));
    while (QLayoutItem* item = m_categoryCol->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setObjectName(QString());
            w->deleteLater();
        }
        delete item;
    }
    const QFont f = MyThemeData::font(Scale::sp(26), 700, QStringLiteral("AimamaPuHuiTi"));
    for (const GoodsCategoryInfoEntity& c : list) {
        auto* b = new QPushButton(m_categoryList);
        b->setObjectName(QStringLiteral("categoryRow"));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(80));
        b->setFont(f);
        b->setText(QFontMetrics(f).elidedText(c.name, Qt::ElideRight, Scale::wi(150)));
        b->setToolTip(c.name);
        const bool on = c.id == chosen && !chosen.isEmpty();
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; background: %2; }")
                             .arg(on ? QStringLiteral("#187EAD") : QStringLiteral("#333333"), on ? QStringLiteral("rgba(24,126,173,26)") : QStringLiteral("white")));
        connect(b, &QPushButton::clicked, this, [this, c] { spawn(m_controller->setCategoryActionId(c), "category"); });
        m_categoryCol->addWidget(b);
    }
    m_categoryCol->addStretch(1);
}

void MarketGoodsPage::refreshOrder()
{
    const OrderEntity& order = m_controller->state.actionOrder.get();
    const OrderEntity& master = m_controller->state.masterOrder.get();
    const bool hasMember = order.memberSnap.has_value();
    m_login->setVisible(!hasMember);
    m_memberRow->setVisible(hasMember);
    m_memberPhone->setText(hasMember ? order.memberSnap->telephone.value_or(QString()) : QString());
    const bool attached = !master.id.isEmpty();
    showTotals(m_totals, order, attached, attached);
    m_preOrder->setVisible(attached);
}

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
        auto* card = new SearchGoodsCard(g, [this, g] {
            spawn(m_controller->addOrderByGoods(g), "add goods");
            m_controller->state.searchGoodsList = std::vector<GoodsInfoEntity>{};
            m_field->clearFocus();
        }, m_resultScroll->widget());
        m_resultCol->addWidget(card);
    }
    m_resultCol->addStretch(1);
    m_results->setVisible(!list.empty());
    placeResults();
}

void MarketGoodsPage::placeResults()
{
    if (m_results->isHidden())
        return;
    const int side = Scale::wi(20);
    int h = 0;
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

bool MarketGoodsPage::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_field && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        m_controller->onMarketSearchFocusChanged(e->type() == QEvent::FocusIn);
    if (o == m_cartArea && e->type() == QEvent::Resize)
        placeResults();
    return QWidget::eventFilter(o, e);
}
