/*
 * Picks the ticket builder for a receipt printer by the document's kind and hands it the record
 * inside. Four kinds share OrderEntity, so the kind, not the record's type, decides how an order
 * is laid out. Each record pointer is dereferenced unchecked, so a document's kind must agree with
 * the record it holds.
 */
#include "service/printer/printer_data_utils.h"
#include "model/device_info_entity.h"
#include "service/printer/print_context.h"
#include "service/printer/print_document.h"

QByteArray PrinterDataUtils::cashReceiptBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const PrintDocument& doc,
                                              bool withDrawer)
{
    switch (doc.kind()) {
    case PrintDocumentKind::subOrder:
        return createSubOrderBytes(ctx, device, *doc.as<OrderEntity>());
    case PrintDocumentKind::refund:
        // withDrawer goes only to the refund, receipt and top-up builders; the others take no such
        // argument.
        return createRefundOrderBytes(ctx, device, *doc.as<OrderEntity>(), withDrawer);
    case PrintDocumentKind::preOrder:
        return createPreOrderInfoBytes(ctx, device, *doc.as<OrderEntity>());
    case PrintDocumentKind::receipt:
        return createOrderStatementBytes(ctx, device, *doc.as<OrderEntity>(), withDrawer);
    case PrintDocumentKind::memberCharge:
        return createMemberChargeInfoBytes(ctx, device, *doc.as<MemberChargeRecordEntity>(), withDrawer);
    case PrintDocumentKind::memberCardVerify:
        return createMemberCardOrderInfoBytes(ctx, device, *doc.as<MemberCardVerifyRecordEntity>());
    case PrintDocumentKind::handover:
        return createHandoverWorkInfoBytes(ctx, device, *doc.as<HandoverWorkRecordEntity>());
    case PrintDocumentKind::deposit:
        return createDepositInfoBytes(ctx, device, *doc.as<DepositInfoEntity>());
    case PrintDocumentKind::goodsSales:
        return createHandoverWorkGoodsSalesBytes(ctx, device, *doc.as<GoodsSaleStatisticPrintEntity>());
    case PrintDocumentKind::kitchen:
        break; // kitchen tickets never go to receipt printers
    }
    // The switch has no default, which lets the compiler warn when a new kind is not handled.
    return {};
}
