#pragma once
// A printer installed in CUPS (the set-up's connection "usb"): each job is one raw job on the
// queue named by the printer's address. A job counts as printed once every byte was written,
// the document was closed and CUPS reports the job completed; a job that ends otherwise, or
// that is still not done after jobTimeoutMs, fails (a stuck job is cancelled, so that it does
// not come out later beside its reprint).
#include "service/printer/printer_transport.h"

class CupsPrinterTransport : public PrinterTransport {
public:
    static constexpr qint64 pollMs = 200;
    // server: the CUPS server's host or domain socket; empty for the system's default.
    explicit CupsPrinterTransport(QString server = QString(), qint64 jobTimeoutMs = 20000);

    QCoro::Task<PrintSendResult> send(QByteArray bytes, PrinterAddress to) override;
    QCoro::Task<bool> probe(PrinterAddress to) override;
    // The queues of the server; nothing when it cannot be reached.
    QCoro::Task<std::optional<std::vector<QString>>> printerNames() override;

private:
    QString m_server;
    qint64 m_jobTimeoutMs;
};
