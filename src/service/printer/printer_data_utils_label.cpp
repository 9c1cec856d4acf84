// Kitchen labels (one per line, or one per portion) and price tags, as TSPL bitmap jobs.
#include "model/goods_info_entity.h"
#include "common/json_parse.h"
#include "model/kitchen_print_entity.h"
#include "model/label_print_template_config_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/label_painter.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/raster_ticket.h"
#include "service/printer/tspl_config.h"
#include <stdexcept>

namespace {
// The template is JSON kept as text inside the printer's settings. Content that is missing,
// unreadable or not an object throws, so the job fails instead of printing labels without a
// layout.
LabelPrintTemplateConfigEntity templateOf(const PrinterDeviceInfoEntity& s)
{
    const auto map = readJson(s.content.value_or(QString()));
    if (!map || !map->is_object())
        throw std::invalid_argument("the label printer has no template");
    return LabelPrintTemplateConfigEntity::fromJson(*map);
}

// One complete label. Size and gap come first, then the image buffer is cleared so that nothing of
// the previous label shows through, then the bitmap is drawn and printed. As each label repeats
// its set-up, labels can simply be joined into a job.
QByteArray label(const LabelPrintTemplateConfigEntity& given, const LabelValues& v, bool reference)
{
    // The size the bitmap is drawn at, so that the printer's paper and the picture agree.
    const LabelPrintTemplateConfigEntity tpl = LabelPainter::clamped(given);
    QByteArray out = TsplConfig::bytes(TsplConfig::setSize(tpl.width, tpl.height) + TsplConfig::setGap(tpl.interValue)
                                       + (reference ? TsplConfig::setReference() : QString()) + TsplConfig::clearCache());
    out += TsplConfig::bitmap(LabelPainter::render(tpl, v));
    out += TsplConfig::bytes(TsplConfig::printIt());
    return out;
}

QByteArray end() { return TsplConfig::bytes(TsplConfig::setBeep() + TsplConfig::setClose()); }
} // namespace

QByteArray PrinterDataUtils::createLabelJobBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const KitchenPrintEntity& ticket)
{
    const auto s = RasterTicket::settingsOf(device);
    const bool perPortion = s.model == QLatin1String("share");
    if (!perPortion && s.model != QLatin1String("one"))
        return {};
    // Read after the model check, so a printer with neither model gives an empty job without
    // needing a template.
    const auto tpl = templateOf(s);
    QByteArray job;
    for (const auto& line : ticket.cartList) {
        if (line.enableLabel != 1)
            continue;
        if (perPortion) {
            // The fraction is dropped: 1.256 gives one label, 1 of 1, while 3 gives 1 of 3 to 3 of
            // 3.
            const int total = int(line.number);
            for (int i = 1; i <= total; ++i)
                job += label(tpl, LabelValues::kitchen(ctx, ticket, line, i, total), false);
        } else {
            job += label(tpl, LabelValues::kitchen(ctx, ticket, line), false);
        }
    }
    // Without this a ticket with no labels would still send the closing beep.
    if (job.isEmpty())
        return {};
    return job + end();
}

QByteArray PrinterDataUtils::createPriceLabelJobBytes(const PrintContext& ctx, const LabelPrintTemplateConfigEntity& tpl,
                                                      const GoodsInfoEntity& goods)
{
    if (goods.printNumber < 1)
        return {};
    // The page bounds the count with a toast; whatever else hands one over gets no more either.
    qint64 count = goods.printNumber;
    if (count > kMaxPriceTags) {
        LoggerService::log(QStringLiteral("price tags of %1: %2 asked, %3 printed").arg(goods.name).arg(count).arg(kMaxPriceTags));
        count = kMaxPriceTags;
    }
    // The tags are identical, so the bitmap is rendered once and its bytes repeated; the space is
    // reserved up front because 999 tags come to about 19 MB.
    const QByteArray tag = label(tpl, LabelValues::priceTag(ctx, goods), true);
    QByteArray job;
    job.reserve(tag.size() * count + 16);
    for (qint64 i = 0; i < count; ++i)
        job += tag;
    return job + end();
}
