#pragma once
// The one logging service. Every caught failure is logged at error level: written at once to
// the day's file "log/yyyyMMdd.log" under the data directory, and uploaded to the backend's
// error log 10 s after the first event not yet sent (one upload holding every event of those
// 10 s, so a steady stream is sent every 10 s). What waits in memory is at most what one upload
// carries (64 K characters, the newest kept). Secrets are masked before anything is written or sent.
#include "common/json.h"
#include <QObject>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class Timer;

class LoggerService : public QObject {
    Q_OBJECT
public:
    using Uploader = std::function<QCoro::Task<void>(Json payload)>;
    static constexpr qint64 uploadDebounceMs = 10000;
    static constexpr qint64 keepDays = 7;

    explicit LoggerService(QObject* parent = nullptr);
    ~LoggerService() override;

    // The registered service (null before start-up registered it).
    static LoggerService* to();
    // Logs through the registered service, or to the console when there is none.
    static void log(const QString& message, const QString& stack = QString());
    static void log(const Json& message);

    // Start-up: deletes log files older than seven days. Returns this.
    LoggerService* init();

    void error(const QString& message, const QString& stack = QString());
    void error(const Json& message);

    // The error-log upload (installed by the backend link; none: nothing is sent).
    void setUploader(Uploader u) { m_uploader = std::move(u); }

    // The log folder, made when missing (falls back to the data directory).
    QString createDirectory() const;
    void deleteLogsOfBefore7Day();
    QString dayFilePath() const;

private:
    QStringList eventLines(const QString& message, const QString& stack) const;
    void output(const QStringList& lines);
    void writeToFile(const QStringList& lines);
    QCoro::Task<void> upload();

    Uploader m_uploader;
    Timer* m_uploadTimer = nullptr;
    QStringList m_pending; // events of the current burst, already masked
    qsizetype m_pendingChars = 0;

public:
    // Characters of the events waiting for the next upload.
    qsizetype pendingChars() const { return m_pendingChars; }
};
