/*
 * Sends a ticket as a raw CUPS job and follows it until it completes, ends otherwise or runs out
 * of time. send() first submits the job, then asks for its state at intervals, and cancels it at
 * the deadline. Each of these steps runs through blockingCall on its own thread and opens its own
 * connection, so no CUPS handle passes from one thread to another; just copied strings, bytes and
 * the job number do. The connection closes itself when its holder goes out of scope.
 */
#include "service/printer/cups_printer_transport.h"
#include "common/clock.h"
#include "service/printer/blocking_call.h"
#include <cups/cups.h>
#include <memory>

namespace {
struct HttpCloser {
    void operator()(http_t* h) const { httpClose(h); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;

Http connectTo(const std::string& server)
{
    const std::string host = server.empty() ? std::string(cupsServer()) : server;
    // A name that starts with a slash is a domain socket, which has no port; a host gets the usual
    // IPP port. The connection attempt gives up after 10000 ms.
    const int port = host.rfind('/', 0) == 0 ? 0 : ippPort();
    return Http(httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 10000, nullptr));
}

QString lastError() { return QString::fromUtf8(cupsLastErrorString()); }

struct QueueState {
    bool found = false;
    bool stopped = false;
    bool reached = false;
};

// A null connection is accepted and reads as a queue that was not found, which is why probe() can
// pass its connection on unchecked.
QueueState queueState(http_t* http, const std::string& name)
{
    QueueState s;
    s.reached = http != nullptr;
    if (!http)
        return s;
    cups_dest_t* dest = cupsGetNamedDest(http, name.c_str(), nullptr);
    if (!dest)
        return s;
    s.found = true;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    // CUPS hands the state over as text; 5 is the IPP value for a stopped printer. A queue without
    // this option counts as running.
    s.stopped = state && std::string(state) == "5";
    cupsFreeDests(1, dest);
    return s;
}

struct Submitted {
    int job = 0;
    QString error;
};

// Creates the job and writes the whole document; the job id, or the reason it failed.
Submitted submit(const std::string& server, const std::string& name, const QByteArray& bytes)
{
    Http http = connectTo(server);
    if (!http)
        return {0, QStringLiteral("打印服务无法连接")};
    const QueueState q = queueState(http.get(), name);
    if (!q.found)
        return {0, QStringLiteral("打印机[%1]不存在").arg(QString::fromStdString(name))};
    if (q.stopped)
        return {0, QStringLiteral("打印机[%1]已停用").arg(QString::fromStdString(name))};
    const int job = cupsCreateJob(http.get(), name.c_str(), "My Document", 0, nullptr);
    if (job <= 0)
        return {0, QStringLiteral("打印任务被拒绝：") + lastError()};
    // The raw format keeps CUPS filters away from the bytes, which are already in the printer's
    // own language. If the document cannot be started, the job just created is cancelled so that
    // it does not stay in the queue empty.
    if (cupsStartDocument(http.get(), name.c_str(), job, "My Document", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(http.get(), name.c_str(), job, 0);
        return {0, QStringLiteral("打印任务无法开始：") + lastError()};
    }
    // The document goes out in pieces of 65536 bytes: 150000 bytes make two full pieces and one of
    // 18928.
    constexpr qsizetype piece = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const qsizetype n = std::min(piece, bytes.size() - at);
        if (cupsWriteRequestData(http.get(), bytes.constData() + at, size_t(n)) != HTTP_STATUS_CONTINUE) {
            // The half-sent document request has to be closed before the same connection can carry
            // the cancel request.
            cupsFinishDocument(http.get(), name.c_str());
            cupsCancelJob2(http.get(), name.c_str(), job, 0);
            return {0, QStringLiteral("打印数据未能全部写入")};
        }
    }
    if (cupsFinishDocument(http.get(), name.c_str()) != IPP_STATUS_OK)
        return {0, QStringLiteral("打印任务未能结束：") + lastError()};
    return {job, QString()};
}

// The job's state: 0 still going, 1 completed, -1 ended otherwise.
int jobState(const std::string& server, const std::string& name, int job)
{
    Http http = connectTo(server);
    if (!http)
        return 0; // asked again until the time-out
    cups_job_t* jobs = nullptr;
    // All jobs are asked for, since a finished job is missing from the list of active ones. A job
    // that is not listed, or a failed request, leaves the result at 0 and the caller asks again.
    const int n = cupsGetJobs2(http.get(), &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        if (jobs[i].id != job)
            continue;
        // Completed is the highest IPP job state, so it is tested before the range from stopped
        // upwards, which otherwise stands for stopped, cancelled and aborted.
        if (jobs[i].state == IPP_JSTATE_COMPLETED)
            result = 1;
        else if (jobs[i].state >= IPP_JSTATE_STOPPED)
            result = -1;
    }
    cupsFreeJobs(n, jobs);
    return result;
}
} // namespace

CupsPrinterTransport::CupsPrinterTransport(QString server, qint64 jobTimeoutMs)
    : m_server(std::move(server)), m_jobTimeoutMs(jobTimeoutMs)
{
}

QCoro::Task<PrintSendResult> CupsPrinterTransport::send(QByteArray bytes, PrinterAddress to)
{
    const std::string server = m_server.toStdString();
    const std::string name = to.address.trimmed().toStdString();
    if (name.empty())
        co_return PrintSendResult{false, QStringLiteral("未设置打印机名称")};
    // The lambda owns copies of its values, because it runs on another thread while this coroutine
    // is suspended.
    auto submitting = blockingCall<Submitted>([server, name, bytes] { return submit(server, name, bytes); });
    const Submitted s = co_await std::move(submitting);
    if (s.job <= 0)
        co_return PrintSendResult{false, s.error};
    // The time starts after submission, so a slow transfer does not use up the wait for printing.
    // The state is asked before the deadline is checked, hence at least once even with a time-out
    // of 0.
    const qint64 deadline = Clock::current().nowMs() + m_jobTimeoutMs;
    while (true) {
        auto asking = blockingCall<int>([server, name, job = s.job] { return jobState(server, name, job); });
        const int state = co_await std::move(asking);
        if (state > 0)
            co_return PrintSendResult{true, QString()};
        if (state < 0)
            co_return PrintSendResult{false, QStringLiteral("打印任务被中止")};
        if (Clock::current().nowMs() >= deadline)
            break;
        auto pause = Clock::current().sleep(pollMs);
        co_await std::move(pause);
    }
    auto cancelling = blockingCall<bool>([server, name, job = s.job] {
        Http http = connectTo(server);
        return http && cupsCancelJob2(http.get(), name.c_str(), job, 0) == IPP_STATUS_OK;
    });
    // The outcome of the cancel is not looked at: the ticket is reported as failed either way.
    co_await std::move(cancelling);
    co_return PrintSendResult{false, QStringLiteral("打印机无响应")};
}

QCoro::Task<bool> CupsPrinterTransport::probe(PrinterAddress to)
{
    const std::string server = m_server.toStdString();
    const std::string name = to.address.trimmed().toStdString();
    auto asking = blockingCall<bool>([server, name] {
        Http http = connectTo(server);
        const QueueState q = queueState(http.get(), name);
        return q.found && !q.stopped;
    });
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<std::vector<QString>>> CupsPrinterTransport::printerNames()
{
    const std::string server = m_server.toStdString();
    // An empty list means the server answered and has no queues; nullopt means it could not be
    // reached.
    auto asking = blockingCall<std::optional<std::vector<QString>>>([server]() -> std::optional<std::vector<QString>> {
        Http http = connectTo(server);
        if (!http)
            return std::nullopt;
        std::vector<QString> names;
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests2(http.get(), &dests);
        for (int i = 0; i < n; ++i)
            names.push_back(QString::fromUtf8(dests[i].name));
        cupsFreeDests(n, dests);
        return names;
    });
    co_return co_await std::move(asking);
}
