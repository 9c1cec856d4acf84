#pragma once
// What the hand-over gives the printing engine: the hand-over record (its receipt) and the
// goods-sales report. The engine lays them out and sends them to every receipt printer; the
// hand-over only hands them over and never waits. Tests register a recording stand-in.
#include <memory>

struct HandoverWorkRecordEntity;
struct GoodsSaleStatisticPrintEntity;

class HandoverPrint {
public:
    virtual ~HandoverPrint() = default;
    // True when the engine knows at least one receipt printer.
    virtual bool hasReceiptPrinter() const = 0;
    virtual void printRecord(const HandoverWorkRecordEntity& record) = 0;
    virtual void printGoodsSales(const GoodsSaleStatisticPrintEntity& report) = 0;

    // The registered one, else the printing engine.
    static HandoverPrint& current();
};
