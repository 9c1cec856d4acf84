/*
 * Asks for a top-up and then carries it out. The dialog itself charges nothing: a tile or a typed
 * amount is written to the shared m_chosen slot and the dialog closes. run then reads the slot,
 * where empty means cancelled, and hands the choice to MemberTopUp::run together with a payment
 * step and a follow-up step. memberChargeDialog prepares tiles from the stored presets and enters
 * through the same run.
 */
#include "components/members/member_charge_dialog.h"
#include "common/screen_scale.h"
#include "components/members/member_top_up_success.h"
#include "components/members/member_view_parts.h"
#include "components/members/payment_dialog.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/ratio_grid.h"
#include "sql/service/member_charge_sql_service.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace P = MemberViewParts;

// The slot is shared with the caller, so the choice can still be read after the dialog has been
// destroyed. It must not be null, since choose writes through it untested.
MemberChargeDialog::MemberChargeDialog(const QString& title, std::vector<Tile> tiles, std::optional<MemberCardInfoEntity> card,
                                       Chosen chosen, QWidget* parent)
    : QWidget(parent), m_tiles(std::move(tiles)), m_card(std::move(card)), m_chosen(std::move(chosen))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1400), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(title, Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(Scale::wi(30), Scale::hi(24), Scale::wi(30), Scale::hi(24));
    row->setSpacing(Scale::wi(30));
    // left: the tiles
    if (m_tiles.empty()) {
        // Only the tile side shows the notice; the keyboard on the right still works, so an amount
        // can be typed without any tiles.
        row->addWidget(new DataNull(QStringLiteral("未定义充值金额"), std::nullopt, box), 1, Qt::AlignCenter);
    } else {
        auto* scroll = new QScrollArea(box);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* grid = new RatioGrid(2, 2.2, Scale::wi(20), scroll);
        for (size_t i = 0; i < m_tiles.size(); ++i) {
            const Tile& t = m_tiles[i];
            auto* b = new QPushButton(grid);
            // The stylesheet selects by this name, which keeps the tile's border and background
            // off the labels inside it.
            b->setObjectName(QStringLiteral("chargeTile"));
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(QStringLiteral("QPushButton#chargeTile { background: #F5F9FC; border: 1px solid #90CAF9; border-radius: %1px; }"
                                            "QPushButton#chargeTile:pressed { background: #E3F2FD; }")
                                 .arg(Scale::wi(12)));
            auto* col = new QVBoxLayout(b);
            col->addStretch(1);
            // A named tile shows its name large and bold with the line small and orange beneath.
            // An unnamed one promotes the line to the large bold text.
            if (!t.name.isEmpty()) {
                QLabel* n = P::label(t.name, 28, QStringLiteral("#333333"), b, 700);
                n->setAlignment(Qt::AlignCenter);
                col->addWidget(n);
            }
            QLabel* l = P::label(t.line, t.name.isEmpty() ? 30 : 22, t.name.isEmpty() ? QStringLiteral("#333333") : QStringLiteral("#FF5722"), b,
                                 t.name.isEmpty() ? 700 : 400);
            l->setAlignment(Qt::AlignCenter);
            col->addWidget(l);
            col->addStretch(1);
            // The index is captured by value and points into m_tiles, so that list must keep its
            // order once the buttons exist.
            connect(b, &QPushButton::clicked, this, [this, i] { tapTile(int(i)); });
            m_tileButtons << b;
            grid->addTile(b);
        }
        // The grid sits in a holder with a stretch below it, so a few tiles stay at the top
        // instead of spreading over the full height.
        auto* holder = new QWidget(scroll);
        auto* hc = new QVBoxLayout(holder);
        hc->setContentsMargins(0, 0, 0, 0);
        hc->addWidget(grid);
        hc->addStretch(1);
        scroll->setWidget(holder);
        row->addWidget(scroll, 1);
    }
    // right: the typed amount
    auto* right = new QVBoxLayout();
    right->setSpacing(Scale::hi(20));
    auto* amountRow = new QHBoxLayout();
    amountRow->addWidget(P::label(QStringLiteral("充值金额:"), 28, QStringLiteral("#333333"), box));
    m_amount = P::label(QString(), 40, QStringLiteral("#333333"), box, 700);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_amount->setMinimumHeight(Scale::hi(80));
    amountRow->addWidget(m_amount, 1);
    right->addLayout(amountRow);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(560), QStringLiteral("清空"), QStringLiteral("确认"),
                                 QColor(), std::nullopt, box);
    right->addWidget(m_keyboard, 1);
    // Gives the keyboard column a fixed width, which a bare layout cannot have, and leaves the
    // remaining width to the tiles.
    auto* rightBox = new QWidget(box);
    rightBox->setLayout(right);
    rightBox->setFixedWidth(Scale::wi(620));
    row->addWidget(rightBox);
    box->body()->addLayout(row, 1);
    onKey(QString()); // shows the hint
}

// "esc" and "enter" return early because they may end the dialog; the other keys change the text
// and fall through to the redraw. An empty key only redraws, which is how the constructor brings
// up the hint.
void MemberChargeDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("clear"))
        m_text.clear();
    else if (key == QLatin1String("enter")) {
        // typed gives nothing for a text it cannot accept; the dialog then stays open with the
        // text unchanged. The card goes along so that the amount is meant for that card when there
        // is one.
        if (const auto c = MemberTopUp::typed(m_text, m_card))
            choose(*c);
        return;
    } else if (!key.isEmpty())
        m_text = Utils::virtualNumberKeyboardTextUpdate(m_text, key);
    // The hint exists only in the label. m_text stays empty, so amountText does not return it and
    // the next key starts a fresh number.
    m_amount->setText(m_text.isEmpty() ? QStringLiteral("请输入充值金额") : m_text);
    m_amount->setStyleSheet(QStringLiteral("QLabel { color: %1; background: #F5F5F5; border-radius: %2px; padding: 0 %3px; }")
                                .arg(m_text.isEmpty() ? QStringLiteral("#BDBDBD") : QStringLiteral("#333333"))
                                .arg(Scale::wi(8))
                                .arg(Scale::wi(16)));
}

// An index outside the tiles is ignored, including any index when there are none.
void MemberChargeDialog::tapTile(int index)
{
    if (index >= 0 && index < int(m_tiles.size()))
        choose(m_tiles[size_t(index)].choice);
}

// The slot has to be filled before finish, because run tests it once the dialog has ended and
// would take an empty one for a cancel.
void MemberChargeDialog::choose(const MemberTopUp::Choice& c)
{
    *m_chosen = c;
    DialogHost::finish(this, true);
}

QString MemberChargeDialog::amountText() const { return m_text; }

// A named tile gives "name|line", an unnamed one just its line.
QStringList MemberChargeDialog::tileTexts() const
{
    QStringList out;
    for (const Tile& t : m_tiles)
        out << (t.name.isEmpty() ? t.line : t.name + u'|' + t.line);
    return out;
}

namespace {
// Parameters are taken by value so that they live in the coroutine's own frame while the backend
// is awaited. The screen is a QPointer because it may be closed in the meantime. onFresh runs only
// if an updated member came back and a callback was given.
QCoro::Task<void> followUpTopUp(QPointer<QWidget> screen, MemberChargeRecordEntity record, MemberTopUp::Kind kind, QString cardName,
                                MemberChargeDialog::OnFresh onFresh)
{
    auto follow = afterMemberTopUp(screen, std::move(record), kind, cardName);
    const std::optional<MemberInfoEntity> fresh = co_await std::move(follow);
    if (fresh && onFresh)
        onFresh(*fresh);
}
} // namespace

QCoro::Task<std::optional<MemberChargeRecordEntity>> MemberChargeDialog::run(QWidget* context, MemberInfoEntity member, QString title,
                                                                             std::vector<Tile> tiles, std::optional<MemberCardInfoEntity> card,
                                                                             OnFresh onFresh)
{
    // Taken before the first wait, so that the follow-up sees null and not a dangling pointer if
    // the screen has gone by then.
    QPointer<QWidget> screen(context);
    // Read before the card goes to the dialog.
    const QString cardName = card ? card->name.value_or(QString()) : QString();
    // One slot, owned jointly by this coroutine and the dialog; it starts empty and is filled only
    // by choose.
    auto chosen = std::make_shared<std::optional<MemberTopUp::Choice>>();
    auto* d = new MemberChargeDialog(title, std::move(tiles), std::move(card), chosen);
    auto shown = DialogHost::show<bool>(context, d);
    co_await std::move(shown);
    // The star reaches the optional inside the shared pointer. It is still empty after the close
    // icon or "esc", and the function then ends without payment or record.
    if (!*chosen)
        co_return std::nullopt;
    // This lambda is a coroutine but captures nothing, so it does not matter whether the lambda
    // object outlives the payment; its parameters are kept in the coroutine frame.
    MemberTopUp::Pay pay = [](OrderEntity order, MemberTopUp::OnPaid onPaid) -> QCoro::Task<void> {
        auto paying = paymentDialog(std::move(order), std::move(onPaid));
        co_await std::move(paying);
    };
    // Copied out as a plain value so that the follow-up does not depend on the slot.
    const MemberTopUp::Kind kind = (*chosen)->kind;
    // Not a coroutine itself: the follow-up outlives this lambda (it waits for the backend), so
    // everything it needs goes over by value.
    MemberTopUp::AfterStored after = [screen, kind, cardName, onFresh](MemberChargeRecordEntity record) {
        return followUpTopUp(screen, std::move(record), kind, cardName, onFresh);
    };
    // The member is moved here, its last use. The result is whatever the top-up returns, which may
    // also be empty.
    auto topUp = MemberTopUp::run(std::move(member), **chosen, std::move(pay), std::move(after));
    co_return co_await std::move(topUp);
}

// The presets are read before anything is shown, so the dialog opens with its tiles complete.
QCoro::Task<std::optional<MemberChargeRecordEntity>> memberChargeDialog(QWidget* context, MemberInfoEntity member,
                                                                      MemberChargeDialog::OnFresh onFresh)
{
    // Lives in the coroutine frame, so it is still there while the read is awaited.
    MemberChargeSqlService sql;
    auto read = sql.getAllList();
    const std::vector<MemberChargeEntity> presets = co_await std::move(read);
    // Each tile holds its own text and ready-made choice, so the presets are no longer needed once
    // the loop ends. A missing amount is written as 0, and a preset without a name gets the
    // unnamed look.
    std::vector<MemberChargeDialog::Tile> tiles;
    for (const MemberChargeEntity& p : presets)
        tiles.push_back({p.name.value_or(QString()),
                         QStringLiteral("充 ") + Utils::formatMoneyBySystem(p.amount.value_or(0)) + QStringLiteral(" 到 ") +
                             Utils::formatMoneyBySystem(p.originAmount.value_or(0)),
                         MemberTopUp::preset(p)});
    // Passing no card makes this a top-up of the member's stored value, and the follow-up then
    // receives an empty card name.
    auto run = MemberChargeDialog::run(context, std::move(member), QStringLiteral("会员充值"), std::move(tiles), std::nullopt, std::move(onFresh));
    co_return co_await std::move(run);
}
