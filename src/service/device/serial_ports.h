#pragma once
// The serial ports a scale or an LED display may be set up on: the ports the serial library
// lists, then the ones named in InstallSettings::serialPorts (kavento.ini "serialPorts" or
// KAVENTO_SERIAL_PORTS) that it did not list: the library cannot see pseudo-terminals or
// adapters whose drivers it does not know. Only a port of this list is ever opened.
#include "service/device/serial_port_lister.h"
#include <QStringList>

// Throws SerialPortListError when the library cannot list the ports.
QStringList serialPortNames();
// True when name is one of serialPortNames() (of the configured ones when the library cannot list).
bool isKnownSerialPort(const QString& name);
