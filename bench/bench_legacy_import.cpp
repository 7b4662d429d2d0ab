// The legacy import as the user waits for it: the window shown, the files found and loaded into the five lists,
// every project ticked and imported, on sets of 10,000 and 16,000 projects with two and a half contributors per
// project, units, investors, opinions and memo texts (written once by python3-dbf).
//
// Each round starts this program again as a child (--legacy-import SET REPEATS): a fresh process imports the set
// once (the first run, as a user meets it) and then REPEATS times more into fresh databases; it reports the
// first run, the median of the repeats and its peak resident memory (VmHWM) after the first run and at the end.
// The peer, in the same round on the same files: ogr2ogr copying the five tables into an SQLite file without any
// mapping (and without the memo texts, which it does not read), the whole command, its peak memory taken by
// /usr/bin/time. The counters give the medians over the rounds and the ratios ours / peer.
#include "../tests/exchange/LegacyTestKit.h"
#include "ProcessFigures.h"
#include "Smoke.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

const int Rounds = bench::iterations(3);
const int Repeats = bench::smoke() ? 0 : 2;

int contributorsFor(int projects)
{
    return projects * 5 / 2;
}

// One import of the set through the shown window into a fresh database: the seconds until the lists are loaded
// and ticked, and until the closing message; then the seconds that closing the window took, and those until the
// log the import left had been copied into the database file (what a user who quits at once waits for, counted
// from the closing message). Negative when it did not run through.
struct ImportTimes
{
    double loaded = -1;
    double done = -1;
    double closed = -1;
    double logCopied = -1;
};

ImportTimes importOnce(const QString& set, int projects)
{
    TestProgramFolder folder;
    auto w = std::make_unique<frmOldDbf>(folder.dialogs);
    w->show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    legacy::load(*w, set);
    QTest::mouseClick(w->cmdSelAll, Qt::LeftButton);
    ImportTimes times;
    times.loaded = t.nsecsElapsed() / 1e9;
    legacy::import(*w, folder.dialogs, true);
    times.done = t.nsecsElapsed() / 1e9;
    QElapsedTimer quit;
    quit.start();
    w.reset();
    times.closed = quit.nsecsElapsed() / 1e9;
    db::waitForBackgroundCheckpoint();
    times.logCopied = quit.nsecsElapsed() / 1e9;
    // The work checked by what it stored, read back: every project, contributor and unit of the set.
    const auto total = [](const char* table) {
        return querySql(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteName(QString::fromUtf8(table))).toLongLong();
    };
    const qint64 projectsStored = total("申报书"), contributorsStored = total("完成人员"),
                 unitsStored = total("完成单位");
    const QString last = QStringLiteral("98%1").arg(projects - 1, 7, 10, QLatin1Char('0'));
    if (projectsStored != projects || contributorsStored != contributorsFor(projects) ||
        unitsStored != projects + (projects + 1) / 2 || legacy::count(QStringLiteral("申报书"), last) != 1 ||
        legacy::count(QStringLiteral("完成人员"), QStringLiteral("980000000")) != 3) {
        std::fprintf(stderr,
                     "the import stored %lld projects, %lld contributors and %lld units of %d, %d and %d; its "
                     "closing message: %s\n",
                     projectsStored, contributorsStored, unitsStored, projects, contributorsFor(projects),
                     projects + (projects + 1) / 2,
                     folder.dialogs.shown().isEmpty() ? "none" : qPrintable(folder.dialogs.last().message.text));
        return {};
    }
    return times;
}

// The child of BM_LegacyImport.
int childImport(const QString& set, int projects, int repeats)
{
    const ImportTimes first = importOnce(set, projects);
    // The whole process as far as a user's one import goes: the load, the import, the window closed and the log
    // copied into the file.
    const long firstPeak = bench::statusKb("VmHWM:");
    QList<double> again;
    for (int i = 0; i < repeats; ++i)
        again.append(importOnce(set, projects).done);
    if (first.done < 0 || std::any_of(again.begin(), again.end(), [](double s) { return s < 0; }))
        return 1;
    printf("first_ms %.1f first_load_ms %.1f close_ms %.1f log_copied_ms %.1f first_peak_kb %ld median_ms %.1f "
           "peak_kb %ld\n",
           first.done * 1000, first.loaded * 1000, first.closed * 1000, first.logCopied * 1000, firstPeak,
           bench::median(again) * 1000, bench::statusKb("VmHWM:"));
    return 0;
}

// ogr2ogr's whole command under /usr/bin/time: its wall time in ms and its peak resident memory in KB, or why it
// gave none (/usr/bin/time or ogr2ogr not installed, ogr2ogr's own error output).
struct PeerRun
{
    double ms = -1;
    double kb = -1;
    QString failure;
};

PeerRun peerOnce(const QString& set)
{
    QTemporaryDir out;
    const QString target = QDir(out.path()).filePath(QStringLiteral("peer.sqlite"));
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/time"),
            {QStringLiteral("-f"), QStringLiteral("peak_kb %M"), QStringLiteral("ogr2ogr"), QStringLiteral("-f"),
             QStringLiteral("SQLite"), target, set});
    const bool finished = p.waitForFinished(600000);
    if (const QString why = bench::peerFailure(p, finished); !why.isEmpty())
        return {-1, -1, why};
    const double ms = t.nsecsElapsed() / 1e6;
    return {ms, bench::matchNumber(QString::fromUtf8(p.readAllStandardError()), QStringLiteral("peak_kb")), {}};
}

void BM_LegacyImport(benchmark::State& state)
{
    const int projects = int(state.range(0));
    const QString set = legacy::benchSet(projects, contributorsFor(projects));
    if (set.isEmpty()) {
        state.SkipWithError("the set could not be written");
        return;
    }
    QList<double> first, firstLoad, closed, logCopied, again, firstPeak, peak, peer, peerPeak;
    // A peer that fails leaves out the comparison, not the program's own figures.
    QString peerFailure;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--legacy-import"), set, QString::number(projects), QString::number(Repeats)});
            child.waitForFinished(1800000);
            const QString out = QString::fromUtf8(child.readAllStandardOutput());
            if (child.exitCode() != 0 || bench::matchNumber(out, QStringLiteral("first_ms")) < 0) {
                std::fprintf(stderr, "the child importing %d projects failed (exit code %d), see above\n", projects,
                             child.exitCode());
                state.SkipWithError("the import did not run through");
                return;
            }
            first.append(bench::matchNumber(out, QStringLiteral("first_ms")));
            firstLoad.append(bench::matchNumber(out, QStringLiteral("first_load_ms")));
            closed.append(bench::matchNumber(out, QStringLiteral("close_ms")));
            logCopied.append(bench::matchNumber(out, QStringLiteral("log_copied_ms")));
            again.append(bench::matchNumber(out, QStringLiteral("median_ms")));
            firstPeak.append(bench::matchNumber(out, QStringLiteral("first_peak_kb")) / 1024);
            peak.append(bench::matchNumber(out, QStringLiteral("peak_kb")) / 1024);
            if (!peerFailure.isEmpty())
                continue;
            const PeerRun run = peerOnce(set);
            peerFailure = run.failure;
            if (run.ms >= 0) {
                peer.append(run.ms);
                peerPeak.append(run.kb / 1024);
            }
        }
        state.SetIterationTime(bench::median(first) / 1000);
    }
    state.counters["projects"] = projects;
    state.counters["first_ms"] = bench::median(first);
    state.counters["first_load_ms"] = bench::median(firstLoad);
    state.counters["close_ms"] = bench::median(closed);
    state.counters["log_copied_ms"] = bench::median(logCopied);
    state.counters["repeat_ms"] = bench::median(again);
    state.counters["first_peak_MB"] = bench::median(firstPeak);
    state.counters["peak_MB"] = bench::median(peak);
    if (peerFailure.isEmpty()) {
        state.counters["peer_ms"] = bench::median(peer);
        state.counters["peer_peak_MB"] = bench::median(peerPeak);
        state.counters["ratio_first"] = bench::median(first) / bench::median(peer);
        state.counters["ratio_repeat"] = bench::median(again) / bench::median(peer);
        state.counters["ratio_peak"] = bench::median(firstPeak) / bench::median(peerPeak);
    }
    QStringList rounds;
    for (int i = 0; i < first.size(); ++i) {
        QString round = QStringLiteral("%1/%2 ms, %3 MB")
                            .arg(first[i], 0, 'f', 0)
                            .arg(again[i], 0, 'f', 0)
                            .arg(firstPeak[i], 0, 'f', 0);
        if (i < peer.size())
            round += QStringLiteral(" : %1 ms, %2 MB").arg(peer[i], 0, 'f', 0).arg(peerPeak[i], 0, 'f', 0);
        rounds.append(round);
    }
    if (!peerFailure.isEmpty())
        rounds.append(QStringLiteral("no peer figures: ") + peerFailure);
    state.SetLabel(rounds.join(QStringLiteral("; ")).toStdString());
}
void sizes(benchmark::internal::Benchmark* b)
{
    bench::args(b, {bench::sized(10000, 300), 16000});
}
BENCHMARK(BM_LegacyImport)->Apply(sizes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--legacy-import")
        return childImport(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
