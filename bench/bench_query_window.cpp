// The data-query window over 10,000 projects with the window shown: from the click on 查询 to the filled list
// (the expression compiled and tried on its own read-only connection, then run), and the opening of the window.
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "query/frmQueryMain.h"
#include "WindowBenchMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// 10,000 unless VELK_BENCH_PROJECTS names another number (100000 for a database of the size the windows were
// tried on).
const int Projects = [] {
    const int n = qEnvironmentVariableIntValue("VELK_BENCH_PROJECTS");
    return n > 0 ? n : 10000;
}();

const char* const Kinds[][2] = {{"11", "理论与方法研究"},
                                {"21", "业务技术开发"},
                                {"22", "业务系统建设"},
                                {"31", "公益服务"},
                                {"33", "技术推广应用"}};

// Projects spread over ten years and five categories, with the fields the result list shows.
void fillProjects()
{
    db::Database db(MyGlobal::DatabasePath);
    db::Transaction t(db);
    db::Statement project(db,
                          QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"成果类别\", \"类别编号\", "
                                         "\"中文名称\", \"推荐等级\", \"审定等级\", \"基层奖励等级\", \"投资额1\") "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < Projects; ++i) {
        const auto& kind = Kinds[i % 5];
        project.reset();
        project.bindAll({QString::number(201700000 + (i * 7919) % Projects * 10 + i % 10),
                         QString::number(2017 + i % 10), QString::fromUtf8(kind[1]), QString::fromUtf8(kind[0]),
                         QStringLiteral("第%1号雷达资料同化与数值预报项目").arg(i), QString::number(i % 3 + 1),
                         i % 4 ? QString::number(i % 3 + 1) : QString(), i % 2 + 1, (i % 50) * 1.5});
        project.exec();
    }
    t.commit();
}

struct Fixture
{
    Fixture()
    {
        fillProjects();
        window = std::make_unique<frmQueryMain>(folder.dialogs);
        window->show();
        QApplication::processEvents();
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

void BM_Query(benchmark::State& state)
{
    Fixture f;
    frmQueryMain& w = *f.window;
    w.findChild<QPlainTextEdit*>(QStringLiteral("txtExpress"))
        ->setPlainText(QString::fromUtf8(Expressions[state.range(0)]));
    auto* query = w.findChild<QAbstractButton*>(QStringLiteral("cmdQuery"));
    auto* list = w.findChild<QTreeWidget*>(QStringLiteral("lvw"));
    for (auto _ : state) {
        query->click();
        QApplication::processEvents();
    }
    if (!f.folder.dialogs.shown().isEmpty() || list->topLevelItemCount() == 0)
        state.SkipWithError("the query showed a message or found nothing");
    state.counters["listed"] = list->topLevelItemCount();
    state.SetLabel(
        QString::fromUtf8(Expressions[state.range(0)]).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString());
}
BENCHMARK(BM_Query)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the window: its connection, the field list and the first field's year list, shown.
void BM_Open(benchmark::State& state)
{
    TestProgramFolder folder;
    fillProjects();
    for (auto _ : state) {
        frmQueryMain w(folder.dialogs);
        w.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
