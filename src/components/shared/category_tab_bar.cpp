/*
 * A horizontally scrolling row of tab buttons in one of two looks. setTabs() builds the buttons
 * and restyle() marks the current one, run again when the tabs or the current index change. A tap
 * only emits tapped(); the highlight doesn't move until the owner calls setCurrent(), and bringing
 * a tab into view is a separate call to showTab().
 */
#include "components/shared/category_tab_bar.h"
#include "common/text_bound.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/touch_scroll_behavior.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>

CategoryTabBar::CategoryTabBar(Style style, double height, QWidget* parent) : QScrollArea(parent), m_style(style), m_height(height)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(Scale::hi(height));
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_row = new QWidget(this);
    m_lay = new QHBoxLayout(m_row);
    m_lay->setContentsMargins(Scale::wi(10), 0, Scale::wi(10), 0);
    m_lay->setSpacing(Scale::wi(style == Style::boxed ? 10 : 30));
    // Keeps the tabs packed to the left; setTabs() inserts before it and relies on it being the
    // last item.
    m_lay->addStretch(1);
    setWidget(m_row);
    TouchScrollBehavior::apply(this);
}

void CategoryTabBar::setTabs(const QStringList& labels)
{
    if (labels == m_labels)
        return;
    m_labels = labels;
    // Deleting a button also takes it out of the layout, leaving just the closing stretch.
    for (QPushButton* b : m_tabs)
        delete b;
    m_tabs.clear();
    for (int i = 0; i < labels.size(); ++i) {
        auto* b = new QPushButton(m_row);
        b->setObjectName(QStringLiteral("tab%1").arg(i));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        // The boxed look leaves 12 units of height free: in a bar of 60 the button is 48.
        b->setFixedHeight(Scale::hi(m_style == Style::boxed ? m_height - 12 : m_height));
        // Long names are cut with an ellipsis.
        const QFont f = MyThemeData::font(Scale::sp(28), 500, QStringLiteral("AimamaPuHuiTi"));
        // Measured at size 28 whatever the style or state, so the cut stays the same when
        // restyle() changes the font. The full name remains as the tooltip.
        b->setText(QFontMetrics(f).elidedText(TextBound::shown(labels[i]), Qt::ElideRight, Scale::wi(240)));
        b->setToolTip(labels[i]);
        connect(b, &QPushButton::clicked, this, [this, i] { Q_EMIT tapped(i); });
        m_lay->insertWidget(m_lay->count() - 1, b);
        m_tabs << b;
    }
    // A shorter list can leave the index past its end; the first tab then becomes current without
    // a signal.
    if (m_current >= m_tabs.size())
        m_current = 0;
    restyle();
}

void CategoryTabBar::setCurrent(int index)
{
    // An index outside the row leaves all tabs unmarked; nothing is emitted and nothing scrolls.
    m_current = index;
    restyle();
}

QPushButton* CategoryTabBar::tab(int index) const { return index >= 0 && index < m_tabs.size() ? m_tabs[index] : nullptr; }

void CategoryTabBar::showTab(int index)
{
    // Scrolls only as far as needed, keeping 60 units beside the tab in view where there is room.
    // An index without a tab does nothing.
    if (QPushButton* b = tab(index))
        ensureWidgetVisible(b, Scale::wi(60), 0);
}

void CategoryTabBar::restyle()
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        const bool on = i == m_current;
        QPushButton* b = m_tabs[i];
        if (m_style == Style::underline) {
            b->setFont(MyThemeData::font(Scale::sp(on ? 28 : 26), on ? 700 : 400, QStringLiteral("AimamaPuHuiTi")));
            b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; padding: 0 %2px; }")
                                 .arg(on ? QStringLiteral("black") : QStringLiteral("#555555"))
                                 .arg(Scale::wi(4)));
        } else {
            b->setFont(MyThemeData::font(Scale::sp(24), on ? 700 : 400, QStringLiteral("AimamaPuHuiTi")));
            b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; color: %2; border-radius: %3px; padding: 0 %4px; }")
                                 .arg(on ? QStringLiteral("rgba(24,126,173,26)") : QStringLiteral("transparent"))
                                 .arg(on ? QStringLiteral("#187EAD") : QStringLiteral("#555555"))
                                 .arg(Scale::wi(6))
                                 .arg(Scale::wi(18)));
        }
    }
}
