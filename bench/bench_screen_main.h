#pragma once
// The main of a benchmark that draws widgets (benchmarks only): offscreen, the benchmarks run,
// then what they built is taken down and the registry cleared while the application is still
// there; the verdict gives the exit status.
//
//   int main(int argc, char** argv) { return benchScreenMain(argc, argv, [] { delete screen().page; }); }
#include "common/registry.h"
#include "bench_verdict.h"
#include <QApplication>
#include <functional>
#include <benchmark/benchmark.h>

inline int benchScreenMain(int argc, char** argv, const std::function<void()>& teardown = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (teardown)
        teardown();
    Registry::instance().clear();
    QCoreApplication::sendPostedEvents(); // the controllers' last timers, while they can still be delivered
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return benchVerdict().finish();
}
