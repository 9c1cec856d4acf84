/*
 * Lists the balance movements of a wallet or a card page by page, with the order behind a chosen
 * movement beside the list. m_query and m_card decide what page() asks for; m_pages keeps the
 * paging state and m_rows the loaded records, which rowFor() turns into widgets. A press on a
 * row's link runs showOrder(), which loads the order into m_order, and showDetail() puts it into
 * the right-hand stack. Requests can outlast the dialog, so the handlers reach it through a
 * QPointer.
 */
#include "components/members/member_wallet_record_dialog.h"
#include "api/member_api.h"
#include "api/order_api.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/member_view_parts.h"
#include "components/orders/order_info.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/paged_list_binding.h"
#include "components/shared/progress/busy_ring.h"
#include "components/shared/refresh_list_view.h"
#include "model/enums.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include "utils/yuan_text.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace P = MemberViewParts;

// Only builds the widgets and binds the list to the paging state; memberWalletRecordDialog()
// starts the first load. query is sent unchanged with every page, so it must already name whose
// records are wanted.
MemberWalletRecordDialog::MemberWalletRecordDialog(const QString& title, Json query, bool card, QWidget* parent)
    : QWidget(parent), m_query(std::move(query)), m_card(card)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1600), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(title, Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    // The header's close button cancels the dialog without giving a result.
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Until the first page is in, a ring fills the list's place; then the list.
    m_listArea = new QStackedWidget(box);
    auto* waiting = new QWidget(m_listArea);
    waiting->setObjectName(QStringLiteral("firstPageWaiting"));
    auto* wl = new QVBoxLayout(waiting);
    wl->addWidget(new BusyRing(Scale::wi(72), waiting), 0, Qt::AlignCenter);
    // The ring is added first and is therefore the page that the stack shows at the start.
    m_listArea->addWidget(waiting);
    m_list = new RefreshListView(new DataNull(QStringLiteral("当前列表为空")), m_listArea);
    m_listArea->addWidget(m_list);
    row->addWidget(m_listArea, 1);
    auto* rule = new QWidget(box);
    rule->setFixedWidth(1);
    rule->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    row->addWidget(rule);
    m_detail = new QStackedWidget(box);
    m_detail->setFixedWidth(Scale::wi(660));
    m_detail->setStyleSheet(QStringLiteral("background: white;"));
    // This empty panel stays at index 0 for good; showDetail() relies on that when it replaces
    // whatever lies above it.
    m_detail->addWidget(new DataNull(std::nullopt, std::nullopt, m_detail));
    row->addWidget(m_detail);
    box->body()->addLayout(row, 1);

    QPointer<MemberWalletRecordDialog> self(this);
    // Both handlers are wrapped with self, so a pull or scroll that arrives after the dialog has
    // gone does not reach it. Rows are made by rowFor().
    bindPagedList<MemberWalletRecordEntity>(m_list, m_pages, m_rows, [this](const MemberWalletRecordEntity& r) { return rowFor(r); },
                                            whileAlive(self, &MemberWalletRecordDialog::refresh, "wallet records refresh"),
                                            whileAlive(self, &MemberWalletRecordDialog::loadMore, "wallet records page"), false);
    // Runs on changes of the paging state. Once loaded is set the list takes the ring's place, and
    // nothing here switches back, so later refreshes leave the list in view.
    m_pages.state.listen(this, [this] {
        if (m_pages.state.get().loaded)
            m_listArea->setCurrentWidget(m_list);
    });
}

// Both record kinds use the same row type and the same query, so m_card only chooses the request.
QCoro::Task<std::vector<MemberWalletRecordEntity>> MemberWalletRecordDialog::page(int n)
{
    if (m_card) {
        auto ask = member_api::getMemberCardWalletRecordList(n, m_query);
        co_return co_await std::move(ask);
    }
    auto ask = member_api::getMemberWalletRecordList(n, m_query);
    co_return co_await std::move(ask);
}

// m_pages decides which page numbers to ask for and calls back into page() for each; loadMore()
// works the same way.
QCoro::Task<void> MemberWalletRecordDialog::refresh()
{
    auto t = m_pages.refresh([this](int n) { return page(n); });
    co_await std::move(t);
}

QCoro::Task<void> MemberWalletRecordDialog::loadMore()
{
    auto t = m_pages.loadMore([this](int n) { return page(n); });
    co_await std::move(t);
}

// The dash keeps an unknown amount apart from a real 0.
QString MemberWalletRecordDialog::amountText(const std::optional<double>& v) { return v ? YuanText::shortForm(*v) : QStringLiteral("-"); }

QString MemberWalletRecordDialog::timeText(const std::optional<qint64>& ms)
{
    return ms ? QDateTime::fromMSecsSinceEpoch(*ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

QWidget* MemberWalletRecordDialog::rowFor(const MemberWalletRecordEntity& r)
{
    auto* w = new QWidget();
    w->setObjectName(QStringLiteral("recordRow"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#recordRow { background: white; border-bottom: 1px solid #EEEEEE; }"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(Scale::wi(30), Scale::hi(16), Scale::wi(30), Scale::hi(16));
    auto* left = new QVBoxLayout();
    auto* first = new QHBoxLayout();
    // A type that has no description shows as "Error", so the row still appears.
    QLabel* kind = P::label(Utils::getEnumDesc<MemberWalletType>(r.type).value_or(QStringLiteral("Error")), 24, QStringLiteral("#333333"), w, 600);
    kind->setObjectName(QStringLiteral("kind"));
    first->addWidget(kind);
    // Only movements that belong to an order get the link; an empty id counts as none, since
    // showOrder() would have nothing to load.
    if (r.orderId && !r.orderId->isEmpty()) {
        auto* more = new QPushButton(QStringLiteral("[查看详情]"), w);
        more->setObjectName(QStringLiteral("details"));
        more->setCursor(Qt::PointingHandCursor);
        more->setFlat(true);
        more->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; font-size: %2px; }")
                                .arg(MyThemeData::lightThemeData().primary.name())
                                .arg(Scale::spi(22)));
        QPointer<MemberWalletRecordDialog> self(this);
        // The id is copied into the handler because r is a reference that is only sure to be valid
        // during this call.
        const QString id = *r.orderId;
        connect(more, &QPushButton::clicked, this, [self, id] {
            if (self)
                spawn(self->showOrder(id), "wallet record order");
        });
        first->addWidget(more);
    }
    first->addStretch(1);
    left->addLayout(first);
    // A card's movement without a time or a balance shows time 0 and a balance of 0.
    const std::optional<qint64> at = m_card ? std::optional<qint64>(r.createdAt.value_or(0)) : r.createdAt;
    // For a wallet the missing values stay empty and show as "-". For a card, a record lacking
    // both reads as the epoch in local time with a balance of 0.
    const std::optional<double> balanceShown = m_card ? std::optional<double>(r.balance.value_or(0.0)) : r.balance;
    QLabel* time = P::label(timeText(at), 20, QStringLiteral("#9E9E9E"), w);
    time->setObjectName(QStringLiteral("time"));
    left->addWidget(time);
    h->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    // Money coming in is red and everything else green: 50 gives #BA5050, while -20, 0 and a
    // missing amount give #47A447.
    const bool up = r.amount && *r.amount > 0;
    QLabel* amount = P::label(amountText(r.amount), 28, up ? QStringLiteral("#BA5050") : QStringLiteral("#47A447"), w, 700);
    amount->setObjectName(QStringLiteral("amount"));
    amount->setAlignment(Qt::AlignRight);
    right->addWidget(amount);
    QLabel* balance = P::label(amountText(balanceShown), 20, QStringLiteral("#9E9E9E"), w);
    balance->setObjectName(QStringLiteral("balance"));
    balance->setAlignment(Qt::AlignRight);
    right->addWidget(balance);
    h->addLayout(right);
    return w;
}

// Gives each row as amount, balance, kind and time, joined by bars in that order, which is not the
// order on screen. The labels are found by the object names set in rowFor(), so the two must
// change together. A label that isn't found leaves an empty field, which keeps the four positions
// fixed.
QStringList MemberWalletRecordDialog::rowTexts() const
{
    QStringList out;
    for (int i = 0; i < m_list->rowCount(); ++i) {
        QWidget* r = m_list->row(i);
        auto text = [r](const char* name) {
            auto* l = r->findChild<QLabel*>(QString::fromLatin1(name));
            return l ? l->text() : QString();
        };
        out << QStringList{text("amount"), text("balance"), text("kind"), text("time")}.join(u'|');
    }
    return out;
}

// orderId is taken by value because the coroutine may outlive the click handler that passed it.
QCoro::Task<void> MemberWalletRecordDialog::showOrder(QString orderId)
{
    QPointer<MemberWalletRecordDialog> self(this);
    ToastUtils::showLoading();
    auto ask = order_api::getOrderIInfoById(orderId);
    const std::optional<OrderEntity> order = co_await std::move(ask);
    // The loading toast is dismissed before the test of self, so it also goes away when the dialog
    // was closed during the request. An order that could not be loaded leaves the right side as it
    // was.
    ToastUtils::dismiss();
    if (!self || !order)
        co_return;
    m_order = *order;
    showDetail();
}

void MemberWalletRecordDialog::showDetail()
{
    // The orders page's detail panel of the order behind the movement, read-only.
    while (m_detail->count() > 1) {
        // removeWidget() takes the page out of the stack but doesn't delete it, hence
        // deleteLater(). It also lowers the count, which is what ends the loop.
        QWidget* old = m_detail->widget(1);
        m_detail->removeWidget(old);
        old->deleteLater();
    }
    auto* info = new OrderInfo(m_order, false, m_detail);
    info->setObjectName(QStringLiteral("orderDetail"));
    m_detail->addWidget(info);
    // After the loop only the empty panel is left, so the new page is always at index 1.
    m_detail->setCurrentIndex(1);
}

QCoro::Task<void> memberWalletRecordDialog(QWidget* context, MemberInfoEntity member)
{
    // without an id there is nothing to ask the backend for
    if (!member.id || member.id->isEmpty())
        co_return;
    Json query = Json::object();
    query["memberId"] = member.id->toStdString();
    auto* d = new MemberWalletRecordDialog(QStringLiteral("余额明细"), std::move(query), false);
    // The dialog is shown first and its first page is loaded alongside, with the ring visible
    // meanwhile. Awaiting shown before starting refresh() would delay the load until the dialog
    // had closed. The bool result is not used, as the dialog only displays records.
    auto shown = DialogHost::show<bool>(context, d, true);
    spawn(d->refresh(), "wallet records");
    co_await std::move(shown);
}
