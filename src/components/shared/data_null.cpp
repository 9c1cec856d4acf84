/*
 * Builds the empty-list view once, in the constructor: an SVG rendered to a pixmap, a line of the
 * same width and a caption, stacked from the top and centred across.
 */
#include "components/shared/data_null.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

DataNull::DataNull(std::optional<QString> text, std::optional<double> width, QWidget* parent)
    : QWidget(parent), m_width(int(width.value_or(Scale::w(260)) + 0.5))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, Scale::wi(50), 0, 0);
    col->setSpacing(0);
    // The picture keeps the SVG's proportions: a 200 by 100 drawing at width 260 becomes 130 high.
    // The floor of 1 on the width keeps the division defined if the SVG reports none.
    QSvgRenderer svg(QStringLiteral(":/images/data_null.svg"));
    const QSizeF ds = svg.defaultSize();
    const int h = int(m_width * ds.height() / qMax(1.0, ds.width()));
    QPixmap pm(m_width, h);
    pm.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the label.
        QPainter p(&pm);
        svg.render(&p, QRectF(0, 0, m_width, h));
    }
    auto* pic = new QLabel(this);
    pic->setObjectName(QStringLiteral("picture"));
    pic->setPixmap(pm);
    col->addWidget(pic, 0, Qt::AlignHCenter);
    auto* rule = new QWidget(this);
    rule->setFixedSize(m_width, 1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    col->addWidget(rule, 0, Qt::AlignHCenter);
    col->addSpacing(Scale::wi(20));
    m_text = new QLabel(text.value_or(QStringLiteral("什么也没有")), this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setFont(MyThemeData::font(Scale::w(24), 400, QStringLiteral("AimamaPuHuiTi")));
    m_text->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
    col->addWidget(m_text, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

QString DataNull::text() const { return m_text->text(); }
