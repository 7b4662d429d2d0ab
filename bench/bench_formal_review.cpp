// The formal review over 10,000 projects with the window shown: the three checks on one chosen project, and the
// list of all years loaded (the first load also repairs the missing category codes).
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "query/frmCheckOK.h"
#include "WindowBenchMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// 10,000 unless VELK_BENCH_PROJECTS names another number (100000 for a database of the size the windows were
// tried on).
const int Projects = [] {
    const int n = qEnvironmentVariableIntValue("VELK_BENCH_PROJECTS");
    return n > 0 ? n : 10000;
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

struct Fixture
{
    Fixture()
    {
        fillProjects();
        window = std::make_unique<frmCheckOK>(folder.dialogs);
        window->show();
        QApplication::processEvents();
    }
    TestProgramFolder folder;
    std::unique_ptr<frmCheckOK> window;
};

void BM_ThreeChecks(benchmark::State& state)
{
    Fixture f;
    frmCheckOK& w = *f.window;
    w.cboYear->setCurrentIndex(0); // all years
    w.cmdLoad->click();
    w.lvw->setCurrentItem(w.lvw->topLevelItem(w.lvw->topLevelItemCount() / 2));
    w.txtAddition->setText(QStringLiteral("雷达报告"));
    int lines = 0;
    for (auto _ : state) {
        w.cmdChkMan->click();
        lines = int(w.RichTextBox1->blockCount());
        w.cmdChkKeyword->click();
        lines += int(w.RichTextBox1->blockCount());
        w.cmdChkContent->click();
        lines += int(w.RichTextBox1->blockCount());
        QApplication::processEvents();
    }
    if (!f.folder.dialogs.shown().isEmpty())
        state.SkipWithError("a check showed a message");
    state.counters["result_lines"] = lines;
}
BENCHMARK(BM_ThreeChecks)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EachCheck(benchmark::State& state)
{
    Fixture f;
    frmCheckOK& w = *f.window;
    w.cboYear->setCurrentIndex(0);
    w.cmdLoad->click();
    w.lvw->setCurrentItem(w.lvw->topLevelItem(w.lvw->topLevelItemCount() / 2));
    w.txtAddition->setText(QStringLiteral("雷达报告"));
    QPushButton* check = state.range(0) == 0 ? w.cmdChkMan : state.range(0) == 1 ? w.cmdChkKeyword : w.cmdChkContent;
    for (auto _ : state) {
        check->click();
        QApplication::processEvents();
    }
    state.SetLabel(check->text().toStdString());
}
BENCHMARK(BM_EachCheck)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);

// Loading all 10,000 projects with their contributors and units. The first load of a database also repairs its
// 1,000 missing category codes; later loads find none to repair.
void BM_LoadAllYears(benchmark::State& state)
{
    Fixture f;
    frmCheckOK& w = *f.window;
    w.cboYear->setCurrentIndex(0);
    const bool repairFirst = state.range(0) == 1;
    if (!repairFirst)
        w.cmdLoad->click();
    for (auto _ : state) {
        w.cmdLoad->click();
        QApplication::processEvents();
    }
    if (w.lvw->topLevelItemCount() != Projects)
        state.SkipWithError("wrong number of rows listed");
    state.SetLabel(repairFirst ? "first load, with repair" : "later load");
}
BENCHMARK(BM_LoadAllYears)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllYears)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
