#pragma once
// Printers for tests, with real parts: the print sink the demo till prints to, standing for a
// network printer and keeping the exact bytes of each job; a CUPS server of the test's own (its
// own directories, port and domain socket under a temp dir) with raw queues that deliver to such
// a sink; and the decoding of an ESC/POS job's raster back into pictures.
#include "print_sink/esc_pos_raster.h"
#include "print_sink/print_sink.h"
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <vector>

// A network printer: the demo till's print sink (each connection one job, kept whole).
using PrinterSink = PrintSink;

// Opens a test that needs the private cupsd: when it cannot start, the test fails (scripts/setup.sh
// installs cups), or is skipped when KV_ALLOW_NO_CUPS is set; either way the reason is printed.
#define KV_REQUIRE_CUPS(cups)                                                                                                  \
    do {                                                                                                                       \
        if (!(cups).ok()) {                                                                                                    \
            if (qEnvironmentVariableIsSet("KV_ALLOW_NO_CUPS"))                                                                 \
                GTEST_SKIP() << "KV_ALLOW_NO_CUPS is set and the private cupsd cannot start: " << (cups).error().toStdString(); \
            FAIL() << "the private cupsd cannot start: " << (cups).error().toStdString()                                       \
                   << " (scripts/setup.sh installs cups; set KV_ALLOW_NO_CUPS=1 to skip)";                                     \
        }                                                                                                                      \
    } while (false)

// A private cupsd, started by the test and stopped with it.
class CupsSandbox {
public:
    CupsSandbox();
    ~CupsSandbox();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    // The domain socket clients talk to.
    QString server() const;
    // A raw queue delivering to a TCP port (a PrinterSink).
    bool addRawQueue(const QString& name, quint16 port);
    bool disableQueue(const QString& name);

private:
    bool run(const QString& program, const QStringList& args);
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    bool m_ok = false;
    QString m_error;
};

// The share of pixels that differ between two one-bit pictures after each is blurred by one
// pixel (so a glyph's edge moving by a pixel does not count); 1.0 when the sizes differ much.
double rasterDifference(const QImage& a, const QImage& b);
