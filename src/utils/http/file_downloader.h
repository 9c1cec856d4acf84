#pragma once
// Plain file downloads (receipt pictures, the self-update installer): one GET of an http(s)
// address with a client of its own (none of the backend's headers), written to a temporary
// file beside the target and moved into place only when the whole body has arrived, so a
// failed download never leaves a partial file. A spell without bytes longer than the time-out
// ends it, as does a body above the size limit.
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

struct FileDownloadResult {
    bool ok = false;
    QString error; // why it failed
    qint64 bytes = 0;
};

class FileDownloader {
public:
    static constexpr qint64 idleTimeoutMs = 60000;
    static constexpr qint64 defaultMaxBytes = 512LL * 1024 * 1024;

    struct Options {
        qint64 maxBytes = defaultMaxBytes;
        // (received, total); total is -1 when the server does not announce it.
        std::function<void(qint64, qint64)> progress = {};
    };

    // Downloads url into targetPath (its folder must exist), replacing a file that is there
    // only on success. Never throws.
    static QCoro::Task<FileDownloadResult> download(QString url, QString targetPath, Options options);
    static QCoro::Task<FileDownloadResult> download(QString url, QString targetPath)
    {
        return download(std::move(url), std::move(targetPath), Options{});
    }
};
