/*
 * Builds a form row from a caption, a field area holding the given input and an optional suffix,
 * and paints the row's ground behind them. The constructor's layout decides the geometry;
 * paintEvent then reads m_field's geometry to place the white part and m_suffix to choose its
 * shape.
 */
#include "components/shared/table_input_box.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

TableInputBox::TableInputBox(QWidget* input, const QString& label, std::optional<QString> suffix, bool required, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(Scale::wi(70));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Scale::wi(24), 0, 0, 0);
    row->setSpacing(0);
    const QString star = required ? QStringLiteral("<span style='color:#FF1744'>*</span>") : QString();
    // The caption is rich text, so the label is escaped; otherwise a "<" or "&" in it would be
    // read as markup.
    m_caption = new QLabel(star + QStringLiteral("<span style='color:rgba(0,0,0,222)'>%1</span>").arg(label.toHtmlEscaped()), this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setFixedWidth(Scale::wi(200));
    m_caption->setFont(MyThemeData::font(Scale::w(24)));
    row->addWidget(m_caption);
    m_field = new QWidget(this);
    m_field->setObjectName(QStringLiteral("field"));
    auto* f = new QHBoxLayout(m_field);
    f->setContentsMargins(Scale::wi(12), 0, Scale::wi(12), 0);
    // The input becomes a child of m_field, which then owns it. A null input leaves the field area
    // empty.
    if (input) {
        input->setParent(m_field);
        f->addWidget(input, 1, Qt::AlignVCenter);
    }
    row->addWidget(m_field, 1);
    if (suffix) {
        m_suffix = new QLabel(*suffix, this);
        m_suffix->setObjectName(QStringLiteral("suffix"));
        m_suffix->setFont(MyThemeData::font(Scale::w(24)));
        m_suffix->setStyleSheet(QStringLiteral("color: rgba(0,0,0,138); padding: 0 %1px;").arg(Scale::wi(24)));
        row->addWidget(m_suffix);
    }
}

void TableInputBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = 8;
    // The quarter-pixel inset keeps the 0.5 wide border, which is centred on the path, wholly
    // inside the widget.
    const QRectF all = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath outline;
    outline.addRoundedRect(all, r, r);
    p.fillPath(outline, QColor(0xFFE0E0E0));
    // the field: white, its right corners round only when it ends the row
    const QRectF fr = QRectF(m_field->geometry());
    QPainterPath field;
    if (m_suffix) {
        field.addRect(fr);
    } else {
        // With r 8 and a right edge at 600, the top line stops at 592 and curves to 8 below the
        // corner. The left corners stay square because the caption's grey ground adjoins them.
        field.moveTo(fr.topLeft());
        field.lineTo(fr.right() - r, fr.top());
        field.quadTo(fr.topRight(), QPointF(fr.right(), fr.top() + r));
        field.lineTo(fr.right(), fr.bottom() - r);
        field.quadTo(fr.bottomRight(), QPointF(fr.right() - r, fr.bottom()));
        field.lineTo(fr.bottomLeft());
        field.closeSubpath();
    }
    // The intersection trims the field to the inset outline, so white does not spill past the
    // border.
    p.fillPath(field.intersected(outline), Qt::white);
    p.setPen(QPen(QColor(0xFFBDBDBD), 0.5));
    p.drawPath(outline);
}
