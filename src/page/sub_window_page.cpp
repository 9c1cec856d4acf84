/*
 * Drives the customer display: advertising pictures or a branded placeholder at the left, the
 * current order at the right. Messages come in as a method name with a JSON text; an order message
 * replaces the order shown, an advertising message changes the picture list after a delay. Before
 * the first message the pictures come from the stored configuration, if it has some.
 */
#include "page/sub_window_page.h"
#include "common/app_info.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/ad_carousel.h"
#include "components/sub_window_order_info.h"
#include "utils/preference_utils.h"
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
// Entries that are not strings are skipped, and a missing or non-array "adList" gives an empty
// list, which the page shows as its placeholder.
QStringList adListOf(const Json& c)
{
    QStringList r;
    auto it = c.find("adList");
    if (it != c.end() && it->is_array())
        for (const Json& u : *it)
            if (u.is_string())
                r << QString::fromStdString(u.get<std::string>());
    return r;
}
// Accepts a positive integer alone: 5 stays 5, while 0, -1, 2.5 or the text "5" give the default
// interval.
int secondOf(const Json& c)
{
    auto it = c.find("second");
    return it != c.end() && it->is_number_integer() && it->get<int>() > 0 ? it->get<int>() : SubWindowPage::defaultInterval;
}
} // namespace

SubWindowPage::SubWindowPage(QWidget* parent) : QWidget(parent), m_order(Json::object())
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* left = new QWidget(this);
    auto* stack = new QVBoxLayout(left);
    stack->setContentsMargins(0, 0, 0, 0);
    m_carousel = new AdCarousel(left);
    stack->addWidget(m_carousel);
    m_placeholder = new QWidget(left);
    m_placeholder->setObjectName(QStringLiteral("adPlaceholder"));
    m_placeholder->setAttribute(Qt::WA_StyledBackground);
    m_placeholder->setStyleSheet(QStringLiteral("#adPlaceholder { background: #187EAD; }"));
    auto* ph = new QVBoxLayout(m_placeholder);
    ph->addStretch(1);
    auto* logo = new QLabel(m_placeholder);
    const int lw = Scale::wi(100);
    QPixmap pm(lw, lw);
    pm.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is handed to the label.
        QPainter p(&pm);
        QSvgRenderer(QStringLiteral(":/images/logo.svg")).render(&p, QRectF(0, 0, lw, lw));
    }
    logo->setPixmap(pm);
    ph->addWidget(logo, 0, Qt::AlignHCenter);
    auto* title = new QLabel(AppInfo::title, m_placeholder);
    title->setFont(MyThemeData::font(Scale::w(42)));
    title->setStyleSheet(QStringLiteral("color: white;"));
    ph->addWidget(title, 0, Qt::AlignHCenter);
    ph->addStretch(1);
    stack->addWidget(m_placeholder);
    row->addWidget(left, 1);
    m_info = new SubWindowOrderInfo(this);
    m_info->setFixedWidth(Scale::wi(560));
    row->addWidget(m_info);

    if (auto ext = PreferenceUtils::instance().getMap(PreferencesKey::cashExtendConfig)) {
        auto it = ext->find("screenConfig");
        // List and interval are taken as a pair; without a usable picture both keep their initial
        // values.
        if (it != ext->end() && it->is_object() && !adListOf(*it).isEmpty()) {
            m_adList = adListOf(*it);
            m_interval = secondOf(*it);
        }
    }
    applyAds();
}

void SubWindowPage::applyAds()
{
    m_carousel->setVisible(!m_adList.isEmpty());
    m_placeholder->setVisible(m_adList.isEmpty());
    m_carousel->setPictures(m_adList, m_interval);
}

void SubWindowPage::adEvent(const Json& c)
{
    m_interval = secondOf(c);
    const QStringList list = adListOf(c);
    // A new non-empty list blanks the carousel to the placeholder during the wait. With an empty
    // list the present pictures stay until the delay has passed.
    if (!list.isEmpty()) {
        m_adList.clear();
        applyAds();
    }
    // each event applies its own list when its wait is over
    Clock::current().singleShot(adDelayMs, this, [this, list] {
        m_adList = list;
        applyAds();
    });
}

void SubWindowPage::onMessage(const QString& method, const QString& argument)
{
    // Other methods are dropped before parsing, so they cause no log entry.
    if (method != QLatin1String("orderEvent") && method != QLatin1String("adEvent"))
        return;
    auto j = parseJson(argument);
    // A bad argument leaves the order and the pictures as they were.
    if (!j || !j->is_object()) {
        qDebug() << "customer display: the argument of" << method << "is no JSON map";
        return;
    }
    if (method == QLatin1String("orderEvent")) {
        m_order = *j;
        m_info->setOrder(m_order);
    } else {
        adEvent(*j);
    }
}
