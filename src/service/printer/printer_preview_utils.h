#pragma once
// The screen previews of the print history: each ticket drawn as a picture for the printer of
// the given name (the first enabled printer of that name; an 80 mm printer with default
// settings when none is), with the few differences the previews have from the paper.
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

struct PrintContext;
struct DeviceInfoEntity;
struct PrinterTaskRecordEntity;
struct OrderEntity;
struct KitchenPrintEntity;
struct HandoverWorkRecordEntity;
struct GoodsSaleStatisticPrintEntity;

class PrinterPreviewUtils {
public:
    using Printers = std::vector<DeviceInfoEntity>;

    static QImage createOrderStatement(const PrintContext& ctx, const Printers& printers, const QString& printerName, const OrderEntity& order);
    // The first ticket the printer would print; null for a ticket without lines.
    static QImage createKitchen(const PrintContext& ctx, const Printers& printers, const QString& printerName, const KitchenPrintEntity& t);
    static QImage createSubOrder(const PrintContext& ctx, const Printers& printers, const QString& printerName, const OrderEntity& order);
    static QImage createPreOrderInfo(const PrintContext& ctx, const Printers& printers, const QString& printerName, const OrderEntity& order);
    static QImage createHandoverWorkInfo(const PrintContext& ctx, const Printers& printers, const QString& printerName,
                                         const HandoverWorkRecordEntity& record);
    static QImage createHandoverWorkGoodsSales(const PrintContext& ctx, const Printers& printers, const QString& printerName,
                                               const GoodsSaleStatisticPrintEntity& report);

    // The preview of a logged task by its type (an order by its print type); null for the text
    // slips, a type the till does not print, or a document that does not read or lay out.
    static QImage createImagePreview(const PrintContext& ctx, const Printers& printers, const PrinterTaskRecordEntity& row);
};
