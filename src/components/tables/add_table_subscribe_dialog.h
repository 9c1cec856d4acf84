#pragma once
// "添加预订" for a table: the day (chips of the bookable days), the arrival slot (chips of the
// 30-minute slots of that day's business hours), persons, contact name and mobile number, a note
// and a cash deposit. The choices live in the reservation page's state; the booking is checked,
// sent to the backend and stored under the id it returns (TableSubscribeManageController).
#include "model/table_info_entity.h"
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;
class QLabel;
class QGridLayout;
class QHBoxLayout;
class TableSubscribeManageController;

class AddTableSubscribeDialog : public QWidget {
    Q_OBJECT
public:
    AddTableSubscribeDialog(TableSubscribeManageController* controller, TableInfoEntity table, QWidget* parent = nullptr);

    void chooseDay(const QString& day);
    void chooseSlot(int index);
    QCoro::Task<void> confirm();
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* telephoneField() const { return m_telephone; }
    QLineEdit* remarkField() const { return m_remark; }
    QLineEdit* depositField() const { return m_deposit; }
    QLabel* personsLabel() const { return m_persons; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* slotButton(const QString& time) const;

private:
    void refreshDays();
    void refreshSlots();
    TableSubscribeManageController* m_controller;
    TableInfoEntity m_table;
    QHBoxLayout* m_days;
    QGridLayout* m_slots;
    QWidget* m_slotBox;
    QLabel* m_persons;
    QLineEdit* m_name;
    QLineEdit* m_telephone;
    QLineEdit* m_remark;
    QLineEdit* m_deposit;
    QPushButton* m_confirm;
    bool m_busy = false;
};

// The new reservation's id, or nothing when closed.
QCoro::Task<std::optional<QString>> addTableSubscribeDialog(QWidget* context, TableInfoEntity table);
