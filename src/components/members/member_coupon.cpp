/*
 * Builds a coupon card once, in the constructor: a coloured stub clipped to a coupon outline
 * carries the value and threshold, and a column beside it carries title, validity and scope. The
 * strings come from static functions that need only the entity, so they can be worked out without
 * a widget, and texts() reads them back from the labels. Nothing here refreshes the labels later,
 * so a changed coupon or selection needs a new card. A type of 0, or none, is an amount off; other
 * types are shown as a ratio.
 */
#include "components/members/member_coupon.h"
#include "clippers/coupon_clipper.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr unsigned kMark = 59162; // the small square mark of a virtual coupon
const QColor kGrey(0xFFBDBDBD);

// The stub, clipped to the coupon outline, filled with its colour.
class CouponStub : public QWidget {
public:
    CouponStub(QColor fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The outline is computed from size() at each paint, so it follows a resize. It has to be
        // set before fillRect, or the colour would fill the whole rectangle.
        p.setClipPath(CouponClipper(Scale::h(40), Scale::h(26)).getClip(size()));
        p.fillRect(rect(), m_fill);
    }

private:
    QColor m_fill;
};

} // namespace

MemberCoupon::MemberCoupon(CouponInfoEntity coupon, bool selected, QWidget* parent)
    : TapCard(parent), m_coupon(std::move(coupon)), m_selected(selected)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    // The stub's colour follows the coupon's own isSelect; the selected argument colours only the
    // mark further down. The two are independent, so a coloured stub can sit beside a grey mark.
    const QColor tone = m_coupon.isSelect ? theme.primary : kGrey;
    setFixedHeight(Scale::hi(150));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, Scale::wi(16), 0);
    row->setSpacing(Scale::wi(20));

    m_stub = new CouponStub(tone, this);
    m_stub->setFixedWidth(Scale::wi(220));
    auto* stub = new QVBoxLayout(m_stub);
    stub->setAlignment(Qt::AlignCenter);
    m_value = new QLabel(valueText(m_coupon), m_stub);
    m_value->setObjectName(QStringLiteral("couponValue"));
    m_value->setFont(MyThemeData::font(Scale::sp(36), 700, QStringLiteral("DIN")));
    m_value->setStyleSheet(QStringLiteral("color: white;"));
    m_value->setAlignment(Qt::AlignCenter);
    m_threshold = new QLabel(thresholdText(m_coupon), m_stub);
    m_threshold->setFont(MyThemeData::font(Scale::sp(18)));
    m_threshold->setStyleSheet(QStringLiteral("color: white;"));
    m_threshold->setAlignment(Qt::AlignCenter);
    stub->addWidget(m_value);
    stub->addWidget(m_threshold);
    row->addWidget(m_stub);

    auto* info = new QVBoxLayout();
    info->setContentsMargins(0, Scale::hi(14), 0, Scale::hi(14));
    auto* titleRow = new QHBoxLayout();
    // The fallback stands in for a missing title only; a title that is present but empty stays
    // empty.
    m_title = new QLabel(m_coupon.title.value_or(QStringLiteral("标题是空的")), this);
    m_title->setObjectName(QStringLiteral("couponTitle"));
    m_title->setFont(MyThemeData::font(Scale::sp(24), 600));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.text)));
    titleRow->addWidget(m_title, 1);
    if (m_coupon.getType == QLatin1String("vir")) {
        auto* mark = new QLabel(this);
        mark->setObjectName(QStringLiteral("couponMark"));
        mark->setPixmap(Utils::cashFontIcon(kMark, m_selected ? theme.primary : kGrey, Scale::w(26)));
        titleRow->addWidget(mark);
    }
    info->addLayout(titleRow);
    // The clock matters only for a coupon without an expiry. It is read once, so the date shown
    // does not move on at midnight.
    m_validity = new QLabel(validityText(m_coupon, Clock::current().nowMs()), this);
    m_scope = new QLabel(scopeText(m_coupon), this);
    for (QLabel* l : {m_validity, m_scope}) {
        l->setFont(MyThemeData::font(Scale::sp(18)));
        l->setStyleSheet(QStringLiteral("color: #757575;"));
        info->addWidget(l);
    }
    row->addLayout(info, 1);
}

QStringList MemberCoupon::texts() const
{
    return {m_value->text(), m_threshold->text(), m_title->text(), m_validity->text(), m_scope->text()};
}

QString MemberCoupon::valueText(const CouponInfoEntity& c)
{
    if (c.type.value_or(0) == 0)
        return CashConfigHolder::current().currency + Utils::formatMoneyBySystem(c.amount);
    // The ratio is a fraction of 1: 0.8 times 100 gives 80, shown as 80%. A missing ratio counts
    // as 1 and shows 100%.
    return Utils::endInteger(Money::mul(c.ratio.value_or(1), 100)) + QStringLiteral("%");
}

QString MemberCoupon::thresholdText(const CouponInfoEntity& c)
{
    return QStringLiteral("满 ") + CashConfigHolder::current().currency + Utils::formatMoneyBySystem(c.limitAmount) + QStringLiteral("可用");
}

QString MemberCoupon::scopeText(const CouponInfoEntity& c)
{
    // An empty relationList means the coupon covers the whole order. The missing type defaults to
    // 0 as in valueText, which keeps the wording in step with the stub.
    const QString scope = c.relationList.empty() ? QStringLiteral("整单优惠") : QStringLiteral("部分商品可用");
    return scope + (c.type.value_or(0) == 0 ? QStringLiteral("(满减优惠券)") : QStringLiteral("(折扣优惠券)"));
}

QString MemberCoupon::validityText(const CouponInfoEntity& c, qint64 todayMs)
{
    // The milliseconds are turned into local time, so the day shown depends on the machine's time
    // zone. An expireTime of 0 is a value, not a missing one: it shows 1970-01-01 in UTC, not
    // today.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(c.expireTime.value_or(todayMs));
    return QStringLiteral("有效期：") + at.toString(QStringLiteral("yyyy-MM-dd"));
}

