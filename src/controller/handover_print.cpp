/*
 * Picks the printer for hand-over documents: the one in the registry, else a built-in fallback
 * that reports no receipt printer and answers both print calls with a log line.
 */
#include "controller/handover_print.h"
#include "common/registry.h"
#include "model/handover_work_record_entity.h"
#include "model/sale_statistic_info_entity.h"
#include "service/core/logger_service.h"

namespace {
// The printing engine's entry for every document.
class EnginePrint final : public HandoverPrint {
public:
    bool hasReceiptPrinter() const override { return false; }
    void printRecord(const HandoverWorkRecordEntity& record) override
    {
        LoggerService::log(QStringLiteral("hand-over receipt %1: no printing engine").arg(record.id.value_or(QString())));
    }
    void printGoodsSales(const GoodsSaleStatisticPrintEntity&) override
    {
        LoggerService::log(QStringLiteral("goods-sales report: no printing engine"));
    }
};
} // namespace

HandoverPrint& HandoverPrint::current()
{
    // Looked up on each call, so a later registration takes over from the fallback.
    if (auto* p = Registry::instance().find<HandoverPrint>())
        return *p;
    // Built on first need and kept until the program ends, so the returned reference stays valid.
    static EnginePrint engine;
    return engine;
}
