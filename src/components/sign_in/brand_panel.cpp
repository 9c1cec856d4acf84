/*
 * Fills its area with the primary colour and keeps a column of widgets centred between two equal
 * stretches. The logo and title are placed at construction, and addLine puts further widgets below
 * them.
 */
#include "components/sign_in/brand_panel.h"
#include "common/app_info.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

BrandPanel::BrandPanel(bool showLogo, QWidget* parent) : QWidget(parent)
{
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(Scale::wi(40), Scale::wi(40), Scale::wi(40), Scale::wi(40));
    m_col->setSpacing(Scale::hi(24));
    m_col->addStretch(1);
    if (showLogo) {
        auto* logo = new QLabel(this);
        logo->setObjectName(QStringLiteral("brandLogo"));
        logo->setPixmap(BrandPanel::logo(Scale::wi(180)));
        m_col->addWidget(logo, 0, Qt::AlignHCenter);
        auto* title = new QLabel(AppInfo::title, this);
        title->setObjectName(QStringLiteral("brandTitle"));
        title->setFont(MyThemeData::font(Scale::sp(60), 700));
        title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        m_col->addWidget(title, 0, Qt::AlignHCenter);
    }
    m_col->addStretch(1);
}

void BrandPanel::addLine(QWidget* w)
{
    w->setParent(this);
    // The last item is the lower stretch, so the widget goes in just before it. With logo and
    // title there are four items and the index is 3; later calls add below earlier ones.
    m_col->insertWidget(m_col->count() - 1, w, 0, Qt::AlignHCenter);
}

QPixmap BrandPanel::logo(int size)
{
    QPixmap pm(size, size);
    // A new pixmap has undefined content, so it is cleared before the logo is drawn over it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(QStringLiteral(":/images/logo.svg")).render(&p, QRectF(0, 0, size, size));
    return pm;
}

void BrandPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), MyThemeData::lightThemeData().primary);
}
