#pragma once
// What the raster tickets share: the printer's settings, the paper class (80 mm: 576 dots and
// base font 28; any other width: 384 dots and 24) and the job frame around a picture
// (initialise, right alignment, the picture, feed, cut and, where a ticket beeps, the beep).
#include "model/device_info_entity.h"
#include "model/printer_device_info_entity.h"
#include <QByteArray>
#include <QImage>

class RasterTicket {
public:
    // The printer's settings; throws when the device has none.
    static PrinterDeviceInfoEntity settingsOf(const DeviceInfoEntity& device);
    static bool wide(const PrinterDeviceInfoEntity& s) { return s.width == 80; }
    static double canvasWidth(const PrinterDeviceInfoEntity& s) { return wide(s) ? 576 : 384; }
    static int baseFont(const PrinterDeviceInfoEntity& s) { return wide(s) ? 28 : 24; }
    // Where a ticket beeps when the printer's beep is on: the receipt after its cut, the kitchen
    // ticket before it; the other tickets never.
    enum class Beep { never, beforeCut, afterCut };
    // One ticket's bytes.
    static QByteArray frame(const QImage& picture, const PrinterDeviceInfoEntity& settings, Beep beep = Beep::never);
};
