#pragma once
// The one member picker: "搜索会员" searches the backend's members with a word typed on the keypad
// (a second "查找" on an exact phone number picks that member), "新增会员" registers a new member
// (SMS code when the shop asks for it, level, sex, birthday, card number, a six-digit payment
// password). Returns the member as freshly fetched, or null. The SMS countdown belongs to the
// dialog and stops with it.
#include "model/member_info_entity.h"
#include "model/member_level_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class NumKeyboard;
class PublicTextField;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class Timer;

class SearchMemberDialog : public QWidget {
    Q_OBJECT
public:
    SearchMemberDialog(std::vector<MemberLevelEntity> levels, bool isAdd, bool needsSms, QWidget* parent = nullptr);

    void onKey(const QString& key);
    QCoro::Task<void> pick(QString id);
    QCoro::Task<void> sendCode();
    QCoro::Task<void> submit();
    void showTab(bool search);

    QString searchText() const { return m_search; }
    const std::vector<MemberInfoEntity>& results() const { return m_results; }
    int countdown() const { return m_countdown; }
    QString codeLinkText() const;
    PublicTextField* field(const QString& name) const;
    QPushButton* button(const QString& name) const;
    NumKeyboard* keyboard() const { return m_keyboard; }
    QList<QPushButton*> levelButtons() const { return m_levelButtons; }
    QString selectedLevelId() const { return m_levelId; }
    qint64 sex() const { return m_sex; }
    void setSex(qint64 sex);
    void setBirthday(const QString& date);

private:
    QCoro::Task<void> search();
    QWidget* buildSearch();
    QWidget* buildRegister(bool needsSms);
    void showResults(bool loading);
    void paintChoices();
    void tick();

    std::vector<MemberLevelEntity> m_levels;
    bool m_needsSms;
    QString m_search;
    std::vector<MemberInfoEntity> m_results;
    QString m_levelId;
    qint64 m_sex = 1;
    int m_countdown = 0;
    Timer* m_timer = nullptr;
    QLabel* m_searchField = nullptr;
    QStackedWidget* m_tabs = nullptr;
    QStackedWidget* m_resultStack = nullptr;
    QVBoxLayout* m_resultRows = nullptr;
    NumKeyboard* m_keyboard = nullptr;
    QPushButton* m_codeLink = nullptr;
    QMap<QString, PublicTextField*> m_fields;
    QList<QPushButton*> m_levelButtons;
    QList<QPushButton*> m_sexButtons;
    QList<QPushButton*> m_tabButtons;
};

QCoro::Task<std::optional<MemberInfoEntity>> searchMemberDialog(QWidget* context, std::vector<MemberLevelEntity> levels, bool isAdd = false);
