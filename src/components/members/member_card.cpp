/*
 * Shows a member card as a fixed-size tile, with labels and two buttons laid over a gradient that
 * paintEvent draws. The texts come from the tile's own copy of the card and are written once
 * during construction, so a new balance is shown by making a new tile. The buttons only call the
 * functions handed in by the owner.
 */
#include "components/members/member_card.h"
#include "common/screen_scale.h"
#include "components/members/member_view_parts.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// An alpha of 40 out of 255 lets the gradient show through. The radius of 22 is half the height of
// 44, which rounds the ends fully.
QPushButton* cardButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(Scale::wi(110), Scale::hi(44));
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,40); border: 1px solid white;"
                                    " border-radius: %1px; font-size: %2px; }")
                         .arg(Scale::hi(22))
                         .arg(Scale::spi(20)));
    return b;
}
} // namespace

// The entities are moved into the members first, so the body has to read m_card; the card
// parameter has been moved from by then.
MemberCard::MemberCard(MemberCardInfoEntity card, MemberInfoEntity member, std::function<void()> onCharge, std::function<void()> onRecord,
                       QWidget* parent)
    : QWidget(parent), m_card(std::move(card)), m_member(std::move(member))
{
    setFixedSize(Scale::wi(400), Scale::hi(220));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Scale::wi(24), Scale::hi(18), Scale::wi(24), Scale::hi(14));
    col->setSpacing(Scale::hi(8));
    col->addWidget(MemberViewParts::label(m_card.name.value_or(QString()), 26, QStringLiteral("white"), this, 700));
    m_balance = MemberViewParts::label(balanceText(), 24, QStringLiteral("white"), this);
    m_balance->setObjectName(QStringLiteral("cardBalance"));
    col->addWidget(m_balance);
    auto* buttons = new QHBoxLayout();
    m_charge = cardButton(QStringLiteral("充值"), QStringLiteral("cardCharge"), this);
    m_record = cardButton(QStringLiteral("记录"), QStringLiteral("cardRecord"), this);
    // Calling an empty std::function throws, so a tile made without a callback has to test before
    // each call.
    connect(m_charge, &QPushButton::clicked, this, [f = std::move(onCharge)] {
        if (f)
            f();
    });
    connect(m_record, &QPushButton::clicked, this, [f = std::move(onRecord)] {
        if (f)
            f();
    });
    buttons->addWidget(m_charge);
    buttons->addWidget(m_record);
    buttons->addStretch(1);
    col->addLayout(buttons);
    // Pushes the card number down to the bottom edge.
    col->addStretch(1);
    col->addWidget(MemberViewParts::label(QStringLiteral("卡号: ") + m_card.cardNo.value_or(QString()), 20, QStringLiteral("#E3F2FD"), this));
}

// A card without an amount is shown with a balance of 0.
QString MemberCard::balanceText() const { return QStringLiteral("余额: ") + Utils::formatMoneyBySystem(m_card.amount.value_or(0)); }

// Qt paints a parent before its children, so the labels and buttons end up on top. Only the
// rounded shape is filled, leaving the corners to whatever lies behind the tile.
void MemberCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, QColor(0xFF2B6CB0));
    g.setColorAt(1, QColor(0xFF38B2AC));
    // Without this the default pen would draw a dark outline around the tile.
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(rect()), Scale::w(16), Scale::w(16));
}
