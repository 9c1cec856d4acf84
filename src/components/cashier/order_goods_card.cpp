/*
 * Draws one cart line as a card that is reused for different lines. The owner calls setLine, which
 * compares a text key of the data with the last one and, when it differs, stores the line and has
 * rebuild throw out the old rows and lay new ones. Selection runs apart from that: it is a flag
 * that paintEvent reads, so no row is touched. Taps go to the controller, the card's own with the
 * line's id and those of the marks with a copy of the line; the card itself changes no cart data.
 */
#include "components/cashier/order_goods_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/flow_layout.h"
#include "components/shared/text_label.h"
#include "controller/cashier/main_controller.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
const QString kRed = QStringLiteral("#BA5050");

QLabel* label(const QString& text, QWidget* parent, int size = 24, const QString& color = QStringLiteral("#333333"), int weight = 400,
              const QString& family = QStringLiteral("AimamaPuHuiTi"))
{
    auto* l = textLabel(text, parent, size, color, weight, family);
    // A rich-text label would take the press for its text and the card would never see the tap.
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QLabel* chip(const QString& text, const QString& fill, QWidget* parent)
{
    auto* l = label(text, parent, 20, QStringLiteral("white"));
    // Chained arg calls fill the lowest placeholder left, so the order must stay fill, radius,
    // vertical padding, horizontal padding.
    l->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: %2px; padding: %3px %4px;").arg(fill).arg(Scale::wi(4)).arg(Scale::wi(2)).arg(Scale::wi(8)));
    return l;
}

// A mark that reports a tap of its own (gift, take-away).
class Mark : public QLabel {
public:
    // Runs on a release inside the mark. It may stay empty; the tap is then still swallowed.
    std::function<void()> onTap;
    using QLabel::QLabel;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (rect().contains(e->position().toPoint()) && onTap)
            onTap();
        // If the release were passed on, the card behind would take it too and select the line as
        // well.
        e->accept();
    }
};
} // namespace

// The controller is kept as a plain pointer, not owned, and may be null: taps then have no effect.
// The column has no rows until the first setLine.
OrderGoodsCard::OrderGoodsCard(MainController* controller, QWidget* parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("orderGoodsCard"));
    setCursor(Qt::PointingHandCursor);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(Scale::wi(16), Scale::hi(14), Scale::wi(16), Scale::hi(14));
    m_col->setSpacing(Scale::hi(8));
}

void OrderGoodsCard::setLine(const GoodsCartEntity& line, const QString& actionGoodsId, bool market)
{
    // An empty action id means that nothing is selected. Without the first test, a line whose own
    // id is empty would match it and be tinted.
    const bool selected = !actionGoodsId.isEmpty() && actionGoodsId == line.id;
    // The key holds what decides the rows: the line as JSON, the mode and the currency. A further
    // input that rebuild comes to read must go in here too, or a change of it alone would leave
    // the old rows standing. The same line switched to market mode gains "|m" and so counts as
    // changed.
    const QString key = QString::fromStdString(line.toJson().dump()) + (market ? QStringLiteral("|m") : QString()) + CashConfigHolder::current().currency;
    // Selection stays out of the key because a repaint is enough to show it.
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
    if (key == m_key)
        return;
    m_key = key;
    // Stored before the rebuild, which reads the line from here and not from an argument.
    m_line = line;
    rebuild(market);
}

// Empties the column, then adds the rows the data calls for. Rows are created in the order in
// which they are shown, and texts relies on that, since it walks the children in creation order.
void OrderGoodsCard::rebuild(bool market)
{
    // Removed later: a mark of the old line may still be handling its tap.
    auto drop = [](QWidget* w) {
        if (w) {
            // Hidden now, because deletion waits for the event loop and the old rows would stand
            // among the new ones until then; texts also knows dropped rows by this explicit hide.
            // The name is cleared so that a search by object name finds the new row.
            w->hide();
            w->setObjectName(QString());
            w->deleteLater();
        }
    };
    // Deleting a layout item does not delete its widget, which belongs to the card, so a nested
    // row is emptied widget by widget before its layout goes. The loop goes one level deep, which
    // fits the rows built below; widgets in a deeper layout would be left behind.
    while (QLayoutItem* item = m_col->takeAt(0)) {
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                drop(inner->widget());
                delete inner;
            }
        }
        drop(item->widget());
        delete item;
    }
    // Both pointed into the rows just dropped. They stay null unless the marks are made again
    // below.
    m_give = m_takeaway = nullptr;
    const GoodsCartEntity& g = m_line;
    const QString cur = CashConfigHolder::current().currency;

    // Name (and an extra unit) and the line total.
    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(Scale::wi(12));
    // The name is shown as rich text, so a "<" in it must be escaped or it would be read as
    // markup.
    QString name = g.name.toHtmlEscaped();
    if (g.isExtendUnit == 1)
        name += QStringLiteral("<span style='color:%1'>[%2]</span>").arg(kRed, g.unitName.toHtmlEscaped());
    auto* n = label(QString(), this, 26, QStringLiteral("#333333"), 500);
    n->setObjectName(QStringLiteral("lineName"));
    n->setTextFormat(Qt::RichText);
    n->setText(name);
    // Ignored takes the text's own width out of the layout, so a long name cannot widen the card;
    // the stretch gives it what the total leaves over.
    n->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameRow->addWidget(n, 1);
    auto* total = label(Utils::formatMoneyBySystem(g.totalPrice), this, 26, g.isGive == 1 ? kRed : QStringLiteral("#333333"), 700, QStringLiteral("DIN"));
    total->setObjectName(QStringLiteral("lineTotal"));
    nameRow->addWidget(total);
    m_col->addLayout(nameRow);

    // Needs both a changed total and a discount other than zero. Original 20, total 15 and
    // discount 5 give a struck-through 20 with the 5 in red after it; a changed total with
    // discount 0 gives no row.
    if (g.totalPrice != g.totalOriginPrice && g.discountPrice != 0) {
        auto* d = label(QString(), this, 20, QStringLiteral("#9E9E9E"), 400, QStringLiteral("DIN"));
        d->setObjectName(QStringLiteral("lineDiscount"));
        d->setTextFormat(Qt::RichText);
        d->setAlignment(Qt::AlignRight);
        d->setText(QStringLiteral("%1<s>%2</s><span style='color:%3'> (优惠: %1%4)</span>")
                       .arg(cur.toHtmlEscaped(), Utils::formatMoneyBySystem(g.totalOriginPrice), kRed, Utils::formatMoneyBySystem(g.discountPrice)));
        m_col->addWidget(d);
    }
    if (g.guideList && !g.guideList->empty()) {
        QStringList names;
        for (const SalesClerkSnap& c : *g.guideList)
            names << c.name.value_or(QString());
        auto* guides = label(QStringLiteral("导购: ") + names.join(QLatin1Char(',')), this, 20, QStringLiteral("#757575"));
        guides->setObjectName(QStringLiteral("lineGuides"));
        m_col->addWidget(guides);
    }
    // The chips sit in a box of their own, so the column holds one item for the group and a
    // rebuild drops them with the box. The chips themselves are not marked hidden then, which is
    // why texts looks at the parents too.
    auto chips = [this](const QStringList& texts, const QString& fill, const char* name) {
        auto* box = new QWidget(this);
        box->setObjectName(QString::fromLatin1(name));
        auto* flow = new FlowLayout(box, Scale::wi(8), Scale::hi(6));
        for (const QString& t : texts)
            flow->addWidget(chip(t, fill, box));
        m_col->addWidget(box);
    };
    // A value of "red,large" becomes two chips. Other types skip this row even when skuValue is
    // set.
    if (g.typeEnum == QLatin1String("sku") && g.skuValue && !g.skuValue->isEmpty())
        chips(g.skuValue->split(QLatin1Char(',')), QStringLiteral("#F4511E"), "specChips");
    if (g.typeEnum == QLatin1String("group")) {
        // Name, count and unit run together in one label, without a price.
        for (const GoodsInfoGroupSnapGoods& item : g.groupSnap) {
            auto* l = label(item.name.value_or(QString()) + QStringLiteral(" x") + Utils::endInteger(double(item.number)) + item.unitName, this, 20,
                            QStringLiteral("#9E9E9E"));
            l->setObjectName(QStringLiteral("groupItem"));
            m_col->addWidget(l);
        }
    }
    if (g.typeEnum == QLatin1String("saleGroup")) {
        // These parts carry prices, so each is a row of three labels: the name takes the spare
        // width, the count has a fixed one and the price follows.
        for (const GoodsInfoGroupSnapGoods& item : g.groupSnap) {
            auto* row = new QHBoxLayout();
            auto* nm = label(item.name.value_or(QString()), this, 20, QStringLiteral("#9E9E9E"));
            nm->setObjectName(QStringLiteral("groupItem"));
            row->addWidget(nm, 1);
            auto* num = label(QStringLiteral("x") + QString::number(item.number), this, 20, QStringLiteral("#9E9E9E"), 400, QStringLiteral("DIN"));
            num->setFixedWidth(Scale::wi(100));
            row->addWidget(num);
            row->addWidget(label(Utils::formatMoneyBySystem(item.totalPrice), this, 20, QStringLiteral("#9E9E9E"), 400, QStringLiteral("DIN")));
            m_col->addLayout(row);
        }
    }
    if (g.recipe) {
        QStringList texts;
        for (const GoodsCartRecipe& r : *g.recipe)
            texts << r.name.value_or(QString()) + QStringLiteral(" x ") + QString::number(r.number);
        // A list that is present but empty would otherwise add an empty box, and the column's
        // spacing with it.
        if (!texts.isEmpty())
            chips(texts, QStringLiteral("#187EAD"), "recipeChips");
    }

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(Scale::wi(10));
    // Market mode builds no marks, so giveMark and takeawayMark return null there even for a gift
    // or take-away line.
    if (market) {
        auto* bar = label(g.barCode.value_or(QString()), this, 20, QStringLiteral("#9E9E9E"), 400, QStringLiteral("DIN"));
        bar->setObjectName(QStringLiteral("lineBarCode"));
        bottom->addWidget(bar);
        bottom->addStretch(1);
        auto* q = label(QStringLiteral("x") + Utils::endInteger(g.number), this, 24, QStringLiteral("#333333"), 700, QStringLiteral("DIN"));
        q->setObjectName(QStringLiteral("lineNumber"));
        bottom->addWidget(q);
    } else {
        auto mark = [this](const QString& text, const QString& color) {
            auto* m = new Mark(text, this);
            m->setFont(MyThemeData::font(Scale::sp(20)));
            m->setCursor(Qt::PointingHandCursor);
            m->setStyleSheet(QStringLiteral("color: %1; background: #f2f2f2; border-radius: %2px; padding: %3px %4px;").arg(color).arg(Scale::wi(4)).arg(Scale::wi(2)).arg(Scale::wi(10)));
            return m;
        };
        MainController* c = m_controller;
        // The handlers keep the line as it was when the mark was built. The next setLine
        // overwrites m_line, so a handler that held a reference to it could act on different
        // goods.
        const GoodsCartEntity line = g;
        if (g.isGive == 1) {
            auto* m = mark(QStringLiteral("赠送"), kRed);
            m->setObjectName(QStringLiteral("giveMark"));
            // A plain handler cannot await the cancelling task, so it hands the task to spawn; the
            // take-away handler below is an ordinary call.
            m->onTap = [c, line] {
                if (c)
                    spawn(c->cancelGoodsGiveByInfo(line), "cancel gift");
            };
            m_give = m;
            bottom->addWidget(m);
        }
        if (g.isTakeaway == 1) {
            QString text = QStringLiteral("打包");
            // A pack price of 0 leaves the bare word; a positive one follows after a space, with
            // the currency in front.
            if (g.totalPackPrice > 0)
                text += QStringLiteral(" ") + cur + Utils::formatMoneyBySystem(g.totalPackPrice);
            auto* m = mark(text, QStringLiteral("#00A833"));
            m->setObjectName(QStringLiteral("takeawayMark"));
            m->onTap = [c, line] {
                if (c)
                    c->cancelGoodsTypeByInfo(line);
            };
            m_takeaway = m;
            bottom->addWidget(m);
        }
        // Keeps the quantity at the right edge, also when there is no mark on the left.
        bottom->addStretch(1);
        auto* q = label(QStringLiteral("x") + Utils::endInteger(g.number, 3), this, 24, QStringLiteral("#333333"), 700, QStringLiteral("DIN"));
        q->setObjectName(QStringLiteral("lineNumber"));
        bottom->addWidget(q);
    }
    m_col->addLayout(bottom);
}

QStringList OrderGoodsCard::texts() const
{
    QStringList out;
    for (QLabel* l : findChildren<QLabel*>()) {
        // Rows of the line shown before are hidden until they are deleted.
        bool dropped = false;
        // A new row also counts as hidden until the card is first shown, so isHidden alone would
        // skip it; the attribute is set by an explicit show or hide, as rebuild does to old rows.
        // The walk stops below the card, so hiding the card does not empty the result.
        for (QWidget* w = l; w && w != this; w = w->parentWidget())
            dropped = dropped || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide));
        if (dropped)
            continue;
        QString t = l->text();
        // With the tags cut out, the name "Tea" with the extra unit "box" reads "Tea[box]".
        if (l->textFormat() == Qt::RichText || t.contains(QLatin1Char('<'))) {
            t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        }
        out << t;
    }
    return out;
}

void OrderGoodsCard::mouseReleaseEvent(QMouseEvent* e)
{
    // A press that slides off the card before the release selects nothing. The id is that of the
    // line shown at the moment of release.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_controller)
        m_controller->actionCartByGoods(m_line.id);
}

void OrderGoodsCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The tint has alpha 51 of 255, a fifth, and replaces the white instead of lying over it, so
    // what is behind the card shows through.
    p.fillRect(rect(), m_selected ? QColor(24, 126, 173, 51) : QColor(Qt::white));
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xFFF2F2F2));
}
