#pragma once
// Three wheels (year, month, day) that snap to whole entries, and "取消" / "确认". The callback
// gets "yyyy-MM-dd" on confirm, an empty text on cancel. The days follow the chosen year and
// month (no 29 February in a common year).
#include "components/shared/date_picker/date_picker_entity.h"
#include <QWidget>
#include <array>
#include <functional>

class DatePickerWheel;
class QPushButton;

class DatePicker : public QWidget {
    Q_OBJECT
public:
    enum Wheel { year = 0, month = 1, day = 2 };
    explicit DatePicker(std::function<void(const QString&)> onResult, QWidget* parent = nullptr);

    const std::array<DatePickerEntity, 3>& dataSource() const { return m_data; }
    double itemExtent() const { return m_itemExtent; }
    DatePickerWheel* wheel(Wheel w) const { return m_wheels[w]; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    QString chosenDate() const;
    // Settles a wheel after a user scroll: takes its entry, recounts the days, snaps.
    void settle(Wheel w);
    static int daysInMonth(int year, int month);

private:
    void setDays(int count);
    std::function<void(const QString&)> m_onResult;
    double m_itemExtent;
    std::array<DatePickerEntity, 3> m_data;
    std::array<DatePickerWheel*, 3> m_wheels{};
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};
