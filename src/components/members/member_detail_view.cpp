/*
 * Lays out one member's details in the constructor: a header and profile that stay put, above a
 * scrolling column of sections. Three helpers make the pieces: section() wraps content in a titled
 * white box, figure() stacks a caption, a value and optional buttons, and link() makes a button
 * that runs one of the owner's actions. figure() also files its value label in m_values under the
 * caption, where valueOf() finds it; the other accessors search the widget tree. The member is
 * read only during construction, so new data needs a new view.
 */
#include "components/members/member_detail_view.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/member_card.h"
#include "components/members/member_view_parts.h"
#include "controller/members/member_list_controller.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace P = MemberViewParts;

namespace {
// name() gives the colour as #RRGGBB, a form style sheets accept; alpha is dropped.
QString primaryHex() { return MyThemeData::lightThemeData().primary.name(); }

// The tile at the end of the cards row.
class AddCardTile : public QPushButton {
public:
    // The plus sign and the text are labels laid over the button, which lets each have its own
    // size and colour. A plain QLabel ignores mouse presses, so a click on either one still
    // reaches the button.
    explicit AddCardTile(QWidget* parent) : QPushButton(parent)
    {
        setObjectName(QStringLiteral("addCard"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(Scale::wi(220), Scale::hi(220));
        setStyleSheet(QStringLiteral("QPushButton#addCard { background: white; border: 2px dashed #BDBDBD; border-radius: %1px; }")
                          .arg(Scale::wi(16)));
        auto* col = new QVBoxLayout(this);
        col->addStretch(1);
        QLabel* plus = P::label(QStringLiteral("+"), 64, QStringLiteral("#9E9E9E"), this, 300);
        plus->setAlignment(Qt::AlignCenter);
        col->addWidget(plus);
        QLabel* text = P::label(QStringLiteral("添加会员卡"), 22, QStringLiteral("#757575"), this);
        text->setAlignment(Qt::AlignCenter);
        col->addWidget(text);
        col->addStretch(1);
    }
};
} // namespace

// The callbacks are copied into closures held by the buttons and cards, so whatever they capture
// has to stay valid as long as the view does. The withCards flag governs both the exit link and
// the cards row.
MemberDetailView::MemberDetailView(const MemberInfoEntity& m, bool withCards, Actions a, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("memberDetail"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Scale::wi(24), Scale::hi(16), Scale::wi(24), Scale::hi(16));
    col->setSpacing(Scale::hi(14));

    auto* head = new QHBoxLayout();
    head->addWidget(P::label(QStringLiteral("会员详情"), 30, QStringLiteral("#333333"), this, 700));
    head->addStretch(1);
    head->addWidget(link(QStringLiteral("交易记录"), QStringLiteral("orders"), a.orders));
    if (withCards)
        head->addWidget(link(QStringLiteral("退出会员"), QStringLiteral("exitMember"), a.exit));
    col->addLayout(head);

    // profile
    auto* profile = new QWidget(this);
    profile->setObjectName(QStringLiteral("profile"));
    profile->setAttribute(Qt::WA_StyledBackground);
    // The #profile selector limits the white rounded box to this widget; without it the rule would
    // cascade to the labels inside.
    profile->setStyleSheet(QStringLiteral("#profile { background: white; border-radius: %1px; }").arg(Scale::wi(12)));
    auto* ph = new QHBoxLayout(profile);
    ph->setContentsMargins(Scale::wi(24), Scale::hi(18), Scale::wi(24), Scale::hi(18));
    ph->setSpacing(Scale::wi(24));
    ph->addWidget(P::headPicture(m.headImg, 100, profile), 0, Qt::AlignTop);
    auto* pc = new QVBoxLayout();
    pc->setSpacing(Scale::hi(10));
    auto* phoneRow = new QHBoxLayout();
    QLabel* phone = P::label(P::phoneText(m), 32, QStringLiteral("#333333"), profile, 700);
    phone->setObjectName(QStringLiteral("telephone"));
    phoneRow->addWidget(phone);
    // A member without a level gets no badge. A level without a name gets one with empty text,
    // which texts() leaves out.
    if (m.levelInfo) {
        QLabel* badge = P::label(m.levelInfo->name.value_or(QString()), 18, QStringLiteral("white"), profile);
        badge->setObjectName(QStringLiteral("level"));
        // This sheet replaces any the label already had, which is why the white text colour is
        // given again.
        badge->setStyleSheet(QStringLiteral("color: white; background: #FF9800; border-radius: %1px; padding: 2px 10px;").arg(Scale::hi(12)));
        phoneRow->addWidget(badge);
    }
    phoneRow->addStretch(1);
    pc->addLayout(phoneRow);
    auto* facts = new QHBoxLayout();
    facts->setSpacing(Scale::wi(36));
    for (const QString& t : {QStringLiteral("姓名: ") + P::nameText(m), QStringLiteral("姓别: ") + P::sexText(m),
                             QStringLiteral("生日: ") + m.birthDay.value_or(QStringLiteral("-")),
                             QStringLiteral("注册日期: ") + P::dateText(m.createdAt, true)})
        facts->addWidget(P::label(t, 22, QStringLiteral("#616161"), profile));
    facts->addStretch(1);
    pc->addLayout(facts);
    // Either the shop or the name inside it may be missing; both cases show a dash.
    const QString shop = m.registerShopInfo && m.registerShopInfo->shopName ? *m.registerShopInfo->shopName : QStringLiteral("-");
    pc->addWidget(P::label(QStringLiteral("注册门店: ") + shop, 22, QStringLiteral("#616161"), profile));
    ph->addLayout(pc, 1);
    col->addWidget(profile);

    // the scrolling sections
    auto* scroll = new QScrollArea(this);
    // Lets the body take the viewport's width, so the figures spread over it instead of staying at
    // their preferred size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("detailBody"));
    body->setStyleSheet(QStringLiteral("#detailBody { background: transparent; }"));
    auto* bc = new QVBoxLayout(body);
    bc->setContentsMargins(0, 0, 0, 0);
    bc->setSpacing(Scale::hi(14));

    auto* assets = new QWidget(body);
    auto* ah = new QHBoxLayout(assets);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->addWidget(figure(QStringLiteral("储值余额"), Utils::formatMoneyBySystem(m.amount),
                         {link(QStringLiteral("充值"), QStringLiteral("charge"), a.charge, true),
                          link(QStringLiteral("记录"), QStringLiteral("walletRecord"), a.walletRecord)}),
                  1);
    // the points buttons have no action yet
    ah->addWidget(figure(QStringLiteral("可用积分"), Utils::endInteger(double(m.score)),
                         {link(QStringLiteral("变更"), QStringLiteral("scoreChange"), nullptr),
                          link(QStringLiteral("记录"), QStringLiteral("scoreRecord"), nullptr)}),
                  1);
    // The size of the loaded list, with no filter on expiry or use.
    ah->addWidget(figure(QStringLiteral("优惠券"), QString::number(m.couponList.size()), {}), 1);
    bc->addWidget(section(QStringLiteral("会员资产"), assets));

    if (withCards) {
        auto* cardsScroll = new QScrollArea(body);
        cardsScroll->setFrameShape(QFrame::NoFrame);
        cardsScroll->setWidgetResizable(true);
        // At 250 units the strip is 30 taller than the 220 of the add tile, which gives a
        // horizontal scroll bar some room. Cards that do not fit the width are reached by
        // scrolling sideways.
        cardsScroll->setFixedHeight(Scale::hi(250));
        cardsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* row = new QWidget(cardsScroll);
        row->setObjectName(QStringLiteral("cardsRow"));
        row->setStyleSheet(QStringLiteral("#cardsRow { background: white; }"));
        auto* rh = new QHBoxLayout(row);
        rh->setContentsMargins(0, 0, 0, 0);
        rh->setSpacing(Scale::wi(20));
        // Each closure holds its own copy of the action and the card, because the member reference
        // and the loop variable are gone by the time a button is tapped. The check for an empty
        // action happens at the tap, so the card gets a callable closure even when the owner
        // supplied no action.
        for (const MemberCardInfoEntity& c : m.cardList) {
            auto charge = [f = a.cardCharge, c] {
                if (f)
                    f(c);
            };
            auto record = [f = a.cardRecord, c] {
                if (f)
                    f(c);
            };
            rh->addWidget(new MemberCard(c, m, charge, record, row));
        }
        // Added after the loop, so it follows the last card and is still there for a member who
        // has none.
        auto* add = new AddCardTile(row);
        connect(add, &QPushButton::clicked, this, [f = a.openCard] {
            if (f)
                f();
        });
        rh->addWidget(add);
        rh->addStretch(1);
        // QScrollArea wants the widget's layout in place before setWidget(), so the row is filled
        // first. The same order is kept for the body at the end of the constructor.
        cardsScroll->setWidget(row);
        bc->addWidget(section(QStringLiteral("会员卡"), cardsScroll));
    }

    auto* history = new QWidget(body);
    auto* hh = new QHBoxLayout(history);
    hh->setContentsMargins(0, 0, 0, 0);
    // A missing total or count is shown as zero. The average and the last date come as finished
    // text from their helpers, which also decide what a member without purchases shows.
    hh->addWidget(figure(QStringLiteral("消费总金额"), Utils::formatMoneyBySystem(m.consumeAmount.value_or(0)), {}), 1);
    hh->addWidget(figure(QStringLiteral("消费笔数"), Utils::endInteger(double(m.consumeNumber.value_or(0))), {}), 1);
    hh->addWidget(figure(QStringLiteral("客单价"), MemberListController::averageSpendText(m), {}), 1);
    hh->addWidget(figure(QStringLiteral("最近消费日期"), P::dateText(m.lastConsumeAt), {}), 1);
    bc->addWidget(section(QStringLiteral("历史消费"), history));
    bc->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
}

// Moves the content into a new box and returns the box, which the caller adds to a layout. The
// boxes share one object name, so it serves the style selector but cannot tell one section from
// another.
QWidget* MemberDetailView::section(const QString& title, QWidget* content)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("section"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#section { background: white; border-radius: %1px; }").arg(Scale::wi(12)));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Scale::wi(24), Scale::hi(14), Scale::wi(24), Scale::hi(18));
    col->setSpacing(Scale::hi(12));
    col->addWidget(P::label(title, 24, QStringLiteral("#333333"), box, 700));
    content->setParent(box);
    col->addWidget(content);
    return box;
}

// The caption doubles as the value label's object name and its key in m_values, so it has to be
// unique within the view: a second figure with the same caption would replace the first there.
// After construction, valueOf("客单价") returns the average's text.
QWidget* MemberDetailView::figure(const QString& caption, const QString& value, const QList<QPushButton*>& buttons)
{
    auto* w = new QWidget(this);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(6));
    col->addWidget(P::label(caption, 20, QStringLiteral("#9E9E9E"), w), 0, Qt::AlignHCenter);
    QLabel* v = P::label(value, 34, QStringLiteral("#333333"), w, 700);
    v->setObjectName(caption);
    col->addWidget(v, 0, Qt::AlignHCenter);
    m_values[caption] = v;
    if (!buttons.isEmpty()) {
        auto* row = new QHBoxLayout();
        row->setSpacing(Scale::wi(10));
        row->addStretch(1);
        // link() creates the buttons as children of the view; here they move under their figure.
        // The stretches on both sides keep them centred below the value.
        for (QPushButton* b : buttons) {
            b->setParent(w);
            row->addWidget(b);
        }
        row->addStretch(1);
        col->addLayout(row);
    }
    return w;
}

// The name becomes the object name that button() searches for, so it should differ from the other
// buttons' names, even where texts repeat: two links read "记录" but are named walletRecord and
// scoreRecord.
QPushButton* MemberDetailView::link(const QString& text, const QString& name, std::function<void()> f, bool filled)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(Scale::wi(100), Scale::hi(44));
    const QString primary = primaryHex();
    // Each arg() call fills the lowest-numbered marker left, wherever it occurs. In the outlined
    // variant the first call therefore sets both text and border colour; radius, font size and
    // padding follow, so the calls must keep this order.
    b->setStyleSheet(filled ? QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: %2px;"
                                             " font-size: %3px; padding: 0 %4px; }")
                                  .arg(primary)
                                  .arg(Scale::hi(8))
                                  .arg(Scale::spi(20))
                                  .arg(Scale::wi(16))
                            : QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid %1; border-radius: %2px;"
                                             " font-size: %3px; padding: 0 %4px; }")
                                  .arg(primary)
                                  .arg(Scale::hi(8))
                                  .arg(Scale::spi(20))
                                  .arg(Scale::wi(16)));
    // Calling an empty std::function throws, so a button without an action is left unconnected and
    // a click on it does nothing.
    if (f)
        connect(b, &QPushButton::clicked, this, [f = std::move(f)] { f(); });
    return b;
}

QString MemberDetailView::valueOf(const QString& caption) const
{
    // value() yields a null pointer for an unknown caption and, unlike operator[], adds no entry
    // to the map.
    QLabel* l = m_values.value(caption);
    return l ? l->text() : QString();
}

QStringList MemberDetailView::texts() const
{
    QStringList out;
    // The search is recursive, so it also picks up labels nested in the sections, such as the add
    // tile's plus sign. Button captions are not labels and do not appear.
    for (QLabel* l : findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

// Null when no button has that name, as with "exitMember" in a view built without cards, so
// callers must check the result.
QPushButton* MemberDetailView::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

QList<MemberCard*> MemberDetailView::cards() const { return findChildren<MemberCard*>(); }
