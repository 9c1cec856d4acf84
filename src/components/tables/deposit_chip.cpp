/*
 * Shows one deposit amount as a tile whose taps TapRow handles. Whether it is the chosen one is
 * fixed at construction, for the label's colour and the painted frame alike, so a change of choice
 * needs a new chip. paintEvent() draws the frame and corner; the amount is a child label above
 * them.
 */
#include "components/tables/deposit_chip.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/triangle_painter.h"
#include "utils/cash_config_holder.h"
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QColor kGreen(0xFF00A833);
const QColor kGrey(0xFF9E9E9E);
} // namespace

DepositChip::DepositChip(double amount, bool chosen, std::function<void()> onTap, QWidget* parent) : TapRow(std::move(onTap), parent), m_chosen(chosen)
{
    setObjectName(QStringLiteral("deposit_") + QString::number(amount, 'f', 1));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(Scale::wi(150), Scale::hi(70));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_amount = new QLabel(QString::number(amount, 'f', 1), this);
    m_amount->setFont(MyThemeData::font(Scale::sp(24), 700));
    m_amount->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg((chosen ? kGreen : kGrey).name()));
    m_amount->setAlignment(Qt::AlignCenter);
    m_amount->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(m_amount);
}

QString DepositChip::text() const { return m_amount->text(); }

void DepositChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = m_chosen ? kGreen : kGrey;
    const qreal r = Scale::w(6);
    p.setPen(QPen(c, Scale::w(2)));
    p.setBrush(Qt::white);
    // The pen is centred on the path, so the inset of 1 keeps the outer half of the 2-unit line
    // inside the widget at scale 1.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), r, r);
    const qreal side = Scale::w(34);
    p.save();
    p.translate(width() - side - 1, 1);
    TrianglePainter(c).paint(p, QSizeF(side, side));
    p.restore();
    p.setPen(Qt::white);
    p.setFont(MyThemeData::font(Scale::sp(13), 700));
    // At scale 1 the sign's box starts 19.7 from the right edge and is 18.7 wide and high, which
    // puts it in the outer corner of the 34-unit square.
    p.drawText(QRectF(width() - side * 0.58, 0, side * 0.55, side * 0.55), Qt::AlignCenter, CashConfigHolder::current().currency);
}
