/*
 * Shows an "all" button above a scrolling list of categories, with two buttons that move the list.
 * The owner passes the list and the chosen id to setCategories, which rebuilds the rows. A click
 * only reports through the callback given at construction; the highlight moves when the owner
 * calls setCategories again with the new id.
 */
#include "components/goods/category_column.h"
#include "common/text_bound.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/layout_clear.h"
#include "components/shared/touch_scroll_behavior.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

// The width is kept as well as applied, because setCategories needs it to shorten long names.
CategoryColumn::CategoryColumn(int width, OnChoose onChoose, QWidget* parent)
    : RoundedPanel(Qt::white, Scale::w(8), parent), m_onChoose(std::move(onChoose)), m_width(width)
{
    QWidget* panel = this;
    setObjectName(QStringLiteral("categoryColumn"));
    setFixedWidth(width);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_all = new QPushButton(QStringLiteral(" 全部"), panel);
    m_all->setObjectName(QStringLiteral("allCategories"));
    m_all->setCursor(Qt::PointingHandCursor);
    m_all->setFocusPolicy(Qt::NoFocus);
    m_all->setFixedHeight(Scale::hi(80));
    m_all->setIcon(QIcon(Utils::cashFontIcon(0xE6DA, QColor(0xFF333333), Scale::w(30))));
    m_all->setIconSize(QSize(Scale::wi(30), Scale::wi(30)));
    m_all->setFont(MyThemeData::font(Scale::sp(26), 700, QStringLiteral("AimamaPuHuiTi")));
    // A default-constructed category stands for "all", so the callback has to accept one.
    connect(m_all, &QPushButton::clicked, this, [this] { m_onChoose(GoodsCategoryInfoEntity()); });
    col->addWidget(m_all);
    m_categories = new QScrollArea(panel);
    m_categories->setObjectName(QStringLiteral("categoryList"));
    m_categories->setFrameShape(QFrame::NoFrame);
    // The list widget is stretched to the visible area, which lets the stretch at its end take up
    // the spare height and keeps a few rows at the top.
    m_categories->setWidgetResizable(true);
    m_categories->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden scroll bars still hold the position; the list is moved by touch or by the two buttons
    // below.
    m_categories->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_categories->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    m_listWidget = new QWidget(m_categories);
    m_col = new QVBoxLayout(m_listWidget);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    m_col->addStretch(1);
    m_categories->setWidget(m_listWidget);
    TouchScrollBehavior::apply(m_categories);
    col->addWidget(m_categories, 1);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(0);
    auto jump = [this](int direction) {
        // A jump from where the list stands; the scroll bar keeps it within its ends.
        QScrollBar* bar = m_categories->verticalScrollBar();
        // With a step of 140, going back from 100 asks for -40, and the bar settles at 0.
        bar->setValue(bar->value() + direction * Scale::hi(140));
    };
    m_down = new QToolButton(panel);
    m_down->setObjectName(QStringLiteral("categoryForward"));
    m_down->setIcon(QIcon(Utils::cashFontIcon(0xE68B, QColor(0xFF555555), Scale::w(30))));
    m_up = new QToolButton(panel);
    m_up->setObjectName(QStringLiteral("categoryBack"));
    m_up->setIcon(QIcon(Utils::cashFontIcon(0xE687, QColor(0xFF555555), Scale::w(30))));
    for (QToolButton* b : {m_down, m_up}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(60));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setIconSize(QSize(Scale::wi(30), Scale::wi(30)));
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-top: 1px solid #EEEEEE; background: white; }"));
        buttons->addWidget(b);
    }
    connect(m_down, &QToolButton::clicked, this, [jump] { jump(1); });
    connect(m_up, &QToolButton::clicked, this, [jump] { jump(-1); });
    col->addLayout(buttons);
}

// Finds the rows by their object name, so that name must stay the same as in setCategories.
QList<QPushButton*> CategoryColumn::rows() const { return m_listWidget->findChildren<QPushButton*>(QStringLiteral("categoryRow")); }

// Replaces the rows and redraws the highlight for chosenId. An empty id highlights the "all"
// button and no row.
void CategoryColumn::setCategories(const std::vector<GoodsCategoryInfoEntity>& list, const QString& chosenId)
{
    m_all->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #333333; background: %1; }")
                             .arg(chosenId.isEmpty() ? QStringLiteral("rgba(24,126,173,77)") : QStringLiteral("white")));
    clearLayoutLater(m_col);
    const QFont f = MyThemeData::font(Scale::sp(26), 700, QStringLiteral("AimamaPuHuiTi"));
    for (const GoodsCategoryInfoEntity& c : list) {
        auto* b = new QPushButton(m_listWidget);
        b->setObjectName(QStringLiteral("categoryRow"));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(80));
        b->setFont(f);
        // The name is cut to the column's width less a margin, and the tooltip holds it in full.
        b->setText(QFontMetrics(f).elidedText(TextBound::shown(c.name), Qt::ElideRight, m_width - Scale::wi(30)));
        b->setToolTip(c.name);
        // The second test keeps a category with an empty id from lighting up together with the
        // "all" button.
        const bool on = c.id == chosenId && !chosenId.isEmpty();
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; background: %2; }")
                             .arg(on ? QStringLiteral("#187EAD") : QStringLiteral("#333333"), on ? QStringLiteral("rgba(24,126,173,26)") : QStringLiteral("white")));
        // The category is captured by copy, since the caller's list may be gone by the time of the
        // click.
        connect(b, &QPushButton::clicked, this, [this, c] { m_onChoose(c); });
        m_col->addWidget(b);
    }
    // The stretch has to follow the last row; put in earlier, it would push the later rows to the
    // bottom.
    m_col->addStretch(1);
}
