// The catalogue over a year of 10,000 projects: listing it (fill and sort), and a five-clause query condition
// compiled and run over it.
//
// BM_FirstListing is what the user waits for when the catalogue lists a year for the first time: in a fresh
// process (this program started again with --first-listing DATABASE), the catalogue window shown, the click on
// 载入, the click on the 中文名称 header, until the sorted list is shown; the child reports that time and its peak
// resident memory. With VELK_PEERS set to the folder of the peers, each round also runs peer_catalogue.py on the
// same database (Python's sqlite3 fetching the same SELECT of the year sorted by the Chinese name, first query of
// a fresh connection) and records the medians and the ratio ours / peer's.
#include "TestProgramFolder.h"

#include "catalogue/CatalogueStore.h"
#include "catalogue/QueryConditionCompiler.h"
#include "catalogue/frmVELK.h"
#include "core/MyGlobal.h"
#include "db/Database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int Projects = 10000;

const QString FiveClauses = QStringLiteral(
    "InStr(1,成果类别,'服务')>0 AND (中文名称 Like '*研究*' OR InStr(主要完成人, '张')>0) AND 投资额1>=10 "
    "AND 起始时间>=#2020-1-1#");

// A year of projects (and a few of another year), in an order that the listing has to sort.
void fillProjects(int count)
{
    static const char* kinds[][2] = {
        {"理论与方法研究", "11"}, {"业务技术开发", "21"}, {"公益服务", "31"}, {"专业服务", "32"}, {"软科学类", "40"}};
    db::Database db(MyGlobal::DatabasePath);
    db::Transaction t(db);
    db::Statement ins(
        db, QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"成果类别\", \"类别编号\", \"中文名称\", "
                           "\"英文名称\", \"主要完成人\", \"推荐等级\", \"基层申报等级\", \"投资额1\", \"起始时间\") "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < count + 200; ++i) {
        const int n = (i * 7919) % (count + 200); // scattered numbers
        const auto& kind = kinds[i % 5];
        ins.reset();
        ins.bind(1, QString::number(202600000 + n));
        ins.bind(2, i < count ? QStringLiteral("2026") : QStringLiteral("2025"));
        ins.bind(3, QString::fromUtf8(kind[0]));
        ins.bind(4, QString::fromUtf8(kind[1]));
        ins.bind(5, (i % 3 ? QStringLiteral("业务系统第%1号") : QStringLiteral("气象研究第%1号")).arg(n));
        ins.bind(6, QStringLiteral("Project %1").arg(n));
        ins.bind(7, i % 4 ? QStringLiteral(" 李四 王五") : QStringLiteral(" 张三 李四"));
        ins.bind(8, QString::number(i % 3 + 1));
        ins.bind(9, double(i % 5));
        ins.bind(10, double(i % 40));
        ins.bind(11, QStringLiteral("20%1-0%2-15").arg(15 + i % 10).arg(1 + i % 9));
        ins.exec();
    }
    t.commit();
}

void BM_ListYearFillAndSort(benchmark::State& state)
{
    TestProgramFolder folder;
    fillProjects(Projects);
    frmVELK catalogue(folder.dialogs);
    auto* year = catalogue.findChild<QComboBox*>(QStringLiteral("cboYear"));
    year->setEditText(QStringLiteral("2026"));
    auto* load = catalogue.findChild<QAbstractButton*>(QStringLiteral("cmdLoad"));
    auto* list = catalogue.findChild<QTreeView*>(QStringLiteral("lvw1"));
    for (auto _ : state) {
        load->click();
        Q_EMIT list->header()->sectionClicked(3); // by the Chinese name
    }
    if (list->model()->rowCount() != Projects)
        state.SkipWithError("wrong number of rows listed");
}
BENCHMARK(BM_ListYearFillAndSort)->Unit(benchmark::kMillisecond);

// The peak resident memory of this process image (VmHWM: unlike getrusage's figure, not carried over from the
// parent across fork and exec).
long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

double matchNumber(const QString& text, const QString& pattern)
{
    const auto m = QRegularExpression(pattern).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

void BM_FirstListing(benchmark::State& state)
{
    const int count = int(state.range(0));
    TestProgramFolder folder;
    fillProjects(count);
    execSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString peers = qEnvironmentVariable("VELK_PEERS");
    QList<double> ours, peer, peakMb;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--first-listing"), folder.databasePath()});
        child.waitForFinished(600000);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const double ms = matchNumber(out, QStringLiteral("listing_ms ([0-9.]+)"));
        if (ms < 0 || matchNumber(out, QStringLiteral("rows ([0-9]+)")) != count) {
            state.SkipWithError("the child did not list the year");
            break;
        }
        ours.append(ms);
        peakMb.append(matchNumber(out, QStringLiteral("peak_kb ([0-9]+)")) / 1024.0);
        if (!peers.isEmpty()) {
            QProcess p;
            p.start(QStringLiteral("/usr/bin/python3"),
                    {peers + QStringLiteral("/peer_catalogue.py"), folder.databasePath(), QStringLiteral("1")});
            p.waitForFinished(600000);
            const double first = matchNumber(QString::fromUtf8(p.readAll()), QStringLiteral("inproc_ms ([0-9.]+)"));
            if (first > 0)
                peer.append(first);
        }
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["peak_MB"] = median(peakMb);
    if (!peer.isEmpty()) {
        state.counters["peer_ms"] = median(peer);
        state.counters["ratio"] = median(ours) / median(peer);
    }
}
BENCHMARK(BM_FirstListing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(7);

// The child of BM_FirstListing: lists the year 2026 of the database at path once, sorted by the Chinese name.
int firstListing(const QString& path)
{
    TestProgramFolder folder(false);
    MyGlobal::DatabasePath = path;
    frmVELK catalogue(folder.dialogs);
    catalogue.show();
    QCoreApplication::processEvents();
    auto* year = catalogue.findChild<QComboBox*>(QStringLiteral("cboYear"));
    year->setEditText(QStringLiteral("2026"));
    auto* load = catalogue.findChild<QAbstractButton*>(QStringLiteral("cmdLoad"));
    auto* list = catalogue.findChild<QTreeView*>(QStringLiteral("lvw1"));
    QElapsedTimer clock;
    clock.start();
    load->click();
    Q_EMIT list->header()->sectionClicked(3); // by the Chinese name
    QCoreApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    printf("listing_ms %.2f rows %d peak_kb %ld\n", ms, list->model()->rowCount(), peakKb());
    return 0;
}

void BM_CompileFiveClauses(benchmark::State& state)
{
    TestProgramFolder folder;
    db::Database db(MyGlobal::DatabasePath);
    const QueryConditionCompiler compiler(db);
    for (auto _ : state) {
        auto compiled = compiler.compile(FiveClauses);
        benchmark::DoNotOptimize(compiled);
    }
}
BENCHMARK(BM_CompileFiveClauses)->Unit(benchmark::kMicrosecond);

void BM_FiveClausesOverAYear(benchmark::State& state)
{
    TestProgramFolder folder;
    fillProjects(Projects);
    db::Database db(MyGlobal::DatabasePath);
    CatalogueStore store(db, MyGlobal::ProgramFolder);
    qsizetype found = 0;
    for (auto _ : state) {
        const auto compiled = QueryConditionCompiler(db).compile(FiveClauses);
        found = store.listByCondition(*compiled, QStringLiteral("2026")).rows.size();
    }
    if (found == 0)
        state.SkipWithError("the condition found nothing");
    state.counters["rows"] = double(found);
}
BENCHMARK(BM_FiveClausesOverAYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--first-listing")
        return firstListing(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
