#pragma once
// Decodes the raster of an ESC/POS job (GS v 0 bands and ESC * 33 stripes) back into one
// picture per ticket (a ticket ends with its cut): what the paper would show.
#include <QByteArray>
#include <QImage>
#include <vector>

std::vector<QImage> decodeEscPosRaster(const QByteArray& job);
