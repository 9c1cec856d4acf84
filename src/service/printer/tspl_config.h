#pragma once
// TSPL command lines for label printers: the command word, a blank, the arguments joined with
// ",", a blank, CR LF (so a command without arguments ends in two blanks), in GBK.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class TsplConfig {
public:
    static QString createString(const QString& command, const QStringList& args = {});
    static QString createLine(const QString& command, const QStringList& args = {});

    static QString setSize(qint64 widthMm, qint64 heightMm);
    static QString setGap(qint64 gapMm);
    static QString setReference();
    static QString clearCache();
    static QString printIt();
    static QString setBeep();
    static QString setClose();

    // "BITMAP 0,0,<bytes per row>,<rows>,0," then one bit per dot (1: no ink, where the red
    // channel is 255; any other dot is printed), first dot in the high bit, then CR LF.
    static QByteArray bitmap(const QImage& picture);
    static QByteArray bytes(const QString& line);
};
