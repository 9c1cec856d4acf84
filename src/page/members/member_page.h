#pragma once
// The member tab of the cashier screen: on the left the keypad search of the backend's members
// ("查找"), "新增" (registers through the member picker), the result rows; on the right the
// chosen member's panel with its top-ups, records, cards and card opening. Its keypad takes keys
// only while the member tab is shown and no dialog is open.
#include "model/member_card_info_entity.h"
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class MainController;
class MemberDetailView;
class MemberListController;
class NumKeyboard;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

class MemberPage : public QWidget {
    Q_OBJECT
public:
    explicit MemberPage(QWidget* parent = nullptr);

    void onKey(const QString& key);
    QCoro::Task<void> addMember();
    QCoro::Task<void> topUp();
    QCoro::Task<void> cardTopUp(MemberCardInfoEntity card);
    QCoro::Task<void> openCard();

    NumKeyboard* keyboard() const { return m_keyboard; }
    MemberDetailView* detail() const { return m_detail; }
    QString searchFieldText() const;
    int rowCount() const;
    QWidget* row(int i) const;
    void tapRow(int i);

private:
    void showList();
    void showMember();
    MainController* m_main;
    MemberListController* m_c;
    QLabel* m_search;
    QStackedWidget* m_listStack;
    QVBoxLayout* m_rows;
    NumKeyboard* m_keyboard;
    QWidget* m_right;
    MemberDetailView* m_detail = nullptr;
};
