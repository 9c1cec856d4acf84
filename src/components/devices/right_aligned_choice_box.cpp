/*
 * A drop-down that paints its own text and arrow, so that the chosen value or the hint stands at
 * the right edge. The style sheet from arrowRules reserves the arrow's room and removes the
 * style's own arrow, and paintEvent then draws into the places the style reports.
 */
#include "components/devices/right_aligned_choice_box.h"
#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStylePainter>

RightAlignedChoiceBox::RightAlignedChoiceBox(QWidget* parent) : QComboBox(parent) {}

QString RightAlignedChoiceBox::arrowRules(int arrowWidth)
{
    return QStringLiteral("QComboBox::drop-down { border: none; width: %1px; subcontrol-origin: padding; subcontrol-position: center right; }"
                          " QComboBox::down-arrow { image: none; width: 0px; height: 0px; }")
        .arg(arrowWidth);
}

// The alignment is set at every opening because items added since the last one, for instance after
// a refill, do not carry it yet.
void RightAlignedChoiceBox::showPopup()
{
    for (int i = 0; i < count(); ++i)
        setItemData(i, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    QComboBox::showPopup();
}

void RightAlignedChoiceBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const bool chosen = currentIndex() >= 0;
    const QString text = chosen ? currentText() : placeholderText();
    // The style gets neither text nor icon and draws just the box; the text follows below in its
    // own alignment.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);

    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
    p.setFont(font());
    p.setPen(chosen ? palette().color(QPalette::Text) : palette().color(QPalette::PlaceholderText));
    p.drawText(field, int(Qt::AlignRight | Qt::AlignVCenter), fontMetrics().elidedText(text, Qt::ElideRight, field.width()));

    // A chevron in the middle of the arrow's room.
    const qreal w = std::max(6.0, std::min(arrow.width(), arrow.height()) * 0.32);
    // For arrow room of 40 by 60, w is 40 * 0.32 = 12.8: the ends lie 6.4 to each side of the
    // centre and the tip 3.2 below it. Room of 10 by 10 would give 3.2 and is raised to 6.
    const QPointF c = QRectF(arrow).center();
    QPainterPath chevron;
    chevron.moveTo(c.x() - w / 2, c.y() - w / 4);
    chevron.lineTo(c.x(), c.y() + w / 4);
    chevron.lineTo(c.x() + w / 2, c.y() - w / 4);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(isEnabled() ? QColor(0x99, 0x99, 0x99) : QColor(0xCC, 0xCC, 0xCC), std::max(1.5, w / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
}
