/*
 * Builds a card from a copy of one promotion: a title row with a mark, then one line for the
 * period and, where it applies, one for the categories. Two independent flags steer the look: the
 * promotion's isOk sets cursor, title colour and top bar, while m_applied colours only the mark.
 * The static text functions need no card, and the labels are kept in m_texts so that texts() can
 * read back what is shown. The bar is painted in decorate(), outside the layout, which leaves room
 * for it.
 */
#include "components/checkout/sale_promotion_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr unsigned kMark = 59162;
const QColor kGrey(0xFFBDBDBD);

// Formats in the local time zone and without a year: 0 ms reads "01-01 08:00" at UTC+8.
QString stamp(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("MM-dd HH:mm")); }
} // namespace

SalePromotionCard::SalePromotionCard(SalePromotionEntity promotion, bool appliedToOrder, QWidget* parent)
    : TapCard(parent), m_promotion(std::move(promotion)), m_applied(appliedToOrder)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    setCursor(m_promotion.isOk ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto* col = new QVBoxLayout(this);
    const int pad = Scale::wi(20);
    // The top margin holds the bar's height on top of the usual padding, so the title starts below
    // the bar. Change it together with the height in decorate().
    col->setContentsMargins(pad, Scale::hi(12) + pad, pad, pad);
    col->setSpacing(Scale::hi(10));

    auto* titleRow = new QHBoxLayout();
    auto* title = new QLabel(m_promotion.title.value_or(QString()), this);
    title->setObjectName(QStringLiteral("promotionTitle"));
    title->setWordWrap(true);
    title->setFont(MyThemeData::font(Scale::sp(24), 600));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(m_promotion.isOk ? cssColor(theme.text) : cssColor(theme.grey)));
    auto* mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("promotionMark"));
    mark->setPixmap(Utils::cashFontIcon(kMark, m_applied ? theme.primary : kGrey, Scale::w(26)));
    titleRow->addWidget(title, 1);
    titleRow->addWidget(mark, 0, Qt::AlignTop);
    col->addLayout(titleRow);
    // Labels are added in the order they are laid out, which gives texts() its top to bottom
    // order.
    m_texts << title;

    // The period line is there for every promotion; the category line is left out when its text is
    // empty, so no blank row appears.
    QStringList lines{periodText(m_promotion)};
    if (const QString cats = categoryText(m_promotion); !cats.isEmpty())
        lines << cats;
    for (const QString& line : lines) {
        auto* l = new QLabel(line, this);
        l->setWordWrap(true);
        l->setFont(MyThemeData::font(Scale::sp(18)));
        l->setStyleSheet(QStringLiteral("color: #757575;"));
        col->addWidget(l);
        m_texts << l;
    }
}

QStringList SalePromotionCard::texts() const
{
    QStringList out;
    for (const QLabel* l : m_texts)
        out << l->text();
    return out;
}

QString SalePromotionCard::periodText(const SalePromotionEntity& p)
{
    // Only both bounds at 0 mean no time limit.
    if (p.startAt == 0 && p.expireAt == 0)
        return QStringLiteral("不限时间");
    return QStringLiteral("生效时间: ") + stamp(p.startAt) + QStringLiteral(" - ") + stamp(p.expireAt);
}

QString SalePromotionCard::categoryText(const SalePromotionEntity& p)
{
    if (p.discountType != QLatin1String("saleDiscount"))
        return QString();
    if (p.relationList.empty())
        return QStringLiteral("不限分类");
    QStringList names;
    // Keeps what follows the last bar: "12|Drinks" gives "Drinks". Without a bar lastIndexOf() is
    // -1, so mid(0) keeps the whole text.
    for (const QString& r : p.relationList)
        names << r.mid(r.lastIndexOf(QLatin1Char('|')) + 1);
    return QStringLiteral("生效分类: ") + names.join(QLatin1Char('/'));
}

// Paints across the full current width, so the bar follows the card when it is resized.
void SalePromotionCard::decorate(QPainter& p)
{
    p.fillRect(QRect(0, 0, width(), Scale::hi(12)), m_promotion.isOk ? MyThemeData::lightThemeData().primary : kGrey);
}

