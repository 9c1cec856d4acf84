/*
 * Shows a list of pictures as pages stacked vertically and slides up by one page at each timer
 * tick. setPictures() starts the missing downloads and the timer; advance() runs the animation,
 * whose value m_slide shifts all pages, and m_index moves only when the animation ends. Each url
 * is either in m_progress while it loads or in m_images once it is settled, and paintEvent() picks
 * the loading circle or the picture accordingly. Changes to this state ask for a repaint.
 */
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
    // Index and slide change together before the repaint: page 1 at slide 1 stands exactly where
    // page 0 stands at slide 0, so the picture does not jump. A slide cut short by stop() does not
    // come here and leaves the index alone.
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
    // The same pictures at another pace go on from the one shown.
    if (urls != m_urls) {
        m_urls = urls;
        m_index = 0;
        m_slide = 0;
        m_anim->stop();
    }
    // A url already loaded or on its way is not requested again. load() enters it in m_progress at
    // once, so a url that stands twice in the list is fetched once.
    for (const QString& u : urls)
        if (!m_images.contains(u) && !m_progress.contains(u))
            load(u);
    // One picture needs no timer. The interval is at least one second, longer than the 800 ms
    // slide, so a tick does not cut the slide before it.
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
    // -1 stands for progress not known; the entry itself marks the url as loading.
    m_progress[url] = -1;
    QNetworkRequest req{QUrl(url)};
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply* reply = m_net->get(req);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, url](qint64 got, qint64 total) {
        // The total is not positive when the server gives no length. With 50 of 200 bytes the
        // entry is 0.25.
        m_progress[url] = total > 0 ? double(got) / double(total) : -1;
        update();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        QPixmap pm;
        // A failed request and data that is no readable picture end the same way: the default
        // image is drawn on a transparent 400 x 300 pixmap and stored under the url.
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

// In an area of 1920 x 1080 the full width would need a height of about 1525, so the height
// decides: the box is 1360 x 1080 and starts at x = 280.
QRectF AdCarousel::viewport() const
{
    // The pictures' box at their aspect ratio, as wide as the area allows, centred in it.
    QSizeF box(width(), width() * kAspectHeight / kAspectWidth);
    if (box.height() > height())
        box = QSizeF(height() * kAspectWidth / kAspectHeight, height());
    return QRectF(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box);
}

// With a box 1080 high a page is 972 high, and the shown one starts 54 below the box's top. The
// next starts at 1026, so 54 of it can be seen; halfway through a slide it has risen to 540.
QRectF AdCarousel::pageRect(int offset) const
{
    const QRectF box = viewport();
    const double extent = box.height() * kViewportFraction;
    const double top = box.top() + (box.height() - extent) / 2 + (offset - m_slide) * extent;
    return QRectF(box.left(), top, box.width(), extent);
}

void AdCarousel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xFF187EAD));
    if (m_urls.isEmpty())
        return;
    const int n = int(m_urls.size());
    const QRectF box = viewport();
    p.save();
    p.setClipRect(box);
    auto drawPage = [&](int offset) {
        // The remainder of a negative number is negative in C++, hence the second step: index 0,
        // offset -1 and 3 pictures give -1, then 2, the last picture.
        const QString& u = m_urls[((m_index + offset) % n + n) % n];
        const QRectF r = pageRect(offset);
        // Page 2 lies outside the box at rest and comes in at the bottom only near the end of a
        // slide, which is why the loop below goes that far.
        if (!r.intersects(box))
            return;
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
        // Angles are in sixteenths of a degree, from twelve o'clock, and a negative span runs
        // clockwise. Half loaded gives -2880; unknown progress shows a fixed quarter.
        p.drawArc(c, 90 * 16, -int((f < 0 ? 0.25 : f) * 360 * 16));
    };
    // The pages before and after peek in above and below the one shown, which has the middle.
    for (int offset = -1; offset <= 2; ++offset)
        drawPage(offset);
    p.restore();
    // page dots
    const double d = Scale::w(12), gap = Scale::w(10);
    double x = box.left() + (box.width() - (n * d + (n - 1) * gap)) / 2;
    // The bright dot changes halfway through the slide, before m_index does.
    const int shown = m_slide > 0.5 ? (m_index + 1) % n : m_index;
    for (int i = 0; i < n; ++i, x += d + gap) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == shown ? QColor(Qt::white) : QColor(255, 255, 255, 110));
        p.drawEllipse(QRectF(x, box.bottom() - Scale::w(40), d, d));
    }
}
