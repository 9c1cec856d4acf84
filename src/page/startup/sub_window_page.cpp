/*
 * Shows advertising beside the current order on the customer's screen. The constructor puts a
 * picture carousel and a logo placeholder in the same place and loads the stored advertising
 * settings. From then on onMessage is the way in: it replaces the order or starts a change of
 * pictures. m_adList and m_interval hold the advertising state, and applyAds turns them into what
 * is visible, so it has to be called after either changes.
 */
#include "page/startup/sub_window_page.h"
#include "common/app_info.h"
#include "common/clock.h"
#include "common/json_parse.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/startup/ad_carousel.h"
#include "components/startup/sub_window_order_info.h"
#include "utils/preference_utils.h"
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
QStringList adListOf(const CashExtendConfigScreenConfig& c)
{
    QStringList r;
    for (const QString& u : c.adList)
        r << u;
    return r;
}
// The pace handed to the carousel: 6 gives 6, while a missing value, 0 or -1 gives
// defaultInterval, 4.
int secondOf(const CashExtendConfigScreenConfig& c)
{
    return c.second && *c.second > 0 ? int(*c.second) : SubWindowPage::defaultInterval;
}
} // namespace

SubWindowPage::SubWindowPage(QWidget* parent) : QWidget(parent)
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
        // The inner block ends the painter before the label is given the pixmap.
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
        try {
            const auto config = CashExtendConfigEntity::fromJson(*ext);
            // An empty stored list is passed over together with its interval, so both members keep
            // their defaults and the placeholder shows. The same happens when fromJson throws, as
            // nothing has been assigned by then.
            if (config.screenConfig && !config.screenConfig->adList.empty()) {
                m_adList = adListOf(*config.screenConfig);
                m_interval = secondOf(*config.screenConfig);
            }
        } catch (const std::exception& e) {
            qDebug() << "customer display: the advertising settings cannot be read:" << e.what();
        }
    }
    applyAds();
}

void SubWindowPage::applyAds()
{
    // The two conditions are opposites, so one of the pair is shown and the other hidden.
    m_carousel->setVisible(!m_adList.isEmpty());
    m_placeholder->setVisible(m_adList.isEmpty());
    m_carousel->setPictures(m_adList, m_interval);
}

// Waits are not merged: events at 0 s and 1 s put up their lists at 3 s and 4 s, and the later one
// stays.
void SubWindowPage::adEvent(const CashExtendConfigScreenConfig& c)
{
    m_interval = secondOf(c);
    const QStringList list = adListOf(c);
    // The new pace at once; a new list shows the placeholder until it is applied, an empty one
    // leaves the old pictures up until then.
    if (!list.isEmpty())
        m_adList.clear();
    applyAds();
    // each event applies its own list when its wait is over
    Clock::current().singleShot(adDelayMs, this, [this, list] {
        m_adList = list;
        applyAds();
    });
}

void SubWindowPage::onMessage(const QString& method, const QString& argument)
{
    if (method != QLatin1String("orderEvent") && method != QLatin1String("adEvent"))
        return;
    const QByteArray text = argument.toUtf8();
    // The view points into text, which therefore has to stay alive through the parse.
    auto parsed = parseJsonChecked(std::string_view(text.constData(), size_t(text.size())));
    auto& j = parsed.value;
    if (!j || !j->is_object()) {
        qDebug() << "customer display: the argument of" << method << "is no JSON map:" << parsed.error.c_str();
        return;
    }
    try {
        if (method == QLatin1String("orderEvent")) {
            // The new order is read completely before it is assigned, so a message that throws
            // leaves the order on show as it was.
            m_order = OrderEntity::fromJson(*j);
            m_info->setOrder(m_order);
        } else {
            adEvent(CashExtendConfigScreenConfig::fromJson(*j));
        }
    } catch (const std::exception& e) {
        qDebug() << "customer display: a message that cannot be read was dropped:" << e.what();
    }
}
