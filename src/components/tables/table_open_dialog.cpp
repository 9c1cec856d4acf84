/*
 * Opens a table for a party: it collects the guests, member, charge rule and clerk, has
 * TableController open the table and, for two of the three ways out, starts a sub-order.
 * tableOpenDialog() is the entry; it loads the clerks and waits for the dialog, except for the
 * "regimen" register type, which opens the table at once without questions. The long steps are
 * coroutines that the dialog may not outlive, so they keep a QPointer to it and test that before
 * touching it again. m_busy keeps out a second opening, m_picking a second member search and the
 * keypad.
 */
#include "components/tables/table_open_dialog.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/members/member_dialogs.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_controller.h"
#include "service/core/logger_service.h"
#include "sql/service/sales_clerk_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A label that reports a tap.
class TapLabel : public QLabel {
public:
    std::function<void()> onTap;
    using QLabel::QLabel;

protected:
    // A finger that slides off the label before lifting does nothing.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (rect().contains(e->position().toPoint()) && onTap)
            onTap();
    }
};

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(MyThemeData::font(Scale::sp(22), 700));
    return l;
}

// These are bare declarations without a selector; the callers put them inside "QLabel { }",
// "QPushButton { }" or "QLineEdit { }".
QString boxStyle()
{
    return QStringLiteral("border: 1px solid #D0D0D0; border-radius: %1px; padding: 0 %2px; background: white;").arg(Scale::wi(6)).arg(Scale::wi(12));
}

// A whole number, or 0 for any other text.
qint64 wholeNumber(const QString& text)
{
    bool ok = false;
    // "12" gives 12, while "" and "1.5" give 0, which open() takes as no guests entered.
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : 0;
}
} // namespace

// The controller is used at once and again when the table is opened, so it must not be null and
// must outlive the dialog.
TableOpenDialog::TableOpenDialog(TableController* controller, TableInfoEntity table, std::vector<SalesClerkEntity> clerks, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_table(std::move(table)), m_clerkList(std::move(clerks))
{
    // Worked out once: rules that reach the controller later do not appear in a dialog already
    // open.
    m_offered = offeredRules(m_controller->reckonRules, m_table);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1100), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(m_table.name.value_or(QString()) + QStringLiteral("-开台"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(Scale::wi(30), Scale::hi(24), Scale::wi(30), Scale::hi(24));
    row->setSpacing(Scale::wi(30));
    box->body()->addLayout(row);

    // Left: member, charge rule, service clerk.
    auto* left = new QVBoxLayout();
    left->setSpacing(Scale::hi(12));
    left->addWidget(caption(QStringLiteral("会员"), box));
    auto* member = new TapLabel(box);
    m_member = member;
    m_member->setObjectName(QStringLiteral("memberBox"));
    m_member->setFixedHeight(Scale::hi(64));
    m_member->setFont(MyThemeData::font(Scale::sp(22)));
    m_member->setCursor(Qt::PointingHandCursor);
    // The search waits for the user, so it is spawned as a coroutine of its own and the tap
    // returns at once.
    member->onTap = [this] { spawn(pickMember(), "member picker"); };
    left->addWidget(m_member);
    // Gives the box its hint text and grey style through the same path that later fills it.
    setMember(std::nullopt);

    // Builds a captioned combo box with a clear button and stores the box in the member passed by
    // reference. It captures the constructor's locals by reference, so it must not be kept beyond
    // the constructor.
    auto comboRow = [&](const QString& title, QComboBox*& combo, const QString& hint, const char* name) {
        left->addWidget(caption(title, box));
        auto* r = new QHBoxLayout();
        combo = new QComboBox(box);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setFixedHeight(Scale::hi(64));
        combo->setFont(MyThemeData::font(Scale::sp(22)));
        combo->setPlaceholderText(hint);
        r->addWidget(combo, 1);
        auto* clear = new QPushButton(QStringLiteral("×"), box);
        clear->setObjectName(QString::fromLatin1(name) + QStringLiteral("Clear"));
        clear->setFixedSize(Scale::wi(56), Scale::hi(64));
        clear->setFont(MyThemeData::font(Scale::sp(28)));
        clear->setStyleSheet(QStringLiteral("border: none; color: #999999;"));
        QComboBox* c = combo;
        // Index -1 is no selection: the box shows its hint again and open() passes no value.
        connect(clear, &QPushButton::clicked, this, [c] { c->setCurrentIndex(-1); });
        // The clear button follows the selection, so it is there only when there is something to
        // clear.
        connect(combo, &QComboBox::currentIndexChanged, clear, [clear](int i) { clear->setVisible(i >= 0); });
        r->addWidget(clear);
        left->addLayout(r);
    };
    comboRow(QStringLiteral("计费规则"), m_rules, QStringLiteral("暂无规则"), "ruleBox");
    // The id travels as the item's data. A rule without one carries an empty string, which open()
    // treats as no rule.
    for (const auto& r : m_offered)
        m_rules->addItem(r.title.value_or(QString()), r.id.value_or(QString()));
    // A table with its own list of rules starts with the first offered one chosen; a table without
    // a list is offered all rules but starts with none.
    m_rules->setCurrentIndex(m_table.reckonIds && !m_offered.empty() ? 0 : -1);
    // currentIndexChanged is silent when the index does not change, so the first state is set by
    // hand. The button is found by the box's name plus "Clear", and a renamed box would make this
    // lookup return null.
    findChild<QPushButton*>(QStringLiteral("ruleBoxClear"))->setVisible(m_rules->currentIndex() >= 0);
    comboRow(QStringLiteral("服务员"), m_clerks, QStringLiteral("未选择服务员"), "clerkBox");
    for (const auto& c : m_clerkList)
        m_clerks->addItem(c.name.value_or(QString()), c.id.value_or(QString()));
    // No clerk is assumed; leaving the box empty opens the table without one.
    m_clerks->setCurrentIndex(-1);
    findChild<QPushButton*>(QStringLiteral("clerkBoxClear"))->setVisible(false);
    left->addStretch(1);
    row->addLayout(left, 1);

    // Right: guests, the two buttons, the keypad.
    auto* right = new QVBoxLayout();
    right->setSpacing(Scale::hi(14));
    right->addWidget(caption(QStringLiteral("用餐人数"), box));
    auto* guests = new QHBoxLayout();
    auto stepButton = [&](const QString& t, const char* name) {
        auto* b = new QPushButton(t, box);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(Scale::wi(72), Scale::hi(64));
        b->setFont(MyThemeData::font(Scale::sp(30), 700));
        b->setStyleSheet(QStringLiteral("QPushButton { %1 }").arg(boxStyle()));
        return b;
    };
    auto* minusB = stepButton(QStringLiteral("−"), "minus");
    connect(minusB, &QPushButton::clicked, this, [this] { minus(); });
    guests->addWidget(minusB);
    m_guests = new QLineEdit(QStringLiteral("1"), box);
    m_guests->setObjectName(QStringLiteral("guests"));
    // Typing into the field is shut off, so its text changes only through minus(), plus() and
    // onKey(), which also receives the digits.
    m_guests->setReadOnly(true);
    m_guests->setAlignment(Qt::AlignCenter);
    m_guests->setPlaceholderText(QStringLiteral("请输入人数"));
    m_guests->setFont(MyThemeData::font(Scale::sp(30), 700));
    m_guests->setFixedHeight(Scale::hi(64));
    m_guests->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(boxStyle()));
    guests->addWidget(m_guests, 1);
    auto* plusB = stepButton(QStringLiteral("+"), "plus");
    connect(plusB, &QPushButton::clicked, this, [this] { plus(); });
    guests->addWidget(plusB);
    right->addLayout(guests);
    auto* buttons = new QHBoxLayout();
    m_openOnly = new QPushButton(QStringLiteral("仅开台"), box);
    m_openOnly->setObjectName(QStringLiteral("openOnly"));
    m_openOnly->setFixedHeight(Scale::hi(64));
    m_openOnly->setFont(MyThemeData::font(Scale::sp(24)));
    m_openOnly->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid #00A833; color: #00A833; border-radius: %1px; background: white; }").arg(Scale::wi(6)));
    // The two buttons and the keypad's "enter" all end in open() and differ only in the Way they
    // pass.
    connect(m_openOnly, &QPushButton::clicked, this, [this] { spawn(open(Way::openOnly), "open table"); });
    m_preOrder = new QPushButton(QStringLiteral("预点单"), box);
    m_preOrder->setObjectName(QStringLiteral("preOrder"));
    m_preOrder->setFixedHeight(Scale::hi(64));
    m_preOrder->setFont(MyThemeData::font(Scale::sp(24)));
    m_preOrder->setStyleSheet(QStringLiteral("QPushButton { border: none; color: white; border-radius: %1px; background: #00A833; }").arg(Scale::wi(6)));
    connect(m_preOrder, &QPushButton::clicked, this, [this] { spawn(open(Way::preOrder), "open table"); });
    buttons->addWidget(m_openOnly, 1);
    buttons->addWidget(m_preOrder, 1);
    right->addLayout(buttons);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(400), QStringLiteral("清除"), QStringLiteral("点单"), QColor(),
                                 std::nullopt, box);
    right->addWidget(m_keyboard);
    row->addLayout(right, 1);
}

std::vector<TableReckonRulesEntity> TableOpenDialog::offeredRules(const std::vector<TableReckonRulesEntity>& all, const TableInfoEntity& table)
{
    // No list on the table means no restriction, while an empty list offers nothing.
    if (!table.reckonIds)
        return all;
    std::vector<TableReckonRulesEntity> out;
    // The result keeps the order of all, not that of the table's list: rules a, b, c with a list
    // of c, a give a, c, and a becomes the preselected one.
    for (const auto& r : all)
        if (r.id && std::find(table.reckonIds->begin(), table.reckonIds->end(), *r.id) != table.reckonIds->end())
            out.push_back(r);
    return out;
}

QString TableOpenDialog::guestsText() const { return m_guests->text(); }

// Never goes below 1: 5 becomes 4, 1 stays 1, and an empty field, read as 0, also becomes 1.
void TableOpenDialog::minus() { m_guests->setText(QString::number(std::max<qint64>(wholeNumber(m_guests->text()) - 1, 1))); }

// An empty field counts as 0 and becomes 1.
void TableOpenDialog::plus() { m_guests->setText(QString::number(wholeNumber(m_guests->text()) + 1)); }

void TableOpenDialog::onKey(const QString& key)
{
    // While the member search is open its keys must not change the guests or open the table behind
    // it.
    if (m_picking || key == QLatin1String("esc"))
        return;
    if (key == QLatin1String("enter")) {
        spawn(open(Way::order), "open table");
        return;
    }
    m_guests->setText(Utils::virtualNumberKeyboardTextUpdate(m_guests->text(), key, 0, true, true, 4));
}

void TableOpenDialog::setMember(std::optional<MemberInfoEntity> member)
{
    // A member without an id is dropped, so m_chosenMember, when set, has an id and the box never
    // shows a member that is not kept.
    m_chosenMember = member && member->id ? member : std::nullopt;
    if (m_chosenMember) {
        m_member->setText(m_chosenMember->name.value_or(QString()) + QLatin1Char('_') + m_chosenMember->telephone.value_or(QString()));
        m_member->setStyleSheet(QStringLiteral("QLabel { %1 color: #333333; }").arg(boxStyle()));
    } else {
        m_member->setText(QStringLiteral("查找会员"));
        m_member->setStyleSheet(QStringLiteral("QLabel { %1 color: #AAAAAA; }").arg(boxStyle()));
    }
}

QCoro::Task<void> TableOpenDialog::pickMember()
{
    // The dialog may be closed and deleted while the search is open; this pointer then turns null.
    QPointer<TableOpenDialog> self(this);
    auto* dialogs = MemberDialogs::find();
    if (!dialogs || m_picking)
        co_return;
    std::vector<MemberLevelEntity> levels;
    if (auto* main = MainController::find())
        for (const auto& l : main->state.memberLevelMap.get())
            levels.push_back(l);
    // Set before the wait, since a second tap can arrive during it, and cleared once the search
    // ends, whatever its outcome.
    m_picking = true;
    auto pick = dialogs->searchMemberDialog(std::move(levels));
    std::optional<MemberInfoEntity> m = co_await std::move(pick);
    // After this point members are touched again, so a deleted dialog has to stop here.
    if (!self)
        co_return;
    m_picking = false;
    // A search closed without a choice leaves the earlier member in place.
    if (m)
        setMember(m);
}

QCoro::Task<void> TableOpenDialog::open(Way way)
{
    QPointer<TableOpenDialog> self(this);
    const qint64 guests = wholeNumber(m_guests->text());
    // Tested before m_busy is set, so the dialog stays usable after the message.
    if (guests == 0) {
        ToastUtils::toastInfo(QStringLiteral("请选择人数"));
        co_return;
    }
    // A second tap during the wait would open the table twice. The flag is set before the first
    // suspension and cleared only after a failed opening, as success closes the dialog.
    if (m_busy)
        co_return;
    m_busy = true;
    std::optional<SalesClerkEntity> clerk;
    const QString clerkId = m_clerks->currentIndex() >= 0 ? m_clerks->currentData().toString() : QString();
    // The box holds only the id; the controller takes the whole clerk, so it is looked up again. A
    // clerk with an empty id counts as none.
    for (const auto& c : m_clerkList)
        if (!clerkId.isEmpty() && c.id == clerkId) {
            clerk = c;
            break;
        }
    std::optional<QString> rule;
    if (m_rules->currentIndex() >= 0 && !m_rules->currentData().toString().isEmpty())
        rule = m_rules->currentData().toString();
    // The controller and the table are copied to locals because the code after the wait runs on
    // even when the dialog is gone.
    TableController* c = m_controller;
    const TableInfoEntity table = m_table;
    ToastUtils::showLoading();
    auto opening = c->openTableWithParty(table, guests, rule, m_chosenMember, clerk);
    const bool opened = co_await std::move(opening);
    if (!opened) {
        // Not opened ("初始化订单失败，请重试", "该房台已开台"): nothing to order on; the dialog
        // stays for another try.
        ToastUtils::dismiss();
        if (self)
            m_busy = false;
        co_return;
    }
    // Both ordering ways start a sub-order for the same number of guests; only the pre-order marks
    // it with isSubscribe.
    if (way != Way::openOnly) {
        CreateSubOrderArgs args;
        args.isAddBindProduct = true;
        args.number = guests;
        args.isSubscribe = way == Way::preOrder;
        auto batch = c->createSubOrder(table, args);
        co_await std::move(batch);
    }
    // The loading sign stays up until the sub-order call has ended, and goes even if the dialog no
    // longer exists.
    ToastUtils::dismiss();
    if (self)
        DialogHost::finish(self, QVariant(true));
}

QCoro::Task<void> tableOpenDialog(QWidget* context, TableInfoEntity table)
{
    // The context widget can vanish while the clerks are loaded, so it is watched from the start.
    QPointer<QWidget> ctx(context);
    TableController* c = TableController::find();
    if (!c)
        co_return;
    // This register type asks nothing: the table opens with 0 guests and no rule, member or clerk.
    // It calls the controller directly, as open() would refuse 0 guests.
    if (c->registerType() == QLatin1String("regimen")) {
        ToastUtils::showLoading();
        auto opening = c->openTableWithParty(table, 0, std::nullopt, std::nullopt, std::nullopt);
        const bool opened = co_await std::move(opening);
        // A table that did not open gets no sub-order.
        if (!opened) {
            ToastUtils::dismiss();
            co_return;
        }
        CreateSubOrderArgs args;
        args.isAddBindProduct = true;
        auto batch = c->createSubOrder(table, args);
        co_await std::move(batch);
        ToastUtils::dismiss();
        co_return;
    }
    SalesClerkSqlService clerks;
    auto load = clerks.getServiceClerkAllList();
    std::vector<SalesClerkEntity> list = co_await std::move(load);
    // Tested before the dialog is made: it has no parent yet, so nothing would own it if there
    // were no place to show it.
    if (!ctx)
        co_return;
    auto* d = new TableOpenDialog(c, std::move(table), std::move(list));
    // The task is kept and awaited only at the end, because the Escape setting must be made while
    // the dialog is open; after the wait it would be too late.
    auto shown = DialogHost::show<bool>(ctx, d, false);
    // The keypad takes the physical keys, Escape among them: it leaves the dialog open (only
    // the close mark closes it).
    if (!DialogHost::openDialogs().isEmpty() && DialogHost::openDialogs().last()->content() == d)
        DialogHost::openDialogs().last()->setEscapeCloses(false);
    // The result is not used: the caller learns only that the dialog has closed, not whether the
    // table was opened.
    co_await std::move(shown);
}
