/*
 * Supplies the data and the drawing for template previews. A caller takes one set of values from
 * values() and can hand it to picture() for several templates, which then all show the same
 * moment. A failure while building the values reaches the caller as an exception, while one during
 * drawing ends in picture().
 */
#include "controller/labels/label_samples.h"
#include "common/clock.h"
#include "controller/labels/label_geometry.h"
#include "model/kitchen_print_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/print_context.h"
#include "utils/cash_config_holder.h"
#include <QPainter>
#include <stdexcept>

LabelValues LabelSamples::values()
{
    PrintContext ctx;
    ctx.decimals = CashConfigHolder::current().decimalsDigits;
    ctx.currency = CashConfigHolder::current().currency;
    ctx.nowMs = Clock::current().nowMs();
    const KitchenPrintEntity sample = KitchenPrintEntity::sample();
    if (sample.cartList.empty())
        throw std::logic_error("the sample ticket has no line");
    return LabelValues::preview(ctx, sample, sample.cartList.front(), LabelGeometry::sampleBarcode());
}

QImage LabelSamples::picture(const LabelPrintTemplateConfigEntity& tpl, const LabelValues& v, int unitsPerMm)
{
    try {
        QImage img(LabelPainter::paperSize(tpl, unitsPerMm), QImage::Format_RGB32);
        // QImage reports a failed allocation only by being null; throwing here sends it through
        // the same log and null return as a painting error.
        if (img.isNull())
            throw std::runtime_error("no memory for the picture");
        img.fill(Qt::white);
        QPainter p(&img);
        LabelPainter(tpl.content, v, kBarcodeHeight).paint(p);
        return img;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("label template %1 not drawn: %2").arg(tpl.name, QString::fromUtf8(e.what())));
        return {};
    }
}
