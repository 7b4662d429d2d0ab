// The formal review over 10,000 projects with the window shown: the three checks on one chosen project, and the
// list of all years loaded (the first load also repairs the missing category codes). Each reports the first run of a
// fresh process (see WindowBenchMain.h: the window opened and shown as the user opens it, the year list loaded for the
// checks, then the timed click) beside the median of the repeats in one process. The load's peer is the sqlite3
// tool running the load's own SELECTs over the same database (its whole command, output thrown away).
#include "FreshMainWindow.h"
#include "TestProgramFolder.h"

#include "WindowBenchMain.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "query/frmCheckOK.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// 10,000 unless VELK_BENCH_PROJECTS names another number (100000 for a database of the size the windows were
// tried on).
const int Projects = [] {
    const int n = qEnvironmentVariableIntValue("VELK_BENCH_PROJECTS");
    return n > 0 ? n : bench::sized(10000, 300);
}();
constexpr int ContributorsEach = 8;
constexpr int UnitsEach = 3;

const char* const Words[] = {"雷达", "数值预报", "同化", "卫星", "气候", "降水", "台风", "模式", "集合", "观测",
                             "资料", "服务",     "农业", "海洋", "闪电", "大气", "臭氧", "遥感", "短临", "预警"};
const char* const Surnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴", "徐", "孙"};
const char* const Given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "涛", "明"};

// Projects spread over ten years, each with contributors (names that recur over projects, as real names do),
// completing units, four to six keywords and an attachment list; one project in ten lacks its category code.
void fillProjects()
{
    db::Database db(MyGlobal::DatabasePath);
    db::Transaction t(db);
    db::Statement project(db,
                          QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"成果类别\", \"类别编号\", "
                                         "\"中文名称\", \"推荐等级\", \"审定等级\", \"主题词\", \"资料目录\") "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    db::Statement person(db, QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"姓名\", \"工作单位\") "
                                            "VALUES (?, ?, ?, ?)"));
    db::Statement unit(
        db, QStringLiteral("INSERT INTO \"完成单位\" (\"项目编号\", \"名次\", \"完成单位\") VALUES (?, ?, ?)"));
    quint32 seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(n));
    };
    for (int i = 0; i < Projects; ++i) {
        const QString no = QString::number(201700000 + (i * 7919) % Projects * 10 + i % 10);
        QStringList keywords;
        const int count = 4 + next(3);
        for (int k = 0; k < count; ++k)
            keywords.append(QString::fromUtf8(Words[next(20)]));
        QString attachments;
        for (int k = 0; k < 12; ++k)
            attachments += QStringLiteral("%1. 项目%2的%3报告（%4页）\n")
                               .arg(k + 1)
                               .arg(i)
                               .arg(QString::fromUtf8(Words[next(20)]))
                               .arg(next(90) + 10);
        project.reset();
        project.bindAll({no, QString::number(2017 + i % 10), QStringLiteral("业务技术开发"),
                         i % 10 == 0 ? QVariant() : QVariant(QStringLiteral("21")), QStringLiteral("第%1号项目").arg(i),
                         QString::number(i % 3 + 1), i % 4 ? QString::number(i % 3 + 1) : QString(),
                         keywords.join(i % 2 ? QStringLiteral("；") : QStringLiteral(", ")), attachments});
        project.exec();
        for (int r = 1; r <= ContributorsEach; ++r) {
            person.reset();
            person.bindAll({no, r,
                            QString::fromUtf8(Surnames[next(12)]) + QString::fromUtf8(Given[next(15)]) +
                                QString::fromUtf8(Given[next(15)]),
                            QStringLiteral("第%1气象台").arg(next(50))});
            person.exec();
        }
        for (int r = 1; r <= UnitsEach; ++r) {
            unit.reset();
            unit.bindAll({no, r, QStringLiteral("第%1气象局").arg(next(200))});
            unit.exec();
        }
    }
    t.commit();
}

// Takes the category codes of one project in ten away again, as fillProjects left them (their numbers end in 0), so
// that the next load repairs them anew.
void undoRepair()
{
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"类别编号\" = NULL WHERE \"项目编号\" LIKE '%0'"));
}

void showWindow(frmCheckOK& w)
{
    w.show();
    (void)QTest::qWaitForWindowExposed(&w); // offscreen windows are exposed at once
    QApplication::processEvents();
}

double millisSince(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// The click on 载入 with all years chosen, to the filled list; in ms.
double loadAllYears(frmCheckOK& w)
{
    w.cboYear->setCurrentIndex(0); // all years
    QElapsedTimer clock;
    clock.start();
    w.cmdLoad->click();
    QApplication::processEvents();
    return millisSince(clock);
}

// The project in the middle of the list chosen and a text to look for in its attachment list typed.
void chooseProject(frmCheckOK& w)
{
    w.lvw->setCurrentIndex(w.lvw->model()->index(w.lvw->model()->rowCount() / 2, 0));
    w.txtAddition->setText(QStringLiteral("雷达报告"));
}

QPushButton* checkButton(frmCheckOK& w, int which)
{
    return which == 0 ? w.cmdChkMan : which == 1 ? w.cmdChkKeyword : w.cmdChkContent;
}

// The three checks one after the other (which < 0) or one of them, to the filled result box; in ms.
double runChecks(frmCheckOK& w, int which)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        if (which < 0 || which == i)
            checkButton(w, i)->click();
    QApplication::processEvents();
    return millisSince(clock);
}

// A fresh process over the program folder args[0]: the window opened over the main window as the user opens it, then
// the first 载入 of all years (args[1] "load") or, after the year list is loaded, the first run of the three checks
// ("checks") or of the one numbered args[1].
const windowbench::FreshJob firstRun("formal-review", [](const QStringList& args) -> windowbench::Values {
    FreshMainWindow session(args.value(0));
    const ScriptedDialogs& dialogs = session.dialogs;
    const std::unique_ptr<frmCheckOK> window = session.make<frmCheckOK>();
    frmCheckOK& w = *window;
    showWindow(w);
    const QString what = args.value(1);
    double ms = loadAllYears(w);
    if (w.lvw->model()->rowCount() != Projects) {
        std::fprintf(stderr, "wrong number of rows listed\n");
        return {};
    }
    if (what != QLatin1String("load")) {
        chooseProject(w);
        ms = runChecks(w, what == QLatin1String("checks") ? -1 : what.toInt());
    }
    if (!dialogs.shown().isEmpty()) {
        std::fprintf(stderr, "the window showed a message\n");
        return {};
    }
    return {{QStringLiteral("ms"), ms}};
});

struct Fixture
{
    Fixture()
    {
        fillProjects();
        window = std::make_unique<frmCheckOK>(folder.dialogs);
        showWindow(*window);
    }
    TestProgramFolder folder;
    std::unique_ptr<frmCheckOK> window;
};

// The reads of 载入 of all years, as the window's store makes them.
const char* const LoadReads =
    "SELECT rowid, \"年度\", \"项目编号\", \"中文名称\", \"推荐等级\", \"成果类别\", \"类别编号\", \"主题词\", "
    "\"项目编号\" IS NULL FROM \"申报书\" ORDER BY rowid;"
    "SELECT c.\"项目编号\", c.\"名次\" IS NULL, c.\"名次\", c.\"ID\", c.\"姓名\" FROM \"完成人员\" c;"
    "SELECT c.\"项目编号\", c.\"名次\" IS NULL, c.\"名次\", c.\"ID\", c.\"完成单位\" FROM \"完成单位\" c;";

// The sqlite3 tool running the load's reads over the database, the whole command in ms; -1 when it failed (the
// reason is on stderr).
double sqliteToolReads()
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral("sqlite3"),
            {QStringLiteral("-readonly"), MyGlobal::DatabasePath, QString::fromUtf8(LoadReads)});
    const bool finished = p.waitForFinished(600000);
    if (!bench::peerFailure(p, finished).isEmpty())
        return -1;
    return millisSince(clock);
}

// The first runs of fresh processes over the fixture's folder, each after `before`.
QList<double> firstRuns(const Fixture& f, const QString& what, const std::function<void()>& before = {})
{
    QList<double> out;
    for (int i = 0, n = windowbench::freshRunCount(5); i < n; ++i) {
        if (before)
            before();
        out.append(windowbench::column(
            windowbench::freshRuns(QStringLiteral("formal-review"), {f.folder.path(), what}, 1), QStringLiteral("ms")));
    }
    return out;
}

void BM_ThreeChecks(benchmark::State& state)
{
    Fixture f;
    frmCheckOK& w = *f.window;
    loadAllYears(w);
    chooseProject(w);
    windowbench::Figures figures;
    int lines = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        w.cmdChkMan->click();
        lines = int(w.RichTextBox1->blockCount());
        w.cmdChkKeyword->click();
        lines += int(w.RichTextBox1->blockCount());
        w.cmdChkContent->click();
        lines += int(w.RichTextBox1->blockCount());
        QApplication::processEvents();
        figures.repeats.append(millisSince(clock));
    }
    if (!f.folder.dialogs.shown().isEmpty())
        state.SkipWithError("a check showed a message");
    figures.first = firstRuns(f, QStringLiteral("checks"));
    if (figures.first.isEmpty())
        state.SkipWithError("no fresh process ran the checks");
    windowbench::report(state, figures);
    state.counters["result_lines"] = lines;
}
BENCHMARK(BM_ThreeChecks)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

void BM_EachCheck(benchmark::State& state)
{
    Fixture f;
    frmCheckOK& w = *f.window;
    loadAllYears(w);
    chooseProject(w);
    const int which = int(state.range(0));
    windowbench::Figures figures;
    for (auto _ : state)
        figures.repeats.append(runChecks(w, which));
    figures.first = firstRuns(f, QString::number(which));
    if (figures.first.isEmpty())
        state.SkipWithError("no fresh process ran the check");
    windowbench::report(state, figures);
    state.SetLabel(checkButton(w, which)->text().toStdString());
}
BENCHMARK(BM_EachCheck)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

// Loading all 10,000 projects with their contributors and units. The first load of a database also repairs its
// 1,000 missing category codes (taken away again before each run); later loads find none to repair.
void BM_LoadAllYears(benchmark::State& state)
{
    Fixture f;
    frmCheckOK& w = *f.window;
    const bool repairFirst = state.range(0) == 1;
    if (!repairFirst)
        loadAllYears(w);
    windowbench::Figures figures;
    for (auto _ : state) {
        if (repairFirst) {
            state.PauseTiming();
            undoRepair();
            state.ResumeTiming();
        }
        figures.repeats.append(loadAllYears(w));
    }
    if (w.lvw->model()->rowCount() != Projects)
        state.SkipWithError("wrong number of rows listed");
    // What the first load stored, read back: every missing category code repaired.
    if (repairFirst &&
        querySql(QStringLiteral("SELECT COUNT(*) FROM \"申报书\" WHERE \"类别编号\" IS NULL")).toLongLong() != 0)
        state.SkipWithError("the load left category codes missing");
    figures.first = firstRuns(f, QStringLiteral("load"), repairFirst ? std::function<void()>(undoRepair) : nullptr);
    if (figures.first.isEmpty())
        state.SkipWithError("no fresh process loaded the years");
    // The peer: a fresh sqlite3 after each fresh process of ours, then as many again one after the other.
    for (int i = 0; i < figures.first.size(); ++i)
        figures.peerFirst.append(sqliteToolReads());
    for (int i = 0; i < 5; ++i)
        figures.peerRepeats.append(sqliteToolReads());
    windowbench::report(state, figures);
    state.SetLabel(repairFirst ? "first load, with repair" : "later load");
}
BENCHMARK(BM_LoadAllYears)->Arg(1)->Iterations(bench::iterations(5))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllYears)->Arg(0)->Iterations(bench::iterations(5))->Unit(benchmark::kMillisecond);

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
