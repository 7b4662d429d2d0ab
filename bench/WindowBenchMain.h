#pragma once

// main() of the benchmarks that show the program's windows: Google Benchmark inside an application on the offscreen
// platform, so that windows are made, shown and laid out as on a desktop without needing one.

#include <QApplication>
#include <benchmark/benchmark.h>

#define VELK_WINDOW_BENCHMARK_MAIN()                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication app(argc, argv);                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
