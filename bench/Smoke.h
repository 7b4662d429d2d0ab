#pragma once

// The smoke run of the benchmarks (scripts/bench-smoke.sh sets VELK_BENCH_SMOKE): each benchmark runs once, at a
// small size, with one fresh process where it starts any, so that a benchmark that no longer runs through fails
// the run. Its figures mean nothing. A benchmark asks here for its sizes, its iterations and its minimum time.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <initializer_list>

namespace bench {

inline bool smoke()
{
    static const bool on = [] {
        const char* v = std::getenv("VELK_BENCH_SMOKE");
        return v && *v && *v != '0';
    }();
    return on;
}

// The size of a fixture: full, or small in the smoke run.
inline int sized(int full, int small)
{
    return smoke() ? small : full;
}

// A fixed number of iterations: n, or one in the smoke run.
inline int iterations(int n)
{
    return smoke() ? 1 : n;
}

// Runs b for at least the given seconds, or once in the smoke run (a benchmark takes one of the two).
inline benchmark::internal::Benchmark* minTime(benchmark::internal::Benchmark* b, double seconds)
{
    return smoke() ? b->Iterations(1) : b->MinTime(seconds);
}

// The same for Benchmark::Apply: ->Apply(bench::minSeconds<5>).
template <int Seconds> void minSeconds(benchmark::internal::Benchmark* b)
{
    minTime(b, Seconds);
}

// The arguments b runs with: every one of full, or the first of them alone in the smoke run (where the fixture
// itself is small, see sized()).
inline benchmark::internal::Benchmark* args(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> full)
{
    for (const int64_t a : full) {
        b->Arg(a);
        if (smoke())
            break;
    }
    return b;
}

} // namespace bench
