#pragma once
// Text in GBK for devices that speak it (receipt printers' Chinese mode, the LED price display,
// label printers), through ICU. A character GBK lacks becomes "?".
#include <QByteArray>
#include <QString>

class GbkCodec {
public:
    static QByteArray encode(const QString& text);
    static QString decode(const QByteArray& bytes);
};
