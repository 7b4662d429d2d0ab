// Start-up upgrade on a database of 10,000 projects (300 in the smoke run, see Smoke.h): nothing to do, and one field
// to re-create.
#include "Smoke.h"
#include "TestProgramFolder.h"

#include "db/Database.h"
#include "db/Upgrade.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The row count that both benchmarks fill and later check against; each check compares a
// whole-table count with it, so every row must survive the upgrade.
const int Projects = bench::sized(10000, 300);

// Inserts count rows into 申报书 in one transaction through one prepared statement, which reset()
// readies again before each new set of binds; project numbers start at 202610000 and rise by one
// per row (i = 299 gives 202610299), so no two rows share a number.
void fillProjects(const QString& path, int count)
{
    db::Database db(path);
    db::Transaction t(db);
    db::Statement ins(db,
                      QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"中文名称\", \"主要完成人\") "
                                     "VALUES (?, '2026', ?, ?)"));
    for (int i = 0; i < count; ++i) {
        ins.reset();
        ins.bind(1, QString::number(202610000 + i));
        ins.bind(2, QStringLiteral("项目名称%1").arg(i));
        ins.bind(3, QStringLiteral(" 张三 李四 王五 赵六"));
        ins.exec();
    }
    t.commit();
}

void BM_UpgradeNothingToDo(benchmark::State& state)
{
    TestProgramFolder folder;
    fillProjects(folder.databasePath(), Projects);
    // Each timed iteration runs the upgrade on a database that already has the current form, so
    // the time is the cost of finding nothing to change.
    for (auto _ : state)
        db::runStartupUpgrade(folder.databasePath());
    // Checked once after the loop: if the row count differs from Projects, the benchmark is
    // reported as failed.
    if (db::Database(folder.databasePath()).scalar(QStringLiteral("SELECT COUNT(*) FROM \"申报书\"")).toInt() !=
        Projects)
        state.SkipWithError("the projects did not stay");
}
BENCHMARK(BM_UpgradeNothingToDo)->Unit(benchmark::kMillisecond);

void BM_UpgradeRecreatesOneField(benchmark::State& state)
{
    TestProgramFolder folder;
    fillProjects(folder.databasePath(), Projects);
    const QString copy = folder.filePath(QStringLiteral("Data/template.db"));
    {
        // 主要完成人 at an older size, so that the first step re-creates it.
        db::Database db(folder.databasePath());
        // Drops the column and adds it again with a declared size of 100, then gives every row one
        // value; the result of the upgrade is later checked for size 150 and that same value.
        db.execute(QStringLiteral("ALTER TABLE \"申报书\" DROP COLUMN \"主要完成人\""));
        db.execute(QStringLiteral("ALTER TABLE \"申报书\" ADD COLUMN \"主要完成人\" TEXT(100)"));
        db.execute(QStringLiteral("UPDATE \"申报书\" SET \"主要完成人\"=' 张三 李四'"));
        // The checkpoint moves the log into the main file, so that copying the .db file alone
        // carries these changes.
        db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // copy holds the older-form database that every iteration starts from.
    QFile::copy(folder.databasePath(), copy);
    for (auto _ : state) {
        // Restoring stays outside the timing; the -wal and -shm files are removed with the
        // database, so a log left by the previous iteration's upgrade is not paired with the
        // restored file.
        state.PauseTiming();
        QFile::remove(folder.databasePath());
        QFile::remove(folder.databasePath() + QStringLiteral("-wal"));
        QFile::remove(folder.databasePath() + QStringLiteral("-shm"));
        QFile::copy(copy, folder.databasePath());
        state.ResumeTiming();
        db::runStartupUpgrade(folder.databasePath());
    }
    // The work checked by what it stored: the field at its new size, every value kept.
    db::Database db(folder.databasePath());
    // Only the last iteration's result is checked: the declared size must be 150, and every one of
    // the Projects rows must still hold the value written before the loop.
    if (db.declaredSize(QStringLiteral("申报书"), QStringLiteral("主要完成人")) != 150 ||
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"申报书\" WHERE \"主要完成人\" = ' 张三 李四'")).toInt() !=
            Projects)
        state.SkipWithError("the field was not made again with its values");
}
BENCHMARK(BM_UpgradeRecreatesOneField)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
