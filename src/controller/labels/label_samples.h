#pragma once
// What the template previews show: the sample ticket's values (serial "100", one milk tea, now)
// with the shop's decimals, and a template drawn on its own white paper. The screens show bar
// codes 60 high (the printer's are 70).
#include "service/printer/label_painter.h"

namespace LabelSamples {
constexpr int kBarcodeHeight = 60;
// Fresh sample values (the time is now). Throws when the sample cannot be built.
LabelValues values();
// The template with those values on white paper at unitsPerMm (its size clamped); a null
// picture (the failure logged) when it cannot be drawn.
QImage picture(const LabelPrintTemplateConfigEntity& tpl, const LabelValues& v, int unitsPerMm);
} // namespace LabelSamples
