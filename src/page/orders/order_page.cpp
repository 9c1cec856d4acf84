/*
 * Shows the orders screen: a column of section buttons, a list column that is torn down and
 * rebuilt for the current section, and a detail area for the chosen records. The controller's
 * state drives it. A click writes to the controller, and listeners on the section index and the
 * chosen records call showSection() and showDetail() to rebuild their part. Only the inner tab
 * choices are held here, as m_orderTab and m_chargeTab. Pointers to widgets of the list column are
 * valid only until the next showSection(), which resets them before building again.
 */
#include "page/orders/order_page.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/orders/charge_order_info.h"
#include "components/orders/charge_order_list_item_card.h"
#include "components/orders/member_card_order_info.h"
#include "components/orders/member_card_record_list_item_card.h"
#include "components/orders/order_info.h"
#include "components/orders/order_list_item_card.h"
#include "components/orders/order_pickup_check_dialog.h"
#include "components/shared/data_null.h"
#include "components/shared/headers/header_page_row.h"
#include "components/shared/paged_list_binding.h"
#include "controller/orders/order_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The position in this list is the section number used by chooseSection(), showSection() and
// orderTabIndex, so reordering the names means changing those comparisons too.
const QStringList kSections{QStringLiteral("销售订单"), QStringLiteral("储值订单"), QStringLiteral("次卡订单")};
// Shortest number search() accepts on the history tab: 16 characters are refused with a toast, 17
// go through. The local tab has no such limit.
constexpr int kFullOrderNoLength = 17;

void styleChoice(QPushButton* b, bool chosen)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    // The two-string arg() fills %1 and %2 in one pass, which leaves %3 as the lowest marker for
    // the radius. The call replaces the whole style sheet, so extra rules such as a tab's border
    // have to be added after it.
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; }")
                         .arg(chosen ? cssColor(theme.primary) : QStringLiteral("white"), chosen ? QStringLiteral("white") : QStringLiteral("#333333"))
                         .arg(Scale::wi(8)));
}

QPushButton* choiceButton(const QString& text, QWidget* parent, double height)
{
    auto* b = new QPushButton(text, parent);
    b->setFont(MyThemeData::font(Scale::w(24), 500));
    b->setMinimumHeight(Scale::wi(height));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Empties a layout and leaves the layout itself in place for reuse. Taking item 0 until none is
// left avoids index shifts. Nested layouts are emptied first, because deleting a layout does not
// delete the widgets it arranged.
void clearLayout(QLayout* l)
{
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the tree at once: a later look (or a screenshot) before the deferred delete
            // must not find the old panel.
            w->hide();
            w->setParent(nullptr);
            // The delete has to be deferred: a rebuild is often started by a click on a button
            // inside the very panel being cleared, and that button must survive until its signal
            // has returned.
            w->deleteLater();
        }
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        // takeAt() hands over the item, so it is freed here. For a nested layout the item is the
        // layout object itself, and for a stretch this is the only step needed.
        delete item;
    }
}
} // namespace

// Builds the fixed frame only. The list column stays empty until the first showEvent(), while the
// detail area is filled at the end of the constructor.
OrderPage::OrderPage(QWidget* parent) : QWidget(parent), m_c(OrderController::find())
{
    setObjectName(QStringLiteral("orderPage"));
    QHBoxLayout* body = headerPageRow(this, QMargins(Scale::wi(16), Scale::wi(16), Scale::wi(16), Scale::wi(16)), Scale::wi(16));

    auto* sections = new QVBoxLayout();
    sections->setSpacing(Scale::wi(12));
    for (int i = 0; i < kSections.size(); ++i) {
        auto* b = choiceButton(kSections[i], this, 80);
        b->setObjectName(QStringLiteral("orderSection"));
        b->setFixedWidth(Scale::wi(160));
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, i] { chooseSection(i); });
        sections->addWidget(b);
        m_sections.push_back(b);
    }
    sections->addStretch(1);
    m_pickup = choiceButton(QStringLiteral("自提核验"), this, 80);
    m_pickup->setObjectName(QStringLiteral("pickupCheck"));
    m_pickup->setFixedWidth(Scale::wi(160));
    styleChoice(m_pickup, false);
    // window() is asked at the click and not here, because the page may not yet sit in its final
    // top-level window while it is being constructed.
    connect(m_pickup, &QPushButton::clicked, this, [this] { spawn(orderPickupCheckDialog(window()), "pick-up check"); });
    sections->addWidget(m_pickup);
    body->addLayout(sections);

    m_listHolder = new QWidget(this);
    m_listHolder->setObjectName(QStringLiteral("orderListColumn"));
    m_listHolder->setFixedWidth(Scale::wi(660));
    m_listHolder->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the white background and the rounded corners on this column; a rule
    // without a selector would also apply to the widgets inside it.
    m_listHolder->setStyleSheet(QStringLiteral("#orderListColumn { background: white; border-radius: %1px; }").arg(Scale::wi(8)));
    m_listBox = new QVBoxLayout(m_listHolder);
    m_listBox->setContentsMargins(Scale::wi(12), Scale::wi(12), Scale::wi(12), Scale::wi(12));
    body->addWidget(m_listHolder);

    m_detail = new QWidget(this);
    m_detailBox = new QHBoxLayout(m_detail);
    m_detailBox->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_detail, 1);

    // Without a controller the page keeps its buttons and stays empty; the other methods that use
    // the controller have to allow for null as well. The listeners come last because their
    // handlers need m_listBox and m_detailBox.
    if (!m_c)
        return;
    m_c->state.orderTabIndex.listen(this, [this] { showSection(); });
    m_c->state.orderInfo.listen(this, [this] { showDetail(); });
    m_c->state.chargeOrderInfo.listen(this, [this] { showDetail(); });
    m_c->state.memberCardVerifyRecordInfo.listen(this, [this] { showDetail(); });
    showDetail();
}

// An index outside the sections makes at() throw, while tabButton() answers null past the end of
// its list.
QPushButton* OrderPage::sectionButton(int section) const { return m_sections.at(size_t(section)); }
// m_tabs is filled only in sections 0 and 1, so in the card-use section tab 0 already gives null.
QPushButton* OrderPage::tabButton(int tab) const { return tab < int(m_tabs.size()) ? m_tabs[size_t(tab)] : nullptr; }

void OrderPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Each list reads its first page again whenever it is shown.
    showSection();
}

// Closes the detail panels that belong to the other sections, then publishes the new index.
// Choosing section 1, for example, empties the card-use record and the order but keeps the chosen
// top-up. The list is not rebuilt here; that follows from the listener on orderTabIndex.
void OrderPage::chooseSection(int section)
{
    if (!m_c)
        return;
    if (section != 1)
        m_c->setChargeOrderInfo(MemberChargeRecordEntity());
    if (section != 2)
        m_c->setMemberCardVerifyRecord(MemberCardVerifyRecordEntity());
    if (section != 0)
        spawn(m_c->setOrderInfo(OrderEntity()), "closing the order panel");
    m_c->state.orderTabIndex.set(section);
}

// The tab is remembered in the page and the whole list column is built again, because the local
// and the history list use different paging controllers, rows and loaders. The choice survives a
// visit to another section.
void OrderPage::chooseOrderTab(int tab)
{
    m_orderTab = tab;
    showSection();
}

// Rebuilds the list column from the controller's section index and the remembered tabs. It runs on
// showing the page, on a section change and on a tab change, so anything that must outlive it has
// to be kept outside the column's widgets.
void OrderPage::showSection()
{
    if (!m_c)
        return;
    const int section = m_c->state.orderTabIndex.get();
    for (size_t i = 0; i < m_sections.size(); ++i)
        styleChoice(m_sections[i], int(i) == section);
    clearLayout(m_listBox);
    // The old widgets are on their way to deletion, so each pointer to them is reset before
    // building. Sections 1 and 2 have no search field, and there m_search stays null, which
    // search() and eventFilter() rely on.
    m_tabs.clear();
    m_list = nullptr;
    m_search = nullptr;
    m_searchButton = nullptr;
    if (section == 0) {
        m_listBox->addWidget(buildOrderSection(m_listHolder), 1);
        return;
    }
    if (section == 1) {
        auto* tabs = new QHBoxLayout();
        const QStringList names{QStringLiteral("会员储值"), QStringLiteral("会员卡储值")};
        for (int i = 0; i < names.size(); ++i) {
            auto* b = choiceButton(names[i], m_listHolder, 60);
            b->setObjectName(QStringLiteral("orderTab"));
            styleChoice(b, i == m_chargeTab);
            // The appended rule has the same selector as the one from styleChoice(), so it
            // overrides only the border; colours and radius stay as they were.
            if (i != m_chargeTab)
                b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton { border: 1px solid #E0E0E0; }"));
            connect(b, &QPushButton::clicked, this, [this, i] { chooseChargeTab(i); });
            tabs->addWidget(b);
            m_tabs.push_back(b);
        }
        m_listBox->addLayout(tabs);
        m_listBox->addWidget(buildChargeList(m_listHolder, m_chargeTab == 1), 1);
        return;
    }
    m_listBox->addWidget(buildCardUseList(m_listHolder), 1);
}

// One builder serves both top-up lists; cards selects the object name, paging controller, rows and
// loaders. These choices must stay matched, or one list would page into the rows of the other.
QWidget* OrderPage::buildChargeList(QWidget* parent, bool cards)
{
    m_list = new RefreshListView(new DataNull(QStringLiteral("储值列表为空")), parent);
    m_list->setListBackground(Qt::white);
    m_list->setObjectName(cards ? QStringLiteral("cardChargeOrderList") : QStringLiteral("chargeOrderList"));
    // The row callbacks hold a guarded pointer, which turns null when the controller is destroyed,
    // so a tap after that does nothing.
    QPointer<OrderController> c(m_c);
    auto makeRow = [c](const MemberChargeRecordEntity& r) -> QWidget* {
        // The test for an empty id comes before the comparison: with nothing chosen, a record
        // without an id would otherwise equal the empty selection and be drawn as chosen.
        const bool chosen = c && r.id && !r.id->isEmpty() && c->state.chargeOrderInfo.get().id == r.id;
        return new ChargeOrderListItemCard(r, chosen, [c, r] {
            if (c)
                c->setChargeOrderInfo(r);
        });
    };
    auto& pages = cards ? m_c->cardChargeOrderRefreshController : m_c->chargeOrderRefreshController;
    auto& rows = cards ? m_c->state.cardChargeOrderList : m_c->state.chargeOrderList;
    bindPagedList<MemberChargeRecordEntity>(
        m_list, pages, rows, makeRow,
        whileAlive(c, cards ? &OrderController::onCardChargeOrderRefresh : &OrderController::onChargeOrderRefresh, "top-up records refresh"),
        whileAlive(c, cards ? &OrderController::getCardChargeOrderList : &OrderController::getChargeOrderList, "top-up records page"));
    // The highlight is worked out when a row is made, so a change of the chosen record needs the
    // rows made again.
    rebuildRowsOn<MemberChargeRecordEntity>(m_c->state.chargeOrderInfo, m_list, rows, makeRow);
    return m_list;
}

// Same pattern as buildChargeList(), for a single list. It needs a non-null m_c, which
// showSection() has checked.
QWidget* OrderPage::buildCardUseList(QWidget* parent)
{
    m_list = new RefreshListView(new DataNull(QStringLiteral("次卡消费列表为空")), parent);
    m_list->setListBackground(Qt::white);
    m_list->setObjectName(QStringLiteral("memberCardVerifyRecordList"));
    QPointer<OrderController> c(m_c);
    auto makeRow = [c](const MemberCardVerifyRecordEntity& r) -> QWidget* {
        const bool chosen = c && r.id && !r.id->isEmpty() && c->state.memberCardVerifyRecordInfo.get().id == r.id;
        return new MemberCardRecordListItemCard(r, chosen, [c, r] {
            if (c)
                c->setMemberCardVerifyRecord(r);
        });
    };
    bindPagedList<MemberCardVerifyRecordEntity>(m_list, m_c->memberCardVerifyRecordRefreshController, m_c->state.memberCardVerifyRecordList, makeRow,
                                                whileAlive(c, &OrderController::onMemberCardVerifyRecordRefresh, "card-use records refresh"),
                                                whileAlive(c, &OrderController::getMemberCardVerifyRecordList, "card-use records page"));
    rebuildRowsOn<MemberCardVerifyRecordEntity>(m_c->state.memberCardVerifyRecordInfo, m_list, m_c->state.memberCardVerifyRecordList, makeRow);
    return m_list;
}

// Affects only section 1, where showSection() passes tab 1 on as the cards flag.
void OrderPage::chooseChargeTab(int tab)
{
    m_chargeTab = tab;
    showSection();
}

// Builds the tabs, the search row and the list inside one widget, so clearing the column removes
// them together. It sets m_search, m_searchButton, m_list and m_tabs, which showSection() has just
// reset.
QWidget* OrderPage::buildOrderSection(QWidget* parent)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::wi(12));
    auto* tabs = new QHBoxLayout();
    const QStringList names{QStringLiteral("本地查询"), QStringLiteral("联网查询")};
    for (int i = 0; i < names.size(); ++i) {
        auto* b = choiceButton(names[i], w, 60);
        b->setObjectName(QStringLiteral("orderTab"));
        styleChoice(b, i == m_orderTab);
        if (i != m_orderTab)
            b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton { border: 1px solid #E0E0E0; }"));
        connect(b, &QPushButton::clicked, this, [this, i] { chooseOrderTab(i); });
        tabs->addWidget(b);
        m_tabs.push_back(b);
    }
    col->addLayout(tabs);

    auto* searchRow = new QHBoxLayout();
    m_search = new QLineEdit(w);
    m_search->setObjectName(QStringLiteral("orderNoSearch"));
    m_search->setPlaceholderText(QStringLiteral("输入订单号查询"));
    m_search->setFont(MyThemeData::font(Scale::w(24)));
    m_search->setMinimumHeight(Scale::wi(60));
    // The hint steers an on-screen keyboard; it does not stop other characters from a physical
    // one.
    m_search->setInputMethodHints(Qt::ImhDigitsOnly);
    m_search->addAction(QIcon(Utils::cashFontIcon(0xE6D3, theme.grey600, Scale::w(28))), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: #F5F5F5; border: none; border-radius: %1px; padding: 0 %2px; }")
                                .arg(Scale::wi(8))
                                .arg(Scale::wi(8)));
    // The field is new after each rebuild, so the text typed earlier comes back from the
    // controller. It is set before textEdited is connected, and that signal reports user edits
    // only, so no search starts here.
    m_search->setText(m_c->searchController.get());
    // The filter lets the page notice the field losing focus; see eventFilter().
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_c->searchController.set(t);
        // The local tab looks the number up at every change of the text.
        if (m_orderTab == 0)
            spawn(m_c->searchOrderByOrderNo(t), "order-number search");
    });
    searchRow->addWidget(m_search, 1);
    m_searchButton = new QPushButton(QStringLiteral("搜索"), w);
    m_searchButton->setObjectName(QStringLiteral("orderNoSearchButton"));
    m_searchButton->setFont(MyThemeData::font(Scale::w(24), 500));
    m_searchButton->setMinimumSize(Scale::wi(110), Scale::wi(60));
    m_searchButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }").arg(cssColor(theme.primary)).arg(Scale::wi(8)));
    connect(m_searchButton, &QPushButton::clicked, this, [this] { search(); });
    searchRow->addWidget(m_searchButton);
    col->addLayout(searchRow);

    m_list = new RefreshListView(new DataNull(QStringLiteral("当前订单列表为空")), w);
    m_list->setListBackground(Qt::white);
    m_list->setObjectName(m_orderTab == 0 ? QStringLiteral("localOrderList") : QStringLiteral("historyOrderList"));
    col->addWidget(m_list, 1);
    QPointer<OrderController> c(m_c);
    const bool local = m_orderTab == 0;
    // Captures the tab as it was at building time. That is enough, because a tab change builds a
    // new list with a new makeRow.
    auto makeRow = [c, local](const OrderEntity& o) -> QWidget* {
        // Rows of the history list are never drawn as chosen, which is why only the local branch
        // below also calls rebuildRowsOn().
        const bool selected = local && c && !o.id.isEmpty() && c->state.orderInfo.get().id == o.id;
        return new OrderListItemCard(
            o,
            [c](const OrderEntity& tapped) {
                if (c)
                    spawn(c->setOrderInfo(tapped), "choosing an order");
            },
            selected);
    };
    if (local) {
        bindPagedList<OrderEntity>(m_list, m_c->orderRefreshController, m_c->state.orderList, makeRow,
                                   whileAlive(c, &OrderController::onOrderRefresh, "orders refresh"),
                                   whileAlive(c, &OrderController::getOrderList, "orders page"));
        rebuildRowsOn<OrderEntity>(m_c->state.orderInfo, m_list, m_c->state.orderList, makeRow);
    } else {
        bindPagedList<OrderEntity>(m_list, m_c->netApiOrderRefreshController, m_c->state.netApiOrderList, makeRow,
                                   whileAlive(c, &OrderController::onNetApiOrderRefresh, "order history refresh"),
                                   whileAlive(c, &OrderController::getNetApiOrderList, "order history page"));
    }
    return w;
}

// Runs for the search button on both tabs. The text is stored in the controller before the length
// check, so a number refused as too short is still there after a rebuild.
void OrderPage::search()
{
    if (!m_c || !m_search)
        return;
    const QString t = m_search->text();
    m_c->searchController.set(t);
    if (m_orderTab == 1 && t.size() < kFullOrderNoLength) {
        ToastUtils::toastInfo(QStringLiteral("请输入完整订单号"));
        return;
    }
    spawn(m_c->searchOrderByOrderNo(t), "order-number search");
}

// Rebuilds the detail area from the three chosen records, taking an empty id as nothing chosen.
// Panels have equal stretch, so if two records are chosen at once they share the width.
void OrderPage::showDetail()
{
    clearLayout(m_detailBox);
    if (!m_c)
        return;
    if (!m_c->state.orderInfo.get().id.isEmpty())
        m_detailBox->addWidget(new OrderInfo(m_c->state.orderInfo.get(), true, m_detail), 1);
    QPointer<OrderController> c(m_c);
    const MemberChargeRecordEntity& charge = m_c->state.chargeOrderInfo.get();
    // The id is optional, so it is tested for presence before it is read. The panel's callback
    // closes it by handing the controller an empty record, just as chooseSection() does.
    if (charge.id && !charge.id->isEmpty())
        m_detailBox->addWidget(new ChargeOrderInfo(charge, [c] {
            if (c)
                c->setChargeOrderInfo(MemberChargeRecordEntity());
        }, m_detail), 1);
    const MemberCardVerifyRecordEntity& use = m_c->state.memberCardVerifyRecordInfo.get();
    if (use.id && !use.id->isEmpty())
        m_detailBox->addWidget(new MemberCardOrderInfo(use, [c] {
            if (c)
                c->setMemberCardVerifyRecord(MemberCardVerifyRecordEntity());
        }, m_detail), 1);
    if (m_detailBox->count() == 0)
        m_detailBox->addStretch(1);
}

// Only watches: the result of the base class is returned, so the focus event still reaches the
// field. With m_search null the comparison cannot match.
bool OrderPage::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_search && e->type() == QEvent::FocusOut && m_c)
        m_c->onSearchFocusChanged(false);
    return QWidget::eventFilter(o, e);
}
