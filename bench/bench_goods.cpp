// The catalogue's screens on the shared catalogue of 100,000 goods: opening "/goods/list" and
// "/goods/check" through the navigator, as the drawer's "商品列表" and "商品沽清" do, each timed on
// the user-interface thread from the push to the page's first rows drawn by the window (the
// goods list's stock asked of a local stand-in of the backend, which answers at once); and
// "全部取消沽清" with 20 limits among the 100,000 SKUs, from the confirmed question to the page
// drawn again. Goals: the medians of the openings under 50 ms, of the cancel under 20 ms; beside
// them, a category switch of the selling tiles on the same catalogue in the same run (about 8 ms).
// Run with: bash scripts/bench.sh goods
#include "common/json.h"
#include "common/navigator.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/shared/refresh_list_view.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/check_goods_controller.h"
#include "controller/goods/goods_changes.h"
#include "page/cashier/goods_page.h"
#include "page/goods/check_goods_page.h"
#include "page/goods/goods_list_page.h"
#include "page/startup/main_window.h"
#include "page/startup/route_config.h"
#include "platform_service/install_settings.h"
#include "bench_catalogue.h"
#include "bench_hold_probe.h"
#include "bench_painted.h"
#include "bench_till.h"
#include "bench_screen_main.h"
#include "bench_verdict.h"
#include "bench_wait.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cstdio>
#include <benchmark/benchmark.h>

namespace {
constexpr int kLimits = 20;
constexpr double kOpenGoalMs = 50;
constexpr double kCancelGoalMs = 20;

// The backend's stock of a list of SKUs, answered at once on a local port: 10 of each asked id.
class StockServer : public QObject {
public:
    StockServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [s] { answer(s); });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/web-netty").arg(m_server.serverPort()); }

private:
    // Each request read whole (a GET: up to its blank line), answered on the kept connection.
    static void answer(QTcpSocket* s)
    {
        QByteArray buffer = s->property("buffer").toByteArray() + s->readAll();
        for (qsizetype end; (end = buffer.indexOf("\r\n\r\n")) >= 0; buffer.remove(0, end + 4)) {
            const QList<QByteArray> line = buffer.left(buffer.indexOf("\r\n")).split(' ');
            Json data = Json::object();
            if (line.size() > 1)
                for (const QString& id : QUrlQuery(QUrl(QString::fromUtf8(line[1])).query()).queryItemValue(QStringLiteral("ids"), QUrl::FullyDecoded).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    data[id.toStdString()] = 10;
            const QByteArray body = QByteArray::fromStdString(Json{{"code", 200}, {"msg", "success"}, {"data", data}}.dump());
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
        s->setProperty("buffer", buffer);
    }
    QTcpServer m_server;
};

struct Till : BenchTill {
    StockServer stock;
    Navigator* nav = nullptr;
    MainController* main = nullptr;
    MainWindow* window = nullptr;

    Till()
    {
        Registry::instance().find<InstallSettings>()->backendUrl = stock.url();
        Catalogue().store();
        auto& reg = Registry::instance();
        main = reg.put(std::make_shared<MainController>());
        turnUntil([this] { return !main->state.goodsList.get().empty(); });
        // A base route below the pages, as the selling screen is below them at the till.
        std::vector<RouteEntry> routes = RouteConfig::getPages();
        routes.push_back(RouteEntry{QStringLiteral("/bench"), nullptr, [](const QVariant&) -> QObject* { return new QWidget(); }});
        nav = reg.put(std::make_shared<Navigator>(std::move(routes)));
        window = new MainWindow(nav);
        window->resize(1920, 1080);
        window->show();
        nav->resetTo(QStringLiteral("/bench"));
        QCoreApplication::processEvents();
    }
    ~Till() { delete window; }

    // Back to the base route, the page and its controller gone.
    void back()
    {
        nav->back();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

Till* g_till = nullptr;

Till& till()
{
    if (!g_till)
        g_till = new Till();
    return *g_till;
}

struct Opening {
    double ms = 0;
    double pushMs = 0; // the push itself: the controller's first reads and the page built
    double rowsMs = 0; // until the rows were there
    double heldMs = 0;
    bool ok = false;
};

// One opening of a route: push, the page's first rows there (rowsShown), and the window's
// painting of them (forced when none was asked for).
template <class Page, class Rows, class Surface>
Opening open(const char* route, Rows rowsShown, Surface surface)
{
    Till& t = till();
    HoldProbe probe;
    Painted painted;
    Opening o;
    QElapsedTimer timer;
    timer.start();
    probe.start();
    t.nav->push(QString::fromUtf8(route));
    o.pushMs = double(timer.nsecsElapsed()) / 1e6;
    auto* page = qobject_cast<Page*>(t.nav->currentPage());
    if (!page)
        return o;
    o.ok = turnUntil([&] { return rowsShown(page); });
    o.rowsMs = double(timer.nsecsElapsed()) / 1e6;
    if (o.ok) {
        QWidget* w = surface(page);
        painted.watch(w);
        QCoreApplication::processEvents();
        if (!painted.painted())
            w->repaint();
    }
    o.ms = double(timer.nsecsElapsed()) / 1e6;
    o.heldMs = probe.stopMs();
    t.back();
    return o;
}

// The baseline, on the same catalogue in the same run: a category switch of the selling
// screen's tiles, from the tap to the drawn grid (as bench_tiles times it).
double g_tileSwitchMs = 0;

void BM_TilesCategorySwitch(benchmark::State& state)
{
    Till& t = till();
    GoodsPage page;
    page.resize(1920, 1080);
    page.show();
    QCoreApplication::processEvents();
    Painted painted;
    QWidget* grid = page.grid()->listView()->viewport();
    painted.watch(grid);
    const std::vector<GoodsCategoryInfoEntity> tops = t.main->state.categoryList.get();
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const GoodsCategoryInfoEntity c = tops[size_t(i++ * 7 % tops.size())];
        painted.forget();
        QElapsedTimer timer;
        timer.start();
        benchWait([](MainController* m, GoodsCategoryInfoEntity cat) -> QCoro::Task<bool> {
            auto set = m->setCategoryActionId(std::move(cat));
            co_await std::move(set);
            co_return true;
        }(t.main, c));
        QCoreApplication::processEvents();
        if (!painted.painted())
            grid->repaint();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.SetIterationTime(ms.back() / 1000);
    }
    g_tileSwitchMs = benchMedian(ms);
    state.counters["median_ms"] = g_tileSwitchMs;
}

void report(benchmark::State& state, const std::string& what, const std::vector<double>& ms, const std::vector<double>& held, double goal)
{
    state.counters["median_ms"] = benchMedian(ms);
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["held_max_ms"] = *std::max_element(held.begin(), held.end());
    benchVerdict().figureBelow(what, benchMedian(ms), "ms", "a category switch of the selling tiles", g_tileSwitchMs, goal);
}

// Rounds of opening a route; a round whose rows did not come fails the figure.
template <class Page, class Rows, class Surface>
void openings(benchmark::State& state, const char* route, const std::string& what, Rows rowsShown, Surface surface)
{
    std::vector<double> ms, held, push, rows;
    for (auto _ : state) {
        const Opening o = open<Page>(route, rowsShown, surface);
        push.push_back(o.pushMs);
        rows.push_back(o.rowsMs);
        if (!o.ok) {
            state.SkipWithError("the page did not show its first rows");
            benchVerdict().failed(what, "the first rows did not come within 5 s");
            return;
        }
        ms.push_back(o.ms);
        held.push_back(o.heldMs);
        state.SetIterationTime(o.ms / 1000);
    }
    state.counters["push_ms"] = benchMedian(push);
    state.counters["rows_ms"] = benchMedian(rows);
    report(state, what, ms, held, kOpenGoalMs);
}

void BM_OpenGoodsList(benchmark::State& state)
{
    openings<GoodsListPage>(
        state, "/goods/list", "goods: open \"/goods/list\", push to the first rows drawn",
        [](GoodsListPage* p) { return p->list()->rowCount() > 0; }, [](GoodsListPage* p) { return p->list()->row(0); });
}

// The limits of kLimits SKUs spread over the catalogue, shown on the selling screen.
void setLimits()
{
    for (int i = 0; i < kLimits; ++i) {
        const int n = i * (kCatalogueGoods / kLimits) + 7;
        GoodsChanges::setLimit(QStringLiteral("k%1").arg(n, 6, 10, QChar('0')), QStringLiteral("g%1").arg(n, 6, 10, QChar('0')), 5);
    }
    benchWait([](MainController* m) -> QCoro::Task<bool> {
        auto reload = m->getCheckGoodsList();
        co_await std::move(reload);
        co_return true;
    }(till().main));
}

void BM_OpenCheckGoods(benchmark::State& state)
{
    setLimits();
    openings<CheckGoodsPage>(
        state, "/goods/check", "goods: open \"/goods/check\" with 20 limits, push to the first tiles drawn",
        [](CheckGoodsPage* p) { return p->grid()->model()->rowCount() > 0 && p->limitRows().size() == kLimits; },
        [](CheckGoodsPage* p) { return p->grid()->listView()->viewport(); });
}

void BM_CancelAllLimits(benchmark::State& state)
{
    Till& t = till();
    t.nav->push(QStringLiteral("/goods/check"));
    auto* page = qobject_cast<CheckGoodsPage*>(t.nav->currentPage());
    auto* controller = Registry::instance().find<CheckGoodsController>();
    std::vector<double> ms, held;
    // The limit panel: its list gives way to the empty view, which it is painted under.
    QWidget* panel = page->cancelAllButton()->parentWidget();
    Painted painted;
    painted.watch(panel);
    for (auto _ : state) {
        setLimits();
        benchWait([](CheckGoodsController* c) -> QCoro::Task<bool> {
            auto reload = c->getLimitGoodsAllList();
            co_await std::move(reload);
            co_return true;
        }(controller));
        if (!turnUntil([&] { return page->limitRows().size() == kLimits; })) {
            state.SkipWithError("the limits were not shown");
            benchVerdict().failed("goods: 全部取消沽清", "the 20 limits were not shown");
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HoldProbe probe;
        QElapsedTimer timer;
        timer.start();
        probe.start();
        const bool ok = benchWait(controller->cancelAllCheckGoods());
        painted.forget();
        const bool gone = turnUntil([&] { return page->limitRows().isEmpty() || !page->limitList()->isVisible(); });
        QCoreApplication::processEvents();
        if (!painted.painted())
            panel->repaint();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        held.push_back(probe.stopMs());
        if (!ok || !gone || !t.main->state.checkGoodsMap.get().isEmpty()) {
            state.SkipWithError("the limits were not cancelled");
            benchVerdict().failed("goods: 全部取消沽清", "the limits were not cancelled");
            break;
        }
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    t.back();
    if (ms.empty())
        return;
    report(state, "goods: 全部取消沽清, 20 limits among 100,000 SKUs, to the page drawn", ms, held, kCancelGoalMs);
}
} // namespace

BENCHMARK(BM_TilesCategorySwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OpenGoodsList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OpenCheckGoods)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CancelAllLimits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) { return benchScreenMain(argc, argv, [] { delete g_till; }); }
