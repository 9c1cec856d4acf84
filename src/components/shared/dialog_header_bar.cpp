/*
 * Lays out a title and a close button over a painted dark bar. The full title is kept apart from
 * the label's text, so every resize or setTitle() cuts it anew from the whole and a wider bar
 * shows more of it again. A click on the close button is only passed on as closeClicked(); the
 * owner has to do the closing.
 */
#include "components/shared/dialog_header_bar.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

DialogHeaderBar::DialogHeaderBar(const QString& title, double titleSize, double closeSize, double height, QWidget* parent, QColor textColor)
    : QWidget(parent), m_fullTitle(title)
{
    setFixedHeight(int(height + 0.5));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(Scale::wi(30), 0, 0, 0);
    lay->setSpacing(0);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setFont(MyThemeData::font(titleSize));
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(textColor)));
    // Ignoring the label's own width lets the layout shrink it, so a long title can't force the
    // dialog wider or push out the close button.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lay->addWidget(m_title, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("dialogClose"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::close, textColor, closeSize)));
    m_close->setIconSize(QSize(int(closeSize + 0.5), int(closeSize + 0.5)));
    // The touch area is larger than the icon but no taller than the bar.
    m_close->setFixedSize(Scale::wi(74), qMin(Scale::wi(74), int(height + 0.5)));
    m_close->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    lay->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &DialogHeaderBar::closeClicked);
}

void DialogHeaderBar::setTitle(const QString& title)
{
    m_fullTitle = title;
    m_title->setText(m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, qMax(0, m_title->width())));
}

void DialogHeaderBar::resizeEvent(QResizeEvent* e)
{
    // one line, cut with an ellipsis
    m_title->setText(m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, qMax(0, m_title->width())));
    QWidget::resizeEvent(e);
}

// Call it from the paint event of w, as it opens a painter on that widget. The path reaches one
// radius below the widget, so its lower rounded corners fall outside and the clip cuts them off.
// With a radius of 10 and a bar 80 high, the shape is 90 high and its lower curves start at 80,
// leaving the bottom edge square.
void DialogHeaderBar::paintBar(QWidget* w)
{
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = PublicStyle::radius();
    QPainterPath path;
    path.addRoundedRect(QRectF(w->rect()).adjusted(0, 0, 0, r), r, r);
    p.setClipRect(w->rect());
    p.fillPath(path, QColor(0xFF3C3F41));
}

void DialogHeaderBar::paintEvent(QPaintEvent*) { paintBar(this); }
