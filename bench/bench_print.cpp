// Laying out and rastering a 30-line checkout receipt on 80 mm paper, as one receipt job builds
// it: the picture drawn on the ticket canvas, then turned into ESC/POS raster bands. The figure
// to watch is the median time per receipt (goal: under 20 ms).
#include "model/printer_device_info_entity.h"
#include "service/printer/print_context.h"
#include "service/printer/print_samples.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/ticket_pictures.h"
#include <benchmark/benchmark.h>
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

void BM_ReceiptLayoutAndRaster(benchmark::State& state)
{
    const PrintContext ctx = context();
    const OrderEntity order = PrintSamples::paidOrder(30);
    PrinterDeviceInfoEntity s;
    s.width = 80;
    s.model = QStringLiteral("normal");
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage picture = TicketPictures::orderStatement(ctx, s, order, false);
        const QByteArray raster = PrinterDataUtils::croppedImage(picture, s);
        bytes = raster.size();
        benchmark::DoNotOptimize(raster.constData());
    }
    state.counters["lines"] = double(order.cartList.size());
    state.counters["rasterBytes"] = double(bytes);
}
BENCHMARK(BM_ReceiptLayoutAndRaster)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
