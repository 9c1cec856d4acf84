#pragma once
// A document handed to the printing service: one of the seven records the till prints. The
// record's class name is what the print log keeps as the task's type, and an order's print
// kind (receipt, sub-order ticket, refund, pre-checkout bill) follows from its fields.
#include "model/deposit_info_entity.h"
#include "model/handover_work_record_entity.h"
#include "model/kitchen_print_entity.h"
#include "model/member_card_verify_record_entity.h"
#include "model/member_charge_record_entity.h"
#include "model/order_entity.h"
#include "model/sale_statistic_info_entity.h"
#include <optional>
#include <variant>

// What a receipt or kitchen printer prints for a document.
enum class PrintDocumentKind {
    receipt,          // a paid order (结算单)
    subOrder,         // a table's batch of dishes (子订单)
    refund,           // a refund order (退单)
    preOrder,         // the bill before payment (预结算单)
    kitchen,          // kitchen tickets, and the labels of label printers
    memberCharge,     // a member's top-up (text receipt)
    memberCardVerify, // one use of a times card (text receipt)
    deposit,          // a deposit redeemed (text receipt)
    handover,         // a shift hand-over (交班小票)
    goodsSales,       // the goods-sales report of a shift (商品销售报表)
};

struct PrintDocument {
    using Value = std::variant<OrderEntity, KitchenPrintEntity, MemberChargeRecordEntity, MemberCardVerifyRecordEntity,
                               HandoverWorkRecordEntity, DepositInfoEntity, GoodsSaleStatisticPrintEntity>;
    Value value;

    PrintDocument(OrderEntity v) : value(std::move(v)) {}
    PrintDocument(KitchenPrintEntity v) : value(std::move(v)) {}
    PrintDocument(MemberChargeRecordEntity v) : value(std::move(v)) {}
    PrintDocument(MemberCardVerifyRecordEntity v) : value(std::move(v)) {}
    PrintDocument(HandoverWorkRecordEntity v) : value(std::move(v)) {}
    PrintDocument(DepositInfoEntity v) : value(std::move(v)) {}
    PrintDocument(GoodsSaleStatisticPrintEntity v) : value(std::move(v)) {}

    template <class T> const T* as() const { return std::get_if<T>(&value); }
    bool isKitchen() const { return as<KitchenPrintEntity>() != nullptr; }

    // The record's class name ("OrderEntity", "KitchenPrintEntity", ...).
    QString typeName() const;
    // The order's print type ("common" unless the caller set another); null for other records.
    std::optional<QString> printType() const;
    PrintDocumentKind kind() const;
    // What it is, in words, for the log ("the receipt of order 2026..."; never a class name).
    QString description() const;
    // The record as JSON text, as the print log keeps it.
    QString contentText() const;

    // Rebuilds a logged document from its type name, its JSON text and (for orders) its print
    // type; nothing for a type the till does not print or a text that does not read.
    static std::optional<PrintDocument> fromTask(const QString& type, const QString& content,
                                                 const std::optional<QString>& printType);
};

// An order's print kind by its fields: a sub-order (a master id, not a refund), a refund, a
// pre-checkout bill (print type "preOrder"), else the checkout receipt.
PrintDocumentKind orderPrintKind(const OrderEntity& order);
