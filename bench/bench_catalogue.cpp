// The catalogue over a year of 10,000 projects: listing it (fill and sort), and a five-clause query condition
// compiled and run over it.
//
// BM_FirstListing is what the user waits for when the catalogue lists a year: the catalogue window shown, the click
// on 载入, the click on the 中文名称 header, until the sorted list is shown. It reports the first listing of a
// session (a fresh process of this program per run, see WindowBenchMain.h), with the fresh process's peak resident
// memory, beside the median of the same window listing the year again in one process. Each fresh process is paired
// with a fresh process of bench/peer_catalogue.py on the same database (Python's sqlite3 fetching the same SELECT
// of the year sorted by the Chinese name: the first query of a fresh connection, and the median of repeats on it),
// and the counters hold both sides and the ratios ours / peer's.
#include "TestProgramFolder.h"
#include "WindowBenchMain.h"

#include "catalogue/CatalogueStore.h"
#include "catalogue/QueryConditionCompiler.h"
#include "catalogue/frmVELK.h"
#include "core/MyGlobal.h"
#include "db/Database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

const int Projects = bench::sized(10000, 300);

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

// The catalogue window as the user has it before listing: shown, the year entered and no category chosen (a shown
// list puts its current project's year and category into the boxes).
void prepareWindow(frmVELK& catalogue)
{
    catalogue.show();
    (void)QTest::qWaitForWindowExposed(&catalogue); // offscreen windows are exposed at once
    catalogue.findChild<QComboBox*>(QStringLiteral("cboYear"))->setEditText(QStringLiteral("2026"));
    catalogue.findChild<QComboBox*>(QStringLiteral("cboKind"))->setCurrentIndex(0);
    QCoreApplication::processEvents();
}

// The click on 载入 and the click on the 中文名称 header until the sorted list is shown, in ms.
double listYear(frmVELK& catalogue)
{
    auto* load = catalogue.findChild<QAbstractButton*>(QStringLiteral("cmdLoad"));
    auto* list = catalogue.findChild<QTreeView*>(QStringLiteral("lvw1"));
    QElapsedTimer clock;
    clock.start();
    load->click();
    Q_EMIT list->header()->sectionClicked(3); // by the Chinese name
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

int listedRows(frmVELK& catalogue)
{
    return catalogue.findChild<QTreeView*>(QStringLiteral("lvw1"))->model()->rowCount();
}

// The first listing of a session, in a fresh process over the program folder args[0].
const windowbench::FreshJob firstListing("listing", [](const QStringList& args) -> windowbench::Values {
    TestProgramFolder::useExisting(args.value(0));
    ScriptedDialogs dialogs;
    frmVELK catalogue(dialogs);
    prepareWindow(catalogue);
    const double ms = listYear(catalogue);
    return {{QStringLiteral("ms"), ms}, {QStringLiteral("rows"), double(listedRows(catalogue))}};
});

void BM_FirstListing(benchmark::State& state)
{
    const int count = int(state.range(0));
    TestProgramFolder folder;
    fillProjects(count);
    execSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    windowbench::Figures figures;
    {
        frmVELK catalogue(folder.dialogs);
        for (auto _ : state) {
            state.PauseTiming();
            prepareWindow(catalogue);
            state.ResumeTiming();
            figures.repeats.append(listYear(catalogue));
            state.PauseTiming();
            if (listedRows(catalogue) != count)
                state.SkipWithError("the window did not list the year");
            state.ResumeTiming();
        }
    }
    QList<double> peakMb;
    for (int i = 0, n = windowbench::freshRunCount(7); i < n; ++i) {
        const QList<windowbench::Values> fresh = windowbench::freshRuns(QStringLiteral("listing"), {folder.path()}, 1);
        if (fresh.isEmpty() || fresh.first().value(QStringLiteral("rows")) != count) {
            state.SkipWithError("a fresh process did not list the year");
            return;
        }
        figures.first.append(fresh.first().value(QStringLiteral("ms")));
        peakMb.append(fresh.first().value(QStringLiteral("peak_kb")) / 1024.0);
        // The peer's first query of a fresh connection and the median of seven on it.
        if (const auto peer = windowbench::pythonPeer(QStringLiteral("peer_catalogue.py"),
                                                      {folder.databasePath(), QStringLiteral("7")})) {
            figures.peerFirst.append(peer->first);
            figures.peerRepeats.append(peer->second);
        }
    }
    windowbench::report(state, figures);
    state.counters["peak_MB"] = windowbench::median(peakMb); // of the fresh processes
    state.counters["peak_max_MB"] = *std::max_element(peakMb.begin(), peakMb.end());
}
void listingSizes(benchmark::internal::Benchmark* b)
{
    bench::args(b, {Projects, 100000});
}
BENCHMARK(BM_FirstListing)->Apply(listingSizes)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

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

VELK_WINDOW_BENCHMARK_MAIN()
