/*
 * Streams one HTTP body into a QSaveFile and commits it at the end. Signal handlers write the
 * chunks, restart the idle timer and abort the reply on trouble; the coroutine waits for the reply
 * to finish, then picks up the remaining bytes and checks error and status. Handlers and coroutine
 * share the byte count and a reason text, and an empty reason means nothing has failed so far.
 */
#include "utils/http/file_downloader.h"
#include "common/clock.h"
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

QCoro::Task<FileDownloadResult> FileDownloader::download(QString url, QString targetPath, Options options)
{
    FileDownloadResult result;
    const QUrl address(url.trimmed());
    const QString scheme = address.scheme().toLower();
    if (url.trimmed().isEmpty() || !address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || address.host().isEmpty()) {
        result.error = QStringLiteral("not an http(s) address: ") + url.left(200);
        co_return result;
    }
    auto file = std::make_unique<QSaveFile>(targetPath);
    if (!file->open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("cannot write %1: %2").arg(targetPath, file->errorString());
        co_return result;
    }

    // A client of its own: a download is no backend call and carries none of its headers.
    QNetworkAccessManager nam;
    // Follows redirects except from https down to http.
    nam.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request(address);
    QNetworkReply* reply = nam.get(request);
    std::unique_ptr<Timer> idle(Clock::current().createTimer(nullptr));
    idle->setSingleShot(true);
    auto why = std::make_shared<QString>();
    QPointer<QNetworkReply> weak(reply);
    // The reason is set before abort(), which finishes the reply and so wakes the coroutine.
    QObject::connect(idle.get(), &Timer::timeout, idle.get(), [weak, why] {
        *why = QStringLiteral("time-out");
        if (weak)
            weak->abort();
    });
    Timer* t = idle.get();
    QSaveFile* out = file.get();
    const qint64 maxBytes = options.maxBytes;
    auto written = std::make_shared<qint64>(0);
    // The timer is the context object: it is destroyed before the network manager and the file,
    // which ends this connection while the pointers it captures are still valid.
    QObject::connect(reply, &QNetworkReply::readyRead, t, [weak, out, t, why, written, maxBytes] {
        if (!weak)
            return;
        t->start(idleTimeoutMs);
        const QByteArray chunk = weak->readAll();
        *written += chunk.size();
        // Counted before writing, so the chunk that crosses the limit is not written: with a limit
        // of 100, chunks of 60 and 50 stop at 110.
        if (*written > maxBytes) {
            *why = QStringLiteral("larger than %1 bytes").arg(maxBytes);
            weak->abort();
            return;
        }
        if (out->write(chunk) != chunk.size()) {
            *why = QStringLiteral("write failed: ") + out->errorString();
            weak->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, t, [t] { t->start(idleTimeoutMs); });
    if (options.progress) {
        auto progress = options.progress;
        QObject::connect(reply, &QNetworkReply::downloadProgress, t, [progress](qint64 received, qint64 total) {
            progress(received, total);
        });
    }
    idle->start(idleTimeoutMs);
    if (!reply->isFinished())
        co_await reply;
    idle->stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (why->isEmpty() && reply->error() == QNetworkReply::NoError) {
        const QByteArray rest = reply->readAll();
        *written += rest.size();
        if (*written > maxBytes)
            *why = QStringLiteral("larger than %1 bytes").arg(maxBytes);
        else if (out->write(rest) != rest.size())
            *why = QStringLiteral("write failed: ") + out->errorString();
    }
    // A reason recorded by a handler wins over the reply's own error, which after abort() would
    // only say that the operation was cancelled.
    if (why->isEmpty() && reply->error() != QNetworkReply::NoError)
        *why = reply->errorString();
    // A status such as 304 comes without a network error, so the range is checked separately.
    if (why->isEmpty() && (status < 200 || status > 299))
        *why = QStringLiteral("HTTP status %1").arg(status);
    reply->deleteLater();
    if (!why->isEmpty()) {
        file->cancelWriting();
        result.error = *why;
        co_return result;
    }
    if (!file->commit()) {
        result.error = QStringLiteral("cannot write %1: %2").arg(targetPath, file->errorString());
        co_return result;
    }
    result.ok = true;
    result.bytes = *written;
    co_return result;
}
