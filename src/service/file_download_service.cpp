#include "service/file_download_service.h"
#include "common/clock.h"
#include "common/registry.h"
#include "platform_service/app_paths.h"
#include "service/core/logger_service.h"
#include "utils/async_utils.h"
#include "utils/http/file_downloader.h"
#include <QCryptographicHash>
#include <QDir>
#include <QPointer>
#include <QUrl>

FileDownloadService::FileDownloadService(QObject* parent) : QObject(parent)
{
    m_timer = Clock::current().createTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] {
        if (!m_working) // a running pass arms the timer again when it ends
            spawn(workOff(), "picture downloads");
    });
}

FileDownloadService::~FileDownloadService() = default;

FileDownloadService* FileDownloadService::to() { return Registry::instance().find<FileDownloadService>(); }

void FileDownloadService::addDownload(FileDownloadEntity request)
{
    m_downloadList.push_back(std::move(request));
    startDownload();
}

void FileDownloadService::startDownload() { m_timer->start(debounceMs); }

QCoro::Task<void> FileDownloadService::workOff()
{
    m_working = true;
    QPointer<FileDownloadService> self(this);
    // Newest first; requests added meanwhile stand behind the index in hand and wait for the
    // next pass.
    for (int i = int(m_downloadList.size()) - 1; i >= 0; --i) {
        const FileDownloadEntity entry = m_downloadList[size_t(i)];
        const QString type = entry.type.value_or(QString());
        if (type == headImageType || type == footerImageType) {
            auto fetch = downloadImage(entry.url.value_or(QString()));
            const QString path = co_await std::move(fetch);
            if (!self)
                co_return;
            if (!path.isEmpty()) {
                if (type == headImageType)
                    Q_EMIT printerHeadImageSaved(path);
                else
                    Q_EMIT printerFooterImageSaved(path);
            }
        }
        m_downloadList.erase(m_downloadList.begin() + i);
    }
    m_working = false;
    if (!m_downloadList.empty())
        startDownload();
}

QString FileDownloadService::updatePath() { return AppPaths::cacheDir(); }

QString FileDownloadService::cacheFileName(const QString& address)
{
    // The address must name a file: the last part of its path (a query or fragment is not
    // part of it) holds a letter or digit.
    const QString trimmed = address.trimmed();
    QString path = trimmed;
    const QUrl url(path);
    if (url.isValid() && !url.scheme().isEmpty())
        path = url.path(QUrl::FullyDecoded);
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString last = path.mid(cut + 1);
    if (std::none_of(last.begin(), last.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return QString();
    // Named by a hash of the whole address, so two pictures of the same file name (another
    // folder, another size) never take each other's place; the suffix tells the format.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(trimmed.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    const qsizetype dot = last.lastIndexOf(u'.');
    const QString suffix = dot < 0 ? QString() : last.mid(dot + 1).toLower();
    const bool plain = !suffix.isEmpty() && suffix.size() <= 5
                       && std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'z'); });
    return plain ? hash + u'.' + suffix : hash;
}

QString FileDownloadService::cachedPath(const QString& address)
{
    const QString name = cacheFileName(address);
    return name.isEmpty() ? QString() : QDir(updatePath()).filePath(name);
}

QCoro::Task<QString> FileDownloadService::downloadImage(QString address)
{
    const QString target = cachedPath(address);
    if (target.isEmpty()) {
        LoggerService::log(QStringLiteral("picture download: no file name in the address ") + address.left(200));
        co_return QString();
    }
    QDir().mkpath(updatePath());
    FileDownloader::Options options;
    options.maxBytes = maxImageBytes;
    auto fetch = FileDownloader::download(address, target, options);
    const FileDownloadResult r = co_await std::move(fetch);
    if (!r.ok) {
        LoggerService::log(QStringLiteral("picture download of %1 failed: %2").arg(address.left(200), r.error));
        co_return QString();
    }
    co_return target;
}
