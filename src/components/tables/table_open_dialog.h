#pragma once
// "<table>-开台": the party of a table being opened: member, charge rule and service clerk at the
// left; the guests (minus, field, plus), "仅开台", "预点单" and the keypad (enter: "点单") at
// the right. Each way opens the table through TableController::openTableWithParty, then starts
// the first batch (or pre-order) with the table's bound goods for the guests. In the mode
// "regimen" the table opens at once, without the dialog.
#include "model/member_info_entity.h"
#include "model/sales_clerk_entity.h"
#include "model/table_info_entity.h"
#include "model/table_reckon_rules_entity.h"
#include <QWidget>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class NumKeyboard;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TableController;

class TableOpenDialog : public QWidget {
    Q_OBJECT
public:
    enum class Way { openOnly, order, preOrder };
    TableOpenDialog(TableController* controller, TableInfoEntity table, std::vector<SalesClerkEntity> clerks, QWidget* parent = nullptr);

    // The rules offered for a table: every rule when it names none, else those it names (in the
    // controller's order); the first offered is chosen when it names some.
    static std::vector<TableReckonRulesEntity> offeredRules(const std::vector<TableReckonRulesEntity>& all, const TableInfoEntity& table);

    void onKey(const QString& key);
    void minus();
    void plus();
    QCoro::Task<void> open(Way way);
    QString guestsText() const;
    void setMember(std::optional<MemberInfoEntity> member);
    QCoro::Task<void> pickMember();

    QLineEdit* guestsField() const { return m_guests; }
    QComboBox* ruleBox() const { return m_rules; }
    QComboBox* clerkBox() const { return m_clerks; }
    QLabel* memberLabel() const { return m_member; }
    QPushButton* openOnlyButton() const { return m_openOnly; }
    QPushButton* preOrderButton() const { return m_preOrder; }
    NumKeyboard* keyboard() const { return m_keyboard; }

private:
    TableController* m_controller;
    TableInfoEntity m_table;
    std::vector<TableReckonRulesEntity> m_offered;
    std::vector<SalesClerkEntity> m_clerkList;
    std::optional<MemberInfoEntity> m_chosenMember;
    bool m_picking = false;
    bool m_busy = false;
    QLineEdit* m_guests;
    QComboBox* m_rules;
    QComboBox* m_clerks;
    QLabel* m_member;
    QPushButton* m_openOnly;
    QPushButton* m_preOrder;
    NumKeyboard* m_keyboard;
};

// Opens the dialog for a table (or, in "regimen", the table at once); completes when it closes.
QCoro::Task<void> tableOpenDialog(QWidget* context, TableInfoEntity table);
