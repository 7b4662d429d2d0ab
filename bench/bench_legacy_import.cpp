// The legacy import as the user waits for it: the window shown, the files found and loaded into the five lists,
// every project ticked and imported, on a set of 10,000 projects with 25,000 contributors, units, investors,
// opinions and memo texts (written once by python3-dbf). The peer, run in the same process on the same files:
// ogr2ogr copying the five tables into an SQLite file without any mapping (and without the memo texts, which it
// does not read). The ratio ours / peer is reported as a counter, and so is the time after the closing message
// until the write-ahead log is in the database file, which the import leaves to a thread of its own.
#include "../tests/exchange/LegacyTestKit.h"
#include "WindowBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

const int Projects = 10000;
const int Contributors = 25000;
double g_peerSeconds = 0;

// The set, written once and kept between runs (the writer takes longer than what is measured).
QString benchSet()
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                               .filePath(QStringLiteral("velk_legacy_bench_%1_%2").arg(Projects).arg(Contributors));
    const QString done = QDir(folder).filePath(QStringLiteral("complete"));
    if (QFile::exists(done))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {legacy::script(), QStringLiteral("bench"), folder,
                                                 QString::number(Projects), QString::number(Contributors)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return {};
    QFile(done).open(QIODevice::WriteOnly);
    return folder;
}

void BM_Ogr2ogrPeer(benchmark::State& state)
{
    const QString set = benchSet();
    QTemporaryDir out;
    const QString target = QDir(out.path()).filePath(QStringLiteral("peer.sqlite"));
    double total = 0;
    for (auto _ : state) {
        QFile::remove(target);
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("SQLite"), target, set});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            state.SkipWithError("ogr2ogr failed");
        const double seconds = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_peerSeconds = total / double(state.iterations());
}
BENCHMARK(BM_Ogr2ogrPeer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The time on t when the write-ahead log has been copied into the database file: the import leaves that to a
// thread of its own after its closing message.
double logCopied(const QElapsedTimer& t)
{
    db::Database db(MyGlobal::DatabasePath);
    for (;;) {
        db::Statement q(db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        if (!q.next() || (q.integer(0) == 0 && q.integer(1) == q.integer(2)))
            return t.nsecsElapsed() / 1e9;
        QThread::msleep(1);
    }
}

void BM_LegacyImport(benchmark::State& state)
{
    const QString set = benchSet();
    double total = 0;
    double loadTotal = 0;    // of which the load into the lists and the ticks
    double logCopyTotal = 0; // after the closing message, until the log is in the database file
    for (auto _ : state) {
        TestProgramFolder folder;
        frmOldDbf w(folder.dialogs);
        w.show();
        QElapsedTimer t;
        t.start();
        legacy::load(w, set);
        QTest::mouseClick(w.cmdSelAll, Qt::LeftButton);
        const double loaded = t.nsecsElapsed() / 1e9;
        legacy::import(w, folder.dialogs, true);
        const double seconds = t.nsecsElapsed() / 1e9;
        loadTotal += loaded;
        state.SetIterationTime(seconds);
        total += seconds;
        logCopyTotal += logCopied(t) - seconds;
        if (folder.dialogs.last().message.text != QStringLiteral("OK，数据记录转换顺利完成 ！") ||
            legacy::count(QStringLiteral("完成人员"), QStringLiteral("980000000")) != 3)
            state.SkipWithError("the import did not run through");
    }
    const double ours = total / double(state.iterations());
    state.counters["projects"] = Projects;
    state.counters["contributors"] = Contributors;
    state.counters["load_s"] = loadTotal / double(state.iterations());
    state.counters["import_s"] = ours - loadTotal / double(state.iterations());
    state.counters["log_copy_s"] = logCopyTotal / double(state.iterations());
    if (g_peerSeconds > 0)
        state.counters["ratio_to_ogr2ogr"] = ours / g_peerSeconds;
}
BENCHMARK(BM_LegacyImport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
