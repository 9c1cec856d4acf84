#include "components/startup/ad_carousel.h"
#include "common/clock.h"
#include "common/screen_scale.h"
#include "platform_service/app_paths.h"
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QSvgRenderer>
#include <QVariantAnimation>

AdCarousel::AdCarousel(QWidget* parent) : QWidget(parent), m_net(new QNetworkAccessManager(this)), m_anim(new QVariantAnimation(this))
{
    auto* cache = new QNetworkDiskCache(this);
    cache->setCacheDirectory(QDir(AppPaths::cacheDir()).filePath(QStringLiteral("display")));
    m_net->setCache(cache);
    m_anim->setDuration(slideMs);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_slide = v.toDouble();
        update();
    });
    connect(m_anim, &QVariantAnimation::finished, this, [this] {
        m_slide = 0;
        if (!m_urls.isEmpty())
            m_index = (m_index + 1) % int(m_urls.size());
        update();
    });
    m_timer = Clock::current().createTimer(this);
    m_timer->setSingleShot(false);
    connect(m_timer, &Timer::timeout, this, &AdCarousel::advance);
}

void AdCarousel::setPictures(const QStringList& urls, int intervalSeconds)
{
    m_urls = urls;
    m_index = 0;
    m_slide = 0;
    m_anim->stop();
    for (const QString& u : urls)
        if (!m_images.contains(u) && !m_progress.contains(u))
            load(u);
    if (urls.size() > 1)
        m_timer->start(qint64(qMax(1, intervalSeconds)) * 1000);
    else
        m_timer->stop();
    update();
}

void AdCarousel::advance()
{
    if (m_urls.size() < 2)
        return;
    m_anim->stop();
    m_anim->start();
}

void AdCarousel::load(const QString& url)
{
    m_progress[url] = -1;
    QNetworkRequest req{QUrl(url)};
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply* reply = m_net->get(req);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, url](qint64 got, qint64 total) {
        m_progress[url] = total > 0 ? double(got) / double(total) : -1;
        update();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        QPixmap pm;
        if (reply->error() != QNetworkReply::NoError || !pm.loadFromData(reply->readAll())) {
            pm = QPixmap(400, 300);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            QSvgRenderer(QStringLiteral(":/images/default_head.svg")).render(&p, QRectF(pm.rect()));
        }
        m_progress.remove(url);
        m_images[url] = pm;
        update();
    });
}

void AdCarousel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xFF187EAD));
    if (m_urls.isEmpty())
        return;
    auto drawPage = [&](int i, double top) {
        const QString& u = m_urls[i % m_urls.size()];
        const QRectF r(0, top, width(), height());
        if (m_images.contains(u)) {
            p.drawPixmap(r.toRect(), m_images[u]);
            return;
        }
        // loading: a circle in the middle, filled as far as the picture has come
        const double s = Scale::w(60);
        const QRectF c(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
        p.setPen(QPen(QColor(255, 255, 255, 90), 4));
        p.drawEllipse(c);
        const double f = m_progress.value(u, -1);
        p.setPen(QPen(Qt::white, 4));
        p.drawArc(c, 90 * 16, -int((f < 0 ? 0.25 : f) * 360 * 16));
    };
    drawPage(m_index, -m_slide * height());
    if (m_slide > 0)
        drawPage(m_index + 1, (1 - m_slide) * height());
    // page dots
    const int n = int(m_urls.size());
    const double d = Scale::w(12), gap = Scale::w(10);
    double x = (width() - (n * d + (n - 1) * gap)) / 2;
    const int shown = m_slide > 0.5 ? (m_index + 1) % n : m_index;
    for (int i = 0; i < n; ++i, x += d + gap) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == shown ? QColor(Qt::white) : QColor(255, 255, 255, 110));
        p.drawEllipse(QRectF(x, height() - Scale::w(40), d, d));
    }
}
