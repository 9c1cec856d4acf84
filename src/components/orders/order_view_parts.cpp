/*
 * Builds the labels, rows and grids that order panels put together. Every call makes new objects:
 * widgets belong to the parent passed in, while layouts come back without a parent, so the caller
 * has to add them to a layout or widget of its own. The text pieces go through text(), which keeps
 * one font path for all of them, and the money pieces through money(). lineGrid and lineHeads are
 * separate grids that line up only because they use the same column stretches.
 */
#include "components/orders/order_view_parts.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/text_label.h"
#include "model/goods_cart_entity.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStringList>
#include <QVBoxLayout>

QLabel* OrderViewParts::text(const QString& t, QWidget* parent, double size, const QColor& color, int weight)
{
    return textLabel(t, parent, size, color, weight);
}

QWidget* OrderViewParts::rule(QWidget* parent)
{
    auto* r = new QWidget(parent);
    r->setFixedHeight(1);
    r->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    return r;
}

// The stretch between the two labels takes all the spare width, which pushes the name to the left
// end and the value to the right.
QHBoxLayout* OrderViewParts::pair(QWidget* parent, const QString& name, const QString& value, const QColor& color, int weight, double size)
{
    auto* row = new QHBoxLayout();
    row->addWidget(text(name, parent, size, color, weight));
    row->addStretch(1);
    row->addWidget(text(value, parent, size, color, weight));
    return row;
}

QLabel* OrderViewParts::chip(const QString& t, QWidget* parent, const QColor& fill)
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::w(18)));
    // The placeholders are filled in order: the fill colour, the corner radius, then the vertical
    // and the horizontal padding, the last three scaled to the screen.
    l->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: %2px; padding: %3px %4px;")
                         .arg(cssColor(fill))
                         .arg(Scale::wi(4))
                         .arg(Scale::wi(2))
                         .arg(Scale::wi(8)));
    return l;
}

// The milliseconds count from the epoch in UTC, and the text is in the machine's local time zone.
QString OrderViewParts::timeText(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QHBoxLayout* OrderViewParts::warningRow(const QString& t, QWidget* parent)
{
    auto* warn = new QHBoxLayout();
    warn->setContentsMargins(Scale::wi(24), Scale::wi(10), Scale::wi(24), Scale::wi(10));
    auto* icon = new QLabel(parent);
    icon->setPixmap(Utils::cashFontIcon(0xE66E, QColor(0xFFFF5722), Scale::w(28)));
    warn->addWidget(icon);
    warn->addWidget(text(t, parent, 24, QColor(0xFFFF5722)));
    warn->addStretch(1);
    return warn;
}

QString OrderViewParts::money(double amount) { return CashConfigHolder::current().currency + Utils::formatMoneyBySystem(amount); }

QGridLayout* OrderViewParts::lineGrid()
{
    auto* grid = new QGridLayout();
    // The shares are 4 + 2 + 2 + 2 = 10, so the name column gets about 40% of the width and the
    // others about 20% each.
    grid->setColumnStretch(0, 4);
    for (int i = 1; i < 4; ++i)
        grid->setColumnStretch(i, 2);
    return grid;
}

QGridLayout* OrderViewParts::lineHeads(const QStringList& titles, QWidget* parent)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* heads = new QGridLayout();
    for (int i = 0; i < titles.size(); ++i)
        heads->addWidget(text(titles[i], parent, 20, theme.grey600), 0, i, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    // These stretches repeat those of lineGrid; change both together or the titles no longer stand
    // over their columns.
    heads->setColumnStretch(0, 4);
    for (int i = 1; i < 4; ++i)
        heads->setColumnStretch(i, 2);
    return heads;
}

QHBoxLayout* OrderViewParts::lineNameCell(QLabel* name, const GoodsCartEntity& l, QWidget* parent)
{
    auto* row = new QHBoxLayout();
    row->addWidget(name);
    if (l.isExtendUnit == 1)
        row->addWidget(text(QStringLiteral("[") + l.unitName + QStringLiteral("]"), parent, 22, kRed));
    row->addStretch(1);
    return row;
}

// Adds nothing for a line that is not a group. A dish named "Rice" with number 2 and unit "bowl"
// reads "Rice x2bowl".
void OrderViewParts::lineGroupDishes(QVBoxLayout* col, const GoodsCartEntity& l, QWidget* parent)
{
    if (l.typeEnum != QLatin1String("group"))
        return;
    const ThemeData theme = MyThemeData::lightThemeData();
    for (const auto& g : l.groupSnap)
        col->addWidget(text(g.name.value_or(QString()) + QStringLiteral(" x") + QString::number(g.number) + g.unitName, parent, 18, theme.grey600));
}

QHBoxLayout* OrderViewParts::lineMarks(const GoodsCartEntity& l, QWidget* parent)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* chips = new QHBoxLayout();
    // Empty parts are skipped, so "large,,hot" gives two chips and no blank one between them.
    if (l.typeEnum == QLatin1String("sku") && l.skuValue)
        for (const QString& v : l.skuValue->split(QLatin1Char(','), Qt::SkipEmptyParts))
            chips->addWidget(chip(v, parent, QColor(0xFFFF5722)));
    for (const auto& r : l.recipe.value_or(std::vector<GoodsCartRecipe>{}))
        chips->addWidget(chip(r.name.value_or(QString()) + QStringLiteral(" * ") + QString::number(r.number), parent, theme.primary));
    if (l.isGive == 1)
        chips->addWidget(text(QStringLiteral("赠送"), parent, 18, kRed));
    // The pack fee follows the tag only when it is above zero; otherwise the tag stands alone.
    if (l.isTakeaway == 1)
        chips->addWidget(text(QStringLiteral("打包") + (l.totalPackPrice > 0 ? QLatin1Char(' ') + money(l.totalPackPrice) : QString()), parent, 18,
                              QColor(0xFF00A833)));
    chips->addStretch(1);
    return chips;
}

