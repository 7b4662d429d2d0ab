// Saving a query result of 10,000 projects, twelve fields each, through the save window as a user does it
// (fields chosen, format picked, 确定 clicked, until the closing message), side by side in one run with the
// peers: python xlsxwriter writing the same rows to .xlsx (bench/peer_query_save.py, its in-process time) and
// GDAL's ogr2ogr copying the same rows from the database into a dBASE table (the whole command).
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "query/frmQuerySave.h"
#include "WindowBenchMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 10000;
const QString Year = QStringLiteral("2026");
const QStringList Shown = {QStringLiteral("项目编号"), QStringLiteral("年度"),       QStringLiteral("成果类别"),
                           QStringLiteral("项目名称"), QStringLiteral("主要完成人"), QStringLiteral("主要完成单位"),
                           QStringLiteral("推荐单位"), QStringLiteral("推荐等级"),   QStringLiteral("基层奖励等级"),
                           QStringLiteral("投资额1"),  QStringLiteral("起始时间"),   QStringLiteral("截止时间")};

struct Fixture
{
    TestProgramFolder folder;
    Fixture()
    {
        db::Database db(MyGlobal::DatabasePath);
        db::Transaction t(db);
        db::Statement q(db,
                        QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"成果类别\", \"中文名称\", "
                                       "\"主要完成人\", \"主要完成单位\", \"推荐单位\", \"推荐等级\", "
                                       "\"基层奖励等级\", \"投资额1\", \"起始时间\", \"截止时间\") "
                                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < Rows; ++i) {
            q.reset();
            q.bindAll({QStringLiteral("2026%1").arg(i, 5, 10, QLatin1Char('0')), Year, QStringLiteral("科技进步类"),
                       QStringLiteral("第%1号项目：大气环流与区域气候变化的研究，兼论其应用").arg(i),
                       QStringLiteral(" 张三 李四 王五 赵六"), QStringLiteral(" 国家气候中心 第%1研究所").arg(i % 50),
                       QStringLiteral("推荐单位%1").arg(i % 30), QString::number(1 + i % 3), 1 + i % 2,
                       double(i % 1000) + 0.5, QDate(2001, 1, 1).addDays(i % 3000).toString(Qt::ISODate),
                       QDate(2004, 1, 1).addDays(i % 3000).toString(Qt::ISODate)});
            q.exec();
        }
        t.commit();
        MyGlobal::QueryCondition = QStringLiteral("年度='2026'");
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// One save through the shown window; false when it did not end with the success message.
bool saveThroughWindow(int mode, const QString& path)
{
    Fixture& f = fixture();
    frmQuerySave w(f.folder.dialogs);
    w.show();
    auto* list1 = w.findChild<QListWidget*>(QStringLiteral("List1"));
    for (const QString& name : Shown) {
        list1->setCurrentItem(list1->findItems(name, Qt::MatchExactly).first());
        w.findChild<QAbstractButton*>(QStringLiteral("cmdAdd"))->click();
    }
    w.findChild<QRadioButton*>(QStringLiteral("OptMode_%1").arg(mode))->click();
    w.findChild<QLineEdit*>(QStringLiteral("txtFilename"))->setText(path);
    f.folder.dialogs.clear();
    w.findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();
    return f.folder.dialogs.shown().size() == 1 &&
           f.folder.dialogs.last().message.text == QStringLiteral("OK,查询结果数据保存完成 ！");
}

void BM_SaveXlsx(benchmark::State& state)
{
    const QString path = fixture().folder.filePath(QStringLiteral("work/ours.xlsx"));
    for (auto _ : state)
        if (!saveThroughWindow(0, path))
            state.SkipWithError("the save did not succeed");
}
BENCHMARK(BM_SaveXlsx)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SaveDbase(benchmark::State& state)
{
    const QString path = fixture().folder.filePath(QStringLiteral("work/ours.dbf"));
    for (auto _ : state)
        if (!saveThroughWindow(1, path))
            state.SkipWithError("the save did not succeed");
}
BENCHMARK(BM_SaveDbase)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SaveCsv(benchmark::State& state)
{
    const QString path = fixture().folder.filePath(QStringLiteral("work/ours.txt"));
    for (auto _ : state)
        if (!saveThroughWindow(2, path))
            state.SkipWithError("the save did not succeed");
}
BENCHMARK(BM_SaveCsv)->Unit(benchmark::kMillisecond)->MinTime(2);

// The peer's own in-process time, as manual time.
void BM_PeerPythonXlsxwriter(benchmark::State& state)
{
    const QString out = fixture().folder.filePath(QStringLiteral("work/peer.xlsx"));
    const QString script = QStringLiteral(VELK_SOURCE_DIR "/bench/peer_query_save.py");
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {script, MyGlobal::DatabasePath, out, Year, QStringLiteral("1")});
        if (!p.waitForFinished(300000) || p.exitCode() != 0) {
            state.SkipWithError("the peer did not run");
            break;
        }
        state.SetIterationTime(p.readAllStandardOutput().trimmed().toDouble() / 1000.0);
    }
}
BENCHMARK(BM_PeerPythonXlsxwriter)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// The whole ogr2ogr command: it reads the database and writes the dBASE table in one process.
void BM_PeerOgr2ogrDbase(benchmark::State& state)
{
    const QString dir = fixture().folder.filePath(QStringLiteral("work/ogr"));
    QStringList columns;
    for (const QString& s : Shown)
        columns.append(s == QStringLiteral("项目名称") ? QStringLiteral("中文名称") : s);
    const QString sql = QStringLiteral("SELECT %1 FROM 申报书 WHERE 年度='2026' ORDER BY rowid").arg(columns.join(','));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        state.ResumeTiming();
        QProcess p;
        p.start(QStringLiteral("ogr2ogr"),
                {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), QStringLiteral("-lco"),
                 QStringLiteral("ENCODING=CP936"), QStringLiteral("-nln"), QStringLiteral("peer"), QStringLiteral("-q"),
                 dir + QStringLiteral("/peer.dbf"), MyGlobal::DatabasePath, QStringLiteral("-sql"), sql});
        if (!p.waitForFinished(300000) || p.exitCode() != 0) {
            state.SkipWithError("ogr2ogr did not run");
            break;
        }
    }
}
BENCHMARK(BM_PeerOgr2ogrDbase)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
