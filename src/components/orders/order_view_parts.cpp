#include "components/orders/order_view_parts.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

QLabel* OrderViewParts::text(const QString& t, QWidget* parent, double size, const QColor& color, int weight)
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::w(size), weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return l;
}

QWidget* OrderViewParts::rule(QWidget* parent)
{
    auto* r = new QWidget(parent);
    r->setFixedHeight(1);
    r->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    return r;
}

QHBoxLayout* OrderViewParts::pair(QWidget* parent, const QString& name, const QString& value, const QColor& color, int weight, double size)
{
    auto* row = new QHBoxLayout();
    row->addWidget(text(name, parent, size, color, weight));
    row->addStretch(1);
    row->addWidget(text(value, parent, size, color, weight));
    return row;
}

QLabel* OrderViewParts::chip(const QString& t, QWidget* parent, const QColor& fill)
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::w(18)));
    l->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: %2px; padding: %3px %4px;")
                         .arg(cssColor(fill))
                         .arg(Scale::wi(4))
                         .arg(Scale::wi(2))
                         .arg(Scale::wi(8)));
    return l;
}

QString OrderViewParts::timeText(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

