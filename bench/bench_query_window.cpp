// The data-query window over 10,000 projects with the window shown: from the click on 查询 to the filled list
// (the expression compiled and tried on its own read-only connection, then run), and the opening of the window.
// BM_DateCondition sets each date condition beside a plain text comparison of the same field that lists the same
// projects, both timed in the same run, and reports their ratio.
// Each reports the first run of a fresh process (see WindowBenchMain.h: the window opened and shown as the user
// opens it, the expression typed, the click) beside the median of the repeats in one process. No peer is named for
// this window.
#include "FreshMainWindow.h"
#include "TestProgramFolder.h"

#include "WindowBenchMain.h"
#include "catalogue/QueryConditionCompiler.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "query/frmQueryMain.h"
#include "values/DateText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTime>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// 10,000 unless VELK_BENCH_PROJECTS names another number (100000 for a database of the size the windows were
// tried on).
const int Projects = [] {
    const int n = qEnvironmentVariableIntValue("VELK_BENCH_PROJECTS");
    return n > 0 ? n : bench::sized(10000, 300);
}();

const char* const Kinds[][2] = {{"11", "理论与方法研究"},
                                {"21", "业务技术开发"},
                                {"22", "业务系统建设"},
                                {"31", "公益服务"},
                                {"33", "技术推广应用"}};

// A start date in the one stored form, over ten years, the 28 first days of every month; 2019-05-03 from the 283rd
// project on, about one project in 3,360. Four projects in eleven hold a time of day (as an exchange import keeps
// one), the others the day alone.
QString startOf(int i)
{
    const QDate day(2017 + i % 10, 1 + (i / 10) % 12, 1 + (i / 120) % 28);
    const QTime time = i % 11 < 4 ? QTime(8 + i % 10, (i * 7) % 60, i % 3 == 0 ? 0 : 30) : QTime(0, 0);
    return values::storedMomentText({day, time});
}

// Projects spread over ten years and five categories, with the fields the result list shows.
void fillProjects()
{
    db::Database db(MyGlobal::DatabasePath);
    db::Transaction t(db);
    db::Statement project(db,
                          QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"成果类别\", \"类别编号\", "
                                         "\"中文名称\", \"推荐等级\", \"审定等级\", \"基层奖励等级\", \"投资额1\", "
                                         "\"起始时间\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < Projects; ++i) {
        const auto& kind = Kinds[i % 5];
        project.reset();
        project.bindAll({QString::number(201700000 + (i * 7919) % Projects * 10 + i % 10),
                         QString::number(2017 + i % 10), QString::fromUtf8(kind[1]), QString::fromUtf8(kind[0]),
                         QStringLiteral("第%1号雷达资料同化与数值预报项目").arg(i), QString::number(i % 3 + 1),
                         i % 4 ? QString::number(i % 3 + 1) : QString(), i % 2 + 1, (i % 50) * 1.5, startOf(i)});
        project.exec();
    }
    t.commit();
}

double millisSince(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Opening the window: its connection, the field list and the first field's year list, shown and painted; in ms.
double openWindow(std::unique_ptr<frmQueryMain>& window, const std::function<std::unique_ptr<frmQueryMain>()>& make)
{
    QElapsedTimer clock;
    clock.start();
    window = make();
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get()); // offscreen windows are exposed at once
    QApplication::processEvents();
    return millisSince(clock);
}

struct Fixture
{
    Fixture()
    {
        fillProjects();
        openWindow(window, [this] { return std::make_unique<frmQueryMain>(folder.dialogs); });
    }
    TestProgramFolder folder;
    std::unique_ptr<frmQueryMain> window;
};

const char* const Expressions[] = {
    "年度='2020'",                                   // one year: 1,000 projects
    "InStr(1,中文名称,'7')>0 AND\n投资额1>=30",      // a contained text and an amount over all projects
    "left$(类别编号,1)='2' OR\n成果类别='公益服务'", // a category group or a member: 6,000 projects
    "年度>='2017'",                                  // every project
};

void typeExpression(frmQueryMain& w, int expression)
{
    w.findChild<QPlainTextEdit*>(QStringLiteral("txtExpress"))
        ->setPlainText(QString::fromUtf8(Expressions[expression]));
}

QTreeWidget* resultList(frmQueryMain& w)
{
    return w.findChild<QTreeWidget*>(QStringLiteral("lvw"));
}

// The click on 查询 to the filled list, in ms.
double clickQuery(frmQueryMain& w)
{
    auto* query = w.findChild<QAbstractButton*>(QStringLiteral("cmdQuery"));
    QElapsedTimer clock;
    clock.start();
    query->click();
    QApplication::processEvents();
    return millisSince(clock);
}

// A fresh process over the program folder args[0]: the window opened over the main window, and the first 查询 of the
// expression numbered args[1] ("open": the opening alone).
const windowbench::FreshJob firstRun("query", [](const QStringList& args) -> windowbench::Values {
    FreshMainWindow session(args.value(0));
    const ScriptedDialogs& dialogs = session.dialogs;
    std::unique_ptr<frmQueryMain> window;
    const double openMs = openWindow(window, [&session] { return session.make<frmQueryMain>(); });
    if (args.value(1) == QLatin1String("open"))
        return {{QStringLiteral("ms"), openMs}};
    typeExpression(*window, args.value(1).toInt());
    const double ms = clickQuery(*window);
    if (!dialogs.shown().isEmpty() || resultList(*window)->topLevelItemCount() == 0) {
        std::fprintf(stderr, "the query showed a message or found nothing\n");
        return {};
    }
    return {{QStringLiteral("ms"), ms}};
});

// The first runs of fresh processes over the program folder, one per process.
QList<double> firstRuns(const TestProgramFolder& folder, const QString& what)
{
    return windowbench::column(
        windowbench::freshRuns(QStringLiteral("query"), {folder.path(), what}, windowbench::freshRunCount(5)),
        QStringLiteral("ms"));
}

void BM_Query(benchmark::State& state)
{
    Fixture f;
    frmQueryMain& w = *f.window;
    const int expression = int(state.range(0));
    typeExpression(w, expression);
    windowbench::Figures figures;
    for (auto _ : state)
        figures.repeats.append(clickQuery(w));
    QTreeWidget* list = resultList(w);
    if (!f.folder.dialogs.shown().isEmpty() || list->topLevelItemCount() == 0)
        state.SkipWithError("the query showed a message or found nothing");
    // The projects of one year, and every project, counted in the database itself.
    const QVariant expected = expression == 0
                                  ? querySql(QStringLiteral("SELECT COUNT(*) FROM \"申报书\" WHERE \"年度\" = '2020'"))
                              : expression == 3 ? querySql(QStringLiteral("SELECT COUNT(*) FROM \"申报书\""))
                                                : QVariant();
    if (expected.isValid() && expected.toInt() != list->topLevelItemCount()) {
        std::fprintf(stderr, "the query listed %d projects of %d\n", list->topLevelItemCount(), expected.toInt());
        state.SkipWithError("the query listed the wrong projects");
    }
    figures.first = firstRuns(f.folder, QString::number(expression));
    if (figures.first.isEmpty())
        state.SkipWithError("no fresh process ran the query");
    windowbench::report(state, figures);
    state.counters["listed"] = list->topLevelItemCount();
    state.SetLabel(
        QString::fromUtf8(Expressions[expression]).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString());
}
BENCHMARK(BM_Query)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

// Each date condition with a text comparison of the same field that lists the same projects.
// The last three are the lines the builders make of a day picked with "=", "<" and ">".
const char* const DatePairs[][2] = {
    {"起始时间 = #2019-05-03#", "Left(起始时间, 10) = '2019-05-03' And Len(起始时间) = 10"},
    {"起始时间 Between #2019-01-01# And #2019-12-31 23:59:59#", "Left(起始时间, 4) = '2019'"},
    {"Year(起始时间) = 2019", "Left(起始时间, 4) = '2019'"},
    {"DateValue(起始时间)=#2019-05-03#", "Left(起始时间, 10) = '2019-05-03'"},
    {"DateValue(起始时间)<#2019-05-03#", "Left(起始时间, 10) < '2019-05-03'"},
    {"DateValue(起始时间)>#2019-05-03#", "Left(起始时间, 10) > '2019-05-03'"},
};

// A fresh process over the program folder args[0]: the window opened over the main window, and the first 查询 of the
// condition args[1]; ms and the number of projects listed.
const windowbench::FreshJob firstCondition("condition", [](const QStringList& args) -> windowbench::Values {
    FreshMainWindow session(args.value(0));
    std::unique_ptr<frmQueryMain> window;
    openWindow(window, [&session] { return session.make<frmQueryMain>(); });
    window->findChild<QPlainTextEdit*>(QStringLiteral("txtExpress"))->setPlainText(args.value(1));
    const double ms = clickQuery(*window);
    if (!session.dialogs.shown().isEmpty()) {
        std::fprintf(stderr, "the query showed a message\n");
        return {};
    }
    return {{QStringLiteral("ms"), ms}, {QStringLiteral("listed"), double(resultList(*window)->topLevelItemCount())}};
});

// The statement of a condition alone, on a connection of its own: compiled, then every row it selects stepped
// through; in ms. Nothing of the window's work around it (its trial run, the list) is in it.
double statementMs(const QString& condition, int* rows)
{
    db::Database db(MyGlobal::DatabasePath, db::Database::Access::ReadOnly);
    QElapsedTimer clock;
    clock.start();
    const auto compiled = QueryConditionCompiler(db).compile(condition);
    if (!compiled)
        return -1;
    db::Statement q(
        db, QStringLiteral("SELECT \"项目编号\" FROM \"申报书\"") + QueryConditionCompiler::whereClause(*compiled),
        compiled->params);
    *rows = 0;
    while (q.next())
        ++*rows;
    return millisSince(clock);
}

void BM_DateCondition(benchmark::State& state)
{
    Fixture f;
    frmQueryMain& w = *f.window;
    const auto& pair = DatePairs[state.range(0)];
    const QString date = QString::fromUtf8(pair[0]), text = QString::fromUtf8(pair[1]);
    auto* expression = w.findChild<QPlainTextEdit*>(QStringLiteral("txtExpress"));
    windowbench::Figures dates, texts;
    int listedDates = -1, listedTexts = -2;
    for (auto _ : state) {
        expression->setPlainText(date);
        dates.repeats.append(clickQuery(w));
        listedDates = resultList(w)->topLevelItemCount();
        expression->setPlainText(text);
        texts.repeats.append(clickQuery(w));
        listedTexts = resultList(w)->topLevelItemCount();
    }
    if (!f.folder.dialogs.shown().isEmpty() || listedDates <= 0 || listedDates != listedTexts)
        state.SkipWithError("the two conditions listed different projects, or none");
    // The statements alone, in turn, where the reading of each stored date weighs most.
    QList<double> dateStatements, textStatements;
    for (int i = 0; i < 5; ++i) {
        int dateRows = 0, textRows = 0;
        dateStatements.append(statementMs(date, &dateRows));
        textStatements.append(statementMs(text, &textRows));
        if (dateRows != listedDates || textRows != listedDates)
            state.SkipWithError("a statement alone selected other projects");
    }
    const int runs = windowbench::freshRunCount(5);
    for (int i = 0; i < runs; ++i) { // one of each in turn, so that both meet the machine as it is
        for (auto [condition, figures] : {std::pair{date, &dates}, std::pair{text, &texts}}) {
            const auto fresh = windowbench::freshRuns(QStringLiteral("condition"), {f.folder.path(), condition}, 1);
            figures->first += windowbench::column(fresh, QStringLiteral("ms"));
            if (windowbench::column(fresh, QStringLiteral("listed")).value(0, -1) != listedDates)
                state.SkipWithError("a fresh process listed other projects");
        }
    }
    if (dates.first.isEmpty() || texts.first.isEmpty())
        state.SkipWithError("no fresh process ran the conditions");
    windowbench::report(state, dates, "date_");
    windowbench::report(state, texts, "text_");
    if (!dates.first.isEmpty() && !texts.first.isEmpty())
        state.counters["first_ratio"] = windowbench::median(dates.first) / windowbench::median(texts.first);
    state.counters["median_ratio"] = windowbench::median(dates.repeats) / windowbench::median(texts.repeats);
    state.counters["statement_date_ms"] = windowbench::median(dateStatements);
    state.counters["statement_text_ms"] = windowbench::median(textStatements);
    state.counters["statement_ratio"] = windowbench::median(dateStatements) / windowbench::median(textStatements);
    state.counters["listed"] = listedDates;
    state.counters["projects"] = Projects;
    state.SetLabel((date + QStringLiteral(" | ") + text).toStdString());
}
BENCHMARK(BM_DateCondition)
    ->DenseRange(0, int(std::size(DatePairs)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(5));

void BM_Open(benchmark::State& state)
{
    TestProgramFolder folder;
    fillProjects();
    windowbench::Figures figures;
    for (auto _ : state) {
        std::unique_ptr<frmQueryMain> window;
        figures.repeats.append(
            openWindow(window, [&folder] { return std::make_unique<frmQueryMain>(folder.dialogs); }));
    }
    figures.first = firstRuns(folder, QStringLiteral("open"));
    if (figures.first.isEmpty())
        state.SkipWithError("no fresh process opened the window");
    windowbench::report(state, figures);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
