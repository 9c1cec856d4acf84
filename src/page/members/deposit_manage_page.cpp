/*
 * Builds the deposit voucher page and wires its widgets to DepositManageController, which holds
 * the list and the filters. A tab tap or Enter in the phone field asks the controller for a
 * different selection; the grid bound to its depositList then turns each entry into a card through
 * makeCard. Redemption, creation and detail run as spawned coroutines that await a dialog. Object
 * names tie the parts together: cards(), card(), cardTexts() and the busy listener find widgets by
 * name, so renaming one means changing both sides.
 */
#include "page/members/deposit_manage_page.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/add_deposit_dialog.h"
#include "components/members/deposit_info_dialog.h"
#include "components/members/deposit_texts.h"
#include "components/members/deposit_verify_dialog.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/data_null.h"
#include "components/shared/elided_label.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/paged_list_binding.h"
#include "components/shared/primary_button.h"
#include "controller/cashier/main_controller.h"
#include "controller/members/deposit_manage_controller.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The minimum width of 1 lets the layout squeeze a label below its text width; otherwise a long
// text would set the smallest width of its card and push the four columns apart.
QLabel* line(const QString& t, QWidget* parent, const char* name, int sp = 20, const QString& color = QStringLiteral("#333333"), int weight = 400)
{
    auto* l = new QLabel(t, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(MyThemeData::font(Scale::sp(sp), weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    l->setMinimumWidth(1);
    return l;
}

// NoFocus keeps a click from taking the keyboard focus, so the phone field stays ready for typing.
// The disabled colour is what shows while the controller is busy.
QPushButton* link(const QString& t, const QString& color, QWidget* parent, const char* name)
{
    auto* b = new QPushButton(t, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: %2px; padding: 4px 10px; }"
                                    " QPushButton:disabled { color: #BDBDBD; }")
                         .arg(color)
                         .arg(Scale::spi(22)));
    return b;
}
} // namespace

DepositManagePage::DepositManagePage(QWidget* parent) : QWidget(parent), m_c(DepositManageController::find())
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageSubHeader(MainController::find(), QStringLiteral("寄存管理"), HeaderSources::current(), this));
    auto* body = new QVBoxLayout();
    const int gap = Scale::wi(16);
    body->setContentsMargins(gap, gap, gap, gap);
    body->setSpacing(gap);
    col->addLayout(body, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("depositBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#depositBar { background: white; border-radius: 8px; }"));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(Scale::wi(16), Scale::hi(8), Scale::wi(16), Scale::hi(8));
    m_tabs = new CategoryTabBar(CategoryTabBar::Style::underline, 64, bar);
    m_tabs->setTabs({QStringLiteral("全部"), QStringLiteral("待核销"), QStringLiteral("已核销"), QStringLiteral("已过期")});
    m_tabs->setCurrent(0);
    bl->addWidget(m_tabs, 1);
    m_member = new QLineEdit(bar);
    m_member->setObjectName(QStringLiteral("memberPhone"));
    m_member->setPlaceholderText(QStringLiteral("输入会员手机查询"));
    m_member->setInputMethodHints(Qt::ImhDigitsOnly);
    m_member->setFixedSize(Scale::wi(360), Scale::hi(56));
    m_member->setFont(MyThemeData::font(Scale::sp(22)));
    m_member->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #D0D0D0; border-radius: 6px; padding: 0 10px; background: #FAFAFA; }"));
    bl->addWidget(m_member);
    const QString primary = MyThemeData::lightThemeData().primary.name();
    m_verify = new QPushButton(QStringLiteral("寄存核销"), bar);
    m_verify->setObjectName(QStringLiteral("verify"));
    m_verify->setFocusPolicy(Qt::NoFocus);
    m_verify->setFixedHeight(Scale::hi(56));
    m_verify->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 6px; font-size: %2px; padding: 0 %3px; }")
                                .arg(primary)
                                .arg(Scale::spi(22))
                                .arg(Scale::wi(24)));
    bl->addWidget(m_verify);
    m_add = primaryButton(QStringLiteral("新增寄存"), QStringLiteral("addDeposit"), 56, 22, bar, true);
    bl->addWidget(m_add);
    body->addWidget(bar);

    m_list = new RefreshListView(new DataNull(), this);
    body->addWidget(m_list, 1);
    // Without a controller the page still has all its widgets, so the accessors return real
    // objects, but nothing is connected and the list stays unbound.
    if (!m_c)
        return;

    connect(m_tabs, &CategoryTabBar::tapped, this, [this](int i) { chooseTab(i); });
    // The query runs on Enter only; typing alone leaves the list as it is.
    connect(m_member, &QLineEdit::returnPressed, this, [this] { spawn(m_c->searchMemberInfo(m_member->text()), "deposit member filter"); });
    connect(m_verify, &QPushButton::clicked, this, [this] {
        // The lambda captures nothing and takes the page as a parameter: parameters are copied
        // into the coroutine frame, whereas captures would live in the temporary lambda, which is
        // gone once this statement ends and the coroutine is still suspended in the dialog.
        spawn([](QWidget* self) -> QCoro::Task<void> {
            auto t = depositVerifyDialog(self);
            co_await std::move(t);
        }(this),
              "deposit redemption");
    });
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Runs on each click, before the dialog is created, so the dialog is built on whatever
        // state initData leaves in the controller.
        m_c->initData();
        spawn([](QWidget* self) -> QCoro::Task<void> {
            auto t = addDepositDialog(self);
            co_await std::move(t);
        }(this),
              "new deposit");
    });
    // Lays the cards out four to a row, with the same gap as the page margin. The first load
    // callback fetches the list anew, the second asks for a further page; both go through the
    // controller, and the cards follow from depositList.
    bindPagedGrid<DepositInfoEntity>(
        m_list, m_c->deposits, m_c->state.depositList, 4, gap, [this](const DepositInfoEntity& d) { return makeCard(d); },
        [this] { spawnLoad(m_c->onDepositRecordRefresh(), "deposit list"); }, [this] { spawnLoad(m_c->getDepositRecordList(), "deposit list page"); },
        false);
    // Covers the cards that exist when busy changes, found by the object name "abandon" anywhere
    // under the page. Cards built later read busy themselves in makeCard; both halves are needed,
    // or a card made during a request would offer an enabled button.
    m_c->busy.listen(this, [this] {
        for (QPushButton* b : findChildren<QPushButton*>(QStringLiteral("abandon")))
            b->setEnabled(!m_c->busy.get());
    });
}

// The index is the tab's position as set in the constructor, 0 for "全部" up to 3 for "已过期", and
// goes to the controller unchanged, so reordering the tabs changes what is filtered. The highlight
// moves first and does not wait for the request.
void DepositManagePage::chooseTab(int index)
{
    m_tabs->setCurrent(index);
    spawn(m_c->chooseStatusTab(index), "deposit state tab");
}

// Builds a card without a parent, for the grid binding to place. The names given to the children
// are the keys by which cardTexts() reads them back.
QWidget* DepositManagePage::makeCard(const DepositInfoEntity& d)
{
    auto* card = new QWidget();
    // The name serves both as style selector and as lookup key. With showCode "A12" the card is
    // "deposit_A12" and the rule reads QWidget#deposit_A12, which keeps the white rounded
    // background off the child widgets.
    card->setObjectName(QStringLiteral("deposit_") + d.showCode);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QWidget#%1 { background: white; border-radius: 8px; }").arg(card->objectName()));
    card->setMinimumWidth(1);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(Scale::wi(20), Scale::hi(14), Scale::wi(20), Scale::hi(8));
    v->setSpacing(Scale::hi(6));
    v->addWidget(line(DepositTexts::status(d.status), card, "status", 24, DepositTexts::statusColor(d.status).name(), 700));
    auto* who = new ElidedLabel(QStringLiteral("寄存人:") + DepositTexts::memberName(d), card);
    who->setObjectName(QStringLiteral("member"));
    who->setFont(MyThemeData::font(Scale::sp(20)));
    who->setMinimumWidth(1);
    v->addWidget(who);
    v->addWidget(line(QStringLiteral("创建时间:") + DepositTexts::minute(d.createdAt), card, "createdAt"));
    v->addWidget(line(QStringLiteral("到期时间:") + DepositTexts::minute(d.expiredAt), card, "expiredAt"));
    auto* summary = new ElidedLabel(QStringLiteral("概要:") + DepositTexts::summary(d), card);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setFont(MyThemeData::font(Scale::sp(20)));
    summary->setMinimumWidth(1);
    v->addWidget(summary);
    auto* rule = new QWidget(card);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    v->addWidget(rule);
    auto* links = new QHBoxLayout();
    links->addStretch(1);
    auto* info = link(QStringLiteral("详情"), MyThemeData::lightThemeData().primary.name(), card, "info");
    // The voucher is captured by value because d refers to the caller's entry, which a reload may
    // replace before the click. It is copied again into the coroutine's parameter, so it also
    // outlives this card while the dialog is open.
    connect(info, &QPushButton::clicked, this, [this, d] {
        spawn([](QWidget* self, DepositInfoEntity dep) -> QCoro::Task<void> {
            auto t = depositInfoDialog(self, std::move(dep));
            co_await std::move(t);
        }(this, d),
              "deposit detail");
    });
    links->addWidget(info);
    // Abandoning needs status 0 and an id to send. A voucher with status 0 and an id gets "详情" and
    // "废弃"; one with status 1, or without an id, gets "详情" alone.
    if (d.status == 0 && d.id) {
        auto* abandon = link(QStringLiteral("废弃"), QStringLiteral("#F44336"), card, "abandon");
        abandon->setEnabled(!m_c->busy.get());
        const QString id = *d.id;
        connect(abandon, &QPushButton::clicked, this, [this, id] {
            // The coroutine holds the controller through a QPointer, which turns null if the
            // controller is destroyed, and its own copy of the id, so it depends on neither the
            // page nor the card.
            spawn([](QPointer<DepositManageController> c, QString depositId) -> QCoro::Task<void> {
                if (!c)
                    co_return;
                auto t = c->updateDepositAbandon(std::move(depositId));
                co_await std::move(t);
            }(m_c, id),
                  "abandon a deposit");
        });
        links->addWidget(abandon);
    }
    v->addLayout(links);
    return card;
}

// Walks the list row by row and looks only at the direct children of each row widget, keeping
// those with the card prefix. Labels and buttons inside a card are therefore not visited.
QList<QWidget*> DepositManagePage::cards() const
{
    QList<QWidget*> out;
    for (int i = 0; i < m_list->rowCount(); ++i)
        for (QWidget* w : m_list->row(i)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->objectName().startsWith(QLatin1String("deposit_")))
                out << w;
    return out;
}

// Compares the full object name and returns the first match in list order, or null when the code
// is not among the cards now built.
QWidget* DepositManagePage::card(const QString& showCode) const
{
    for (QWidget* w : cards())
        if (w->objectName() == QStringLiteral("deposit_") + showCode)
            return w;
    return nullptr;
}

// Reads by name in a fixed order, not by layout position, and skips what a card lacks. A voucher
// that can be abandoned ends with "详情", "废弃"; another ends with "详情". A null card gives an empty
// list.
QStringList DepositManagePage::cardTexts(QWidget* card)
{
    QStringList out;
    if (!card)
        return out;
    for (const char* name : {"status", "member", "createdAt", "expiredAt", "summary"}) {
        auto* l = card->findChild<QLabel*>(QString::fromLatin1(name));
        if (!l)
            continue;
        // The member and summary labels may show a shortened text on a narrow card, so the full
        // text is taken from them instead.
        if (auto* e = dynamic_cast<ElidedLabel*>(l))
            out << e->fullText();
        else
            out << l->text();
    }
    for (const char* name : {"info", "abandon"})
        if (auto* b = card->findChild<QPushButton*>(QString::fromLatin1(name)))
            out << b->text();
    return out;
}
