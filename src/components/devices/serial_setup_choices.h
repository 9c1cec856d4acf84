#pragma once
// The drop-downs the scale and display set-up pages share: the protocol, the serial ports as the
// device page listed them, the baud rates. Each keeps its choice's value as item data.
#include <QString>
#include <vector>

class QComboBox;

namespace SerialSetupChoices {
void fillProtocols(QComboBox* box, const QString& chosen);
void fillPorts(QComboBox* box, const std::vector<QString>& ports);
void fillBaudRates(QComboBox* box, qint64 chosen);
// The chosen item's value, or empty when none is chosen.
QString chosen(const QComboBox* box);
} // namespace SerialSetupChoices
