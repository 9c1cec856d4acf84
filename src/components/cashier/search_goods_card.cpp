/*
 * Shows one found goods as a name over a grey line of price and bar code. The constructor works
 * out both texts from the goods and keeps no copy of it, so a changed goods needs a new card. A
 * left tap runs the callback given at construction, and paintEvent adds the background and the
 * dividing line.
 */
#include "components/cashier/search_goods_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "utils/utils.h"
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

SearchGoodsCard::SearchGoodsCard(const GoodsInfoEntity& goods, std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("searchGoodsCard"));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Scale::wi(20), Scale::hi(12), Scale::wi(20), Scale::hi(12));
    col->setSpacing(Scale::hi(6));
    m_name = new QLabel(goods.name, this);
    m_name->setFont(MyThemeData::font(Scale::sp(26), 700, QStringLiteral("AimamaPuHuiTi")));
    m_name->setStyleSheet(QStringLiteral("color: #333333;"));
    col->addWidget(m_name);
    // A goods without SKUs shows its tile price and no bar code.
    const GoodsInfoSkuList* first = goods.skuList.empty() ? nullptr : &goods.skuList.front();
    // The first SKU's price wins, and lowPrice steps in when there is no SKU or its price is
    // unset. With lowPrice 5, an unset price shows 5, but a price set to 0 shows 0.
    const double price = first ? first->salePrice.value_or(goods.lowPrice) : goods.lowPrice;
    const QString bar = first ? first->barCode.value_or(QString()) : QString();
    m_detail = new QLabel(this);
    const QFont f = MyThemeData::font(Scale::sp(22));
    m_detail->setFont(f);
    m_detail->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    const QString text = QStringLiteral("单价:") + Utils::formatMoneyBySystem(price) + QStringLiteral("    条型码: ") + bar;
    m_detail->setText(text);
    // The tooltip carries the full line for when the label is cut, and detailText reads it back
    // from here, so both must be set from the same text.
    m_detail->setToolTip(text);
    // Lets a narrow list cut the line instead of being widened by it.
    m_detail->setMinimumWidth(1);
    col->addWidget(m_detail);
}

QString SearchGoodsCard::nameText() const { return m_name->text(); }
QString SearchGoodsCard::detailText() const { return m_detail->toolTip(); }

void SearchGoodsCard::mouseReleaseEvent(QMouseEvent* e)
{
    // An empty callback is allowed and makes the tap do nothing; a release outside the card is
    // ignored too.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}

void SearchGoodsCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The divider keeps 20 free on both sides, in line with the text: at scale 1 a card 600 wide
    // gets a line of 560 starting at 20.
    p.fillRect(QRect(Scale::wi(20), height() - 1, width() - Scale::wi(40), 1), QColor(0xFFF0F0F0));
}
