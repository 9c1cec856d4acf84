/*
 * Shows the member search at the left and the chosen member's panel at the right, both drawn from
 * MemberListController's state. Keys and taps change that state or start a controller call;
 * listeners then run showList and showMember, which rebuild their side from scratch. Top-ups, card
 * opening and registration are coroutines that wait for a dialog and hand the result back to the
 * controller, so the screen is refreshed by the same listeners. Since page and controller may be
 * gone when a dialog closes, the code after a wait goes through QPointer.
 */
#include "page/members/member_page.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/member_card_charge_dialog.h"
#include "components/members/member_card_record_dialog.h"
#include "components/members/member_charge_dialog.h"
#include "components/members/member_detail_view.h"
#include "components/members/member_open_card_dialog.h"
#include "components/members/member_view_parts.h"
#include "components/members/member_wallet_record_dialog.h"
#include "components/members/search_member_dialog.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_host.h"
#include "components/shared/headers/header_sources.h"
#include "components/shared/headers/header_page_row.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/cashier/main_controller.h"
#include "controller/members/member_list_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace P = MemberViewParts;

MemberPage::MemberPage(QWidget* parent) : QWidget(parent), m_main(MainController::find()), m_c(MemberListController::find())
{
    QHBoxLayout* body = headerPageRow(this, QMargins(Scale::wi(16), Scale::hi(16), Scale::wi(16), Scale::hi(16)), Scale::wi(16));

    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("memberSearch"));
    left->setAttribute(Qt::WA_StyledBackground);
    left->setStyleSheet(QStringLiteral("#memberSearch { background: white; border-radius: %1px; }").arg(Scale::wi(12)));
    left->setFixedWidth(Scale::wi(580));
    auto* lc = new QVBoxLayout(left);
    lc->setContentsMargins(Scale::wi(16), Scale::hi(16), Scale::wi(16), Scale::hi(16));
    lc->setSpacing(Scale::hi(12));
    auto* searchRow = new QHBoxLayout();
    m_search = P::label(QString(), 26, QStringLiteral("#333333"), left);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setFixedHeight(Scale::hi(68));
    searchRow->addWidget(m_search, 1);
    auto* add = new QPushButton(QStringLiteral("新增"), left);
    add->setObjectName(QStringLiteral("addMember"));
    add->setCursor(Qt::PointingHandCursor);
    add->setFixedSize(Scale::wi(110), Scale::hi(68));
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; font-size: %3px; }")
                           .arg(MyThemeData::lightThemeData().primary.name())
                           .arg(Scale::hi(8))
                           .arg(Scale::spi(24)));
    connect(add, &QPushButton::clicked, this, [this] { spawn(addMember(), "member registration"); });
    searchRow->addWidget(add);
    lc->addLayout(searchRow);
    // The order in which pages are added matters, because showList selects them by number: 0 is
    // the loading text, 1 the empty notice, 2 the scrolled rows.
    m_listStack = new QStackedWidget(left);
    auto* spinner = P::label(QStringLiteral("加载中..."), 24, QStringLiteral("#9E9E9E"), m_listStack);
    spinner->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(spinner);
    m_listStack->addWidget(new DataNull(std::nullopt, std::nullopt, m_listStack));
    auto* scroll = new QScrollArea(m_listStack);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget(scroll);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // The stretch keeps a short list at the top and stays the last item of the layout. showList,
    // rowCount() and row() all count on exactly one such extra item.
    m_rows->addStretch(1);
    scroll->setWidget(rows);
    m_listStack->addWidget(scroll);
    lc->addWidget(m_listStack, 1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(420), QStringLiteral("清除"), QStringLiteral("查找"), QColor(),
                                 std::nullopt, left);
    lc->addWidget(m_keyboard);
    body->addWidget(left);

    m_right = new QWidget(this);
    m_right->setObjectName(QStringLiteral("memberPanel"));
    auto* rc = new QVBoxLayout(m_right);
    rc->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_right, 1);

    if (m_c) {
        m_c->state.memberList.listen(this, [this] { showList(); });
        m_c->state.loading.listen(this, [this] { showList(); });
        // A change of member alters both sides: the list has to move its highlight and the panel
        // has to be rebuilt.
        m_c->state.currentMember.listen(this, [this] {
            showList();
            showMember();
        });
        m_c->searchText.listen(this, [this] { showList(); });
    }
    // Draws the state the controller already holds, for example a member chosen before this page
    // was built.
    showList();
    showMember();
}

// Enter starts the search and esc is dropped; other keys edit the text. The edited text is only
// stored in searchText, whose listener redraws the field, so the label is not written here.
void MemberPage::onKey(const QString& key)
{
    // the hardware keys reach every keypad on screen: only the shown member tab takes them
    if (!m_c || !m_main || m_main->state.tabIndex.get() != m_main->state.memberTabIndex || !DialogHost::openDialogs().isEmpty())
        return;
    if (key == QLatin1String("esc"))
        return;
    if (key == QLatin1String("enter")) {
        spawn(m_c->searchMemberList(), "member search");
        return;
    }
    m_c->searchText = Utils::virtualNumberKeyboardTextUpdate(m_c->searchText.get(), key, 0, false, false, 13);
}

// Redraws the search field, then the rows. The grey prompt stands in the same label as the typed
// text, so searchFieldText() returns the prompt while nothing is typed.
void MemberPage::showList()
{
    if (!m_c)
        return;
    const QString text = m_c->searchText.get();
    m_search->setText(text.isEmpty() ? QStringLiteral("会员名称/手机号/编号") : text);
    m_search->setStyleSheet(QStringLiteral("QLabel { color: %1; background: #F5F5F5; border-radius: %2px; padding: 0 %3px; }")
                                .arg(text.isEmpty() ? QStringLiteral("#BDBDBD") : QStringLiteral("#333333"))
                                .arg(Scale::wi(8))
                                .arg(Scale::wi(16)));
    // Empties the layout down to its stretch. The row widgets go through deleteLater because a
    // row's own tap can lead here, via chooseMember and the currentMember listener, and its
    // handler would still be running; the layout item does not own the widget and is deleted
    // separately.
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const auto& list = m_c->state.memberList.get();
    // Loading is tested before emptiness, so an empty list shows the notice only once the search
    // is over. The old rows are already cleared by then.
    if (m_c->state.loading.get()) {
        m_listStack->setCurrentIndex(0);
        return;
    }
    m_listStack->setCurrentIndex(list.empty() ? 1 : 2);
    const auto current = m_c->state.currentMember.get().id;
    QPointer<MemberListController> c(m_c);
    int at = 0;
    for (const MemberInfoEntity& m : list) {
        const QString id = m.id.value_or(QString());
        // The test on current is needed because two empty optionals compare equal: with nobody
        // chosen, a member without an id would otherwise be highlighted. Rows go in ahead of the
        // stretch, so three members take positions 0, 1 and 2 and the stretch moves to 3.
        m_rows->insertWidget(at++, P::memberRow(m, current && m.id == current, [c, id] {
            if (c)
                spawn(c->chooseMember(id), "member choice");
        }, m_rows->parentWidget()));
    }
}

// Replaces the panel as a whole. The old one is hidden at once and deleted later, as its own exit
// button can cause this call through leaveMember. A current member without an id means nobody is
// chosen, and the right side stays blank.
void MemberPage::showMember()
{
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater();
    }
    m_detail = nullptr;
    if (!m_c || !m_c->state.currentMember.get().id)
        return;
    QPointer<MemberPage> self(this);
    MemberDetailView::Actions a;
    // The actions that need the member read currentMember when pressed, not when the panel was
    // built, and each first checks that the page still exists.
    a.orders = [self] {
        if (self && self->m_c)
            P::openMemberOrders(self, self->m_c->state.currentMember.get());
    };
    a.exit = [self] {
        if (self && self->m_c)
            self->m_c->leaveMember();
    };
    a.charge = [self] {
        if (self)
            spawn(self->topUp(), "member top-up");
    };
    a.walletRecord = [self] {
        if (self && self->m_c)
            spawn(memberWalletRecordDialog(self, self->m_c->state.currentMember.get()), "wallet records");
    };
    a.openCard = [self] {
        if (self)
            spawn(self->openCard(), "open card");
    };
    a.cardCharge = [self](MemberCardInfoEntity card) {
        if (self)
            spawn(self->cardTopUp(std::move(card)), "card top-up");
    };
    a.cardRecord = [self](MemberCardInfoEntity card) {
        if (self)
            spawn(memberCardRecordDialog(self, std::move(card)), "card records");
    };
    m_detail = new MemberDetailView(m_c->state.currentMember.get(), true, std::move(a), m_right);
    m_right->layout()->addWidget(m_detail);
}

// Offers the levels held by the main controller, or none without it. A picker closed without a
// member returns an empty optional and changes nothing.
QCoro::Task<void> MemberPage::addMember()
{
    QPointer<MemberPage> self(this);
    std::vector<MemberLevelEntity> levels;
    if (m_main)
        for (const MemberLevelEntity& l : m_main->state.memberLevelMap.get())
            levels.push_back(l);
    auto pick = searchMemberDialog(this, std::move(levels), true);
    const std::optional<MemberInfoEntity> m = co_await std::move(pick);
    // self is tested first, since the page may have been destroyed while the picker was open and
    // m_c is a field of it.
    if (self && m && self->m_c)
        self->m_c->addRegistered(*m);
}

// The updated member arrives through the callback, not as the awaited result. The callback holds
// the controller by QPointer instead of the page, so a late answer still reaches the list after
// the page is gone.
QCoro::Task<void> MemberPage::topUp()
{
    QPointer<MemberListController> c(m_c);
    if (!c)
        co_return;
    auto charge = memberChargeDialog(this, c->state.currentMember.get(), [c](MemberInfoEntity fresh) {
        if (c)
            c->replaceMember(fresh);
    });
    co_await std::move(charge);
}

QCoro::Task<void> MemberPage::cardTopUp(MemberCardInfoEntity card)
{
    QPointer<MemberListController> c(m_c);
    if (!c)
        co_return;
    auto charge = memberCardChargeDialog(this, c->state.currentMember.get(), card, [c](MemberInfoEntity fresh) {
        if (c)
            c->replaceMember(fresh);
    });
    co_await std::move(charge);
}

QCoro::Task<void> MemberPage::openCard()
{
    QPointer<MemberListController> c(m_c);
    if (!c)
        co_return;
    // Copied before the dialog opens, so that the lookup afterwards concerns the member the card
    // was opened for, even if currentMember has changed meanwhile.
    const MemberInfoEntity member = c->state.currentMember.get();
    auto open = memberOpenCardDialog(this, member);
    const bool opened = co_await std::move(open);
    if (!opened || !c)
        co_return;
    // The dialog reports only whether a card was opened, so the member is fetched again. Storing
    // the answer in currentMember sets off the redraw; an empty answer leaves the panel as it was.
    auto fetch = c->searchMemberById(member.id.value_or(QString()));
    const std::optional<MemberInfoEntity> fresh = co_await std::move(fetch);
    if (c && fresh)
        c->state.currentMember = *fresh;
}

QString MemberPage::searchFieldText() const { return m_search->text(); }

// Leaves out the trailing stretch: four layout items mean three rows.
int MemberPage::rowCount() const { return m_rows->count() - 1; }

// Valid for 0 to rowCount() - 1; at rowCount() itself lies the stretch, whose widget is null.
QWidget* MemberPage::row(int i) const { return m_rows->itemAt(i)->widget(); }

// Chooses by position in memberList, which matches the rows because showList inserts them in list
// order. An index outside the list is ignored.
void MemberPage::tapRow(int i)
{
    if (!m_c || i < 0 || i >= int(m_c->state.memberList.get().size()))
        return;
    spawn(m_c->chooseMember(m_c->state.memberList.get()[size_t(i)].id.value_or(QString())), "member choice");
}
