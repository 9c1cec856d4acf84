/*
 * Lets the user pick a date on three wheels and reports it as text through one callback. Each
 * wheel has an entry list and a chosen index in m_data; the wheel's scroll callback keeps the
 * index in step with its offset, and its idle callback leads to settle(). Settling a year or month
 * rebuilds the day list before the wheel snaps. The buttons only call back, so closing whatever
 * holds the picker is up to the owner.
 */
#include "components/shared/date_picker/date_picker.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/date_picker/date_picker_wheel.h"
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Pads to at least two digits: 7 gives "07", while 2024 stays "2024".
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
} // namespace

int DatePicker::daysInMonth(int y, int m) { return QDate(y, m, 1).daysInMonth(); }

DatePicker::DatePicker(std::function<void(const QString&)> onResult, QWidget* parent)
    : QWidget(parent), m_onResult(std::move(onResult)), m_itemExtent(Scale::w(100))
{
    const QDate today = Clock::current().now().date();
    // Prepending while counting back leaves the years ascending with the current one last: in 2024
    // the list runs from 1965 to 2024.
    for (int i = 0; i < 60; ++i)
        m_data[year].list.prepend(two(today.year() - i));
    for (int m = 1; m <= 12; ++m)
        m_data[month].list << two(m);
    for (int d = 1; d <= today.daysInMonth(); ++d)
        m_data[day].list << two(d);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* row = new QHBoxLayout();
    row->setSpacing(Scale::wi(50));
    row->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        auto* w = new DatePickerWheel(m_itemExtent, this);
        w->setObjectName(QStringList{QStringLiteral("year"), QStringLiteral("month"), QStringLiteral("day")}[i]);
        w->setEntries(m_data[i].list);
        // Runs for drags and for each step of a snap, so chosenDate() is current even while a
        // wheel moves. The bound keeps the index inside the list as it is at that moment, since
        // the day list changes length.
        w->onScroll = [this, i](double off) {
            m_data[i].key = qBound(0, DatePickerWheel::indexForOffset(off, m_itemExtent), int(m_data[i].list.size()) - 1);
        };
        w->onIdle = [this, i] { settle(Wheel(i)); };
        m_wheels[i] = w;
        row->addWidget(w);
    }
    row->addStretch(1);
    col->addLayout(row);
    col->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(Scale::wi(30), 0, Scale::wi(30), Scale::wi(30));
    buttons->setSpacing(Scale::wi(30));
    auto make = [this](const QString& text, const QColor& fill) {
        auto* b = new QPushButton(text, this);
        b->setFixedHeight(Scale::wi(70));
        b->setFont(MyThemeData::font(Scale::w(28)));
        // The size in the button's own sheet: the application's sheet sizes every button's text.
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; font-size: %3px; }")
                             .arg(cssColor(fill))
                             .arg(PublicStyle::buttonRadius(), 0, 'f', 1)
                             .arg(b->font().pixelSize()));
        return b;
    };
    m_cancel = make(QStringLiteral("取消"), QColor(0xFF9E9E9E));
    m_confirm = make(QStringLiteral("确认"), MyThemeData::lightThemeData().primary);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);
    col->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (m_onResult)
            m_onResult(chosenDate());
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onResult)
            m_onResult(QString());
    });
}

QString DatePicker::chosenDate() const
{
    // Joins the entries in the order of the Wheel enum, which gives year, month, day: "2024", "02"
    // and "09" become "2024-02-09".
    QStringList parts;
    for (const auto& e : m_data)
        parts << e.list.value(e.key);
    return parts.join(QLatin1Char('-'));
}

// Needs a count of at least 1, or the index would drop to -1. With the 31st chosen (index 30) and
// 29 days left, the index becomes 28, which is "29". The wheel must get the new entries before the
// offset check, because maxOffset() is worked out from them.
void DatePicker::setDays(int count)
{
    auto& d = m_data[day];
    d.list.clear();
    for (int i = 1; i <= count; ++i)
        d.list << two(i);
    d.key = qMin(d.key, count - 1);
    m_wheels[day]->setEntries(d.list);
    // keep the day wheel inside its shorter list
    if (m_wheels[day]->offset() > m_wheels[day]->maxOffset())
        m_wheels[day]->setOffset(m_wheels[day]->maxOffset());
}

// The index is stored first because the day count is read back from m_data. The snap then moves
// less than or exactly half an entry, and rounding gives the same index all the way, so the choice
// doesn't flicker. Snapping doesn't raise onIdle, so this doesn't call itself again.
void DatePicker::settle(Wheel w)
{
    auto& e = m_data[w];
    e.key = qBound(0, DatePickerWheel::indexForOffset(m_wheels[w]->offset(), m_itemExtent), int(e.list.size()) - 1);
    // A new year or month can change the number of days (February of a leap year).
    if (w == year || w == month)
        setDays(daysInMonth(m_data[year].list.value(m_data[year].key).toInt(), m_data[month].list.value(m_data[month].key).toInt()));
    m_wheels[w]->animateTo(e.key * m_itemExtent);
}
