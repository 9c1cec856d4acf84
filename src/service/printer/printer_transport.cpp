/*
 * Routes each job or reachability check to one of two owned transports by the address's connection
 * type. send() and probe() both go through pick() and turn an unknown type into a failed result or
 * false, while spoolerNames() asks the spooler directly.
 */
#include "service/printer/printer_transport.h"
#include "service/printer/cups_printer_transport.h"
#include "service/printer/tcp_printer_transport.h"

QCoro::Task<std::optional<std::vector<QString>>> PrinterTransport::printerNames() { co_return std::vector<QString>{}; }

PrinterTransports::PrinterTransports()
    : m_spooler(std::make_unique<CupsPrinterTransport>()), m_network(std::make_unique<TcpPrinterTransport>())
{
}

PrinterTransports::PrinterTransports(std::unique_ptr<PrinterTransport> spooler, std::unique_ptr<PrinterTransport> network)
    : m_spooler(std::move(spooler)), m_network(std::move(network))
{
}

PrinterTransports::~PrinterTransports() = default;

// The match is exact and case-sensitive, so "USB" gives nullptr. A transport passed as null to the
// second constructor also comes back as null, which is why callers test the result.
PrinterTransport* PrinterTransports::pick(const QString& connectionType) const
{
    if (connectionType == QLatin1String("usb"))
        return m_spooler.get();
    if (connectionType == QLatin1String("network"))
        return m_network.get();
    return nullptr;
}

QCoro::Task<PrintSendResult> PrinterTransports::send(QByteArray bytes, PrinterAddress to)
{
    PrinterTransport* t = pick(to.connectionType);
    if (!t)
        co_return PrintSendResult{false, QStringLiteral("不支持的连接方式：") + to.connectionType};
    // The connection type has been read by now, so `to` may be moved. The transport stays owned by
    // this object, which must outlive the awaited task.
    auto send = t->send(std::move(bytes), std::move(to));
    co_return co_await std::move(send);
}

QCoro::Task<bool> PrinterTransports::probe(PrinterAddress to)
{
    PrinterTransport* t = pick(to.connectionType);
    if (!t)
        co_return false;
    auto probe = t->probe(std::move(to));
    co_return co_await std::move(probe);
}

QCoro::Task<std::optional<std::vector<QString>>> PrinterTransports::spoolerNames()
{
    if (!m_spooler)
        co_return std::nullopt;
    auto names = m_spooler->printerNames();
    co_return co_await std::move(names);
}
