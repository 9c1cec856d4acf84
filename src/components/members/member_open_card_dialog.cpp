/*
 * Lets the user tick one card template and asks the backend to open that card for a member.
 * memberOpenCardDialog() loads the templates, shows the dialog and waits for its answer. Inside
 * the dialog, taps change m_chosen and confirm() sets m_busy around its request; after either
 * change refresh() redraws the rows and the button from these two. m_busy locks taps, confirming
 * and closing until the request has answered, and m_result is what closing hands back through
 * DialogHost.
 */
#include "components/members/member_open_card_dialog.h"
#include "api/system_api.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/member_view_parts.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/progress/busy_ring.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace P = MemberViewParts;

MemberOpenCardDialog::MemberOpenCardDialog(MemberInfoEntity member, std::vector<MemberCardInfoEntity> templates, QWidget* parent)
    : QWidget(parent), m_member(std::move(member)), m_templates(std::move(templates))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), Scale::h(900), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("会员开卡"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { close(); });
    box->body()->addWidget(header);
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* lc = new QVBoxLayout(list);
    lc->setContentsMargins(Scale::wi(30), Scale::hi(20), Scale::wi(30), Scale::hi(20));
    lc->setSpacing(Scale::hi(16));
    // Builds one row per template in the same order, so m_rows[i] belongs to m_templates[i];
    // tapRow() and refresh() index by that. The object names matter too: refresh() finds the tick
    // by its name and rowTexts() leaves it out by the same name.
    for (size_t i = 0; i < m_templates.size(); ++i) {
        auto* row = new QPushButton(list);
        row->setObjectName(QStringLiteral("templateRow"));
        row->setCursor(Qt::PointingHandCursor);
        row->setFixedHeight(Scale::hi(110));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
        h->setSpacing(Scale::wi(20));
        QLabel* tick = P::label(QString(), 26, QStringLiteral("white"), row, 700);
        tick->setObjectName(QStringLiteral("tick"));
        tick->setFixedSize(Scale::wi(36), Scale::wi(36));
        tick->setAlignment(Qt::AlignCenter);
        h->addWidget(tick);
        auto* texts = new QVBoxLayout();
        texts->addWidget(P::label(m_templates[i].name.value_or(QString()), 26, QStringLiteral("#333333"), row, 600));
        texts->addWidget(P::label(QStringLiteral("到期时间: 永久有效"), 20, QStringLiteral("#9E9E9E"), row));
        h->addLayout(texts, 1);
        // The index is captured by value, since the loop variable is gone when the click comes.
        connect(row, &QPushButton::clicked, this, [this, i] { tapRow(int(i)); });
        m_rows << row;
        lc->addWidget(row);
    }
    lc->addStretch(1);
    scroll->setWidget(list);
    box->body()->addWidget(scroll, 1);
    auto* rule = new QWidget(box);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    box->body()->addWidget(rule);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(Scale::wi(30), Scale::hi(16), Scale::wi(30), Scale::hi(20));
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("取消"), box);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFixedSize(Scale::wi(160), Scale::hi(64));
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: #EEEEEE; color: #333333; border: none; border-radius: %1px; font-size: %2px; }")
                              .arg(Scale::hi(8))
                              .arg(Scale::spi(24)));
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    buttons->addWidget(cancel);
    m_confirm = new QPushButton(QStringLiteral("确认"), box);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setFixedSize(Scale::wi(160), Scale::hi(64));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; font-size: %3px; }")
                                 .arg(MyThemeData::lightThemeData().primary.name())
                                 .arg(Scale::hi(8))
                                 .arg(Scale::spi(24)));
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "open card"); });
    auto* inButton = new QHBoxLayout(m_confirm);
    inButton->setContentsMargins(0, 0, 0, 0);
    m_ring = new BusyRing(Scale::hi(36), m_confirm);
    m_ring->setColor(Qt::white);
    // The ring lies over the button, so it lets mouse events through to it; confirm() itself turns
    // away presses made while busy.
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring->hide();
    inButton->addWidget(m_ring, 0, Qt::AlignCenter);
    buttons->addWidget(m_confirm);
    box->body()->addLayout(buttons);
    // Rows have no style and no tick state until this first call, so it must come after the rows,
    // the button and the ring exist.
    refresh();
}

void MemberOpenCardDialog::tapRow(int index)
{
    if (m_busy || index < 0 || index >= int(m_templates.size()))
        return;
    const MemberCardInfoEntity& t = m_templates[size_t(index)];
    // Tapping the ticked row again clears the choice, and tapping another replaces it. With ids A
    // and B, the taps A, B, B leave A chosen, then B, then nothing. A template without an id never
    // counts as chosen, because the other methods test m_chosen.id first.
    m_chosen = (m_chosen.id && m_chosen.id == t.id) ? MemberCardInfoEntity() : t;
    refresh();
}

void MemberOpenCardDialog::refresh()
{
    const QString primary = MyThemeData::lightThemeData().primary.name();
    for (int i = 0; i < m_rows.size(); ++i) {
        // The first test is needed because two empty optionals compare equal: without it, a
        // template lacking an id would look ticked while nothing is chosen. Rows are matched by
        // id, so templates sharing an id would be ticked together.
        const bool on = m_chosen.id && m_chosen.id == m_templates[size_t(i)].id;
        m_rows[i]->setStyleSheet(QStringLiteral("QPushButton#templateRow { background: white; border: 2px solid %1; border-radius: %2px; }")
                                     .arg(on ? primary : QStringLiteral("#E0E0E0"))
                                     .arg(Scale::wi(10)));
        auto* tick = m_rows[i]->findChild<QLabel*>(QStringLiteral("tick"));
        tick->setText(on ? QStringLiteral("✓") : QString());
        // The radius of 18 is half the tick's side of 36 design units, which makes the square
        // label a circle.
        tick->setStyleSheet(QStringLiteral("color: white; background: %1; border: 2px solid %2; border-radius: %3px;")
                                .arg(on ? primary : QStringLiteral("white"))
                                .arg(on ? primary : QStringLiteral("#BDBDBD"))
                                .arg(Scale::wi(18)));
    }
    // The caption is emptied while busy so that the ring stands alone in the button.
    m_confirm->setText(m_busy ? QString() : QStringLiteral("确认"));
    m_ring->setVisible(m_busy);
}

// Name, points and balance are fixed to null, 0 and 0.0 whatever m holds. A missing id or
// telephone is sent as JSON null, so the key is still there. The id appears twice, as memberId and
// inside the snapshot.
Json MemberOpenCardDialog::bodyOf(const MemberInfoEntity& m)
{
    Json snap = Json::object();
    snap["id"] = m.id ? Json(m.id->toStdString()) : Json();
    snap["name"] = Json();
    snap["telephone"] = m.telephone ? Json(m.telephone->toStdString()) : Json();
    snap["sex"] = m.sex;
    snap["integral"] = 0;
    snap["walletAmount"] = 0.0;
    Json body = Json::object();
    body["memberId"] = m.id ? Json(m.id->toStdString()) : Json();
    body["memberSnap"] = snap;
    return body;
}

QCoro::Task<void> MemberOpenCardDialog::confirm()
{
    // a second press while the request runs must not open a second card
    if (m_busy || !m_chosen.id)
        co_return;
    // The dialog can be destroyed while the request is awaited, so self is tested before any field
    // is touched again.
    QPointer<MemberOpenCardDialog> self(this);
    m_busy = true;
    refresh();
    auto open = system_api::openMemberCardById(*m_chosen.id, bodyOf(m_member));
    const bool ok = co_await std::move(open);
    if (!self)
        co_return;
    // Clearing m_busy first lets refresh() bring the caption back. After a failure the dialog
    // stays open with the choice kept, so the user can press again or pick another template; after
    // a success it finishes with true.
    m_busy = false;
    m_result = ok;
    refresh();
    if (ok)
        DialogHost::finish(this, true);
}

void MemberOpenCardDialog::close()
{
    // m_result stays false until a request has succeeded, so closing by the cancel button or the
    // header answers false.
    if (!m_busy)
        DialogHost::finish(this, m_result);
}

// Gives one string per row, the label texts joined by a bar: a template named Gold reads
// "Gold|到期时间: 永久有效". The tick is left out, so the result does not depend on the choice.
QStringList MemberOpenCardDialog::rowTexts() const
{
    QStringList out;
    for (QPushButton* r : m_rows) {
        QStringList parts;
        for (QLabel* l : r->findChildren<QLabel*>())
            if (l->objectName() != QLatin1String("tick"))
                parts << l->text();
        out << parts.join(u'|');
    }
    return out;
}

// The arguments are taken by value, as the coroutine still needs the member after the first wait.
// An empty template list still opens the dialog, with no rows to tick.
QCoro::Task<bool> memberOpenCardDialog(QWidget* context, MemberInfoEntity member)
{
    ToastUtils::showLoading();
    auto fetch = system_api::getMemberCardAllList();
    std::vector<MemberCardInfoEntity> templates = co_await std::move(fetch);
    ToastUtils::dismiss();
    auto* d = new MemberOpenCardDialog(std::move(member), std::move(templates));
    // A QCoro task starts running when it is called, so the dialog can already be on show here.
    // Its mask is therefore set up before the task is awaited; after the await the dialog would be
    // finished.
    auto shown = DialogHost::show<bool>(context, d, true);
    // Closing while the request runs would lose its answer: a tap outside closes it only while
    // none runs, and Escape never (only the dialog's own buttons and a tap outside close it).
    if (!DialogHost::openDialogs().isEmpty() && DialogHost::openDialogs().last()->content() == d) {
        // The content test above makes sure that this mask belongs to the new dialog and not to
        // another one on the stack.
        DialogMask* mask = DialogHost::openDialogs().last();
        mask->setEscapeCloses(false);
        QPointer<MemberOpenCardDialog> dialog(d);
        // The guard holds a QPointer, so it answers false instead of reading a destroyed dialog.
        mask->setDismissGuard([dialog] { return dialog && !dialog->busy(); });
    }
    const std::optional<bool> r = co_await std::move(shown);
    // A dialog dismissed without an answer counts as no card opened.
    co_return r.value_or(false);
}
