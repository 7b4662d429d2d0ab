// Peak memory of the largest single transactions over databases of 16,000 and 100,000 projects (about 13 KB a
// project in the nine project tables: a 申报书 row with its long texts, eight contributors, three units and one row
// in each of the other six child tables): 系统初始化 emptying all nine tables, renumbering a project that holds
// 200,000 contributors more, deleting that project, and the start-up upgrade making 主要完成人 of every project again
// (from a database of an older version, where the field is shorter).
//
// Each run copies the database into a fresh program folder and starts this program again as a child for the one
// operation, so that its memory is that of a fresh process: the child opens the store, reads its resident memory
// (idle_MB: the process up, its connection open), runs the operation and reads its peak resident memory (VmHWM,
// peak_MB). growth_MB is the difference, the memory the transaction took; ms its time. The parent then reads back
// what the operation stored, on a connection of its own, and fails the benchmark when it is not what was asked.
//
// The databases are written once by direct SQL inserts and kept in the build folder (bench/large-databases/).
//
// The legacy import of old dBASE sets of 10,000 and 100,000 projects (two and a half contributors a project, memo
// texts, written once by python3-dbf into the temporary folder) runs through its window into an empty database:
// idle_MB is the memory with the lists loaded and every project ticked, just before 导入, peak_MB the peak from
// there on (the peak is counted afresh at the button), until the closing message. Its closing list names one value
// a project; BM_LegacyImportListed names three (two months without their day, a date that is none): 300,000 lines
// at 100,000 projects, the box shown with them (lines: the lines of its list).
#include "../tests/exchange/LegacyTestKit.h"
#include "ProcessFigures.h"
#include "Smoke.h"
#include "TestProgramFolder.h"
#include "platform/dialogs/ListedBox.h"

#include "app/InitStore.h"
#include "catalogue/CatalogueStore.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/Upgrade.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <utility>

namespace {

// The project whose renumbering and deletion are measured, and the contributors it holds beyond the usual eight.
const QString Busy = QStringLiteral("100000001");
const QString Renumbered = QStringLiteral("900000001");
const int ExtraContributors = bench::sized(200000, 2000);
const QStringList ChildTables = {QStringLiteral("完成人员"),         QStringLiteral("完成单位"),
                                 QStringLiteral("曾获奖励情况"),     QStringLiteral("项目评价情况"),
                                 QStringLiteral("申请获得专利情况"), QStringLiteral("审查表1"),
                                 QStringLiteral("审查表2"),          QStringLiteral("推广应用证明")};

// Project numbers 100000001, 100000002, ...; rows of the child tables in project order.
void fill(db::Database& db, int from, int to)
{
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT ?1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) ");
    const QVariantList range{from, to};
    const QString no = QStringLiteral("printf('1%08d', i)");
    const auto text = [](int bytes) { return QStringLiteral("printf('%.*c', %1, 'x')").arg(bytes); };
    db.execute(numbers + QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"成果类别\", \"类别编号\", "
                                        "\"评审组\", \"中文名称\", \"英文名称\", \"主要完成人\", \"主要完成单位\", "
                                        "\"项目简介\", \"立项背景\", \"详细内容\", \"应用效益\", \"推荐意见\") "
                                        "SELECT %1, '2026', '技术开发类', '01', 1, '项目名称' || i, 'Project ' || i, "
                                        "'张三 李四 王五', '某某研究所', %2, %2, %3, %2, %2 FROM n")
                             .arg(no, text(400), text(2400)),
               range);
    db.execute(numbers + QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"姓名\", \"工作单位\", "
                                        "\"奖励荣誉\", \"主要贡献\") SELECT %1, k.j, '完成人' || k.j, '某某研究所', "
                                        "%2, %3 FROM n, (WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM "
                                        "k WHERE j < 8) SELECT j FROM k) AS k ORDER BY i, k.j")
                             .arg(no, text(100), text(300)),
               range);
    db.execute(numbers + QStringLiteral("INSERT INTO \"完成单位\" (\"项目编号\", \"名次\", \"完成单位\", \"主要贡献\") "
                                        "SELECT %1, k.j, '单位' || k.j, %2 FROM n, (SELECT 1 AS j UNION ALL SELECT 2 "
                                        "UNION ALL SELECT 3) AS k ORDER BY i, k.j")
                             .arg(no, text(300)),
               range);
    for (const QString& table : ChildTables.mid(2)) {
        // Every field but the key and 项目编号 filled with a short text, the long ones with a longer one.
        QStringList names, values;
        for (const QString& f : db.fieldNames(table)) {
            if (f == QStringLiteral("ID") || f == QStringLiteral("项目编号"))
                continue;
            names.append(db::quoteName(f));
            const int size = db.declaredSize(table, f);
            values.append(size > 0 ? text(qMin(size, 8)) : text(200));
        }
        db.execute(numbers +
                       QStringLiteral("INSERT INTO %1 (\"项目编号\", %2) SELECT %3, %4 FROM n")
                           .arg(db::quoteName(table), names.join(QLatin1Char(',')), no, values.join(QLatin1Char(','))),
                   range);
    }
}

// The database of `projects` projects, written once into the build folder; empty when it could not be written.
QString largeDatabase(int projects)
{
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/large-databases"));
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(QStringLiteral("projects_%1_%2.db").arg(projects).arg(ExtraContributors));
    if (QFile::exists(path))
        return path;
    const QString part = path + QStringLiteral(".part");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(part + QLatin1String(suffix));
    try {
        db::Schema::createDatabase(part);
        db::Database db(part);
        db.executeScript(QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF;"));
        db.allowCacheSpill();
        constexpr int Step = 10000;
        for (int from = 1; from <= projects; from += Step) {
            db::Transaction t(db);
            fill(db, from, qMin(projects, from + Step - 1));
            t.commit();
        }
        db::Transaction t(db);
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"姓名\", \"主要贡献\") "
                                  "SELECT ?, 8 + i, '另一完成人' || i, 'x' FROM n"),
                   {ExtraContributors, Busy});
        t.commit();
        db.executeScript(QStringLiteral("PRAGMA journal_mode = WAL;"));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "the database could not be written: %s\n", qPrintable(e.message()));
        return {};
    }
    return QFile::rename(part, path) ? path : QString();
}

// The same database as an older version left it, with 主要完成人 shorter than the upgrade makes it (written once).
QString olderDatabase(int projects)
{
    const QString current = largeDatabase(projects);
    if (current.isEmpty())
        return {};
    const QString path = current + QStringLiteral(".older");
    if (QFile::exists(path))
        return path;
    const QString part = path + QStringLiteral(".part");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(part + QLatin1String(suffix));
    if (!QFile::copy(current, part))
        return {};
    try {
        db::Database db(part);
        db.executeScript(QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF;"));
        db.allowCacheSpill();
        db::Transaction t(db);
        db.execute(QStringLiteral("ALTER TABLE \"申报书\" RENAME COLUMN \"主要完成人\" TO \"旧\""));
        db.execute(QStringLiteral("ALTER TABLE \"申报书\" ADD COLUMN \"主要完成人\" TEXT(100)"));
        db.execute(QStringLiteral("UPDATE \"申报书\" SET \"主要完成人\" = \"旧\""));
        db.execute(QStringLiteral("ALTER TABLE \"申报书\" DROP COLUMN \"旧\""));
        t.commit();
        db.executeScript(QStringLiteral("PRAGMA journal_mode = WAL;"));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "the older database could not be written: %s\n", qPrintable(e.message()));
        return {};
    }
    return QFile::rename(part, path) ? path : QString();
}

int legacyContributors(int projects)
{
    return projects * 5 / 2;
}

// Counts the peak resident memory afresh from here on (VmHWM; Linux 4.0 and later).
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The boxes of the legacy import answered as scripted, its closing message with its list shown as the program shows
// it (the list of the values not read whole holds a line for every project of the benchmark's sets).
class ShownLists : public ScriptedDialogs
{
public:
    Button listed(QWidget* parent, const Message& message, ListedEntries entries) override
    {
        lines = int(entries.size());
        {
            ListedBox box(parent, message.title, message.text, std::exchange(entries, {}), QMessageBox::Information);
            box.show();
            QCoreApplication::processEvents();
        }
        return ScriptedDialogs::listed(parent, message, std::move(entries));
    }
    int lines = 0;
};

// The child of the legacy import: loads the set args[2] into the window, ticks every project and imports them.
int legacyChild(const QStringList& args)
{
    TestProgramFolder::useExisting(args.value(1));
    ShownLists dialogs;
    frmOldDbf w(dialogs);
    w.show();
    QCoreApplication::processEvents();
    legacy::load(w, args.value(2));
    QTest::mouseClick(w.cmdSelAll, Qt::LeftButton);
    QCoreApplication::processEvents();
    const long idle = bench::statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    legacy::import(w, dialogs, false);
    const double ms = clock.nsecsElapsed() / 1e6;
    const long peak = bench::statusKb("VmHWM:");
    const QString closing = dialogs.shown().isEmpty() ? QString() : dialogs.last().message.text;
    if (!closing.startsWith(QStringLiteral("OK，数据记录转换顺利完成"))) {
        std::fprintf(stderr, "the import ended with: %s\n", qPrintable(closing));
        return 1;
    }
    std::printf("ms %.1f idle_kb %ld peak_kb %ld lines %d\n", ms, idle, peak, dialogs.lines);
    return 0;
}

// The child: runs one operation on the program folder args[1] and prints its figures.
int child(const QStringList& args)
{
    if (args.value(0).startsWith(QLatin1String("legacy")))
        return legacyChild(args);
    TestProgramFolder::useExisting(args.value(1));
    const QString op = args.value(0);
    long idle = -1;
    QElapsedTimer clock;
    try {
        if (op == QLatin1String("init")) {
            InitStore store(MyGlobal::DatabasePath);
            idle = bench::statusKb("VmRSS:");
            clock.start();
            store.empty(InitStore::tables());
        } else if (op == QLatin1String("upgrade")) {
            idle = bench::statusKb("VmRSS:");
            clock.start();
            db::runStartupUpgrade(MyGlobal::DatabasePath);
        } else {
            db::Database db(MyGlobal::DatabasePath);
            CatalogueStore store(db, MyGlobal::ProgramFolder);
            idle = bench::statusKb("VmRSS:");
            clock.start();
            if (op == QLatin1String("renumber")) {
                CatalogueStore::Identity p;
                p.year = QStringLiteral("2026");
                p.number = Renumbered;
                p.category = QStringLiteral("技术开发类");
                p.categoryCode = QStringLiteral("01");
                p.cname = QStringLiteral("项目名称1");
                p.ename = QStringLiteral("Project 1");
                p.reviewGroup = 1;
                store.change(Busy, p);
            } else if (!store.remove(Busy).found) {
                return 1;
            }
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(op), qPrintable(e.message()));
        return 1;
    }
    std::printf("ms %.1f idle_kb %ld peak_kb %ld\n", clock.nsecsElapsed() / 1e6, idle, bench::statusKb("VmHWM:"));
    return 0;
}

qint64 count(db::Database& db, const QString& table, const QString& number = {})
{
    if (number.isEmpty())
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteName(table)).toLongLong();
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"项目编号\" = ?").arg(db::quoteName(table)), {number})
        .toLongLong();
}

// Why what the operation stored is not what it was asked for, or "" when it is.
QString wrongResult(const QString& op, const QString& database, int projects)
{
    db::Database db(database);
    if (op == QLatin1String("init")) {
        for (const QString& table : InitStore::tables())
            if (const qint64 n = count(db, table); n != 0)
                return QStringLiteral("%1 rows left in %2").arg(n).arg(table);
        if (count(db, QStringLiteral("单位代码")) == 0)
            return QStringLiteral("a reference table was emptied");
        return {};
    }
    if (op.startsWith(QLatin1String("legacy"))) {
        if (count(db, QStringLiteral("申报书")) != projects ||
            count(db, QStringLiteral("完成人员")) != legacyContributors(projects) ||
            count(db, QStringLiteral("完成单位")) != projects + (projects + 1) / 2)
            return QStringLiteral("the import did not store every project with its contributors and units");
        return {};
    }
    if (op == QLatin1String("upgrade")) {
        if (db.declaredSize(QStringLiteral("申报书"), QStringLiteral("主要完成人")) != 150)
            return QStringLiteral("主要完成人 was not made again");
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"申报书\" WHERE \"主要完成人\" = '张三 李四 王五'"))
                .toInt() != projects)
            return QStringLiteral("values of 主要完成人 were lost");
        return {};
    }
    const qint64 contributors = 8 + ExtraContributors;
    const QString gone = Busy;
    const QString now = op == QLatin1String("renumber") ? Renumbered : QString();
    if (count(db, QStringLiteral("申报书"), gone) != 0 || count(db, QStringLiteral("完成人员"), gone) != 0)
        return QStringLiteral("rows are left under the old number");
    if (count(db, QStringLiteral("申报书")) != projects - (now.isEmpty() ? 1 : 0))
        return QStringLiteral("the number of projects changed");
    if (!now.isEmpty() &&
        (count(db, QStringLiteral("申报书"), now) != 1 || count(db, QStringLiteral("完成人员"), now) != contributors ||
         count(db, QStringLiteral("推广应用证明"), now) != 1))
        return QStringLiteral("the rows did not move to the new number");
    if (count(db, QStringLiteral("完成人员")) !=
        qint64(projects) * 8 + ExtraContributors - (now.isEmpty() ? contributors : 0))
        return QStringLiteral("contributors of other projects changed");
    return {};
}

void run(benchmark::State& state, const QString& op)
{
    const int projects = int(state.range(0));
    const bool legacyImport = op.startsWith(QLatin1String("legacy"));
    const int named = op == QLatin1String("legacy_listed") ? 3 : 1;
    const QString source = legacyImport ? legacy::benchSet(projects, legacyContributors(projects), named)
                           : op == QLatin1String("upgrade") ? olderDatabase(projects)
                                                            : largeDatabase(projects);
    if (source.isEmpty()) {
        state.SkipWithError("the database could not be written");
        return;
    }
    QList<double> ms, idle, peak, lines;
    for (auto _ : state) {
        TestProgramFolder folder; // the legacy import goes into its empty database
        if (!legacyImport) {
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(folder.databasePath() + QLatin1String(suffix));
            if (!QFile::copy(source, folder.databasePath())) {
                state.SkipWithError("the database could not be copied");
                return;
            }
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), op, folder.path(), source});
        const bool finished = p.waitForFinished(1800000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
            bench::matchNumber(out, QStringLiteral("ms")) < 0) {
            std::fprintf(stderr, "%s over %d projects: the child failed (exit code %d)\n", qPrintable(op), projects,
                         p.exitCode());
            state.SkipWithError("the operation did not run through");
            return;
        }
        if (const QString why = wrongResult(op, folder.databasePath(), projects); !why.isEmpty()) {
            std::fprintf(stderr, "%s over %d projects: %s\n", qPrintable(op), projects, qPrintable(why));
            state.SkipWithError("the operation did not store what it was asked for");
            return;
        }
        ms.append(bench::matchNumber(out, QStringLiteral("ms")));
        idle.append(bench::matchNumber(out, QStringLiteral("idle_kb")) / 1024);
        peak.append(bench::matchNumber(out, QStringLiteral("peak_kb")) / 1024);
        lines.append(bench::matchNumber(out, QStringLiteral("lines")));
        if (legacyImport && lines.last() < double(projects) * named) {
            std::fprintf(stderr, "%s over %d projects: the closing list held %.0f lines\n", qPrintable(op), projects,
                         lines.last());
            state.SkipWithError("the closing list did not name every value");
            return;
        }
        state.SetIterationTime(ms.last() / 1000);
    }
    state.counters["projects"] = projects;
    state.counters["file_MB"] =
        double(QFileInfo(legacyImport ? QDir(source).filePath(QStringLiteral("sb.dbf")) : source).size()) /
        (1024 * 1024);
    state.counters["idle_MB"] = bench::median(idle);
    state.counters["peak_MB"] = bench::median(peak);
    state.counters["growth_MB"] = bench::median(peak) - bench::median(idle);
    state.counters["ratio"] = bench::median(peak) / bench::median(idle); // the peak beside the idle program's memory
    if (legacyImport)
        state.counters["lines"] = bench::median(lines);
}

void BM_SystemInit(benchmark::State& state)
{
    run(state, QStringLiteral("init"));
}

void BM_RenumberBusyProject(benchmark::State& state)
{
    run(state, QStringLiteral("renumber"));
}

void BM_DeleteBusyProject(benchmark::State& state)
{
    run(state, QStringLiteral("delete"));
}

void BM_UpgradeOlderDatabase(benchmark::State& state)
{
    run(state, QStringLiteral("upgrade"));
}

void BM_LegacyImport(benchmark::State& state)
{
    run(state, QStringLiteral("legacy"));
}

void BM_LegacyImportListed(benchmark::State& state)
{
    run(state, QStringLiteral("legacy_listed"));
}

void sizes(benchmark::internal::Benchmark* b)
{
    bench::args(b, {bench::sized(16000, 300), 100000});
    b->UseManualTime()->Iterations(bench::iterations(3))->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SystemInit)->Apply(sizes);
BENCHMARK(BM_RenumberBusyProject)->Apply(sizes);
BENCHMARK(BM_DeleteBusyProject)->Apply(sizes);
BENCHMARK(BM_UpgradeOlderDatabase)->Apply(sizes);
BENCHMARK(BM_LegacyImport)->Apply([](benchmark::internal::Benchmark* b) {
    bench::args(b, {bench::sized(10000, 300), 100000});
    b->UseManualTime()->Iterations(bench::iterations(3))->Unit(benchmark::kMillisecond);
});
BENCHMARK(BM_LegacyImportListed)->Apply([](benchmark::internal::Benchmark* b) {
    bench::args(b, {bench::sized(100000, 300)});
    b->UseManualTime()->Iterations(bench::iterations(3))->Unit(benchmark::kMillisecond);
});

} // namespace

int main(int argc, char** argv)
{
    // The legacy import runs in its window.
    if (argc >= 3 && QByteArray(argv[1]) == "--child" && QByteArray(argv[2]).startsWith("legacy")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return child(QCoreApplication::arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    if (argc >= 2 && QByteArray(argv[1]) == "--child")
        return child(QCoreApplication::arguments().mid(2));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
