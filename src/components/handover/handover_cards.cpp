/*
 * Builds the white cards of label-and-value rows for a hand-over record. card() adds a panel and
 * returns its inner layout; heading(), rule() and row() append to such a layout, so the order of
 * the calls is the order on screen. The discount, member and shift cards are put together from
 * these pieces and write amounts through the caller's format. The first two add nothing when the
 * figures they test are absent, while the shift card is drawn each time. No state is kept between
 * calls.
 */
#include "components/handover/handover_cards.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/handover/handover_texts.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/rounded_panel.h"
#include "model/handover_work_record_entity.h"
#include "utils/utils.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// QColor ignores the leading FF when it is built from such a number and takes the colour as
// opaque, so changing that byte would not make it translucent.
QColor HandoverCards::green() { return QColor(0xFF4CAF50); }
QColor HandoverCards::red() { return QColor(0xFFF44336); }

// The panel is created without a parent and gets one through the layout it is added to, so into
// should belong to a widget that will own the card. The caller fills the returned layout, not
// into.
QVBoxLayout* HandoverCards::card(QVBoxLayout* into, const QString& objectName)
{
    auto* panel = new RoundedPanel(Qt::white);
    panel->setObjectName(objectName);
    auto* col = new QVBoxLayout(panel);
    const int pad = Scale::wi(30);
    col->setContentsMargins(pad, Scale::hi(24), pad, Scale::hi(24));
    col->setSpacing(Scale::hi(14));
    into->addWidget(panel);
    return col;
}

// Left alignment keeps the label as wide as its text, so the underline, which is the label's
// bottom border, ends with the words instead of crossing the card.
void HandoverCards::heading(QVBoxLayout* card, const QString& text, bool underlined)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* l = new QLabel(text);
    l->setObjectName(QStringLiteral("cardHeading"));
    l->setFont(MyThemeData::font(Scale::sp(26), 700));
    l->setStyleSheet(underlined ? QStringLiteral("color: %1; border-bottom: 2px solid %1; padding-bottom: 4px;").arg(cssColor(theme.primary))
                                : QStringLiteral("color: #333333;"));
    card->addWidget(l, 0, Qt::AlignLeft);
}

void HandoverCards::rule(QVBoxLayout* card)
{
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    // Not passed through Scale, so the rule stays one pixel high at each screen scale.
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #EEEEEE; border: none;"));
    card->addWidget(line);
}

// The value takes all the width the label leaves and wraps when it is too long; the label is
// aligned to the top so that it stays beside the first line. An invalid colour, which is the
// default, means dark grey, and an empty object name becomes "rowValue".
QLabel* HandoverCards::row(QVBoxLayout* card, const QString& label, const QString& value, const QString& objectName, const QColor& valueColor)
{
    auto* line = new QHBoxLayout();
    line->setSpacing(Scale::wi(20));
    auto* l = new QLabel(label);
    l->setObjectName(QStringLiteral("rowLabel"));
    l->setFont(MyThemeData::font(Scale::sp(24)));
    l->setStyleSheet(QStringLiteral("color: #666666;"));
    line->addWidget(l, 0, Qt::AlignTop);
    auto* v = new QLabel(value);
    v->setObjectName(objectName.isEmpty() ? QStringLiteral("rowValue") : objectName);
    v->setFont(MyThemeData::font(Scale::sp(24)));
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setWordWrap(true);
    v->setStyleSheet(QStringLiteral("color: %1;").arg(valueColor.isValid() ? cssColor(valueColor) : QStringLiteral("#333333")));
    line->addWidget(v, 1);
    card->addLayout(line);
    return v;
}

// The total alone decides whether the card appears, and it is taken from the record, not added up
// from the rows. With 0.5 rounded off, no discount, 2 for members and a total of 2.5, the card has
// two rows and the total. The tests are for "not 0", so negative amounts are shown as well.
void HandoverCards::discountCard(QVBoxLayout* into, const HandoverWorkRecordEntity& r, const Format& format)
{
    if (r.totalDiscountAmount == 0)
        return;
    QVBoxLayout* c = card(into, QStringLiteral("discountCard"));
    heading(c, QStringLiteral("累计优惠"));
    rule(c);
    if (r.toZeroAmount != 0)
        row(c, QStringLiteral("抺零"), format(r.toZeroAmount), QStringLiteral("toZeroAmount"));
    if (r.discountAmount != 0)
        row(c, QStringLiteral("折扣优惠"), format(r.discountAmount), QStringLiteral("discountAmount"));
    if (r.memberDiscountAmount != 0)
        row(c, QStringLiteral("会员优惠"), format(r.memberDiscountAmount), QStringLiteral("memberDiscountAmount"));
    rule(c);
    row(c, QStringLiteral("合计"), format(r.totalDiscountAmount), QStringLiteral("totalDiscountAmount"), red());
}

// Unlike the discount card this one asks for amounts above 0, so negative ones are left out.
void HandoverCards::memberCard(QVBoxLayout* into, const HandoverWorkRecordEntity& r, const Format& format)
{
    if (!(r.memberPayAmount > 0 || r.memberChargeOrderAmount > 0))
        return;
    QVBoxLayout* c = card(into, QStringLiteral("memberCard"));
    heading(c, QStringLiteral("会员数据"));
    rule(c);
    if (r.memberPayAmount > 0)
        row(c, QStringLiteral("会员消费"), format(r.memberPayAmount), QStringLiteral("memberPayAmount"));
    if (r.memberChargeOrderAmount > 0)
        row(c, QStringLiteral("会员储值"), format(r.memberChargeOrderAmount), QStringLiteral("memberChargeOrderAmount"));
    // This amount does not open the card by itself: with 30 here and 0 in the two figures above,
    // the function has already returned. It shows only beside at least one of them.
    if (r.memberDepositAmount > 0)
        row(c, QStringLiteral("储值消费"), format(r.memberDepositAmount), QStringLiteral("memberDepositAmount"));
}

void HandoverCards::shiftCard(QVBoxLayout* into, const HandoverWorkRecordEntity& r, const QString& clerkName, const QString& terminalLine,
                              const Format& format)
{
    QVBoxLayout* c = card(into, QStringLiteral("shiftCard"));
    auto* name = new QLabel(clerkName);
    name->setObjectName(QStringLiteral("clerkName"));
    name->setFont(MyThemeData::font(Scale::sp(28), 700));
    c->addWidget(name);
    auto* terminal = new QLabel(terminalLine);
    terminal->setObjectName(QStringLiteral("terminalLine"));
    terminal->setFont(MyThemeData::font(Scale::sp(22)));
    terminal->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    c->addWidget(terminal);
    rule(c);
    auto* when = new QHBoxLayout();
    when->setSpacing(Scale::wi(10));
    auto* icon = new QLabel();
    icon->setPixmap(Utils::cashFontIcon(KvGlyph::clock, QColor(0xFF9E9E9E), Scale::w(26)));
    when->addWidget(icon);
    // A missing start or end time is passed on as 0.
    auto* span = new QLabel(HandoverTexts::span(r.startTime.value_or(0), r.endTime.value_or(0)));
    span->setObjectName(QStringLiteral("shiftSpan"));
    span->setFont(MyThemeData::font(Scale::sp(22)));
    span->setStyleSheet(QStringLiteral("color: #666666;"));
    when->addWidget(span, 1);
    c->addLayout(when);
    // The braced list needs both tuples to be of the same type, so each value must already be a
    // QString: the amount comes from format(), the count is turned into text here, 12 orders
    // becoming "12单". A further figure needs just one more tuple.
    for (const auto& [label, value, object] :
         {std::tuple{QStringLiteral("收入总额"), format(r.totalTurnoverAmount), QStringLiteral("shiftIncome")},
          std::tuple{QStringLiteral("订单总计"), QString::number(r.totalOrderNumber) + QStringLiteral("单"), QStringLiteral("shiftOrders")}}) {
        auto* box = new RoundedPanel(QColor(0xFFF5F5F5));
        auto* boxCol = new QVBoxLayout(box);
        boxCol->setContentsMargins(Scale::wi(20), Scale::hi(12), Scale::wi(20), Scale::hi(12));
        // The row goes into the grey box's own layout, not into the card's; the box as a whole is
        // then added to the card.
        row(boxCol, label, value, object);
        c->addWidget(box);
    }
}
