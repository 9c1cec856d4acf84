/*
 * Turns the fields of a cart line into labels and strings, keeping no state of its own. Each label
 * belongs to the parent passed in and lets taps through. textsOf() goes the other way and reads
 * the shown texts back from a widget tree.
 */
#include "components/tables/dish_line_parts.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "model/goods_cart_entity.h"
#include "utils/utils.h"
#include <QLabel>
#include <QPushButton>
#include <QTextDocumentFragment>

namespace DishLineParts {

QLabel* text(const QString& s, double size, QWidget* parent, const QColor& color, int weight)
{
    auto* l = new QLabel(s, parent);
    // Left to detect the format itself, QLabel could take a dish name containing tags for markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(MyThemeData::font(Scale::sp(size), weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QLabel* chip(const QString& s, const QColor& fill, double size, QWidget* parent)
{
    auto* l = text(s, size, parent, Qt::white);
    l->setObjectName(QStringLiteral("chip"));
    // A new style sheet replaces the one text() set, so the text colour has to be given again;
    // font and tap behaviour carry over.
    l->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: %2px; padding: %3px %4px;")
                         .arg(fill.name())
                         .arg(Scale::wi(5))
                         .arg(Scale::wi(1))
                         .arg(Scale::wi(6)));
    return l;
}

QLabel* name(const GoodsCartEntity& line, bool unitMark, double size, QWidget* parent)
{
    if (!unitMark || line.isExtendUnit != 1)
        return text(line.name, size, parent);
    // The label is rich text, so name and unit are both escaped and the span stays the only
    // markup.
    auto* l = new QLabel(line.name.toHtmlEscaped() + QStringLiteral("<span style=\"color:#E53935\">[") + line.unitName.toHtmlEscaped() +
                             QStringLiteral("]</span>"),
                         parent);
    l->setTextFormat(Qt::RichText);
    l->setFont(MyThemeData::font(Scale::sp(size)));
    l->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// A group of 2 with unit "碗" ends in " x2碗". For a line of another type the list is empty,
// whatever groupSnap holds.
QStringList setMealTexts(const GoodsCartEntity& line)
{
    QStringList out;
    if (line.typeEnum == QLatin1String("group"))
        for (const auto& g : line.groupSnap)
            out << g.name.value_or(QString()) + QStringLiteral(" x") + Utils::endInteger(double(g.number)) + g.unitName;
    return out;
}

QStringList specTexts(const GoodsCartEntity& line)
{
    if (line.typeEnum != QLatin1String("sku") || !line.skuValue)
        return {};
    // "冰镇,大瓶" gives two texts; empty pieces, as from a doubled or trailing comma, are dropped.
    return line.skuValue->split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QStringList recipeTexts(const GoodsCartEntity& line)
{
    QStringList out;
    if (line.recipe)
        for (const GoodsCartRecipe& r : *line.recipe)
            out << r.name.value_or(QString()) + QStringLiteral(" * ") + QString::number(r.number);
    return out;
}

QString takeawayText(const GoodsCartEntity& line, const QString& currency)
{
    return line.totalPackPrice > 0 ? QStringLiteral("打包 ") + currency + Utils::formatMoneyBySystem(line.totalPackPrice) : QStringLiteral("打包");
}

// Only labels and push buttons count, and empty ones are skipped.
QStringList textsOf(const QWidget* root, bool visibleOnly)
{
    QStringList out;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (visibleOnly && !w->isVisibleTo(root))
            continue;
        // Rich text is reduced to what is read on screen, so a name with its red unit comes back
        // as "米饭[碗]", without the span.
        if (auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
            out << (l->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text());
        else if (auto* b = qobject_cast<const QPushButton*>(w); b && !b->text().isEmpty())
            out << b->text();
    }
    return out;
}

} // namespace DishLineParts
