/*
 * Lists the ports libserialport sees and chooses the lister to ask, a registered one before the
 * static default. A failed listing throws, so it cannot be mistaken for a machine without ports.
 */
#include "service/device/serial_port_lister.h"
#include "common/registry.h"
#include <libserialport.h>

QStringList SerialPortLister::libraryPorts() const
{
    struct sp_port** ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK) {
        char* m = sp_last_error_message();
        const std::string why = std::string("the serial ports cannot be listed: ") + (m ? m : "unknown error");
        if (m)
            sp_free_error_message(m);
        throw SerialPortListError(why);
    }
    QStringList names;
    // The array ends with a null entry; names are copied before the list is freed.
    for (int i = 0; ports && ports[i]; ++i)
        names << QString::fromLocal8Bit(sp_get_port_name(ports[i]));
    if (ports)
        sp_free_port_list(ports);
    return names;
}

const SerialPortLister& SerialPortLister::current()
{
    static const SerialPortLister library;
    if (const SerialPortLister* registered = Registry::instance().find<SerialPortLister>())
        return *registered;
    return library;
}
