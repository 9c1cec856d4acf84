/*
 * Paints a bordered box whose corner mark, border and title take their colours from m_selected,
 * and reports taps through clicked(). A tap does not change m_selected; the look changes when the
 * owner calls setSelected, which repaints.
 */
#include "components/shared/toggles/check_select_box.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/triangle_painter.h"
#include "utils/utils.h"
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

CheckSelectBox::CheckSelectBox(QString title, std::optional<QString> subtitle, double height, bool selected, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_subtitle(std::move(subtitle)), m_height(height), m_selected(selected)
{
    setMinimumHeight(int(height + 2));
}

void CheckSelectBox::setSelected(bool s)
{
    m_selected = s;
    update();
}

QColor CheckSelectBox::markColor() const { return m_selected ? MyThemeData::lightThemeData().primary : QColor(0xFF9E9E9E); }

QColor CheckSelectBox::titleColor() const
{
    // A lone title shares the mark's colour, grey when not selected. With a subtitle the
    // unselected title is near black instead, as the second line is the grey one.
    if (!m_subtitle)
        return markColor();
    return m_selected ? MyThemeData::lightThemeData().primary : QColor(0, 0, 0, 222);
}

QSize CheckSelectBox::sizeHint() const
{
    const QFontMetrics fm(MyThemeData::font(Scale::w(24)));
    // 48 is the 24 units of side padding that paintEvent takes off at each side; 40 is the width
    // of the corner mark.
    return QSize(fm.horizontalAdvance(m_title) + Scale::wi(48) + Scale::wi(40), int(m_height + 2));
}

void CheckSelectBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = Scale::w(6);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(box, r, r);
    p.save();
    // The triangle has a sharp corner, so it is clipped to the rounded outline. The restore below
    // drops the clip and the shift before the border is drawn.
    p.setClipPath(clip);
    const double m = Scale::w(40);
    p.translate(width() - m, 0);
    TrianglePainter(markColor()).paint(p, QSizeF(m, m));
    const double s = Scale::w(22);
    p.drawPixmap(QPointF(m - s - Scale::w(2), Scale::w(2)), Utils::cashFontIcon(KvGlyph::check, Qt::white, s));
    p.restore();
    p.setPen(QPen(markColor(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, r, r);

    const QRectF content = QRectF(rect()).adjusted(Scale::w(24), 0, -Scale::w(24), 0);
    p.setFont(MyThemeData::font(Scale::w(24)));
    p.setPen(titleColor());
    if (!m_subtitle) {
        p.drawText(content, Qt::AlignCenter, m_title);
        return;
    }
    const QFontMetrics fm1(MyThemeData::font(Scale::w(24)));
    const QFontMetrics fm2(MyThemeData::font(Scale::w(20)));
    const double total = fm1.height() + fm2.height();
    // Centres the two lines as one block: line heights of 28 and 24 in a box 80 high give a top of
    // 14, and the subtitle starts at 42.
    const double top = (height() - total) / 2;
    p.drawText(QRectF(content.left(), top, content.width(), fm1.height()), Qt::AlignCenter, m_title);
    p.setFont(MyThemeData::font(Scale::w(20)));
    p.setPen(QColor(0xFF9E9E9E));
    p.drawText(QRectF(content.left(), top + fm1.height(), content.width(), fm2.height()), Qt::AlignCenter, *m_subtitle);
}

void CheckSelectBox::mouseReleaseEvent(QMouseEvent* e)
{
    // Releasing outside the box reports nothing, so a press can be called off by sliding away.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
}
