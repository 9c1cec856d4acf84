#pragma once
// "<table>-信息修改": the party of an open table. At the left "人数:" (minus, the guests, plus),
// "计费:" (the charge rules the table allows, with a clear icon while one is chosen) and "确认";
// at the right a keypad of the digits, "清空" and delete. The hardware digits and Backspace edit
// the guests as the keypad does; Escape and the close icon leave everything as it was. "确认"
// refuses no guests ("请选择人数"), else hands the edited party to the caller and closes once the
// caller stored it.
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include "model/table_reckon_rules_entity.h"
#include <QWidget>
#include <functional>
#include <vector>
#include <qcoro/qcorotask.h>

struct KeyEvent;
class QComboBox;
class QLineEdit;
class QPushButton;

class UpdateTableCountsDialog : public QWidget {
    Q_OBJECT
public:
    using Confirm = std::function<QCoro::Task<void>(OrderEntityTableParty)>;
    // rules: every charge rule in force, in their order.
    UpdateTableCountsDialog(TableInfoEntity table, OrderEntityTableParty party, std::vector<TableReckonRulesEntity> rules, Confirm confirm,
                            QWidget* parent = nullptr);
    ~UpdateTableCountsDialog() override;

    QString guestsText() const;
    // The chosen rule's id ("" when none).
    QString chosenRule() const { return m_chosen; }
    // The rules the drop-down lists, by title.
    QStringList offeredTitles() const;
    void chooseRule(int index);

    void onKey(const QString& key);
    void minus();
    void plus();
    QCoro::Task<void> confirm();

    QLineEdit* guestsField() const { return m_guests; }
    QComboBox* ruleBox() const { return m_rules; }
    QPushButton* clearRuleButton() const { return m_clearRule; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* keyButton(const QString& name) const;
    void handleKeyEvent(const KeyEvent& e);

private:
    void showRule();
    TableInfoEntity m_table;
    OrderEntityTableParty m_party;
    std::vector<TableReckonRulesEntity> m_all;
    std::vector<TableReckonRulesEntity> m_offered;
    Confirm m_onConfirm;
    QString m_chosen;
    QString m_handlerId;
    bool m_busy = false;
    QLineEdit* m_guests;
    QComboBox* m_rules;
    QPushButton* m_clearRule;
    QPushButton* m_confirm;
};

// Opens the dialog over context; completes when it closes.
QCoro::Task<void> updateTableCountsDialog(QWidget* context, TableInfoEntity table, OrderEntityTableParty party,
                                          std::vector<TableReckonRulesEntity> rules, UpdateTableCountsDialog::Confirm confirm);
