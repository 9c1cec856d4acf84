/*
 * Builds one list row for a member-card use: a till tag, time over date, member over the record's
 * name, and the number of uses. The row owns its copy of the record and lays everything out once
 * in the constructor, where the chosen flag sets the background. A release inside the row calls
 * the callback, which gets no arguments.
 */
#include "components/orders/member_card_record_list_item_card.h"
#include "common/screen_scale.h"
#include "components/members/member_view_parts.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace P = MemberViewParts;

MemberCardRecordListItemCard::MemberCardRecordListItemCard(MemberCardVerifyRecordEntity record, bool chosen, std::function<void()> onTap,
                                                           QWidget* parent)
    : QWidget(parent), m_record(std::move(record)), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("cardUseRow"));
    // Needed for a plain QWidget subclass to draw the background and border from its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#cardUseRow { background: %1; border-bottom: 1px solid #E0E0E0; }")
                      .arg(chosen ? QStringLiteral("#EEEEEE") : QStringLiteral("white")));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(Scale::wi(20), Scale::hi(14), Scale::wi(20), Scale::hi(14));
    h->setSpacing(Scale::wi(20));
    const QString till = m_record.terminalSnap ? m_record.terminalSnap->name.value_or(QString()) : QString();
    // A record without a till snapshot and one whose till name is missing or empty both get the
    // fallback text, so the tag is never an empty green box.
    QLabel* tag = P::label(till.isEmpty() ? QStringLiteral("Error") : till, 18, QStringLiteral("white"), this);
    tag->setStyleSheet(QStringLiteral("color: white; background: #4CAF50; border-radius: %1px; padding: 2px 8px;").arg(Scale::hi(6)));
    h->addWidget(tag);
    // Time and date come from one value in local time. A missing creation time counts as 0, which
    // at UTC+8 gives 08:00 and 1970/01/01.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(m_record.createdAt.value_or(0));
    auto* when = new QVBoxLayout();
    when->addWidget(P::label(at.toString(QStringLiteral("HH:mm")), 24, QStringLiteral("#333333"), this, 600));
    when->addWidget(P::label(at.toString(QStringLiteral("yyyy/MM/dd")), 18, QStringLiteral("#9E9E9E"), this));
    h->addLayout(when);
    const auto& m = m_record.memberSnap;
    auto* who = new QVBoxLayout();
    QLabel* person = P::label((m ? m->name.value_or(QString()) : QString()) + u' ' + (m ? m->telephone.value_or(QString()) : QString()), 22,
                              QStringLiteral("#333333"), this);
    // Name and phone are shortened together to the scaled width of 320, so a long name cannot push
    // the uses column out of the row.
    person->setText(QFontMetrics(person->font()).elidedText(person->text(), Qt::ElideRight, Scale::wi(320)));
    who->addWidget(person);
    who->addWidget(P::label(m_record.name.value_or(QString()), 20, QStringLiteral("#9E9E9E"), this));
    // Only this column stretches; tag, time and uses keep their natural width.
    h->addLayout(who, 1);
    auto* uses = new QVBoxLayout();
    QLabel* n = P::label(QString::number(m_record.number.value_or(0)), 28, QStringLiteral("#333333"), this, 700);
    n->setAlignment(Qt::AlignCenter);
    uses->addWidget(n);
    QLabel* caption = P::label(QStringLiteral("核销次数"), 18, QStringLiteral("#9E9E9E"), this);
    caption->setAlignment(Qt::AlignCenter);
    uses->addWidget(caption);
    h->addLayout(uses);
}

// A release after dragging off the row is ignored, and so is a tap when no callback was given.
void MemberCardRecordListItemCard::mouseReleaseEvent(QMouseEvent* e)
{
    if (rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}

QStringList MemberCardRecordListItemCard::texts() const { return P::labelTexts(this); }
