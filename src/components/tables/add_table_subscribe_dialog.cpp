#include "components/tables/add_table_subscribe_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/layout_clear.h"
#include "components/shared/primary_button.h"
#include "controller/tables/table_subscribe_manage_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString chipStyle(bool on)
{
    return on ? QStringLiteral("QPushButton { background: #00A833; color: white; border: none; border-radius: 6px; padding: 4px 10px; }")
              : QStringLiteral("QPushButton { background: #F3F3F3; color: #333333; border: none; border-radius: 6px; padding: 4px 10px; }");
}

QLineEdit* field(const QString& hint, const char* name, QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setPlaceholderText(hint);
    f->setFont(MyThemeData::font(Scale::sp(22)));
    f->setFixedHeight(Scale::hi(56));
    f->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #D0D0D0; border-radius: 6px; padding: 0 10px; }"));
    return f;
}

QLabel* caption(const QString& t, QWidget* parent)
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::sp(22), 700));
    return l;
}
} // namespace

AddTableSubscribeDialog::AddTableSubscribeDialog(TableSubscribeManageController* controller, TableInfoEntity table, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_table(std::move(table))
{
    m_controller->startBooking();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1000), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(m_table.name.value_or(QString()) + QStringLiteral("-添加预订"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* col = new QVBoxLayout();
    col->setContentsMargins(Scale::wi(30), Scale::hi(16), Scale::wi(30), Scale::hi(20));
    col->setSpacing(Scale::hi(10));
    col->addWidget(caption(QStringLiteral("预订日期"), box));
    m_days = new QHBoxLayout();
    col->addLayout(m_days);
    col->addWidget(caption(QStringLiteral("到店时间"), box));
    m_slotBox = new QWidget(box);
    m_slots = new QGridLayout(m_slotBox);
    m_slots->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_slotBox);
    auto* persons = new QHBoxLayout();
    persons->addWidget(caption(QStringLiteral("用餐人数"), box));
    auto* minus = new QPushButton(QStringLiteral("−"), box);
    minus->setObjectName(QStringLiteral("personsMinus"));
    m_persons = new QLabel(box);
    m_persons->setObjectName(QStringLiteral("persons"));
    m_persons->setFont(MyThemeData::font(Scale::sp(26), 700));
    m_persons->setAlignment(Qt::AlignCenter);
    m_persons->setMinimumWidth(Scale::wi(80));
    auto* plus = new QPushButton(QStringLiteral("+"), box);
    plus->setObjectName(QStringLiteral("personsPlus"));
    for (auto* b : {minus, plus}) {
        b->setFixedSize(Scale::wi(56), Scale::hi(50));
        b->setFont(MyThemeData::font(Scale::sp(26), 700));
    }
    connect(minus, &QPushButton::clicked, this, [this] { m_controller->state.persons = std::max<qint64>(1, m_controller->state.persons.get() - 1); });
    connect(plus, &QPushButton::clicked, this, [this] { m_controller->state.persons = m_controller->state.persons.get() + 1; });
    m_controller->state.persons.listen(this, [this] { m_persons->setText(QString::number(m_controller->state.persons.get())); });
    m_persons->setText(QString::number(m_controller->state.persons.get()));
    persons->addStretch(1);
    persons->addWidget(minus);
    persons->addWidget(m_persons);
    persons->addWidget(plus);
    col->addLayout(persons);
    auto* contact = new QHBoxLayout();
    m_name = field(QStringLiteral("联系人"), "name", box);
    m_telephone = field(QStringLiteral("手机号码"), "telephone", box);
    contact->addWidget(m_name, 1);
    contact->addWidget(m_telephone, 1);
    col->addLayout(contact);
    auto* more = new QHBoxLayout();
    m_deposit = field(QStringLiteral("定金(现金)"), "deposit", box);
    m_remark = field(QStringLiteral("备注"), "remark", box);
    more->addWidget(m_deposit, 1);
    more->addWidget(m_remark, 1);
    col->addLayout(more);
    m_confirm = primaryButton(QStringLiteral("确认预订"), QStringLiteral("confirm"), 70, 26, box);
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "booking"); });
    col->addWidget(m_confirm);
    box->body()->addLayout(col);
    m_controller->state.addSubscribeTime.listen(this, [this] { refreshSlots(); });
    m_controller->state.timeList.listen(this, [this] { refreshSlots(); });
    m_controller->state.addSubscribeDay.listen(this, [this] { refreshDays(); });
    refreshDays();
    refreshSlots();
}

void AddTableSubscribeDialog::refreshDays()
{
    clearLayoutLater(m_days);
    for (const Json& d : m_controller->state.dateList.get()) {
        const QString id = QString::fromStdString(d.value("id", std::string()));
        auto* chip = new QPushButton(QString::fromStdString(d.value("month", std::string())) + QStringLiteral("月") +
                                         QString::fromStdString(d.value("day", std::string())) + QStringLiteral("\n") +
                                         QString::fromStdString(d.value("weekday", std::string())),
                                     this);
        chip->setObjectName(QStringLiteral("day_") + id);
        chip->setFont(MyThemeData::font(Scale::sp(20)));
        chip->setStyleSheet(chipStyle(id == m_controller->state.addSubscribeDay.get()));
        connect(chip, &QPushButton::clicked, this, [this, id] { chooseDay(id); });
        m_days->addWidget(chip);
    }
    m_days->addStretch(1);
}

void AddTableSubscribeDialog::refreshSlots()
{
    clearLayoutLater(m_slots);
    const auto& offered = m_controller->state.timeList.get();
    if (offered.empty()) {
        auto* none = new QLabel(QStringLiteral("当日没有可预订的时间"), m_slotBox);
        none->setStyleSheet(QStringLiteral("color: #999999;"));
        m_slots->addWidget(none, 0, 0);
        return;
    }
    for (size_t i = 0; i < offered.size(); ++i) {
        const auto& s = offered[i];
        auto* chip = new QPushButton(s.dayOffset > 0 ? QStringLiteral("次日") + s.time : s.time, m_slotBox);
        chip->setObjectName(QStringLiteral("slot_") + s.time);
        chip->setFont(MyThemeData::font(Scale::sp(20)));
        chip->setStyleSheet(chipStyle(s == m_controller->state.addSubscribeTime.get()));
        connect(chip, &QPushButton::clicked, this, [this, i] { chooseSlot(int(i)); });
        m_slots->addWidget(chip, int(i) / 8, int(i) % 8);
    }
}

QPushButton* AddTableSubscribeDialog::slotButton(const QString& time) const { return m_slotBox->findChild<QPushButton*>(QStringLiteral("slot_") + time); }

void AddTableSubscribeDialog::chooseDay(const QString& day)
{
    m_controller->state.addSubscribeDay = day;
    m_controller->buildTimeSlots(day);
}

void AddTableSubscribeDialog::chooseSlot(int index)
{
    const auto& offered = m_controller->state.timeList.get();
    if (index >= 0 && index < int(offered.size()))
        m_controller->state.addSubscribeTime = offered[size_t(index)];
}

QCoro::Task<void> AddTableSubscribeDialog::confirm()
{
    QPointer<AddTableSubscribeDialog> self(this);
    if (m_busy)
        co_return;
    const QString problem = TableSubscribeManageController::checkBooking(m_name->text().trimmed(), m_telephone->text().trimmed(),
                                                                         m_controller->state.addSubscribeDay.get(),
                                                                         m_controller->state.addSubscribeTime.get());
    if (!problem.isEmpty()) {
        ToastUtils::toastInfo(problem);
        co_return;
    }
    bool ok = true;
    const double deposit = m_deposit->text().trimmed().isEmpty() ? 0.0 : m_deposit->text().trimmed().toDouble(&ok);
    if (!ok || deposit < 0) {
        ToastUtils::toastInfo(QStringLiteral("定金金额错误"));
        co_return;
    }
    m_controller->state.prePayAmount = deposit;
    m_busy = true;
    const TableSubscribeEntity booking = m_controller->buildBooking(m_table, m_name->text().trimmed(), m_telephone->text().trimmed(), m_remark->text());
    auto send = m_controller->addTableSubscribe(booking);
    std::optional<QString> id = co_await std::move(send);
    if (!self)
        co_return;
    m_busy = false;
    if (id) {
        ToastUtils::toastSuccess(QStringLiteral("预订成功"));
        DialogHost::finish(this, QVariant(*id));
    }
}

QCoro::Task<std::optional<QString>> addTableSubscribeDialog(QWidget* context, TableInfoEntity table)
{
    auto* c = TableSubscribeManageController::find();
    if (!c)
        co_return std::nullopt;
    auto* d = new AddTableSubscribeDialog(c, std::move(table));
    auto shown = DialogHost::show<QString>(context, d, false);
    co_return co_await std::move(shown);
}
