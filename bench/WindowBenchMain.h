#pragma once

// main() of the benchmarks that show the program's windows: Google Benchmark inside an application on the offscreen
// platform, so that windows are made, shown and laid out as on a desktop without needing one.
//
// A user meets a job first in a fresh process: nothing read, parsed, loaded or made yet. Every window benchmark
// reports that first run beside the median of its repeats. A benchmark registers the job's run in a fresh process
// under a name, at namespace scope:
//
//     const windowbench::FreshJob exportJob("export", [](const QStringList& args) {
//         ... open the program folder args[0], show the window, click, time it ...
//         return windowbench::Values{{"ms", elapsed}};
//     });
//
// and asks for it with windowbench::freshRuns("export", {folder}, n): the benchmark program is started again n times,
// with the job's name in VELK_BENCH_FRESH_JOB and args as its arguments; such a child runs the job once, without
// Google Benchmark, prints what the job returned ("name value" lines) and ends. The program folder is made by the
// parent beforehand (TestProgramFolder::useExisting in the child), so that nothing of making it is warm in the child.
// windowbench::report() puts first run, median and the ratios to the peer into the benchmark's counters. Every child
// also reports its peak resident memory in kB as peak_kb (unless the job returned a figure of its own under that
// name): the memory of a user's first run is that of a fresh process too.

#include "ProcessFigures.h"
#include "Smoke.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace windowbench {

using Values = QHash<QString, double>;
using Job = std::function<Values(const QStringList& args)>;

inline QHash<QString, Job>& jobs()
{
    static QHash<QString, Job> all;
    return all;
}

// Registers a job that a fresh process runs once.
struct FreshJob
{
    FreshJob(const char* name, Job job) { jobs().insert(QString::fromLatin1(name), std::move(job)); }
};

inline double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The values of one named entry over runs (those that reported it).
inline QList<double> column(const QList<Values>& runs, const QString& name)
{
    QList<double> out;
    for (const Values& v : runs)
        if (v.contains(name))
            out.append(v.value(name));
    return out;
}

// Runs the job `runs` times, each in a fresh process of this program; the values of the runs that ended well.
inline QList<Values> freshRuns(const QString& job, const QStringList& args, int runs)
{
    QList<Values> out;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELK_BENCH_FRESH_JOB"), job);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A profiler can be put in front of the child: VELK_BENCH_FRESH_WRAPPER="perf record -g -o first.data --".
        QStringList command =
            qEnvironmentVariable("VELK_BENCH_FRESH_WRAPPER").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        command << QCoreApplication::applicationFilePath() << args;
        p.start(command.takeFirst(), command);
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            continue;
        Values v;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 2)
                v.insert(QString::fromUtf8(parts[0]), parts[1].toDouble());
        }
        if (v.contains(QStringLiteral("ms")))
            out.append(v);
    }
    return out;
}

// Where a Python peer's script is: the project's own in bench/, else the folder named by VELK_PEERS (the peers
// that are not part of the project, peer_export.py); empty when neither holds it.
inline QString peerScript(const QString& script)
{
    const QString own = QStringLiteral(VELK_SOURCE_DIR "/bench/") + script;
    if (QFileInfo::exists(own))
        return own;
    const QString peers = qEnvironmentVariable("VELK_PEERS");
    if (!peers.isEmpty() && QFileInfo::exists(peers + QLatin1Char('/') + script))
        return peers + QLatin1Char('/') + script;
    return {};
}

// Says in the benchmark's result line that its peer's script was not found, so that the comparison is left out
// visibly rather than silently.
inline void notePeerMissing(benchmark::State& state, const QString& script)
{
    if (peerScript(script).isEmpty())
        state.SetLabel(QStringLiteral("no peer: %1 is neither in bench/ nor in VELK_PEERS").arg(script).toStdString());
}

// Why the last Python peer that failed gave no figure (see pythonPeer); report() names it on the result line of a
// benchmark left without the peer's figures.
inline QString& lastPeerFailure()
{
    static QString why;
    return why;
}

// A Python peer (peerScript()) run in a fresh process: script with args, which prints "inproc_ms FIRST MEDIAN"
// (its first in-process run and the median of its repeats, in ms). Empty when the script is not found or failed
// (why, on stderr and in lastPeerFailure()).
inline std::optional<std::pair<double, double>> pythonPeer(const QString& script, const QStringList& args)
{
    const QString path = peerScript(script);
    if (path.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{path} + args);
    const bool finished = p.waitForFinished(600000);
    if (const QString why = bench::peerFailure(p, finished); !why.isEmpty()) {
        lastPeerFailure() = why;
        return std::nullopt;
    }
    const auto m =
        QRegularExpression(QStringLiteral("inproc_ms ([0-9.]+) ([0-9.]+)")).match(QString::fromUtf8(p.readAll()));
    if (!m.hasMatch()) {
        lastPeerFailure() = script + QStringLiteral(" printed no figures");
        return std::nullopt;
    }
    return std::pair{m.captured(1).toDouble(), m.captured(2).toDouble()};
}

// How many fresh processes a benchmark starts: VELK_BENCH_FRESH_RUNS, else the given default (one in the smoke run,
// see Smoke.h).
inline int freshRunCount(int fallback)
{
    if (bench::smoke())
        return 1;
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VELK_BENCH_FRESH_RUNS", &ok);
    return ok && n > 0 ? n : fallback;
}

// What a window benchmark reports: our first runs (one per fresh process) and repeats, and the peer's, in ms.
struct Figures
{
    QList<double> first;
    QList<double> repeats;
    QList<double> peerFirst;
    QList<double> peerRepeats;
};

// Counters: first_ms (median of the fresh processes' first runs) and first_max_ms, median_ms (of the repeats), the
// peer's peer_first_ms and peer_median_ms, and first_ratio, median_ratio (ours / peer's).
inline void report(benchmark::State& state, const Figures& f)
{
    if (!f.first.isEmpty()) {
        state.counters["first_ms"] = median(f.first);
        state.counters["first_max_ms"] = *std::max_element(f.first.begin(), f.first.end());
    }
    state.counters["median_ms"] = median(f.repeats);
    if (!f.peerFirst.isEmpty() && median(f.peerFirst) > 0) {
        state.counters["peer_first_ms"] = median(f.peerFirst);
        if (!f.first.isEmpty())
            state.counters["first_ratio"] = median(f.first) / median(f.peerFirst);
    }
    if (!f.peerRepeats.isEmpty() && median(f.peerRepeats) > 0) {
        state.counters["peer_median_ms"] = median(f.peerRepeats);
        state.counters["median_ratio"] = median(f.repeats) / median(f.peerRepeats);
    }
    if (f.peerFirst.isEmpty() && !lastPeerFailure().isEmpty())
        state.SetLabel(QStringLiteral("no peer figures: %1").arg(lastPeerFailure()).toStdString());
    lastPeerFailure().clear();
}

// The same counters for one step of a job that times several, each name led by the step's: "load_" gives
// load_first_ms, load_median_ms and so on.
inline void report(benchmark::State& state, const Figures& f, const std::string& step)
{
    benchmark::UserCounters others;
    std::swap(others, state.counters);
    report(state, f);
    for (const auto& [name, value] : state.counters)
        others[step + name] = value;
    state.counters = std::move(others);
}

// The child's side: runs the job named by VELK_BENCH_FRESH_JOB with the program's arguments, prints its values.
inline int runFreshJob(const QString& name)
{
    const auto it = jobs().constFind(name);
    if (it == jobs().constEnd())
        return 2;
    Values values = (*it)(QCoreApplication::arguments().mid(1));
    if (!values.contains(QStringLiteral("peak_kb")))
        values.insert(QStringLiteral("peak_kb"), double(bench::statusKb("VmHWM:")));
    for (auto v = values.begin(); v != values.end(); ++v)
        std::printf("%s %.3f\n", v.key().toUtf8().constData(), v.value());
    std::fflush(stdout);
    return values.contains(QStringLiteral("ms")) ? 0 : 1;
}

} // namespace windowbench

#define VELK_WINDOW_BENCHMARK_MAIN()                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication app(argc, argv);                                                                                  \
        if (const QString job = qEnvironmentVariable("VELK_BENCH_FRESH_JOB"); !job.isEmpty())                          \
            return windowbench::runFreshJob(job);                                                                      \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
