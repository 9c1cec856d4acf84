#pragma once
// The device page's state, shared by every set-up page opened from it. The four device lists
// hold the stored rows by kind, oldest first, each row's `config` read through the settings
// record of its kind (so every key is there, with its default when the row lacked it).
#include "common/observable.h"
#include "model/device_info_entity.h"
#include <QString>
#include <vector>

class DeviceManageState {
public:
    Observable<std::vector<DeviceInfoEntity>> printerList; // "printer", every sub-type
    Observable<std::vector<DeviceInfoEntity>> cloudPrinterList; // "ylyPrinter", "yxyPrinter", "fePrinter"
    Observable<std::vector<DeviceInfoEntity>> weightList; // "weight"
    Observable<std::vector<DeviceInfoEntity>> comLedList; // "comLed"
    // True until the first read has finished, and during every later one.
    Observable<bool> loading{true};
    // The printers installed in the system (their queue names), refilled before one is chosen.
    Observable<std::vector<QString>> usbPrinterList;
    // Why the last refill found none ("打印服务未运行", "打印服务中没有打印机"); empty while it
    // runs and when it found some.
    Observable<QString> usbPrinterNote;
    // The serial ports present, refilled before the scale or display set-up page opens.
    Observable<std::vector<QString>> serialPortList;
};
