#pragma once
// The receipt pictures (the logo printed at the head of a receipt, the picture at its foot):
// requests are collected and worked off together 1 s after the last request of a burst, the
// newest first; each picture is kept in the cache folder and announced to the printing service
// by a signal once stored.
//
// The cached file's name is a hash of the address (with the suffix of its file), so a picture
// never lands outside the cache folder whatever the address holds, and two addresses never
// share a file. The printing service finds a kept picture with cachedPath(address).
#include "model/file_download_entity.h"
#include <QObject>
#include <QString>
#include <vector>
#include <qcoro/qcorotask.h>

class Timer;

class FileDownloadService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 debounceMs = 1000;
    static constexpr qint64 maxImageBytes = 20LL * 1024 * 1024;
    static inline const QString headImageType = QStringLiteral("printerHeadImage");
    static inline const QString footerImageType = QStringLiteral("printerFooterImage");

    explicit FileDownloadService(QObject* parent = nullptr);
    ~FileDownloadService() override;

    // The registered service (null when none).
    static FileDownloadService* to();
    FileDownloadService* init() { return this; }

    // Queues a request and (re)arms the 1 s start timer; returns at once.
    void addDownload(FileDownloadEntity request);
    void startDownload();
    // Downloads address into the cache folder: the stored file's full path, or "" when the
    // address has no usable file name or the download failed (logged).
    QCoro::Task<QString> downloadImage(QString address);

    // The download folder ("cache" in the data directory).
    static QString updatePath();
    // The cache file name of an address; "" when the address names no file (ends in "/", only dots...).
    static QString cacheFileName(const QString& address);
    // The full path a picture of that address is kept under; "" when it has no file name.
    static QString cachedPath(const QString& address);

    const std::vector<FileDownloadEntity>& downloadList() const { return m_downloadList; }
    bool isWorking() const { return m_working; }

Q_SIGNALS:
    // A picture was stored (its full path); the printing service takes it from here.
    void printerHeadImageSaved(const QString& path);
    void printerFooterImageSaved(const QString& path);

private:
    QCoro::Task<void> workOff();

    std::vector<FileDownloadEntity> m_downloadList;
    Timer* m_timer = nullptr;
    bool m_working = false;
};
