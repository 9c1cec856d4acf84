#pragma once
// "会员开卡": gives the member one of the shop's card templates, free. One template may be
// ticked at a time; "确认" sends the request and closes on success. While the request runs,
// "确认" shows a spinner and ignores presses, and the dialog cannot be closed.
#include "model/member_card_info_entity.h"
#include "model/member_info_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class BusyRing;
class QPushButton;

class MemberOpenCardDialog : public QWidget {
    Q_OBJECT
public:
    MemberOpenCardDialog(MemberInfoEntity member, std::vector<MemberCardInfoEntity> templates, QWidget* parent = nullptr);

    void tapRow(int index);
    QCoro::Task<void> confirm();
    void close();
    std::optional<QString> chosenId() const { return m_chosen.id; }
    bool busy() const { return m_busy; }
    bool opened() const { return m_result; }
    QPushButton* confirmButton() const { return m_confirm; }
    QStringList rowTexts() const;
    // The request body: the member without name, points or balance of its own.
    static Json bodyOf(const MemberInfoEntity& member);

private:
    void refresh();
    MemberInfoEntity m_member;
    std::vector<MemberCardInfoEntity> m_templates;
    MemberCardInfoEntity m_chosen;
    bool m_busy = false;
    bool m_result = false;
    QList<QPushButton*> m_rows;
    QPushButton* m_confirm;
    BusyRing* m_ring;
};

// True when the backend opened a card.
QCoro::Task<bool> memberOpenCardDialog(QWidget* context, MemberInfoEntity member);
