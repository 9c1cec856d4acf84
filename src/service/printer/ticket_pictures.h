#pragma once
// The pictures of the raster tickets, drawn from their records, the printer's settings and the
// print context, for paper (the builders of PrinterDataUtils) and for the screen previews of
// the print history (PrinterPreviewUtils), which differ from the paper in a few marked points.
#include <QImage>
#include <vector>

struct PrintContext;
struct PrinterDeviceInfoEntity;
struct OrderEntity;
struct KitchenPrintEntity;
struct HandoverWorkRecordEntity;
struct GoodsSaleStatisticPrintEntity;

class TicketPictures {
public:
    static QImage orderStatement(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const OrderEntity& order, bool preview);
    // One picture per ticket: one per line ("one"), one per top-level category ("category"), else
    // one for the whole ticket.
    static std::vector<QImage> kitchen(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const KitchenPrintEntity& ticket);
    static QImage subOrder(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const OrderEntity& order, bool preview);
    static QImage refund(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const OrderEntity& order);
    static QImage preOrder(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const OrderEntity& order, bool preview);
    static QImage handover(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const HandoverWorkRecordEntity& record, bool preview);
    static QImage goodsSales(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const GoodsSaleStatisticPrintEntity& report,
                             bool preview);
};
