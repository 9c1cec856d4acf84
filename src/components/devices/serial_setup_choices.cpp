/*
 * Fills a page's drop-downs and reads their choices back. Values are kept as string item data, so
 * a lookup or a read works on the value and not on the text shown.
 */
#include "components/devices/serial_setup_choices.h"
#include "model/enums.h"
#include "utils/utils.h"
#include <QComboBox>

void SerialSetupChoices::fillProtocols(QComboBox* box, const QString& chosen)
{
    box->clear();
    box->addItem(Utils::getEnumDesc<WeightProtocol>(QStringLiteral("public")).value_or(QStringLiteral("public")), QStringLiteral("public"));
    box->setCurrentIndex(box->findData(chosen));
}

void SerialSetupChoices::fillPorts(QComboBox* box, const std::vector<QString>& ports)
{
    box->clear();
    for (const QString& p : ports)
        box->addItem(p, p);
    box->setCurrentIndex(-1);
}

void SerialSetupChoices::fillBaudRates(QComboBox* box, qint64 chosen)
{
    box->clear();
    for (qint64 rate : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200})
        box->addItem(QString::number(rate), QString::number(rate));
    // Rates are matched as text: 9600 selects index 3, while 14400 matches nothing and leaves the
    // box at -1, unchosen.
    box->setCurrentIndex(box->findData(QString::number(chosen)));
}

QString SerialSetupChoices::chosen(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : box->itemData(box->currentIndex()).toString();
}
