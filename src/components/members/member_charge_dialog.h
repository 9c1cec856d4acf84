#pragma once
// "会员充值": the stored-value top-up. The shop's presets as tiles on the left (or "未定义充值金额"),
// a typed amount on the keypad on the right. A tile or a confirmed amount closes the dialog and
// opens the top-up's payment; the paid top-up is stored with its sync record (MemberTopUp) and
// followed up (balance, success dialog, the one receipt) however late its payment ends.
// The card top-up dialog is the same dialog with the card's tiers.
#include "controller/members/member_top_up.h"
#include <QWidget>
#include <functional>
#include <memory>

class NumKeyboard;
class QLabel;
class QPushButton;

class MemberChargeDialog : public QWidget {
    Q_OBJECT
public:
    struct Tile {
        QString name; // empty: one line only
        QString line;
        MemberTopUp::Choice choice;
    };
    using Chosen = std::shared_ptr<std::optional<MemberTopUp::Choice>>;

    // card: a typed amount tops up that card.
    MemberChargeDialog(const QString& title, std::vector<Tile> tiles, std::optional<MemberCardInfoEntity> card, Chosen chosen,
                       QWidget* parent = nullptr);

    void onKey(const QString& key);
    void tapTile(int index);
    QString amountText() const;
    QStringList tileTexts() const;
    NumKeyboard* keyboard() const { return m_keyboard; }

    // The screen's part once a top-up is followed up: the member as reloaded.
    using OnFresh = std::function<void(MemberInfoEntity)>;
    // Opens the dialog and, once a choice was made, the payment; the stored record, or null.
    // Every stored top-up, also one paid after its payment dialog was closed, is followed up
    // (afterMemberTopUp) and its reloaded member handed to onFresh.
    static QCoro::Task<std::optional<MemberChargeRecordEntity>> run(QWidget* context, MemberInfoEntity member, QString title,
                                                                    std::vector<Tile> tiles, std::optional<MemberCardInfoEntity> card,
                                                                    OnFresh onFresh = {});

private:
    void choose(const MemberTopUp::Choice& c);
    std::vector<Tile> m_tiles;
    std::optional<MemberCardInfoEntity> m_card;
    Chosen m_chosen;
    QString m_text;
    QLabel* m_amount;
    NumKeyboard* m_keyboard;
    QList<QPushButton*> m_tileButtons;
};

QCoro::Task<std::optional<MemberChargeRecordEntity>> memberChargeDialog(QWidget* context, MemberInfoEntity member,
                                                                      MemberChargeDialog::OnFresh onFresh = {});
