/*
 * Builds the scrolling card column and the two-state choice buttons used by checkout dialogs.
 * CardList only carries pointers; the widgets belong to their Qt parents.
 */
#include "components/checkout/card_list.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/touch_scroll_behavior.h"
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CardList makeCardList(QWidget* parent, const QString& boxName, int padding)
{
    CardList c;
    c.area = new QScrollArea(parent);
    c.area->setWidgetResizable(true);
    c.area->setFrameShape(QFrame::NoFrame);
    c.area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    TouchScrollBehavior::apply(c.area);
    c.box = new QWidget();
    c.box->setObjectName(boxName);
    // Scoped by object name so the grey does not spread to the cards inside; boxName must
    // therefore be usable as a style sheet id.
    c.box->setStyleSheet(QStringLiteral("#%1 { background: #F2F2F2; }").arg(boxName));
    c.list = new QVBoxLayout(c.box);
    c.list->setContentsMargins(padding, padding, padding, padding);
    c.list->setSpacing(int(PublicStyle::runSpacing() + 0.5));
    // The scroll area takes ownership of the box here. The layout has to be on the box before this
    // call, or the box would not show.
    c.area->setWidget(c.box);
    return c;
}

QPushButton* makeChoiceButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(Scale::hi(62));
    b->setFont(MyThemeData::font(Scale::sp(24), 500));
    setChoiceButtonChosen(b, false);
    return b;
}

void setChoiceButtonChosen(QPushButton* button, bool chosen)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    // The first arg call fills %1 to %3 in one pass, leaving %4 for the radius, written with one
    // decimal.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: %4px; }")
                              .arg(chosen ? cssColor(theme.primary) : QStringLiteral("white"),
                                   chosen ? QStringLiteral("white") : cssColor(theme.text),
                                   chosen ? cssColor(theme.primary) : cssColor(theme.divider))
                              .arg(PublicStyle::buttonRadius(), 0, 'f', 1));
}
