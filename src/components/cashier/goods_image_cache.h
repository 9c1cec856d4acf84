#pragma once
// The goods pictures of the tiles: fetched once per address (already reduced by the image host),
// kept in memory by size and on disk under the cache folder, so that a page of tiles loads small
// pictures once. Painters ask for a picture and get it, or learn that it is loading or failed;
// loaded() tells the grids to draw again. Found in the registry (made on first use).
#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>

class QNetworkAccessManager;

class GoodsImageCache : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QPixmap pixmap;
        bool loading = false;
        bool failed = false;
    };
    GoodsImageCache();
    ~GoodsImageCache() override;
    static GoodsImageCache& instance();

    // The picture at the address (already through Utils::resizeImg); starts its fetch once.
    Entry picture(const QString& url);

Q_SIGNALS:
    void loaded(const QString& url);

private:
    QNetworkAccessManager* m_net;
    QCache<QString, QPixmap> m_memory;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};
