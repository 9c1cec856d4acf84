#pragma once
// "添加预订" for a table: "房台信息" (the table and its seats), "联系人信息" with the contact's name
// and telephone, typed or taken from a member found with "查找会员" ("重新选择" once one is chosen;
// the fields are then read-only and the booking carries the member), the day, the arrival slot,
// the party size (1 to 10) and the deposit (0, 100, 200, 500, 1000) as chips, a remark, and
// "确认". The choices live in the reservation page's state; the booking is checked, sent to the
// backend and stored under the id it returns (TableSubscribeManageController).
#include "model/member_info_entity.h"
#include "model/table_info_entity.h"
#include <QWidget>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TableSubscribeManageController;

class AddTableSubscribeDialog : public QWidget {
    Q_OBJECT
public:
    static inline const std::vector<double> deposits{0, 100, 200, 500, 1000};
    static constexpr int maxPersons = 10;

    AddTableSubscribeDialog(TableSubscribeManageController* controller, TableInfoEntity table, QWidget* parent = nullptr);

    void chooseDay(const QString& day);
    void chooseSlot(int index);
    // The member search's answer applied (none: nothing changes).
    void setMember(std::optional<MemberInfoEntity> member);
    QCoro::Task<void> searchMember();
    QCoro::Task<void> confirm();

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* telephoneField() const { return m_telephone; }
    QLineEdit* remarkField() const { return m_remark; }
    QPushButton* memberLink() const { return m_memberLink; }
    QPushButton* confirmButton() const { return m_confirm; }
    QWidget* dayChip(const QString& day) const;
    QPushButton* slotButton(const QString& time) const;
    QPushButton* personsChip(int persons) const;
    QWidget* depositChip(double amount) const;
    // The texts the dialog shows, top to bottom (chips included).
    QStringList texts() const;

private:
    void refreshDays();
    void refreshSlots();
    void refreshPersons();
    void refreshDeposits();
    TableSubscribeManageController* m_controller;
    TableInfoEntity m_table;
    QHBoxLayout* m_days;
    QWidget* m_dayBox;
    QHBoxLayout* m_slots;
    QWidget* m_slotBox;
    QWidget* m_personsBox;
    QWidget* m_depositBox;
    QPushButton* m_memberLink;
    QLineEdit* m_name;
    QLineEdit* m_telephone;
    QLineEdit* m_remark;
    QPushButton* m_confirm;
    bool m_busy = false;
    bool m_searching = false;
};

// The new reservation's id, or nothing when closed.
QCoro::Task<std::optional<QString>> addTableSubscribeDialog(QWidget* context, TableInfoEntity table);
