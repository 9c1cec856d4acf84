/*
 * Builds the reservation form for one table and turns what the cashier picks into a booking. Day,
 * slot, party size and deposit live in the controller's state: a chip's tap writes there, and a
 * listener rebuilds that row, so the highlight follows the state. Name, telephone and remark stay
 * in the line edits until confirm() reads them. The free function at the end finds the controller,
 * shows the dialog through DialogHost and awaits its result, which confirm() supplies as the new
 * id.
 */
#include "components/tables/add_table_subscribe_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/member_dialogs.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/layout_clear.h"
#include "components/shared/primary_button.h"
#include "components/shared/tap_row.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/tables/deposit_chip.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_subscribe_manage_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The sizes are scaled when the string is built and the colour is fixed with it, so a chip does
// not change its look later; a new choice shows because the row is built again.
QString chipStyle(bool on)
{
    return on ? QStringLiteral("QPushButton { background: #00A833; color: white; border: none; border-radius: %1px; padding: 0 %2px; font-size: %3px; }")
                    .arg(Scale::wi(6))
                    .arg(Scale::wi(12))
                    .arg(Scale::spi(22))
              : QStringLiteral("QPushButton { background: #F3F3F3; color: #333333; border: none; border-radius: %1px; padding: 0 %2px; font-size: %3px; }")
                    .arg(Scale::wi(6))
                    .arg(Scale::wi(12))
                    .arg(Scale::spi(22));
}

// The :read-only rule gives the field its grey look once setMember() locks it, so the lock needs
// no restyling there.
QLineEdit* field(const QString& hint, const char* name, QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setPlaceholderText(hint);
    f->setFont(MyThemeData::font(Scale::sp(22)));
    f->setFixedHeight(Scale::hi(60));
    f->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #D0D0D0; border-radius: 6px; padding: 0 10px; background: white; }"
                                    " QLineEdit:read-only { background: #F5F5F5; color: #666666; }"));
    return f;
}

QLabel* caption(const QString& t, QWidget* parent)
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::sp(22), 700));
    return l;
}

QLabel* plain(const QString& t, double size, const QColor& color, QWidget* parent, int weight = 400)
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::sp(size), weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    l->setAlignment(Qt::AlignCenter);
    // Mouse events fall through to the widget beneath, so a tap on the day's number reaches the
    // TapRow that carries it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// A row of chips that a finger swipes sideways.
QScrollArea* sideways(QWidget* content, double height, QWidget* parent)
{
    auto* s = new QScrollArea(parent);
    s->setFrameShape(QFrame::NoFrame);
    // The content is stretched to at least the width of the view, which gives the row's trailing
    // stretch room to hold the chips at the left; chips wider than the view make it scroll.
    s->setWidgetResizable(true);
    s->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    s->setFixedHeight(Scale::hi(height));
    s->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The scroll area takes ownership of content here, which is why the callers create their boxes
    // without a parent.
    s->setWidget(content);
    TouchScrollBehavior::apply(s);
    return s;
}

// Constructing the layout with box installs it there, so refreshPersons() and refreshDeposits()
// can get the row back through layout() instead of a field of their own.
QHBoxLayout* chipRow(QWidget* box)
{
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scale::wi(12));
    return row;
}

} // namespace

// The controller is borrowed, not owned: taps, refreshes and confirm() all go through the pointer,
// so it has to outlive the dialog.
AddTableSubscribeDialog::AddTableSubscribeDialog(TableSubscribeManageController* controller, TableInfoEntity table, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_table(std::move(table))
{
    setObjectName(QStringLiteral("addTableSubscribeDialog"));
    // Runs before the listeners are attached and before the first refresh, so the rows are first
    // drawn from whatever state this leaves.
    m_controller->startBooking();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1000), Scale::h(1040), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("添加预订"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("bookingForm"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selectors name this area's id and step down by direct children (viewport, then form), so
    // the chip-row areas nested deeper keep their own transparent style.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#bookingForm, QScrollArea#bookingForm > QWidget > QWidget { background: white; }"));
    auto* form = new QWidget();
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(Scale::wi(30), Scale::hi(12), Scale::wi(30), Scale::hi(12));
    col->setSpacing(Scale::hi(8));

    col->addWidget(caption(QStringLiteral("房台信息"), form));
    // A table "A1" for 8 reads "A1 (8)"; a missing capacity shows as 0 and a missing name as
    // nothing.
    auto* tableText = new QLabel(m_table.name.value_or(QString()) + QStringLiteral(" (") + QString::number(m_table.maxCapacity.value_or(0)) + QLatin1Char(')'), form);
    tableText->setObjectName(QStringLiteral("tableInfo"));
    tableText->setFont(MyThemeData::font(Scale::sp(22)));
    col->addWidget(tableText);

    auto* contactHead = new QHBoxLayout();
    contactHead->addWidget(caption(QStringLiteral("联系人信息"), form), 1);
    m_memberLink = new QPushButton(QStringLiteral("查找会员"), form);
    m_memberLink->setObjectName(QStringLiteral("memberLink"));
    m_memberLink->setCursor(Qt::PointingHandCursor);
    m_memberLink->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #187EAD; font-size: %1px; padding: %2px; }")
                                    .arg(Scale::spi(22))
                                    .arg(Scale::wi(6)));
    connect(m_memberLink, &QPushButton::clicked, this, [this] { spawn(searchMember(), "booking member"); });
    contactHead->addWidget(m_memberLink);
    col->addLayout(contactHead);
    auto* contact = new QHBoxLayout();
    contact->setSpacing(Scale::wi(16));
    m_name = field(QStringLiteral("联系人姓名"), "name", form);
    m_telephone = field(QStringLiteral("联系人电话"), "telephone", form);
    // This only advises the input method; other characters can still arrive from a hardware
    // keyboard, so the text is checked in confirm().
    m_telephone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    contact->addWidget(m_name, 1);
    contact->addWidget(m_telephone, 1);
    col->addLayout(contact);

    col->addWidget(caption(QStringLiteral("预订日期"), form));
    // No parent yet: sideways() hands the box to its scroll area. The slot and persons boxes go
    // the same way.
    m_dayBox = new QWidget();
    m_days = chipRow(m_dayBox);
    col->addWidget(sideways(m_dayBox, 122, form));
    col->addWidget(caption(QStringLiteral("到店时间"), form));
    m_slotBox = new QWidget();
    m_slots = chipRow(m_slotBox);
    col->addWidget(sideways(m_slotBox, 80, form));
    col->addWidget(caption(QStringLiteral("顾客人数"), form));
    m_personsBox = new QWidget();
    chipRow(m_personsBox);
    col->addWidget(sideways(m_personsBox, 72, form));
    col->addWidget(caption(QStringLiteral("订金(结算时会自动抵扣)"), form));
    // This row does not scroll, so the box belongs to the form directly. Five chips of 150 with
    // four gaps of 12 take 798 design units, within the box's 1000 less the margins of 30 on each
    // side.
    m_depositBox = new QWidget(form);
    chipRow(m_depositBox);
    col->addWidget(m_depositBox);
    col->addWidget(caption(QStringLiteral("备注"), form));
    m_remark = field(QStringLiteral("请输入备注"), "remark", form);
    col->addWidget(m_remark);
    // Takes up spare height, so the groups stay together at the top when the form is shorter than
    // the view.
    col->addStretch(1);
    scroll->setWidget(form);
    TouchScrollBehavior::apply(scroll);
    box->body()->addWidget(scroll, 1);

    m_confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 76, 28, box);
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "booking"); });
    auto* foot = new QHBoxLayout();
    foot->setContentsMargins(Scale::wi(30), Scale::hi(4), Scale::wi(30), Scale::hi(20));
    foot->addWidget(m_confirm);
    box->body()->addLayout(foot);

    auto& s = m_controller->state;
    // Two values redraw the slot row: the chosen slot moves the highlight, the offered list
    // changes the chips themselves.
    s.addSubscribeTime.listen(this, [this] { refreshSlots(); });
    s.timeList.listen(this, [this] { refreshSlots(); });
    s.addSubscribeDay.listen(this, [this] { refreshDays(); });
    s.persons.listen(this, [this] { refreshPersons(); });
    s.prePayAmount.listen(this, [this] { refreshDeposits(); });
    // The rows are still empty at this point; these calls fill them once from the current state,
    // and the listeners take over from there.
    refreshDays();
    refreshSlots();
    refreshPersons();
    refreshDeposits();
}

// Rebuilds the whole row from dateList, whose entries are JSON objects with id, month, day and
// weekday as strings; a missing key reads as an empty string. The list itself has no listener
// here: the row is redrawn when the chosen day changes.
void AddTableSubscribeDialog::refreshDays()
{
    // A tap on one of these chips can be what led here, with that chip still handling it, so the
    // old chips must outlive this call. The same holds for the other three rows.
    clearLayoutLater(m_days);
    for (const Json& d : m_controller->state.dateList.get()) {
        const QString id = QString::fromStdString(d.value("id", std::string()));
        const bool on = id == m_controller->state.addSubscribeDay.get();
        // The tap keeps its own copy of id, because d refers to an entry of the state's list that
        // may be gone by the time of the tap.
        auto* chip = new TapRow([this, id] { chooseDay(id); }, m_dayBox);
        chip->setObjectName(QStringLiteral("day_") + id);
        chip->setCursor(Qt::PointingHandCursor);
        // Without this attribute a QWidget subclass does not paint the background its style sheet
        // sets.
        chip->setAttribute(Qt::WA_StyledBackground);
        chip->setFixedSize(Scale::wi(110), Scale::hi(110));
        // The id selector keeps the fill off the labels inside. The day's id becomes part of that
        // selector, so it has to consist of characters a selector accepts, such as letters,
        // digits, hyphens and underscores.
        chip->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }").arg(chip->objectName(), on ? QStringLiteral("#00A833") : QStringLiteral("#F3F3F3")).arg(Scale::wi(6)));
        const QColor ink = on ? QColor(Qt::white) : QColor(0xFF333333);
        auto* l = new QVBoxLayout(chip);
        // No margins: the three lines of the fonts the till ships just fill the square.
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(plain(QString::fromStdString(d.value("month", std::string())) + QStringLiteral("月"), 18, ink, chip));
        l->addWidget(plain(QString::fromStdString(d.value("day", std::string())), 34, ink, chip, 700));
        l->addWidget(plain(QString::fromStdString(d.value("weekday", std::string())), 18, ink, chip));
        m_days->addWidget(chip);
    }
    m_days->addStretch(1);
}

// Rebuilds the arrival slots from timeList. A slot "01:30" with dayOffset 1 is shown as "次日01:30",
// but its object name is "slot_01:30", without the day mark, and slotButton() looks it up in that
// form.
void AddTableSubscribeDialog::refreshSlots()
{
    clearLayoutLater(m_slots);
    const auto& offered = m_controller->state.timeList.get();
    // With nothing offered the row holds this note alone, and the loop below adds no chips.
    if (offered.empty()) {
        auto* none = new QLabel(QStringLiteral("当日没有可预订的时间"), m_slotBox);
        none->setStyleSheet(QStringLiteral("color: #999999;"));
        m_slots->addWidget(none);
    }
    for (size_t i = 0; i < offered.size(); ++i) {
        const auto& s = offered[i];
        auto* chip = new QPushButton(s.dayOffset > 0 ? QStringLiteral("次日") + s.time : s.time, m_slotBox);
        chip->setObjectName(QStringLiteral("slot_") + s.time);
        chip->setFixedHeight(Scale::hi(60));
        // The whole slot is compared with the chosen one, not just the time text shown on the
        // chip.
        chip->setStyleSheet(chipStyle(s == m_controller->state.addSubscribeTime.get()));
        // Only the index is captured; chooseSlot() checks it against the list as it stands at the
        // tap.
        connect(chip, &QPushButton::clicked, this, [this, i] { chooseSlot(int(i)); });
        m_slots->addWidget(chip);
    }
    m_slots->addStretch(1);
}

void AddTableSubscribeDialog::refreshPersons()
{
    QLayout* row = m_personsBox->layout();
    clearLayoutLater(row);
    for (int n = 1; n <= maxPersons; ++n) {
        auto* chip = new QPushButton(QString::number(n), m_personsBox);
        chip->setObjectName(QStringLiteral("persons_") + QString::number(n));
        chip->setFixedSize(Scale::wi(80), Scale::hi(60));
        chip->setStyleSheet(chipStyle(n == m_controller->state.persons.get()));
        // Storing the number is all the tap does; the listener on persons then redraws the row
        // with the new highlight.
        connect(chip, &QPushButton::clicked, this, [this, n] { m_controller->state.persons = n; });
        row->addWidget(chip);
    }
    // layout() returns the base class, which has no addStretch(); the cast holds because chipRow()
    // installed a QHBoxLayout on this box.
    static_cast<QHBoxLayout*>(row)->addStretch(1);
}

void AddTableSubscribeDialog::refreshDeposits()
{
    QLayout* row = m_depositBox->layout();
    clearLayoutLater(row);
    for (double amount : deposits) {
        // Comparing doubles with == works here because a tap stores the very value taken from
        // deposits. A stored amount that is not in that list leaves each chip grey.
        auto* chip = new DepositChip(amount, amount == m_controller->state.prePayAmount.get(), [this, amount] { m_controller->state.prePayAmount = amount; },
                                     m_depositBox);
        row->addWidget(chip);
    }
    static_cast<QHBoxLayout*>(row)->addStretch(1);
}

// This and the next three lookups go by the object names given when the rows are built, and return
// null when there is no such chip. Do not keep the pointer: the next refresh replaces the chips.
QWidget* AddTableSubscribeDialog::dayChip(const QString& day) const { return m_dayBox->findChild<QWidget*>(QStringLiteral("day_") + day); }

QPushButton* AddTableSubscribeDialog::slotButton(const QString& time) const { return m_slotBox->findChild<QPushButton*>(QStringLiteral("slot_") + time); }

QPushButton* AddTableSubscribeDialog::personsChip(int persons) const
{
    return m_personsBox->findChild<QPushButton*>(QStringLiteral("persons_") + QString::number(persons));
}

// Must format the amount just as DepositChip does for its object name: 100 becomes
// "deposit_100.0".
QWidget* AddTableSubscribeDialog::depositChip(double amount) const
{
    return m_depositBox->findChild<QWidget*>(QStringLiteral("deposit_") + QString::number(amount, 'f', 1));
}

// Walks the object tree, so the order is that in which widgets were created under their parents.
// Day and deposit chips contribute through the labels inside them, slot and persons chips as
// buttons.
QStringList AddTableSubscribeDialog::texts() const
{
    QStringList out;
    for (const QWidget* w : findChildren<QWidget*>()) {
        // Visibility is judged relative to the dialog, so the texts can be read before the dialog
        // itself is on screen.
        if (!w->isVisibleTo(this))
            continue;
        if (auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
            out << l->text();
        else if (auto* b = qobject_cast<const QPushButton*>(w); b && !b->text().isEmpty())
            out << b->text();
        else if (auto* f = qobject_cast<const QLineEdit*>(w))
            out << (f->text().isEmpty() ? f->placeholderText() : f->text());
    }
    return out;
}

// The slots on offer depend on the day, so choosing one takes both steps: the stored day moves the
// highlight, and the controller then builds the times for that same day.
void AddTableSubscribeDialog::chooseDay(const QString& day)
{
    m_controller->state.addSubscribeDay = day;
    m_controller->buildTimeSlots(day);
}

// An index outside the current list is ignored and the earlier choice stays.
void AddTableSubscribeDialog::chooseSlot(int index)
{
    const auto& offered = m_controller->state.timeList.get();
    if (index >= 0 && index < int(offered.size()))
        m_controller->state.addSubscribeTime = offered[size_t(index)];
}

// Tells three answers apart. None leaves everything as it was; a member with an id fills and locks
// the contact fields; a member without an id empties them and opens them for typing again.
void AddTableSubscribeDialog::setMember(std::optional<MemberInfoEntity> member)
{
    if (!member)
        return;
    // Stored even without an id, so that an earlier member does not stay in the state after the
    // choice is undone.
    m_controller->state.memberInfo.set(*member);
    const bool chosen = member->id.has_value();
    m_name->setText(chosen ? member->name.value_or(QString()) : QString());
    m_telephone->setText(chosen ? member->telephone.value_or(QString()) : QString());
    // A member's contact is the member's own: read-only until another search.
    m_name->setReadOnly(chosen);
    m_telephone->setReadOnly(chosen);
    m_memberLink->setText(chosen ? QStringLiteral("重新选择") : QStringLiteral("查找会员"));
}

// Opens the member search and applies its answer. A second tap while a search is open returns at
// once, as does a tap when no MemberDialogs is found.
QCoro::Task<void> AddTableSubscribeDialog::searchMember()
{
    MemberDialogs* dialogs = MemberDialogs::find();
    if (!dialogs || m_searching)
        co_return;
    // The dialog may be destroyed while the coroutine waits; the pointer then turns null, and no
    // member may be touched after the await until it has been checked.
    QPointer<AddTableSubscribeDialog> self(this);
    std::vector<MemberLevelEntity> levels;
    // The levels are copied into a local list that the search dialog receives by move; without a
    // MainController that list is empty.
    if (auto* main = MainController::find())
        for (const auto& l : main->state.memberLevelMap.get())
            levels.push_back(l);
    m_searching = true;
    auto pick = dialogs->searchMemberDialog(std::move(levels));
    std::optional<MemberInfoEntity> member = co_await std::move(pick);
    if (!self)
        co_return;
    m_searching = false;
    setMember(std::move(member));
}

// Checks the form, sends the booking and closes the dialog with the new id. A failed check or a
// missing id leaves the dialog open with its entries intact.
QCoro::Task<void> AddTableSubscribeDialog::confirm()
{
    QPointer<AddTableSubscribeDialog> self(this);
    if (m_busy)
        co_return;
    // An empty answer means the booking may go out; otherwise the text is the message for the
    // cashier.
    const QString problem = TableSubscribeManageController::checkBooking(m_name->text().trimmed(), m_telephone->text().trimmed(),
                                                                         m_controller->state.addSubscribeDay.get(),
                                                                         m_controller->state.addSubscribeTime.get());
    if (!problem.isEmpty()) {
        ToastUtils::toastError(problem);
        co_return;
    }
    // Set only after the check, so a refused form can be confirmed again, and before the await, so
    // a second tap while the request runs does not send the booking twice.
    m_busy = true;
    // Name and telephone are trimmed exactly as they were for the check, while the remark goes out
    // as typed. The booking is a local of the coroutine, so it stays alive until the request is
    // answered.
    const TableSubscribeEntity booking = m_controller->buildBooking(m_table, m_name->text().trimmed(), m_telephone->text().trimmed(), m_remark->text());
    auto send = m_controller->addTableSubscribe(booking);
    std::optional<QString> id = co_await std::move(send);
    if (!self)
        co_return;
    // Released on failure too, so the cashier can try again.
    m_busy = false;
    if (id) {
        ToastUtils::toastSuccess(QStringLiteral("预订成功"));
        // Wrapped as a string in the QVariant because the waiting caller asks DialogHost for a
        // QString.
        DialogHost::finish(this, QVariant(*id));
    }
}

// Without a controller no dialog is opened, and the caller gets the same empty result as for a
// closed one.
QCoro::Task<std::optional<QString>> addTableSubscribeDialog(QWidget* context, TableInfoEntity table)
{
    auto* c = TableSubscribeManageController::find();
    if (!c)
        co_return std::nullopt;
    auto* d = new AddTableSubscribeDialog(c, std::move(table));
    auto shown = DialogHost::show<QString>(context, d, false);
    co_return co_await std::move(shown);
}
