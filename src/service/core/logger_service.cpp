#include "service/core/logger_service.h"
#include "common/app_info.h"
#include "common/clock.h"
#include "common/registry.h"
#include "platform_service/app_paths.h"
#include "utils/preference_utils.h"
#include "utils/redact.h"
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <cxxabi.h>
#include <execinfo.h>

namespace {
constexpr int kMaxFrames = 3;
constexpr qsizetype kMaxUploadChars = 64 * 1024;

// Frames of the event loop and the dispatch machinery under every handler: Qt's application,
// event loop, dispatcher, timers and signal delivery, the coroutine resumption, the C runtime.
bool isEventLoopFrame(const QString& f)
{
    static const char* const kPrefixes[] = {
        "QCoreApplication", "QApplication", "QGuiApplication", "QEventLoop", "QEventDispatcher", "QTimerInfoList", "QTimer",
        "QSingleShotTimer", "QObject::event", "QObject::timerEvent", "QMetaObject", "QMetaCallEvent", "QtPrivate::", "QThread",
        "QTest::", "QWidget::event", "QWindow::event", "QWindowSystemInterface", "QSocketNotifier", "QCoro::detail",
        "std::__n4861::coroutine_handle", "std::coroutine_handle", "g_main_", "__libc_start", "doActivate", "postEventSourceDispatch",
        "timerSourceDispatch", "socketNotifierSourceDispatch", "idleTimerSourceDispatch"};
    for (const char* p : kPrefixes)
        if (f.startsWith(QLatin1String(p)))
            return true;
    return f == QLatin1String("main") || f == QLatin1String("_start");
}

QStringList callStack()
{
    void* frames[32];
    const int n = backtrace(frames, 32);
    char** syms = backtrace_symbols(frames, n);
    QStringList out;
    for (int i = 0; i < n && syms; ++i) {
        QString s = QString::fromLocal8Bit(syms[i]);
        // "binary(mangled+0x12) [0x...]": the demangled function, or the plain symbol. A frame
        // without a name ("binary(+0x12)") says nothing to whoever reads the log: left out.
        const int open = s.indexOf(QLatin1Char('(')), plus = s.indexOf(QLatin1Char('+'), open);
        if (open < 0 || plus <= open + 1)
            continue;
        const QByteArray mangled = s.mid(open + 1, plus - open - 1).toLatin1();
        int status = 0;
        char* dem = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
        s = status == 0 && dem ? QString::fromLatin1(dem) : QString::fromLatin1(mangled);
        free(dem);
        if (s.startsWith(QLatin1String("LoggerService::")) || s.contains(QLatin1String("callStack()")))
            continue; // the logger's own frames (not a caller that merely takes the logger)
        if (isEventLoopFrame(s))
            continue; // the same in every entry: they tell nothing of where the error arose
        out << s;
    }
    free(syms);
    return out;
}

QString shopField(const Json& shop, const char* key)
{
    auto it = shop.find(key);
    if (it == shop.end() || it->is_null())
        return QStringLiteral("未知");
    const QString v = it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
    return v.isEmpty() ? QStringLiteral("未知") : v;
}
} // namespace

LoggerService::LoggerService(QObject* parent) : QObject(parent) {}
LoggerService::~LoggerService() = default;

LoggerService* LoggerService::to() { return Registry::instance().find<LoggerService>(); }

void LoggerService::log(const QString& message, const QString& stack)
{
    if (auto* l = to())
        l->error(message, stack);
    else
        qWarning().noquote() << Redact::text(message);
}

void LoggerService::log(const Json& message)
{
    if (auto* l = to())
        l->error(message);
    else
        qWarning().noquote() << Redact::text(QString::fromStdString(message.dump(2)));
}

LoggerService* LoggerService::init()
{
    deleteLogsOfBefore7Day();
    return this;
}

QString LoggerService::createDirectory() const { return AppPaths::logDir(); }

QString LoggerService::dayFilePath() const
{
    return QDir(createDirectory()).filePath(Clock::current().now().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log"));
}

void LoggerService::deleteLogsOfBefore7Day()
{
    QDir dir(createDirectory());
    const QDateTime now = Clock::current().now();
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files)) {
        const QString name = fi.fileName().remove(QStringLiteral(".log"));
        const QDate day = QDate::fromString(name, QStringLiteral("yyyyMMdd"));
        if (!day.isValid())
            continue;
        const qint64 days = QDateTime(day, QTime(0, 0)).msecsTo(now) / 86400000;
        if (days > keepDays)
            QFile::remove(fi.filePath());
    }
}

QStringList LoggerService::eventLines(const QString& message, const QString& stack) const
{
    QStringList frames;
    if (!stack.isEmpty()) {
        for (const QString& l : stack.split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                frames << l.trimmed();
    } else {
        frames = callStack();
    }
    QStringList lines;
    for (int i = 0; i < frames.size() && i < kMaxFrames; ++i) {
        QString f = frames[i];
        f.remove(QRegularExpression(QStringLiteral("^#\\d+\\s*"))); // the frame's own number
        lines << QStringLiteral("#%1   %2").arg(i).arg(f);
    }
    lines << Redact::text(message).split(QLatin1Char('\n'));
    return lines;
}

void LoggerService::error(const QString& message, const QString& stack) { output(eventLines(message, stack)); }

void LoggerService::error(const Json& message)
{
    const Json masked = Redact::json(message);
    const QString text = (masked.is_object() || masked.is_array())
                             ? QString::fromStdString(masked.dump(2, ' ', false, Json::error_handler_t::replace))
                             : (masked.is_string() ? QString::fromStdString(masked.get<std::string>()) : QString::fromStdString(masked.dump()));
    output(eventLines(text, QString()));
}

void LoggerService::output(const QStringList& lines)
{
    qWarning().noquote() << lines.join(QLatin1Char('\n'));
    writeToFile(lines);
    // The upload content: every line followed by a line break.
    QString content;
    for (const QString& l : lines)
        content += l + QLatin1Char('\n');
    m_pending << content;
    m_pendingChars += content.size();
    // Only the newest events wait: what one upload can carry, the oldest dropped first.
    while (m_pending.size() > 1 && m_pendingChars > kMaxUploadChars) {
        m_pendingChars -= m_pending.front().size();
        m_pending.removeFirst();
    }
    if (!m_uploadTimer) {
        m_uploadTimer = Clock::current().createTimer(this);
        m_uploadTimer->setSingleShot(true);
        connect(m_uploadTimer, &Timer::timeout, this, [this] { upload(); });
    }
    // The upload follows the first event of a burst by 10 s; later events ride along, so a
    // steady stream of errors is still sent every 10 s.
    if (!m_uploadTimer->isActive())
        m_uploadTimer->start(uploadDebounceMs);
}

void LoggerService::writeToFile(const QStringList& lines)
{
    QFile f(dayFilePath());
    const bool fresh = !f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qWarning() << "log file cannot be opened" << f.fileName();
        return;
    }
    if (fresh)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); // this user's alone
    // One write per event, ending in a line break so that events never run together.
    const QString stamp = Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    f.write((stamp + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    f.close();
}

QCoro::Task<void> LoggerService::upload()
{
    QStringList events = std::move(m_pending);
    m_pending.clear();
    m_pendingChars = 0;
    if (!m_uploader || events.isEmpty())
        co_return;
    QString content = events.join(QString());
    if (content.size() > kMaxUploadChars)
        content = content.right(kMaxUploadChars); // the newest events matter most
    // The shop is read afresh at each upload: it changes when a clerk signs in to another shop.
    const Json shop = PreferenceUtils::instance().getMap(PreferencesKey::storeInfo).value_or(Json::object());
    Json info = Json::object();
    info["content"] = content.toStdString();
    info["shopName"] = shopField(shop, "shopName").toStdString();
    info["shopId"] = shopField(shop, "id").toStdString();
    Json payload = Json::object();
    payload["appVersion"] = AppInfo::version.toStdString();
    payload["errorInfo"] = info.dump();
    payload["phoneSystem"] = "Windows";
    QPointer<LoggerService> self(this);
    Uploader up = m_uploader;
    try {
        co_await up(payload);
    } catch (...) {
        // the upload never fails the caller; the file already has the events
    }
}
