// Laying out and rastering a 30-line checkout receipt on 80 mm paper, as one receipt job builds
// it: the picture drawn on the ticket canvas, then turned into ESC/POS raster bands. The figure
// is the median time per receipt (goal: under 10 ms); the layout alone is measured beside it, so
// that the share of the raster conversion shows. Run with: bash scripts/bench.sh print
#include "model/printer_device_info_entity.h"
#include "service/printer/print_context.h"
#include "service/printer/print_samples.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/ticket_pictures.h"
#include "bench_verdict.h"
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QGuiApplication>

namespace {
PrintContext context()
{
    PrintContext ctx;
    ctx.shop = ShopInfoEntity::fromJson({{"shopName", "云间小馆"}, {"address", "湖滨路18号"}, {"phone", "0571-88886666"}});
    ctx.receipt.showSerialNo = 1;
    ctx.receipt.showMemberScore = 1;
    ctx.receipt.showMemberWallet = 1;
    ctx.receipt.footerText = QStringLiteral("谢谢惠顾，欢迎再来");
    ctx.nowMs = 1767225600000;
    return ctx;
}

// Each round lays out the receipt alone, then lays it out and rasters it, so both meet the same load.
void BM_ReceiptLayoutAndRaster(benchmark::State& state)
{
    const PrintContext ctx = context();
    const OrderEntity order = PrintSamples::paidOrder(30);
    PrinterDeviceInfoEntity s;
    s.width = 80;
    s.model = QStringLiteral("normal");
    qint64 bytes = 0;
    std::vector<double> layout, both;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        {
            const QImage picture = TicketPictures::orderStatement(ctx, s, order, false);
            benchmark::DoNotOptimize(picture.constBits());
        }
        layout.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        const QImage picture = TicketPictures::orderStatement(ctx, s, order, false);
        const QByteArray raster = PrinterDataUtils::croppedImage(picture, s);
        both.push_back(double(t.nsecsElapsed()) / 1e6);
        bytes = raster.size();
        benchmark::DoNotOptimize(raster.constData());
    }
    state.counters["lines"] = double(order.cartList.size());
    state.counters["rasterBytes"] = double(bytes);
    state.counters["layout_ms"] = benchMedian(layout);
    state.counters["layout_raster_ms"] = benchMedian(both);
    benchVerdict().figureBelow("print: 30-line receipt, layout + 1-bit raster (median)", benchMedian(both), "ms", "the layout alone",
                               benchMedian(layout), 10);
}
BENCHMARK(BM_ReceiptLayoutAndRaster)->Unit(benchmark::kMillisecond)->Iterations(40);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return benchVerdict().finish();
}
