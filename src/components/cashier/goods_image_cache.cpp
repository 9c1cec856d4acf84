/*
 * Serves goods pictures to painters without making them wait. A request is answered from memory,
 * or with a failed or loading mark, and at most one download per address runs at a time. When a
 * download ends, its address moves from the loading set to memory or to the failed set, and loaded
 * is emitted so that painters ask again.
 */
#include "components/cashier/goods_image_cache.h"
#include "common/registry.h"
#include "platform_service/app_paths.h"
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QUrl>

GoodsImageCache::GoodsImageCache() : m_net(new QNetworkAccessManager(this))
{
    // The pictures' own cache, not the backend client's: API replies are never cached.
    auto* disk = new QNetworkDiskCache(m_net);
    disk->setCacheDirectory(QDir(AppPaths::cacheDir()).filePath(QStringLiteral("goods-images")));
    disk->setMaximumCacheSize(200LL * 1024 * 1024);
    m_net->setCache(disk);
    // Counted in bytes, matching the cost given at insertion: a 200 by 200 picture costs 160000,
    // so about 629 of them fit.
    m_memory.setMaxCost(96 * 1024 * 1024);
}

GoodsImageCache::~GoodsImageCache() = default;

GoodsImageCache& GoodsImageCache::instance()
{
    auto& reg = Registry::instance();
    if (GoodsImageCache* c = reg.find<GoodsImageCache>())
        return *c;
    return *reg.put(std::make_shared<GoodsImageCache>());
}

GoodsImageCache::Entry GoodsImageCache::picture(const QString& url)
{
    Entry e;
    if (url.isEmpty()) {
        e.failed = true;
        return e;
    }
    if (QPixmap* p = m_memory.object(url)) {
        e.pixmap = *p;
        return e;
    }
    // A failed address is answered from this set without a new request, so repeated painting does
    // not repeat the download.
    if (m_failed.contains(url)) {
        e.failed = true;
        return e;
    }
    e.loading = true;
    if (m_loading.contains(url))
        return e;
    const QUrl u(url);
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https"))) {
        m_failed.insert(url);
        return Entry{QPixmap(), false, true};
    }
    m_loading.insert(url);
    QNetworkRequest req(u);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // A picture dropped from memory is requested again, and the disk cache may then answer in
    // place of the network.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    req.setTransferTimeout(30000);
    QNetworkReply* reply = m_net->get(req);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        // Finished also comes after an error or a timeout, so the address leaves the loading set
        // in each case. Data that cannot be decoded leaves the pixmap null and counts as failed.
        m_loading.remove(url);
        QPixmap pm;
        if (reply->error() == QNetworkReply::NoError)
            pm.loadFromData(reply->readAll());
        if (pm.isNull())
            m_failed.insert(url);
        else
            m_memory.insert(url, new QPixmap(pm), int(qMin<qint64>(qint64(pm.width()) * pm.height() * 4, 64LL * 1024 * 1024)));
        Q_EMIT loaded(url);
    });
    return e;
}
