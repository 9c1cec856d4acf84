/*
 * Draws on screen the ticket that a print task stands for, using the same TicketPictures painters
 * for each kind. createImagePreview restores the document from the task row, chooses the painter
 * by the record's type and looks up the printer by name for its paper width and model. Kitchen
 * tickets take a longer way, since the printer has to be found among the task's outcomes and the
 * ticket cut down to its dishes. A null image means there is nothing to show.
 */
#include "service/printer/printer_preview_utils.h"
#include "model/device_info_entity.h"
#include "model/printer_device_info_entity.h"
#include "model/printer_task_record_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/print_context.h"
#include "service/printer/print_document.h"
#include "service/printer/print_routing.h"
#include "service/printer/printer_service.h"
#include "service/printer/ticket_pictures.h"

namespace {
// Takes the first printer of that name whose config is an object. If there is none, or its config
// does not parse, the preview falls back to 80 mm paper and, where one is given, the default
// model; defaultModel never overrides a setting that was read.
PrinterDeviceInfoEntity settingsFor(const PrinterPreviewUtils::Printers& printers, const QString& name, const char* defaultModel = nullptr)
{
    for (const auto& d : printers)
        if (d.name == name && d.config.is_object()) {
            try {
                return PrinterDeviceInfoEntity::fromJson(d.config);
            } catch (const std::exception&) {
                break;
            }
        }
    PrinterDeviceInfoEntity s;
    s.width = 80;
    if (defaultModel)
        s.model = QString::fromLatin1(defaultModel);
    return s;
}
// The pointer leads into the caller's list and is good only as long as that list is unchanged. A
// label printer of the same name is passed over.
const DeviceInfoEntity* kitchenPrinterNamed(const PrinterPreviewUtils::Printers& printers, const QString& name)
{
    for (const auto& d : printers)
        if (d.name == name && d.subType == QLatin1String("kitchen"))
            return &d;
    return nullptr;
}

// A kitchen task is printed by kitchen and label printers alike, and its row names the one that
// finished last. Its preview is the ticket of a kitchen printer that took part (a failed one
// first), with that printer's dishes only, as it came out of that printer.
QImage kitchenPreview(const PrintContext& ctx, const PrinterPreviewUtils::Printers& printers, const PrinterTaskRecordEntity& row,
                      const KitchenPrintEntity& ticket)
{
    const DeviceInfoEntity* printer = nullptr;
    auto outcomes = PrinterService::outcomesOf(row);
    // Moves failed outcomes to the front and keeps the order within both groups: A done, B failed,
    // C failed becomes B, C, A.
    std::stable_partition(outcomes.begin(), outcomes.end(), [](const PrinterOutcome& o) { return o.status < 0; });
    // Takes the first outcome that still names a kitchen printer in the list; label printers and
    // printers since removed or renamed are skipped.
    for (const auto& o : outcomes)
        if (!printer)
            printer = kitchenPrinterNamed(printers, o.name);
    // The row's own printer is the second choice, for a task whose outcomes lead to no kitchen
    // printer.
    if (!printer)
        printer = kitchenPrinterNamed(printers, row.printerName.value_or(QString()));
    // With no kitchen printer to go by, the ticket is drawn whole.
    if (!printer)
        return PrinterPreviewUtils::createKitchen(ctx, printers, QString(), ticket);
    const auto settings = PrinterDeviceInfoEntity::fromJson(printer->config);
    // On a printer set up for c1, a ticket with lines in c1.c11 and c3 shows only the first.
    // Without a category list, or when no line matches, the whole ticket is drawn rather than
    // nothing.
    const auto copy = settings.categoryList ? PrintRouting::kitchenCopy(ticket, *settings.categoryList) : std::nullopt;
    return PrinterPreviewUtils::createKitchen(ctx, printers, printer->name, copy ? *copy : ticket);
}
} // namespace

QImage PrinterPreviewUtils::createOrderStatement(const PrintContext& ctx, const Printers& p, const QString& name, const OrderEntity& o)
{
    return TicketPictures::orderStatement(ctx, settingsFor(p, name), o, true);
}

QImage PrinterPreviewUtils::createKitchen(const PrintContext& ctx, const Printers& p, const QString& name, const KitchenPrintEntity& t)
{
    if (t.cartList.empty())
        return {};
    const auto pictures = TicketPictures::kitchen(ctx, settingsFor(p, name, "normal"), t);
    // A kitchen ticket can come out as several pictures; the preview shows the first.
    return pictures.empty() ? QImage() : pictures.front();
}

QImage PrinterPreviewUtils::createSubOrder(const PrintContext& ctx, const Printers& p, const QString& name, const OrderEntity& o)
{
    return TicketPictures::subOrder(ctx, settingsFor(p, name), o, true);
}

QImage PrinterPreviewUtils::createPreOrderInfo(const PrintContext& ctx, const Printers& p, const QString& name, const OrderEntity& o)
{
    return TicketPictures::preOrder(ctx, settingsFor(p, name), o, true);
}

QImage PrinterPreviewUtils::createHandoverWorkInfo(const PrintContext& ctx, const Printers& p, const QString& name,
                                                   const HandoverWorkRecordEntity& r)
{
    return TicketPictures::handover(ctx, settingsFor(p, name, "normal"), r, true);
}

QImage PrinterPreviewUtils::createHandoverWorkGoodsSales(const PrintContext& ctx, const Printers& p, const QString& name,
                                                         const GoodsSaleStatisticPrintEntity& r)
{
    return TicketPictures::goodsSales(ctx, settingsFor(p, name, "normal"), r, true);
}

QImage PrinterPreviewUtils::createImagePreview(const PrintContext& ctx, const Printers& p, const PrinterTaskRecordEntity& row)
{
    const auto doc = PrintDocument::fromTask(row.type.value_or(QString()), row.content.value_or(QString()), row.printType);
    if (!doc)
        return {};
    const QString name = row.printerName.value_or(QString());
    // A record or setting that throws while being drawn is logged and ends in the null image
    // below, so one bad row does not reach the caller as an exception.
    try {
        if (const auto* t = doc->as<KitchenPrintEntity>())
            return kitchenPreview(ctx, p, row, *t);
        if (const auto* o = doc->as<OrderEntity>()) {
            // The preview shows the ticket that was printed: a refund its refund receipt.
            switch (orderPrintKind(*o)) {
            case PrintDocumentKind::subOrder:
                return createSubOrder(ctx, p, name, *o);
            case PrintDocumentKind::refund:
                return TicketPictures::refund(ctx, settingsFor(p, name), *o);
            case PrintDocumentKind::preOrder:
                return createPreOrderInfo(ctx, p, name, *o);
            default:
                return createOrderStatement(ctx, p, name, *o);
            }
        }
        // Reached only by documents that hold neither a kitchen ticket nor an order, as both
        // branches above return.
        if (const auto* h = doc->as<HandoverWorkRecordEntity>())
            return createHandoverWorkInfo(ctx, p, name, *h);
        if (const auto* g = doc->as<GoodsSaleStatisticPrintEntity>())
            return createHandoverWorkGoodsSales(ctx, p, name, *g);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("print preview failed: ") + QString::fromUtf8(e.what()));
    }
    // Top-up, times-card and deposit records also end here: they are printed as text and have no
    // picture.
    return {};
}
