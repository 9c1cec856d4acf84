/*
 * Joins the library's ports with the configured ones, without repeating a name, and checks names
 * against the result.
 */
#include "service/device/serial_ports.h"
#include "platform_service/install_settings.h"

namespace {
QStringList withConfigured(QStringList names)
{
    for (const QString& configured : InstallSettings::current().serialPorts)
        if (!names.contains(configured))
            names << configured;
    return names;
}
} // namespace

QStringList serialPortNames() { return withConfigured(SerialPortLister::current().libraryPorts()); }

bool isKnownSerialPort(const QString& name)
{
    if (name.isEmpty())
        return false;
    try {
        // A failed listing throws before the configured names are added, so the handler matches
        // against those alone.
        return serialPortNames().contains(name);
    } catch (const SerialPortListError&) {
        return withConfigured({}).contains(name);
    }
}
