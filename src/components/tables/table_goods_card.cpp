/*
 * Lays out one order line as a row of number, name, quantity and amount, with optional details
 * under the name and a strip of action buttons that is hidden until the card is selected. The
 * constructor builds everything from the line once; later only setSelected() changes the look, by
 * showing the strip and repainting the background. The card decides nothing itself: a tap on the
 * face goes to onTap and a button to onAction, so the owner must call setSelected() for a tap to
 * show.
 */
#include "components/tables/table_goods_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/flow_layout.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/tap_row.h"
#include "components/tables/dish_line_parts.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using DishLineParts::text;

namespace {
const QColor kPrimary(0xFF187EAD);
const QColor kTagOrange(0xFFE64A19);

// Any action not named here gets the gift icon, so a new action needs its own branch.
uint glyphOf(const QString& action)
{
    if (action == QStringLiteral("退单"))
        return KvGlyph::refund;
    if (action == QStringLiteral("厨打"))
        return KvGlyph::printer;
    if (action == QStringLiteral("催单"))
        return KvGlyph::hurry;
    if (action == QStringLiteral("转菜"))
        return KvGlyph::moveAcross;
    return KvGlyph::gift;
}

// The columns of the panel's "行", "商品", "数量", "小计" head.
constexpr int kNumberStretch = 1;
// The row under the head must split its width in the same proportions, 1 : 5 : 2 : 2, or its
// figures drift away from their titles.
constexpr int kNameStretch = 5;
constexpr int kCountStretch = 2;
constexpr int kSumStretch = 2;
} // namespace

QString TableGoodsCard::quantityText(const GoodsCartEntity& line)
{
    // A time charge counts time, so its number is written as such instead of as a plain quantity.
    if (line.typeEnum == QLatin1String("timeCharge"))
        return Utils::numberToTimeCount(line.number);
    return Utils::endInteger(line.number, 3);
}

TableGoodsCard::TableGoodsCard(const GoodsCartEntity& line, int number, QStringList actions, QWidget* parent) : QWidget(parent), m_line(line)
{
    setObjectName(QStringLiteral("line_") + line.id);
    setCursor(Qt::PointingHandCursor);
    // Read once here: a card already built keeps its currency sign.
    const QString currency = CashConfigHolder::current().currency;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Scale::wi(8), Scale::hi(10), Scale::wi(8), Scale::hi(10));
    outer->setSpacing(Scale::hi(6));
    // The line's face takes the taps; the actions below it are buttons of their own.
    m_face = new TapRow([this] {
        // Looked up at the tap, so the owner may set onTap after construction.
        if (onTap)
            onTap();
    }, this);
    m_face->setObjectName(QStringLiteral("face"));
    outer->addWidget(m_face);
    auto* col = new QVBoxLayout(m_face);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(6));

    auto* main = new QHBoxLayout();
    main->setSpacing(Scale::wi(8));
    main->addWidget(text(QString::number(number), 20, this), kNumberStretch, Qt::AlignTop);
    QLabel* name = DishLineParts::name(line, true, 20, this);
    name->setObjectName(QStringLiteral("name"));
    // A wrapped name could grow without limit, so its height is capped at three line spacings plus
    // 2 pixels: 80 pixels for a spacing of 26.
    name->setWordWrap(true);
    // at most three lines
    name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 3 + 2);
    main->addWidget(name, kNameStretch, Qt::AlignTop);
    auto* count = text(quantityText(line), 20, this);
    count->setObjectName(QStringLiteral("quantity"));
    main->addWidget(count, kCountStretch, Qt::AlignTop);
    auto* sum = text(currency + Utils::formatMoneyBySystem(line.totalPrice), 20, this);
    sum->setObjectName(QStringLiteral("amount"));
    sum->setAlignment(Qt::AlignRight | Qt::AlignTop);
    main->addWidget(sum, kSumStretch, Qt::AlignTop);
    col->addLayout(main);

    // The details sit under the name.
    auto* details = new QVBoxLayout();
    details->setSpacing(Scale::hi(4));
    for (const QString& dish : DishLineParts::setMealTexts(line))
        details->addWidget(text(dish, 16, this, QColor(0xFF9E9E9E)));
    auto* chips = new FlowLayout();
    for (const QString& part : DishLineParts::specTexts(line))
        chips->addWidget(DishLineParts::chip(part, kTagOrange, 16, this));
    for (const QString& r : DishLineParts::recipeTexts(line))
        chips->addWidget(DishLineParts::chip(r, kPrimary, 16, this));
    // An empty layout would still add its spacing to the details. It has no parent yet, so it is
    // deleted by hand here, as are the tags and details below in the same case.
    if (chips->count() > 0)
        details->addLayout(chips);
    else
        delete chips;
    auto* tags = new QHBoxLayout();
    if (line.isGive == 1)
        tags->addWidget(text(QStringLiteral("赠送"), 16, this, kTagOrange));
    if (line.isTakeaway == 1)
        tags->addWidget(text(DishLineParts::takeawayText(line, currency), 16, this, kTagOrange));
    if (tags->count() > 0) {
        tags->addStretch(1);
        details->addLayout(tags);
    } else {
        delete tags;
    }
    if (details->count() > 0) {
        auto* indent = new QHBoxLayout();
        indent->addStretch(kNumberStretch);
        // The details take 5 + 2 + 2 = 9 parts beside an empty 1, the same split as the row above,
        // which puts their left edge under the name.
        indent->addLayout(details, kNameStretch + kCountStretch + kSumStretch);
        col->addLayout(indent);
    } else {
        delete details;
    }

    // The strip is a sibling of m_face, not a child, so a press on a button is not also a tap on
    // the line.
    m_actions = new QWidget(this);
    m_actions->setObjectName(QStringLiteral("lineActions"));
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, Scale::hi(4), 0, 0);
    row->setSpacing(Scale::wi(8));
    for (const QString& a : actions) {
        auto* b = new QPushButton(a, m_actions);
        // actionButton() finds the button by this name, so the prefix must stay the same in both
        // places.
        b->setObjectName(QStringLiteral("action_") + a);
        b->setIcon(QIcon(Utils::cashFontIcon(glyphOf(a), Qt::white, Scale::sp(22))));
        b->setIconSize(QSize(Scale::spi(22), Scale::spi(22)));
        b->setMinimumHeight(Scale::hi(52));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-radius: %1px; font-size: %2px; padding: 0 %3px; }")
                             .arg(Scale::wi(6))
                             .arg(Scale::spi(18))
                             .arg(Scale::wi(6)));
        // The text is captured by value because the list ends with the constructor; the owner
        // receives the same string that chose the icon.
        connect(b, &QPushButton::clicked, this, [this, a] {
            if (onAction)
                onAction(a);
        });
        row->addWidget(b, 1);
    }
    // Matches m_selected, which starts false; setSelected(false) on a new card returns early and
    // would not hide the strip.
    m_actions->hide();
    outer->addWidget(m_actions);
}

void TableGoodsCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // A line that allows no action is still tinted, but no empty strip opens under it.
    m_actions->setVisible(selected && !m_actions->findChildren<QPushButton*>().isEmpty());
    update();
}

// Finds the button while the strip is hidden too; null when the line lacks that action.
QPushButton* TableGoodsCard::actionButton(const QString& t) const { return m_actions->findChild<QPushButton*>(QStringLiteral("action_") + t); }

QStringList TableGoodsCard::texts() const { return DishLineParts::textsOf(this, true); }

void TableGoodsCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_selected) {
        QColor tint = kPrimary;
        // 36 of 255 is about 14 percent, so the panel behind shows through and the texts stay
        // readable.
        tint.setAlpha(36);
        p.fillRect(rect(), tint);
        return;
    }
    p.fillRect(rect(), Qt::white);
    // A line one pixel high along the bottom edge parts the card from the next; a selected card
    // returns before it and has none.
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xEEEEEE));
}

