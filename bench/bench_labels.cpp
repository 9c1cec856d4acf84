// Building the price-tag job of the market's 60 x 40 mm shelf tag (four texts and a bar code, the
// template mlt01 as the stand-in serves it): the tag drawn at 8 dots per millimetre, turned into
// a 1-bit TSPL bitmap and wrapped in its commands, as "打印标价签" does for each goods. The figure
// is the median time per tag job (goal: under 3 ms); the drawing alone is measured beside it.
// Run with: bash scripts/bench.sh labels
#include "common/json_parse.h"
#include "model/goods_info_entity.h"
#include "model/label_print_template_config_entity.h"
#include "service/printer/label_painter.h"
#include "service/printer/print_context.h"
#include "service/printer/printer_data_utils.h"
#include "bench_verdict.h"
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <stdexcept>

namespace {
// The market's price tag from the stand-in's fixture; the run stops when it is not there.
LabelPrintTemplateConfigEntity shelfTag()
{
    const QString path = QStringLiteral(KV_SOURCE_DIR "/devbackend/fixtures/market/labelTemplates.json");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const std::optional<Json> all = readJson(QString::fromUtf8(f.readAll()));
    if (all && all->is_array())
        for (const Json& t : *all)
            if (t.is_object() && t.value("id", std::string()) == "mlt01")
                return LabelPrintTemplateConfigEntity::fromJson(t);
    throw std::runtime_error("no template mlt01 in " + path.toStdString());
}

void BM_PriceTagJob(benchmark::State& state)
{
    PrintContext ctx;
    ctx.nowMs = 1767225600000;
    const LabelPrintTemplateConfigEntity tpl = shelfTag();
    GoodsInfoEntity goods = GoodsInfoEntity::fromJson(
        Json::parse(R"({"name":"红富士苹果","skuList":[{"barCode":"2020001010004","salePrice":12.8,"memberPrice":11.8,"skuUnitName":"斤"}]})"));
    goods.printNumber = 1;
    const LabelValues values = LabelValues::priceTag(ctx, goods);
    qint64 bytes = 0;
    std::vector<double> drawing, job;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        {
            const QImage picture = LabelPainter::render(tpl, values);
            benchmark::DoNotOptimize(picture.constBits());
        }
        drawing.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        const QByteArray out = PrinterDataUtils::createPriceLabelJobBytes(ctx, tpl, goods);
        job.push_back(double(t.nsecsElapsed()) / 1e6);
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["jobBytes"] = double(bytes);
    state.counters["draw_ms"] = benchMedian(drawing);
    state.counters["job_ms"] = benchMedian(job);
    benchVerdict().figureBelow("labels: 60x40 price tag, draw + 1-bit bitmap + TSPL (median)", benchMedian(job), "ms", "the drawing alone",
                               benchMedian(drawing), 3);
}
BENCHMARK(BM_PriceTagJob)->Unit(benchmark::kMillisecond)->Iterations(200);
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
