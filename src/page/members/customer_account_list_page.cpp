/*
 * Shows a customer's on-account entries beside a column for finding the customer, and lets the
 * user tick entries and settle them. The page holds little state of its own: widgets and hardware
 * keys call the controller, whose observable values call the show functions to redraw the card,
 * the selection line and the search text. Entry rows are found again by object name, which carries
 * the entry id. Order details load in a coroutine and open in an overlay laid over the page by
 * hand. When no controller is found, the constructor builds the layout and stops before any
 * wiring.
 */
#include "page/members/customer_account_list_page.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/members/add_customer_dialog.h"
#include "components/orders/order_info.h"
#include "components/shared/data_null.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/keypad/digit_keypad.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/paged_list_binding.h"
#include "components/shared/primary_button.h"
#include "components/shared/text_label.h"
#include "controller/cashier/main_controller.h"
#include "controller/members/customer_account_list_controller.h"
#include "service/keyboard_service.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLabel* text(const QString& t, QWidget* parent, int sp = 22, const QString& color = QStringLiteral("#333333"), int weight = 400)
{
    return textLabel(t, parent, sp, color, weight);
}

// The name serves both as object name and as style sheet selector, so the white background and
// round corners stay on this box and do not spread to its children. It must therefore be usable as
// a selector.
QWidget* whiteBox(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 8px; }").arg(QString::fromLatin1(name)));
    return w;
}

// The dimmed page under the order panel; a tap beside the panel closes it.
class OrderSidePanel : public QWidget {
public:
    // Called from inside mousePressEvent(), so whoever sets it must not delete this widget
    // directly during the call.
    std::function<void()> onClose;
    QWidget* panel = nullptr;
    OrderSidePanel(const OrderEntity& order, QWidget* host) : QWidget(host)
    {
        setObjectName(QStringLiteral("orderSidePanel"));
        panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("orderPanelBox"));
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet(QStringLiteral("#orderPanelBox { background: white; }"));
        auto* col = new QVBoxLayout(panel);
        col->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(panel);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The content is made without a parent because setWidget() takes ownership of it.
        scroll->setWidget(new OrderInfo(order, false));
        col->addWidget(scroll);
        place();
    }
    // Covers the whole host and puts the box against the right edge. With a host 1920 wide and a
    // scale of 1 the box is 900 wide and starts at 1020; a host narrower than the box's width is
    // filled completely, leaving no strip to tap. The overlay is in no layout, so this must run
    // again whenever the host changes size.
    void place()
    {
        if (!parentWidget())
            return;
        setGeometry(parentWidget()->rect());
        const int w = std::min(Scale::wi(900), width());
        panel->setGeometry(width() - w, 0, w, height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 90));
    }
    // Presses that the box's children leave unhandled arrive here too, hence the test against the
    // box's geometry. The base class is not called, so the event stays accepted and does not go on
    // to the page underneath.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!panel->geometry().contains(e->position().toPoint()) && onClose)
            onClose();
    }
};
} // namespace

// The controller may be null, and the handler id is a fresh uuid, so two instances of the page do
// not share one key registration.
CustomerAccountListPage::CustomerAccountListPage(QWidget* parent)
    : QWidget(parent), m_c(CustomerAccountListController::find()), m_keyHandler(Utils::uuid())
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageSubHeader(MainController::find(), QStringLiteral("挂帐明细"), HeaderSources::current(), this));
    auto* row = new QHBoxLayout();
    const int gap = Scale::wi(16);
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);
    col->addLayout(row, 1);

    // ---- The account table
    auto* left = whiteBox(this, "accountTable");
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(Scale::wi(16), Scale::hi(10), Scale::wi(16), Scale::hi(10));
    auto* head = new QHBoxLayout();
    head->addSpacing(Scale::wi(50));
    auto* h1 = text(QStringLiteral("日期时间"), left, 22, QStringLiteral("#757575"));
    head->addWidget(h1, 1);
    // These widths are repeated in makeRow() for the badge, amount and link cells, and the spacing
    // of 50 before the first heading is the width of the tick box. Change both places together or
    // the headings drift from their columns.
    const std::pair<const char*, int> heads[] = {{"状态", 260}, {"挂帐金额", 240}, {"操作", 200}};
    for (const auto& [t, w] : heads) {
        auto* h = text(QString::fromUtf8(t), left, 22, QStringLiteral("#757575"));
        h->setFixedWidth(Scale::wi(w));
        head->addWidget(h);
    }
    ll->addLayout(head);
    auto* rule = new QWidget(left);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #E3E3E3;"));
    ll->addWidget(rule);
    m_list = new RefreshListView(new DataNull(QStringLiteral("什么也没有")), left);
    m_list->setListBackground(Qt::white);
    ll->addWidget(m_list, 1);
    auto* bar = new QHBoxLayout();
    m_selection = new QLabel(left);
    m_selection->setObjectName(QStringLiteral("selectionLine"));
    m_selection->setFont(MyThemeData::font(Scale::sp(24)));
    bar->addWidget(m_selection, 1);
    m_settle = primaryButton(QStringLiteral("去结算"), QStringLiteral("settle"), 64, 24, left, true);
    m_settle->setMinimumWidth(Scale::wi(200));
    bar->addWidget(m_settle);
    ll->addLayout(bar);
    row->addWidget(left, 1);

    // ---- The customer column
    auto* right = new QWidget(this);
    right->setFixedWidth(Scale::wi(600));
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(Scale::hi(14));
    m_card = new QStackedWidget(right);
    m_card->setFixedHeight(Scale::hi(312));
    auto* none = whiteBox(m_card, "customerNone");
    auto* nl = new QVBoxLayout(none);
    nl->addWidget(new DataNull(QStringLiteral("请查找客户"), std::nullopt, none));
    // The order of adding matters: this becomes index 0 and the customer card index 1, the numbers
    // showCustomer() and cardShown() use.
    m_card->addWidget(none);
    auto* card = whiteBox(m_card, "customerCard");
    auto* cl = new QVBoxLayout(card);
    cl->setContentsMargins(Scale::wi(24), Scale::hi(16), Scale::wi(24), Scale::hi(16));
    m_name = text(QString(), card, 24);
    m_name->setObjectName(QStringLiteral("customerName"));
    m_phone = text(QString(), card, 24);
    m_phone->setObjectName(QStringLiteral("customerPhone"));
    cl->addWidget(m_name);
    cl->addWidget(m_phone);
    // The label pointer is taken by reference, so each call fills in the member passed to it. The
    // name styles the row and, with "Value" appended, names the label: "unSettle" gives
    // "unSettleValue".
    auto amountRow = [card, cl](unsigned glyph, const QString& caption, QLabel*& value, const char* name) {
        auto* r = new QWidget(card);
        r->setObjectName(QString::fromLatin1(name));
        r->setAttribute(Qt::WA_StyledBackground);
        r->setStyleSheet(QStringLiteral("#%1 { background: #F7F7F7; border-radius: 6px; }").arg(QString::fromLatin1(name)));
        auto* h = new QHBoxLayout(r);
        auto* icon = new QLabel(r);
        icon->setPixmap(Utils::cashFontIcon(glyph, MyThemeData::lightThemeData().primary, Scale::sp(30)));
        h->addWidget(icon);
        h->addWidget(text(caption, r, 24));
        h->addStretch(1);
        value = text(QString(), r, 26, QStringLiteral("#333333"), 700);
        value->setObjectName(QString::fromLatin1(name) + QStringLiteral("Value"));
        h->addWidget(value);
        cl->addWidget(r);
    };
    amountRow(0xF120, QStringLiteral("待结算"), m_unsettled, "unSettle");
    // The total is the customer's own: the member records have nothing to show for it.
    amountRow(0xF121, QStringLiteral("总金额"), m_total, "totalAmount");
    m_card->addWidget(card);
    rl->addWidget(m_card);

    auto* searchBox = whiteBox(right, "searchBox");
    searchBox->setFixedHeight(Scale::hi(80));
    auto* sl = new QHBoxLayout(searchBox);
    m_search = new QLabel(searchBox);
    m_search->setObjectName(QStringLiteral("searchText"));
    m_search->setFont(MyThemeData::font(Scale::sp(30), 600));
    sl->addWidget(m_search, 1);
    auto* clear = new QToolButton(searchBox);
    clear->setObjectName(QStringLiteral("clearSearch"));
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setIcon(QIcon(Utils::cashFontIcon(0xE6D8, QColor(0x9E9E9E), Scale::sp(30))));
    clear->setIconSize(QSize(Scale::wi(30), Scale::wi(30)));
    clear->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    sl->addWidget(clear);
    rl->addWidget(searchBox);
    m_keypad = new DigitKeypad([this](const QString& k) {
        // The keypad is connected even when the page has no controller, so this callback needs its
        // own test.
        if (!m_c)
            return;
        // "clear" empties the search first and then starts a reload; other keys are passed on
        // unchanged.
        if (k == QLatin1String("clear")) {
            m_c->clearSearch();
            spawnLoad(m_c->onMemberRefresh(), "customer entries");
        } else {
            m_c->keypadKey(k);
        }
    }, Scale::h(96), right);
    rl->addWidget(m_keypad);
    rl->addStretch(1);
    m_add = primaryButton(QStringLiteral("添加熟客"), QStringLiteral("addCustomer"), 80, 28, right);
    rl->addWidget(m_add);
    row->addWidget(right);
    // The code below uses m_c without testing it, and so do the three show functions, which are
    // reached just from there. Keep new wiring after this line.
    if (!m_c)
        return;

    connect(clear, &QToolButton::clicked, this, [this] { m_c->clearSearch(); });
    connect(m_settle, &QPushButton::clicked, this, [this] {
        // The lambda captures nothing on purpose: parameters are copied into the coroutine frame,
        // while captures would vanish with the temporary lambda at the first suspension. The
        // QPointer turns null if the controller is destroyed.
        spawn([](QPointer<CustomerAccountListController> c) -> QCoro::Task<void> {
            if (!c)
                co_return;
            auto t = c->createCustomerSettleOrder();
            co_await std::move(t);
        }(m_c),
              "on-account settlement");
    });
    connect(m_add, &QPushButton::clicked, this, [this] {
        spawn([](QWidget* self) -> QCoro::Task<void> {
            auto t = addCustomerDialog(self);
            co_await std::move(t);
        }(this),
              "new on-account customer");
    });

    auto& s = m_c->state;
    // makeRow() builds the row widgets. Of the two loaders, the first starts over through
    // onMemberRefresh() and the second calls getMemberList().
    bindPagedList<CustomerAccountDetailEntity>(
        m_list, m_c->entries, s.accountList, [this](const CustomerAccountDetailEntity& e) { return makeRow(e); },
        [this] { spawnLoad(m_c->onMemberRefresh(), "customer entries"); }, [this] { spawnLoad(m_c->getMemberList(), "customer entries page"); },
        false);
    s.customerInfo.listen(this, [this] { showCustomer(); });
    // The selection line and the settle button depend on the picked entries, their total and the
    // settling flag, so a change in any of the three redraws both.
    s.selectMap.listen(this, [this] { showSelection(); });
    s.selectTotal.listen(this, [this] { showSelection(); });
    m_c->settling.listen(this, [this] { showSelection(); });
    m_c->searchText.listen(this, [this] { showSearch(); });
    // Fills the widgets from the present state, so they are right before anything changes.
    showCustomer();
    showSelection();
    showSearch();

    // Hardware keys while the page is on top: what a key types, Backspace, Escape leaves.
    if (auto* hub = KeyboardService::to())
        hub->addHandler(m_keyHandler, [this](const KeyEvent& e) {
            // Key releases are dropped; otherwise one stroke would act twice.
            if (!e.isDown())
                return;
            // Escape and Backspace are handled before the general case, so their characters do not
            // reach typeKey().
            if (e.key == Qt::Key_Escape) {
                if (auto* nav = Navigator::find())
                    nav->back();
            } else if (e.key == Qt::Key_Backspace) {
                m_c->backspace();
            } else {
                m_c->typeKey(e.character);
            }
        }, this);
}

CustomerAccountListPage::~CustomerAccountListPage()
{
    // The handler captures the page, so it has to be taken out of the hub before the page is gone.
    // The hub itself may already be missing.
    if (auto* hub = KeyboardService::to())
        hub->removeHandler(m_keyHandler);
}

QWidget* CustomerAccountListPage::makeRow(const CustomerAccountDetailEntity& e)
{
    auto* r = new QWidget();
    const QString id = e.id.value_or(QString());
    // The name is the row's key: showSelection() cuts off the six characters of "entry_" to get
    // the id back, so "entry_42" gives "42", and entryRow() compares the whole name. Changing the
    // prefix means changing all three.
    r->setObjectName(QStringLiteral("entry_") + id);
    r->setFixedHeight(Scale::hi(70));
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(0, 0, 0, 0);
    auto* tick = new QCheckBox(r);
    tick->setObjectName(QStringLiteral("tick"));
    tick->setFocusPolicy(Qt::NoFocus);
    tick->setFixedWidth(Scale::wi(50));
    tick->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(Scale::wi(28)));
    tick->setEnabled(e.settleStatus == 0);
    tick->setChecked(m_c && m_c->isTicked(id));
    // clicked is sent for user input but not for setChecked(), so the updates in showSelection()
    // do not come back here as new ticks. The entry is captured by value because the reference
    // need not outlive this call.
    connect(tick, &QCheckBox::clicked, this, [this, e](bool on) {
        if (m_c)
            m_c->setTicked(e, on);
    });
    h->addWidget(tick);
    // createdAt counts milliseconds since the epoch and is shown in local time. A missing value
    // counts as 0, which reads 1970-01-01 08:00:00 at UTC+8.
    h->addWidget(text(QDateTime::fromMSecsSinceEpoch(e.createdAt.value_or(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), r), 1);
    // Just status 1 reads as settled and just status 0 can be ticked. Any other value gives a
    // disabled tick box with the 待结算 badge.
    const bool settled = e.settleStatus == 1;
    auto* badgeCell = new QWidget(r);
    badgeCell->setFixedWidth(Scale::wi(260));
    auto* bl = new QHBoxLayout(badgeCell);
    bl->setContentsMargins(0, 0, 0, 0);
    auto* badge = text(settled ? QStringLiteral("已结算") : QStringLiteral("待结算"), badgeCell, 18, QStringLiteral("white"));
    badge->setObjectName(QStringLiteral("badge"));
    badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 4px; padding: 2px 8px;")
                             .arg(settled ? QStringLiteral("#4CAF50") : QStringLiteral("#F44336")));
    badge->setFixedHeight(Scale::hi(36));
    bl->addWidget(badge, 0, Qt::AlignVCenter);
    bl->addStretch(1);
    h->addWidget(badgeCell);
    auto* amount = text(CashConfigHolder::current().currency + Utils::formatMoneyBySystem(e.totalAmount.value_or(0.0)), r);
    amount->setObjectName(QStringLiteral("amount"));
    amount->setFixedWidth(Scale::wi(240));
    h->addWidget(amount);
    auto* link = new QPushButton(QStringLiteral("订单详情"), r);
    link->setObjectName(QStringLiteral("orderLink"));
    link->setFocusPolicy(Qt::NoFocus);
    link->setFixedWidth(Scale::wi(200));
    link->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: %2px; text-align: left; }")
                            .arg(MyThemeData::lightThemeData().primary.name())
                            .arg(Scale::spi(22)));
    const QString orderId = e.orderId.value_or(QString());
    connect(link, &QPushButton::clicked, this, [this, orderId] { openOrder(orderId); });
    h->addWidget(link);
    return r;
}

void CustomerAccountListPage::showCustomer()
{
    const CustomerInfoEntity& c = m_c->state.customerInfo.get();
    // The presence of an id decides which side of the stack is shown. The labels are filled either
    // way, with missing names and numbers as empty text, so nothing from an earlier customer
    // remains in them.
    m_card->setCurrentIndex(c.id ? 1 : 0);
    m_name->setText(QStringLiteral("客户名称:") + c.name.value_or(QString()));
    m_phone->setText(QStringLiteral("手机号码:") + c.telephone.value_or(QString()));
    m_unsettled->setText(Utils::formatMoneyBySystem(c.unSettleAmount));
    m_total->setText(Utils::formatMoneyBySystem(c.totalAmount));
}

void CustomerAccountListPage::showSelection()
{
    const auto& picked = m_c->state.selectMap.get();
    // The markup makes QLabel show rich text, with the count and the total in red. The total is
    // the controller's own figure and is not added up from the rows here.
    m_selection->setText(QStringLiteral("已选择<span style='color:#F44336'>%1</span>项,共计<span style='color:#F44336'>%2</span>")
                             .arg(picked.size())
                             .arg(Utils::formatMoneyBySystem(m_c->state.selectTotal.get())));
    // Needs at least one picked entry and no settlement under way, so a second tap cannot start
    // another while the first is running.
    m_settle->setEnabled(!picked.empty() && !m_c->settling.get());
    // Brings the tick boxes in line with the controller, which is the authority: a change made
    // elsewhere, such as a cleared selection, also clears the boxes.
    for (int i = 0; i < m_list->rowCount(); ++i) {
        QWidget* r = m_list->row(i);
        if (auto* tick = r->findChild<QCheckBox*>(QStringLiteral("tick")))
            tick->setChecked(m_c->isTicked(r->objectName().mid(6)));
    }
}

void CustomerAccountListPage::showSearch()
{
    const QString t = m_c->searchText.get();
    // A QLabel has no placeholder of its own, so the grey hint is shown as its text while the
    // search is empty.
    m_search->setText(t.isEmpty() ? QStringLiteral("<span style='color:#9E9E9E'>请输入会员手机号或编号</span>") : t);
}

void CustomerAccountListPage::openOrder(QString orderId)
{
    // Page and id are parameters and not captures, so they live in the coroutine frame across the
    // wait for the order.
    spawn([](QPointer<CustomerAccountListPage> self, QString id) -> QCoro::Task<void> {
        if (!self || !self->m_c)
            co_return;
        auto fetch = self->m_c->getOrderInfo(id);
        const std::optional<OrderEntity> order = co_await std::move(fetch);
        // The page may have been destroyed during the wait, so it is tested again. When no order
        // comes back, a panel that is already open stays as it is.
        if (!self || !order)
            co_return;
        // Closing happens after the reply and before m_orderPanel is overwritten. Two quick taps
        // on different entries therefore leave one panel, that of the later reply, and the earlier
        // one is not lost track of.
        self->closeOrderPanel();
        auto* side = new OrderSidePanel(*order, self);
        side->onClose = [p = QPointer<CustomerAccountListPage>(self)] {
            if (p)
                p->closeOrderPanel();
        };
        self->m_orderPanel = side;
        // A child added to a visible parent stays hidden until show() is called; raise() then puts
        // it above the page's other widgets.
        side->show();
        side->raise();
    }(this, std::move(orderId)),
          "order of an account entry");
}

void CustomerAccountListPage::closeOrderPanel()
{
    // Does nothing when no panel is open, so it may be called freely. A tap beside the box reaches
    // this from the panel's own mouse handler, so the panel is hidden at once but deleted later,
    // after that handler has returned.
    if (m_orderPanel) {
        m_orderPanel->hide();
        m_orderPanel->deleteLater();
        m_orderPanel = nullptr;
    }
}

void CustomerAccountListPage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The cast holds because openOrder() stores an OrderSidePanel in this member; another kind of
    // widget must not be put there.
    if (auto* side = static_cast<OrderSidePanel*>(m_orderPanel))
        side->place();
}

// Looks through the rows the list has now and returns the first match, or nullptr when the entry
// is not among them.
QWidget* CustomerAccountListPage::entryRow(const QString& id) const
{
    for (int i = 0; i < m_list->rowCount(); ++i)
        if (m_list->row(i)->objectName() == QStringLiteral("entry_") + id)
            return m_list->row(i);
    return nullptr;
}

QCheckBox* CustomerAccountListPage::tickBox(const QString& id) const
{
    QWidget* r = entryRow(id);
    // Passes on the null of an entry that has no row, so callers must test the result.
    return r ? r->findChild<QCheckBox*>(QStringLiteral("tick")) : nullptr;
}

QPushButton* CustomerAccountListPage::orderLink(const QString& id) const
{
    QWidget* r = entryRow(id);
    return r ? r->findChild<QPushButton*>(QStringLiteral("orderLink")) : nullptr;
}

bool CustomerAccountListPage::cardShown() const { return m_card->currentIndex() == 1; }

QStringList CustomerAccountListPage::cardTexts() const
{
    if (!cardShown())
        return {};
    // The name and phone labels already contain their captions, while the amount labels hold just
    // the number, so those two captions are added here.
    return {m_name->text(), m_phone->text(), QStringLiteral("待结算") + m_unsettled->text(), QStringLiteral("总金额") + m_total->text()};
}
