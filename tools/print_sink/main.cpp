// kavento-print-sink: network printers on this machine for the demo till. One port per printer
// named on the command line; every job is kept in the folder, its receipts and labels as PNG files.
//
//   kavento-print-sink --dir DIR --printer NAME [--printer NAME ...]
//
// Prints "NAME PORT" for each printer once all listen, then "ready"; a line per job after that.
// Every job is written as it ends, so the sink may be stopped at any time (SIGTERM).
#include "print_sink/print_sink.h"
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString dir;
    QStringList names;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (args[i] == QLatin1String("--printer") && i + 1 < args.size())
            names << args[++i];
        else {
            fprintf(stderr, "usage: kavento-print-sink --dir DIR --printer NAME [--printer NAME ...]\n");
            return 2;
        }
    }
    // A name becomes part of a file name: plain letters, digits, "-" and "_" only.
    for (const QString& n : names)
        if (n.isEmpty() || n.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")))) {
            fprintf(stderr, "kavento-print-sink: bad printer name \"%s\"\n", qPrintable(n));
            return 2;
        }
    if (dir.isEmpty() || names.isEmpty()) {
        fprintf(stderr, "usage: kavento-print-sink --dir DIR --printer NAME [--printer NAME ...]\n");
        return 2;
    }
    std::vector<std::unique_ptr<PrintSink>> sinks;
    for (const QString& n : names) {
        auto sink = std::make_unique<PrintSink>(n, dir);
        if (!sink->isListening()) {
            fprintf(stderr, "kavento-print-sink: %s cannot listen\n", qPrintable(n));
            return 1;
        }
        PrintSink* s = sink.get();
        auto shown = std::make_shared<qsizetype>(0); // files already named on stdout
        QObject::connect(s, &PrintSink::jobReceived, s, [s, shown](int index) {
            printf("%s job %d: %lld bytes", qPrintable(s->name()), index + 1, static_cast<long long>(s->jobs()[size_t(index)].size()));
            for (; *shown < s->files().size(); ++*shown)
                printf(" %s", qPrintable(s->files()[*shown]));
            printf("\n");
            fflush(stdout);
        });
        printf("%s %u\n", qPrintable(n), unsigned(s->port()));
        sinks.push_back(std::move(sink));
    }
    printf("ready\n");
    fflush(stdout);
    return app.exec();
}
