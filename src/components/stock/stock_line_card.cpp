/*
 * Lays out one stock document line as a two-column grid, with descriptive text on the left and the
 * stepper, unit and remove button on the right. The line is read once, in the constructor, and not
 * kept, so later changes to it do not reach the card. Edits leave through the two callbacks, which
 * the card takes over.
 */
#include "components/stock/stock_line_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/elided_label.h"
#include "components/shared/keypad/number_add_sub_group_widget.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QLabel* grey(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(MyThemeData::font(Scale::sp(22)));
    l->setStyleSheet(QStringLiteral("color: #999999; background: transparent;"));
    return l;
}
} // namespace

StockLineCard::StockLineCard(const GoodsInfoEntity& line, const QString& book, std::function<void(double)> onNumber, std::function<void()> onRemove,
                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stockLine"));
    // A QWidget subclass does not paint its style sheet background or border without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#stockLine { background: white; border-bottom: 1px solid #EEEEEE; }"));
    // Shows the first SKU only. A line without any gets a default one, whose absent bar code, unit
    // and spec come out as blank labels.
    const GoodsInfoSkuList sku = line.skuList.empty() ? GoodsInfoSkuList() : line.skuList.front();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(Scale::wi(6), Scale::hi(12), Scale::wi(6), Scale::hi(12));
    grid->setHorizontalSpacing(Scale::wi(12));
    grid->setVerticalSpacing(Scale::hi(6));
    auto* name = new ElidedLabel(line.name, this);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(MyThemeData::font(Scale::sp(26), 700));
    name->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    grid->addWidget(name, 0, 0);
    m_stepper = new NumberAddSubGroupWidget(std::move(onNumber), line.stockNumber.toDouble(), 0.0, this);
    m_stepper->setObjectName(QStringLiteral("stepper"));
    m_stepper->setFixedSize(Scale::wi(200), Scale::hi(56));
    grid->addWidget(m_stepper, 0, 1, Qt::AlignRight);
    grid->addWidget(grey(sku.barCode.value_or(QString()), "barCode", this), 1, 0);
    grid->addWidget(grey(sku.skuUnitName.value_or(QString()), "unit", this), 1, 1, Qt::AlignRight);
    // The last row moves with the book text: with it, the text spans row 2 and the spec and remove
    // button land in row 3; without it, they take row 2.
    int row = 2;
    if (!book.isEmpty()) {
        QLabel* counted = grey(book, "book", this);
        counted->setStyleSheet(QStringLiteral("color: #666666; background: transparent;"));
        grid->addWidget(counted, row++, 0, 1, 2);
    }
    grid->addWidget(grey(sku.specSnap.value_or(QString()), "spec", this), row, 0);
    m_remove = new QPushButton(QStringLiteral("移除"), this);
    m_remove->setObjectName(QStringLiteral("remove"));
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setFocusPolicy(Qt::NoFocus);
    m_remove->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #E53935; font-size: %1px; padding: 4px 8px; }")
                                .arg(int(Scale::sp(22))));
    // onRemove must hold a callable, since calling an empty std::function throws.
    connect(m_remove, &QPushButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
    grid->addWidget(m_remove, row, 1, Qt::AlignRight);
    // Spare width goes to the name column, which keeps the fixed-size stepper at the right edge.
    grid->setColumnStretch(0, 1);
}
