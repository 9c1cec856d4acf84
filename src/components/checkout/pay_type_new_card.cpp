/*
 * Builds and paints one tappable pay type tile, a picture above a name on a rounded card. The pay
 * type's code selects the picture through pictureOf(), and an empty path makes PayTypePicture draw
 * the cash background with the currency sign over it. The picture and the label let the mouse
 * through, so press and release reach the tile itself, which darkens while held and runs the
 * callback on a release inside it.
 */
#include "components/checkout/pay_type_new_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "utils/cash_config_holder.h"
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
class PayTypePicture : public QWidget {
public:
    PayTypePicture(QString payType, QWidget* parent) : QWidget(parent), m_payType(std::move(payType))
    {
        setFixedSize(Scale::wi(60), Scale::wi(60));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QString picture = PayTypeNewCard::pictureOf(m_payType);
        QSvgRenderer svg(picture.isEmpty() ? QStringLiteral(":/images/cash_pay.svg") : picture);
        svg.render(&p, QRectF(rect()));
        if (picture.isEmpty()) {
            // the cash tile carries the shop's currency sign
            p.setPen(Qt::white);
            p.setFont(MyThemeData::font(Scale::sp(32), 500));
            p.drawText(rect(), Qt::AlignCenter, CashConfigHolder::current().currency);
        }
    }

private:
    QString m_payType;
};
} // namespace

PayTypeNewCard::PayTypeNewCard(const PayTypeInfoEntity& payType, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_payType(payType), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("payType_") + payType.payType.value_or(QString()));
    setFixedWidth(Scale::wi(tileWidth));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    const int m = Scale::wi(20);
    // The picture stands centred in the margin of 20; the name may use the tile's width but for a
    // narrow edge, so that a name of five characters ("支付宝支付") is shown whole.
    const int side = Scale::wi(nameEdge);
    col->setContentsMargins(side, m, side, Scale::wi(14));
    col->setSpacing(Scale::wi(8));
    col->addWidget(new PayTypePicture(payType.payType.value_or(QString()), this), 0, Qt::AlignHCenter);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setFont(MyThemeData::font(Scale::sp(24)));
    m_name->setStyleSheet(QStringLiteral("color: #333333;"));
    const QFontMetrics fm(m_name->font());
    // At scale 1 the name has 140 - 2 * 6 = 128 to fill. The metrics come from the label's font,
    // so the font has to be set before this. Just the label's text is cut; name() still gives the
    // full name.
    m_name->setText(fm.elidedText(nameOf(payType), Qt::ElideRight, Scale::wi(tileWidth) - 2 * side));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(m_name);
}

// Codes are matched exactly, case included. An unknown or missing code gets the general picture.
// The empty result is kept for cash, because paintEvent() takes it as the sign to draw the
// currency.
QString PayTypeNewCard::pictureOf(const QString& payType)
{
    if (payType == QLatin1String("scanCode"))
        return QStringLiteral(":/images/scan_pay.svg");
    if (payType == QLatin1String("deposit"))
        return QStringLiteral(":/images/wallet_pay.svg");
    if (payType == QLatin1String("bank"))
        return QStringLiteral(":/images/bank_pay.svg");
    if (payType == QLatin1String("cardPay"))
        return QStringLiteral(":/images/card_pay.svg");
    if (payType == QLatin1String("cash"))
        return QString();
    if (payType == QLatin1String("accounting"))
        return QStringLiteral(":/images/accounting.svg");
    return QStringLiteral(":/images/other_pay.svg");
}

// A missing payType compares unequal to the literal. The built-in name is used for cardPay with an
// absent or empty name; another type without a name yields an empty string.
QString PayTypeNewCard::nameOf(const PayTypeInfoEntity& p)
{
    if (p.payType == QLatin1String("cardPay") && p.payName.value_or(QString()).isEmpty())
        return QStringLiteral("会员卡");
    return p.payName.value_or(QString());
}

QString PayTypeNewCard::name() const { return nameOf(m_payType); }

void PayTypeNewCard::mousePressEvent(QMouseEvent*)
{
    m_pressed = true;
    update();
}

void PayTypeNewCard::mouseReleaseEvent(QMouseEvent* e)
{
    // Read before m_pressed is cleared: the tap counts if it began on this tile and ends inside
    // it, so sliding off before letting go cancels it.
    const bool inside = rect().contains(e->pos()) && m_pressed;
    m_pressed = false;
    update();
    if (inside && m_onTap)
        m_onTap();
}

void PayTypeNewCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), Scale::w(8), Scale::w(8));
    p.fillPath(card, m_pressed ? QColor(0xE3E3E3) : QColor(0xF5F5F5));
}
