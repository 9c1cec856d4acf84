#pragma once
// A network printer: the job goes over one TCP connection (connected within 5 s) in pieces of
// at most 250 bytes, and counts as printed once every byte was handed over and the connection
// closed cleanly. A refused, dropped or stalled connection fails the job with its reason.
#include "service/printer/printer_transport.h"

class TcpPrinterTransport : public PrinterTransport {
public:
    static constexpr qint64 connectTimeoutMs = 5000;
    // A connection that takes no further byte for this long is given up.
    static constexpr qint64 stallTimeoutMs = 15000;
    static constexpr int pieceBytes = 250;

    QCoro::Task<PrintSendResult> send(QByteArray bytes, PrinterAddress to) override;
    QCoro::Task<bool> probe(PrinterAddress) override;
};
