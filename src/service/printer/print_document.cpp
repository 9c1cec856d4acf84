/*
 * Holds one printable record in a variant and converts it to and from the type name, JSON text and
 * print type kept for a print task. typeName, contentText and printType give these three values,
 * and fromTask rebuilds the document from them. The outward direction uses std::visit, so a record
 * type added to the variant does not compile until it is handled there. fromTask compares type
 * names one by one and has to be extended by hand.
 */
#include "service/printer/print_document.h"
#include "common/json_parse.h"
#include "model/base/json_read_error.h"
#include "service/core/logger_service.h"

namespace {
// Turns a record's read error into a log entry and an empty result, so fromTask's caller sees one
// kind of failure. Exceptions of other types pass through.
template <class T> std::optional<PrintDocument> readAs(const Json& map)
{
    try {
        return PrintDocument(T::fromJson(map));
    } catch (const JsonReadError& e) {
        LoggerService::log(QStringLiteral("print task content does not read as %1: %2")
                               .arg(QLatin1String(T::kTypeName), QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}
} // namespace

// The order of the tests decides: a refund with a master id is a refund, and a sub-order marked
// "preOrder" is still a sub-order.
PrintDocumentKind orderPrintKind(const OrderEntity& order)
{
    const bool refund = order.status == QLatin1String("refund");
    if (order.masterId && !refund)
        return PrintDocumentKind::subOrder;
    if (refund)
        return PrintDocumentKind::refund;
    if (order.printType == QLatin1String("preOrder"))
        return PrintDocumentKind::preOrder;
    // Any other print type, "common" and empty included, ends here.
    return PrintDocumentKind::receipt;
}

QString PrintDocument::typeName() const
{
    return std::visit([](const auto& v) { return QString::fromLatin1(std::decay_t<decltype(v)>::kTypeName); }, value);
}

std::optional<QString> PrintDocument::printType() const
{
    // Empty is reported as "common", the same value fromTask puts in for a missing print type.
    if (const auto* o = as<OrderEntity>())
        return o->printType.isEmpty() ? QStringLiteral("common") : o->printType;
    return std::nullopt;
}

PrintDocumentKind PrintDocument::kind() const
{
    // One overload for each record type and no catch-all, so a new variant type without a kind is
    // a compile error. Only an order needs its fields looked at.
    struct Kind {
        PrintDocumentKind operator()(const OrderEntity& o) const { return orderPrintKind(o); }
        PrintDocumentKind operator()(const KitchenPrintEntity&) const { return PrintDocumentKind::kitchen; }
        PrintDocumentKind operator()(const MemberChargeRecordEntity&) const { return PrintDocumentKind::memberCharge; }
        PrintDocumentKind operator()(const MemberCardVerifyRecordEntity&) const { return PrintDocumentKind::memberCardVerify; }
        PrintDocumentKind operator()(const HandoverWorkRecordEntity&) const { return PrintDocumentKind::handover; }
        PrintDocumentKind operator()(const DepositInfoEntity&) const { return PrintDocumentKind::deposit; }
        PrintDocumentKind operator()(const GoodsSaleStatisticPrintEntity&) const { return PrintDocumentKind::goodsSales; }
    };
    return std::visit(Kind{}, value);
}

QString PrintDocument::description() const
{
    const OrderEntity* order = as<OrderEntity>();
    // An order without a number is named by its id; for other records this stays empty and goes
    // unused.
    const QString no = order ? (order->orderNo.isEmpty() ? order->id : order->orderNo) : QString();
    switch (kind()) {
    case PrintDocumentKind::receipt: return QStringLiteral("the receipt of order ") + no;
    case PrintDocumentKind::subOrder: return QStringLiteral("the ticket of the table batch ") + no;
    case PrintDocumentKind::refund: return QStringLiteral("the refund receipt of order ") + no;
    case PrintDocumentKind::preOrder: return QStringLiteral("the bill before payment of order ") + no;
    case PrintDocumentKind::kitchen: return QStringLiteral("a kitchen ticket");
    case PrintDocumentKind::memberCharge: return QStringLiteral("a member's top-up receipt");
    case PrintDocumentKind::memberCardVerify: return QStringLiteral("the receipt of a times-card use");
    case PrintDocumentKind::deposit: return QStringLiteral("a deposit receipt");
    case PrintDocumentKind::handover: return QStringLiteral("the hand-over receipt");
    case PrintDocumentKind::goodsSales: return QStringLiteral("the goods-sales report");
    }
    // Reached only by a value outside the enum. Without a default case above, a compiler that
    // checks enum switches can point out a kind left out.
    return QStringLiteral("a document");
}

QString PrintDocument::contentText() const
{
    return std::visit([](const auto& v) { return jsonText(v.toJson()); }, value);
}

std::optional<PrintDocument> PrintDocument::fromTask(const QString& type, const QString& content,
                                                     const std::optional<QString>& printType)
{
    const auto map = readJson(content);
    // Text that does not parse is refused, and so is valid JSON of another shape, such as an
    // array.
    if (!map || !map->is_object()) {
        LoggerService::log(QStringLiteral("print task content is not a JSON map (%1)").arg(type));
        return std::nullopt;
    }
    if (type == QLatin1String(OrderEntity::kTypeName)) {
        auto doc = readAs<OrderEntity>(*map);
        // The print type passed in replaces whatever the JSON held. orderPrintKind reads this
        // field, so an order logged as "preOrder" comes back as a bill before payment, not as a
        // receipt.
        if (doc)
            std::get<OrderEntity>(doc->value).printType = printType.value_or(QStringLiteral("common"));
        return doc;
    }
    if (type == QLatin1String(KitchenPrintEntity::kTypeName))
        return readAs<KitchenPrintEntity>(*map);
    if (type == QLatin1String(MemberChargeRecordEntity::kTypeName))
        return readAs<MemberChargeRecordEntity>(*map);
    if (type == QLatin1String(MemberCardVerifyRecordEntity::kTypeName))
        return readAs<MemberCardVerifyRecordEntity>(*map);
    if (type == QLatin1String(HandoverWorkRecordEntity::kTypeName))
        return readAs<HandoverWorkRecordEntity>(*map);
    if (type == QLatin1String(DepositInfoEntity::kTypeName))
        return readAs<DepositInfoEntity>(*map);
    if (type == QLatin1String(GoodsSaleStatisticPrintEntity::kTypeName))
        return readAs<GoodsSaleStatisticPrintEntity>(*map);
    // An unknown type name gives nothing and writes no log entry.
    return std::nullopt;
}
