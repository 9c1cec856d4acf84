/*
 * Validates the texts typed into a printer form and returns either a fault to show or values ready
 * to store. network() cleans both texts first, then checks the cleaned address and port in turn
 * and stops at the first fault. Nothing is kept between calls except the compiled patterns, so the
 * functions can be called in any order.
 */
#include "controller/devices/printer_form_check.h"
#include <QHostAddress>
#include <QRegularExpression>

QString PrinterFormCheck::clean(const QString& text)
{
    QString t = text;
    t.remove(QChar(0x3000));
    return t.trimmed();
}

bool PrinterFormCheck::isIpAddress(const QString& text)
{
    // QHostAddress also takes the short forms of inet_aton ("10.1", "0x7f.1"): an IPv4 address
    // must be written out in four decimal groups.
    static const QRegularExpression ipv4(QStringLiteral("^((25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)$"));
    if (ipv4.match(text).hasMatch())
        return true;
    if (!text.contains(u':'))
        return false;
    QHostAddress a;
    return a.setAddress(text) && a.protocol() == QAbstractSocket::IPv6Protocol;
}

std::optional<int> PrinterFormCheck::port(const QString& text)
{
    bool ok = false;
    const int p = text.toInt(&ok);
    // "91a" fails to parse, while "0" and "70000" parse but fall outside the range; all three give
    // nothing.
    if (!ok || p < 1 || p > 65535)
        return std::nullopt;
    return p;
}

PrinterFormCheck::Network PrinterFormCheck::network(const QString& addressText, const QString& portText)
{
    Network n;
    const QString address = clean(addressText);
    const QString portClean = clean(portText);
    // Tested after cleaning, so a field holding only spaces counts as empty.
    if (address.isEmpty() || portClean.isEmpty()) {
        n.fault = kNoAddress;
        return n;
    }
    // The address first, as the form shows it first.
    if (!isIpAddress(address)) {
        n.fault = kBadAddress;
        return n;
    }
    const std::optional<int> p = port(portClean);
    if (!p) {
        n.fault = kBadPort;
        return n;
    }
    n.address = address;
    n.port = *p;
    return n;
}

std::optional<QString> PrinterFormCheck::suggestedName(const QString& prefix, const QString& addressText)
{
    static const QRegularExpression dotted(QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)"));
    if (!dotted.match(addressText).hasMatch())
        return std::nullopt;
    return prefix + addressText.section(u'.', -1);
}
