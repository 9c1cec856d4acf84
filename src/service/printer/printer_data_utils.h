#pragma once
// The ticket builders: each takes the print context, the printer and the record and gives the
// bytes of that printer's whole job (copies and any cash-drawer pulse included), possibly
// empty when the printer does not print that record. Receipts, kitchen tickets, sub-order and
// refund tickets, pre-checkout bills, hand-overs and goods-sales reports are laid out as
// pictures and sent as ESC/POS raster; top-up, times-card and deposit slips as ESC/POS text;
// kitchen labels and price tags as TSPL bitmaps. A record that cannot be laid out throws.
#include <QByteArray>
#include <QImage>
#include <vector>

struct PrintContext;
struct DeviceInfoEntity;
struct PrinterDeviceInfoEntity;
struct OrderEntity;
struct KitchenPrintEntity;
struct MemberChargeRecordEntity;
struct MemberCardVerifyRecordEntity;
struct HandoverWorkRecordEntity;
struct DepositInfoEntity;
struct GoodsSaleStatisticPrintEntity;
struct GoodsInfoEntity;
struct LabelPrintTemplateConfigEntity;
struct PrintDocument;

class PrinterDataUtils {
public:
    // The receipt-printer job of any record but a kitchen ticket, chosen by its kind.
    // withDrawer false leaves the cash-drawer pulse out (a reprint).
    static QByteArray cashReceiptBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const PrintDocument& doc,
                                       bool withDrawer = true);

    static QByteArray createOrderStatementBytes(const PrintContext& ctx, const DeviceInfoEntity& device,
                                                const OrderEntity& order, bool withDrawer = true);
    static QByteArray createKitchenBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const KitchenPrintEntity& ticket);
    static QByteArray createSubOrderBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const OrderEntity& order);
    static QByteArray createRefundOrderBytes(const PrintContext& ctx, const DeviceInfoEntity& device,
                                             const OrderEntity& order, bool withDrawer = true);
    static QByteArray createPreOrderInfoBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const OrderEntity& order);
    static QByteArray createHandoverWorkInfoBytes(const PrintContext& ctx, const DeviceInfoEntity& device,
                                                  const HandoverWorkRecordEntity& record);
    static QByteArray createHandoverWorkGoodsSalesBytes(const PrintContext& ctx, const DeviceInfoEntity& device,
                                                        const GoodsSaleStatisticPrintEntity& report);
    static QByteArray createMemberChargeInfoBytes(const PrintContext& ctx, const DeviceInfoEntity& device,
                                                  const MemberChargeRecordEntity& record, bool withDrawer = true);
    static QByteArray createMemberCardOrderInfoBytes(const PrintContext& ctx, const DeviceInfoEntity& device,
                                                     const MemberCardVerifyRecordEntity& record);
    static QByteArray createDepositInfoBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const DepositInfoEntity& record);

    // The kitchen labels of a ticket on a label printer (one per line, or one per portion),
    // BEEP and EOP included; empty when no line gets a label.
    static QByteArray createLabelJobBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const KitchenPrintEntity& ticket);
    // The most tags of one goods in one job: a 60 x 40 mm tag is about 19 KB of bitmap.
    static constexpr int kMaxPriceTags = 999;
    // One price tag repeated printNumber times (at most kMaxPriceTags, a count above is logged),
    // BEEP and EOP included; empty for a count below 1.
    static QByteArray createPriceLabelJobBytes(const PrintContext& ctx, const LabelPrintTemplateConfigEntity& tpl,
                                               const GoodsInfoEntity& goods);

    // The ESC/POS commands that print a picture: one column-format bit image (printModel 1) or
    // raster bands of 576 x 100 (80 mm) or 384 x 50 dots.
    static QByteArray croppedImage(const QImage& image, const PrinterDeviceInfoEntity& settings);
};
