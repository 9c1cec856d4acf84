/*
 * Builds one list row for a top-up record, with member and top-up text on the left and amount and
 * payment state on the right. The row keeps its own copy of the record, and the chosen flag is
 * used only once, for the background, so showing another choice takes a new row. A mouse release
 * inside the row calls the callback without arguments; the record stays readable through its
 * accessor.
 */
#include "components/orders/charge_order_list_item_card.h"
#include "common/screen_scale.h"
#include "components/members/member_view_parts.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace P = MemberViewParts;

ChargeOrderListItemCard::ChargeOrderListItemCard(MemberChargeRecordEntity record, bool chosen, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_record(std::move(record)), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("chargeOrderRow"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the highlight and the bottom border would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    // The id selector keeps the border and background off the child labels, and it matches only
    // because the object name is set above.
    setStyleSheet(QStringLiteral("#chargeOrderRow { background: %1; border-bottom: 1px solid #E0E0E0; }")
                      .arg(chosen ? QStringLiteral("#EEEEEE") : QStringLiteral("transparent")));
    const auto& m = m_record.memberSnap;
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(Scale::wi(20), Scale::hi(14), Scale::wi(20), Scale::hi(14));
    auto* left = new QVBoxLayout();
    // A missing snapshot, a missing name and an empty name all lead to the placeholder, while a
    // missing phone just stays blank.
    const QString name = m && m->name && !m->name->isEmpty() ? *m->name : QStringLiteral("未命名");
    QLabel* who = P::label(name + QStringLiteral("  ") + (m ? m->telephone.value_or(QString()) : QString()), 24, QStringLiteral("#333333"), this, 600);
    who->setMaximumWidth(Scale::wi(420));
    // The text is cut with the label's own font, so it has to follow the label's creation. Name
    // and phone are cut as one string, so a long name hides the phone first.
    who->setText(QFontMetrics(who->font()).elidedText(who->text(), Qt::ElideRight, Scale::wi(420)));
    left->addWidget(who);
    left->addWidget(P::label(QStringLiteral("充值") + Utils::endInteger(m_record.payAmount.value_or(0)) + QStringLiteral("到帐") +
                                 Utils::endInteger(m_record.amount.value_or(0)),
                             20, QStringLiteral("#9E9E9E"), this));
    h->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    auto* money = P::label(CashConfigHolder::current().currency + Utils::formatMoneyBySystem(m_record.payAmount.value_or(0)), 26,
                           QStringLiteral("#333333"), this, 700);
    money->setAlignment(Qt::AlignRight);
    right->addWidget(money);
    const bool paid = m_record.status == 1;
    auto* state = P::label(paid ? QStringLiteral("已支付") : QStringLiteral("未支付"), 20, m_record.status == 0 ? QStringLiteral("#9E9E9E") : QStringLiteral("#4CAF50"), this);
    state->setObjectName(QStringLiteral("state"));
    state->setAlignment(Qt::AlignRight);
    right->addWidget(state);
    auto* rightBox = new QWidget(this);
    rightBox->setLayout(right);
    // The fixed width keeps the amounts of all rows in one column, whatever their length; the left
    // side takes the rest.
    rightBox->setFixedWidth(Scale::wi(200));
    h->addWidget(rightBox);
}

// The position is checked because Qt also delivers the release to the pressed widget when the
// pointer has left it.
void ChargeOrderListItemCard::mouseReleaseEvent(QMouseEvent* e)
{
    if (rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}

QStringList ChargeOrderListItemCard::texts() const { return P::labelTexts(this); }
