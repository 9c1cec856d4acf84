/*
 * Fetches a picture over HTTP and paints it scaled to a fixed size. m_reply is the state: while it
 * is set, paintEvent() draws a turning arc; once finished() clears it, m_pixmap is drawn. An
 * address that cannot be requested skips the loading state and takes the fallback at once.
 */
#include "components/shared/network_image.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "utils/http/http_utils.h"
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QUrl>

NetworkImage::NetworkImage(const QString& url, QPixmap fallback, QSize size, QWidget* parent)
    : QWidget(parent), m_fallback(std::move(fallback))
{
    setFixedSize(size);
    const QUrl u(url);
    if (url.isEmpty() || !u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https"))) {
        m_pixmap = m_fallback;
        return;
    }
    QNetworkRequest req(u);
    // Follows redirects, but not from https to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(30000);
    m_reply = HttpUtils::client()->get(req);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkImage::finished);
    // The ring only turns; it shows no progress figure.
    m_spin = Clock::current().createTimer(this);
    m_spin->setSingleShot(false);
    connect(m_spin, &Timer::timeout, this, [this] {
        // 30 degrees every 80 ms makes a full turn in 12 ticks, just under a second.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    m_spin->start(80);
}

NetworkImage::~NetworkImage()
{
    if (m_reply) {
        // Disconnected first because abort() emits finished, which would call finished() on a
        // widget being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void NetworkImage::finished()
{
    QNetworkReply* r = m_reply;
    // Ends the loading state, so the repaint requested below shows the picture instead of the arc.
    m_reply = nullptr;
    if (m_spin)
        m_spin->stop();
    QPixmap p;
    if (r && r->error() == QNetworkReply::NoError)
        p.loadFromData(r->readAll());
    // p is null after a network error as well as for data that is no readable image.
    m_pixmap = p.isNull() ? m_fallback : p;
    if (r)
        r->deleteLater();
    update();
}

void NetworkImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_reply) {
        const int d = qMin(width(), height()) / 3;
        QRect ring(0, 0, d, d);
        ring.moveCenter(rect().center());
        p.setPen(QPen(MyThemeData::lightThemeData().primary, qMax(2, d / 8)));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise. The negated start
        // makes the arc turn clockwise; its length is 270 degrees.
        p.drawArc(ring, -m_angle * 16, 270 * 16);
        return;
    }
    if (m_pixmap.isNull())
        return;
    // The ratio is kept and the rest left free: a 200 x 100 picture in a 100 x 100 widget is drawn
    // 100 x 50 at (0,25).
    const QPixmap scaled = m_pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}
