#pragma once
// How a job's bytes reach a printer. Two ways stand behind one interface: a raw job on a CUPS
// queue (a printer set up with the connection "usb", its queue name in `address`) and a TCP
// connection to a network printer (`address` and `port`). A transport knows nothing of tickets
// or task rows: it says whether every byte was delivered and, if not, why, in words for the
// cashier.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

struct PrinterAddress {
    QString connectionType; // "usb" (a CUPS queue) or "network"
    QString address;        // the queue's name, or the host
    qint64 port = 0;
};

struct PrintSendResult {
    bool ok = false;
    QString error; // why it failed ("连接被拒绝", "打印机不存在" ...); empty when ok
};

class PrinterTransport {
public:
    virtual ~PrinterTransport() = default;
    // Delivers one whole job; ok only when every byte was written and the job ended well.
    // Never throws.
    virtual QCoro::Task<PrintSendResult> send(QByteArray bytes, PrinterAddress to) = 0;
    // Whether the printer can be reached at all (a CUPS queue that exists and is not stopped);
    // network printers are not probed and answer true.
    virtual QCoro::Task<bool> probe(PrinterAddress to) = 0;
    // The printers the transport knows by name (the CUPS queues); none for TCP. Nothing when
    // the print scheduler cannot be reached (a list it gave may still be empty).
    virtual QCoro::Task<std::optional<std::vector<QString>>> printerNames();
};

// The two transports chosen by the printer's connection type; any other type is refused.
class PrinterTransports {
public:
    // The local CUPS server and plain TCP.
    PrinterTransports();
    PrinterTransports(std::unique_ptr<PrinterTransport> spooler, std::unique_ptr<PrinterTransport> network);
    ~PrinterTransports();

    QCoro::Task<PrintSendResult> send(QByteArray bytes, PrinterAddress to);
    QCoro::Task<bool> probe(PrinterAddress to);
    QCoro::Task<std::optional<std::vector<QString>>> spoolerNames();

    PrinterTransport* spooler() const { return m_spooler.get(); }
    PrinterTransport* network() const { return m_network.get(); }

private:
    PrinterTransport* pick(const QString& connectionType) const;
    std::unique_ptr<PrinterTransport> m_spooler;
    std::unique_ptr<PrinterTransport> m_network;
};
