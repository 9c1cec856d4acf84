// Pictures as ESC/POS image commands, and the frame every raster ticket is sent in.
#include "model/printer_device_info_entity.h"
#include "service/printer/esc_pos_builder.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/raster_ticket.h"

QByteArray PrinterDataUtils::croppedImage(const QImage& image, const PrinterDeviceInfoEntity& settings)
{
    EscPosBuilder b(settings.width == 80);
    if (image.isNull())
        return {};
    if (settings.printModel == 1) {
        b.setAlign(EscPosBuilder::Align::center);
        b.bitImage(image);
        return b.bytes();
    }
    const int bandWidth = settings.width == 80 ? 576 : 384;
    const int bandHeight = settings.width == 80 ? 100 : 50;
    for (int top = 0; top < image.height(); top += bandHeight) {
        // The last band takes only the rows left: at 80 mm a picture 250 high goes out as 100, 100
        // and 50. Columns beyond the band width are cut off, not scaled down.
        const QImage band = image.copy(0, top, std::min(bandWidth, image.width()), std::min(bandHeight, image.height() - top));
        b.setAlign(EscPosBuilder::Align::center);
        b.rasterBand(band);
    }
    return b.bytes();
}

// The paper is fed before the cut so that the end of the picture is clear of the blade. The caller
// picks the side of the cut the beep falls on, and the printer's own setting can silence it either
// way.
QByteArray RasterTicket::frame(const QImage& picture, const PrinterDeviceInfoEntity& settings, Beep beep)
{
    EscPosBuilder b(settings.width == 80);
    b.initialize();
    b.setAlign(EscPosBuilder::Align::right);
    b.raw(PrinterDataUtils::croppedImage(picture, settings));
    b.feed(int(settings.feed));
    const bool beeps = settings.beep == 1;
    if (beeps && beep == Beep::beforeCut)
        b.beep(1, 4);
    if (settings.autoCut == 1)
        b.cut();
    if (beeps && beep == Beep::afterCut)
        b.beep(1, 4);
    return b.bytes();
}

// Throws std::invalid_argument when config is not a JSON object, so the builders calling this need
// no check of their own.
PrinterDeviceInfoEntity RasterTicket::settingsOf(const DeviceInfoEntity& device)
{
    if (!device.config.is_object())
        throw std::invalid_argument("the printer has no settings");
    return PrinterDeviceInfoEntity::fromJson(device.config);
}
