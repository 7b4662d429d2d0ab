// Export and import of full projects (a 申报书 row and three rows in each of the eight child tables; for the export
// with the long texts of a real document, about 30 KB a project, 1,000 and 16,000 of them, and VELK_BENCH_PROJECTS
// as well when it names a number; 1,000, 4,000 and 16,000 for the import), through the windows as the user runs
// them. Side files are left out on both sides.
//
// BM_ExportWindow and BM_ImportWindow report the first export or import of a session (a fresh process of this
// program per run, see WindowBenchMain.h) beside the median of the repeats in one process. The export's peer is a
// plain copy of the file it wrote; the import's is the floor: SQLite itself copying the same rows with ATTACH and
// INSERT ... SELECT in one transaction (the export reports that floor's repeats too). Each fresh process is paired
// with a fresh process of the peer (its one copy), and each repeat with a copy of the peer in this process.
//
// BM_ImportWriter, BM_ImportWriterOneByOne and BM_ImportRawAttach are no user's figures: the import's writer
// without its window, warm, with every project grouped or every project written on its own, beside the floor's
// copy into the same empty database; they tell what the group copies buy (bench/README.md sets them side by side).
#include "../tests/exchange/ExchangeTestKit.h"
#include "WindowBenchMain.h"

#include "core/SideFiles.h"
#include "db/FaultPoint.h"
#include "exchange/ImportStore.h"
#include "exchange/OutportStore.h"
#include "exchange/frmImport.h"
#include "exchange/frmOutport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <string_view>
#include <unistd.h>

namespace {

const int Projects = bench::sized(1000, 100);

// The texts of the fixture's projects besides the test kit's short ones: none; Chinese texts near their fields' sizes
// in the exchange file made from them (Fixture::fillChineseTexts); or the long texts of a real document in the
// database (exchangekit::fillDocumentTexts).
enum class Texts { Short, ChineseInFile, Document };

// One program folder with the projects, one exchange file made from it, and an empty database to import into.
struct Fixture
{
    TestProgramFolder folder;
    QTemporaryDir out;
    QString pristine;
    QByteArray filledDatabase;
    int projects;
    Texts texts;
    bool emptied = false; // the program's database was emptied for an import
    double fillSeconds;   // the time the projects took to make

    explicit Fixture(int count, Texts kind = Texts::Short) : projects(count), texts(kind)
    {
        QElapsedTimer clock;
        clock.start();
        pristine = out.filePath(QStringLiteral("empty.db"));
        QFile::copy(folder.databasePath(), pristine);
        // More projects than the first thousand are copies of them (the test kit's set).
        exchangekit::insertProjectSet(count, Projects, texts == Texts::Document);
        fillSeconds = clock.nsecsElapsed() / 1e9;
    }

    // The exchange file made from the projects by the export window (the import's source), made when first asked
    // for.
    const QString& exchange()
    {
        if (exchangeFile.isEmpty()) {
            exchangeFile = out.filePath(QStringLiteral("exchange.mdb"));
            exportThroughWindow(exchangeFile);
            if (texts == Texts::ChineseInFile)
                fillChineseTexts(exchangeFile);
        }
        return exchangeFile;
    }

    // Texts as a real file holds them, in every table: in one row of ten (by rowid), each text field of 8 bytes or
    // more holds Chinese characters two bytes short of its size in GBK (longer than the size in UTF-8), and in one
    // row of a hundred of them two characters more than it holds (cut to fit: 1 % of the rows).
    static void fillChineseTexts(const QString& file)
    {
        db::Database db(file);
        db::Transaction t(db);
        for (const QString& table : ExchangeFile::tables()) {
            QStringList sets;
            QVariantList values;
            for (const QString& f : db.fieldNames(table)) {
                const int size = db.declaredSize(table, f);
                if (size < 8 || f == QStringLiteral("项目编号"))
                    continue;
                sets.append(
                    QStringLiteral("%1 = CASE WHEN rowid % 100 = 0 THEN ? WHEN rowid % 10 = 0 THEN ? ELSE %1 END")
                        .arg(db::quoteName(f)));
                values.append(QString(size / 2 + 2, QChar(0x7406))); // 理
                values.append(QString(size / 2 - 1, QChar(0x7406)));
            }
            if (!sets.isEmpty())
                db.execute(
                    QStringLiteral("UPDATE %1 SET %2").arg(db::quoteName(table), sets.join(QStringLiteral(", "))),
                    values);
        }
        t.commit();
    }

    bool exportThroughWindow(const QString& file);

    // Puts the empty database at `path`, with no log, log index or journal of an earlier database beside it: the
    // engine would take a log left there for the new file's and replay the earlier run's rows into it.
    void emptyDatabaseAt(const QString& path) const
    {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
        QFile::copy(pristine, path);
    }
    // Puts the empty database back in place of the program's (the import's target).
    void emptyDatabase()
    {
        emptied = true;
        emptyDatabaseAt(folder.databasePath());
    }

private:
    QString exchangeFile;
};

// Why the database at path does not hold `projects` whole projects (a 申报书 row and three rows in each child table
// a project), or "" when it does: the work of an export or an import checked by what it stored.
QString wrongProjects(const QString& path, int projects)
{
    try {
        db::Database db(path, db::Database::Access::ReadOnly);
        for (const QString& table : ExchangeFile::tables()) {
            const qint64 want = table == QStringLiteral("申报书") ? projects : 3 * qint64(projects);
            const qint64 rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteName(table)).toLongLong();
            if (rows != want)
                return QStringLiteral("%1 holds %2 rows of %3").arg(table).arg(rows).arg(want);
        }
    } catch (const db::DbError& e) {
        return e.message();
    }
    return {};
}

// The same, told on stderr; true when the database holds them.
bool holdsProjects(const QString& path, int projects, const char* what)
{
    const QString why = wrongProjects(path, projects);
    if (!why.isEmpty())
        std::fprintf(stderr, "%s did not store every project: %s\n", what, qPrintable(why));
    return why.isEmpty();
}

// One fixture at a time: the program's paths (MyGlobal) are those of the last folder made. An export asks for the
// projects in the program's database (filled), which an import's fixture has emptied.
Fixture& fixture(int projects = Projects, Texts texts = Texts::Short, bool filled = false)
{
    static std::unique_ptr<Fixture> f;
    if (!f || f->projects != projects || f->texts != texts || (filled && f->emptied)) {
        f.reset();
        f = std::make_unique<Fixture>(projects, texts);
    }
    return *f;
}

// The export window as the user has it before the click on 确定: shown, the year loaded, all ticked, the file chosen.
void prepareExport(frmOutport& w, ScriptedDialogs& dialogs, const QString& file)
{
    w.show();
    w.lChkSaveMode->setChecked(false);
    w.cboYear->setCurrentIndex(0);
    w.cmdLoad->click();
    w.cmdSelAll->click();
    dialogs.answerFile(file);
    w.cmdBrowse->click();
    dialogs.clear();
    (void)QTest::qWaitForWindowExposed(&w); // offscreen windows are exposed at once
    QCoreApplication::processEvents();
}

// The import window as the user has it before the click on 导入: shown, the file chosen and loaded, all ticked.
void prepareImport(frmImport& w, ScriptedDialogs& dialogs, const QString& file)
{
    w.show();
    w.ChkAddition->setChecked(false);
    dialogs.answerFile(file);
    w.findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->click();
    w.cmdLoad->click();
    w.cmdSelAll->click();
    dialogs.clear();
    (void)QTest::qWaitForWindowExposed(&w);
    QCoreApplication::processEvents();
}

// The click on button to the closing message, in ms.
double click(QAbstractButton* button)
{
    QElapsedTimer clock;
    clock.start();
    button->click();
    return clock.nsecsElapsed() / 1e6;
}

bool Fixture::exportThroughWindow(const QString& file)
{
    frmOutport w(folder.dialogs);
    prepareExport(w, folder.dialogs, file);
    w.cmdOK->click();
    return holdsProjects(file, projects, "the export");
}

void exec(sqlite3* h, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        qWarning() << err;
        sqlite3_free(err);
    }
}

// The floor: ATTACH the target, define the nine tables and copy the rows with INSERT ... SELECT.
void rawCopy(const QString& from, const QString& to, bool intoSystem)
{
    sqlite3* h = nullptr;
    sqlite3_open(from.toUtf8().constData(), &h);
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(h, "ATTACH DATABASE ? AS x", -1, &attach, nullptr);
    const QByteArray path = to.toUtf8();
    sqlite3_bind_text(attach, 1, path.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(attach);
    sqlite3_finalize(attach);
    exec(h, QStringLiteral("BEGIN"));
    db::Database schema(intoSystem ? to : from);
    for (const QString& t : ExchangeFile::tables()) {
        QStringList fields = schema.fieldNames(t);
        if (intoSystem) {
            fields.removeAll(QStringLiteral("ID"));
            QStringList quoted;
            for (const QString& f : fields)
                quoted.append(db::quoteName(f));
            exec(
                h,
                QStringLiteral("INSERT INTO x.%1 (%2) SELECT %2 FROM main.%1").arg(db::quoteName(t), quoted.join(',')));
        } else {
            QStringList defs;
            for (const QString& f : fields)
                defs.append(db::quoteName(f) + QLatin1Char(' ') +
                            schema.declaredType(t, f).replace(QStringLiteral(" PRIMARY KEY AUTOINCREMENT"), QString()));
            exec(h, QStringLiteral("CREATE TABLE x.%1 (%2)").arg(db::quoteName(t), defs.join(',')));
            exec(h, QStringLiteral("INSERT INTO x.%1 SELECT * FROM main.%1").arg(db::quoteName(t)));
        }
    }
    exec(h, QStringLiteral("COMMIT"));
    sqlite3_close(h);
}

// rawCopy timed, in ms.
double timedRawCopy(const QString& from, const QString& to, bool intoSystem)
{
    QElapsedTimer clock;
    clock.start();
    rawCopy(from, to, intoSystem);
    return clock.nsecsElapsed() / 1e6;
}

// A plain copy of the file `from` into a new file `to`, as a file is copied from one folder to another: read and
// written a megabyte at a time, then synced (the export's file is on the disk when its closing message comes). In
// ms; -1 when it failed.
double timedPlainCopy(const QString& from, const QString& to)
{
    QElapsedTimer clock;
    clock.start();
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 n; (n = in.read(buffer.data(), buffer.size())) != 0;)
        if (n < 0 || out.write(buffer.constData(), n) != n)
            return -1;
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return -1;
    out.close();
    return clock.nsecsElapsed() / 1e6;
}

// The first export of a session, in a fresh process over the program folder args[0] into the file args[1]: the
// export window as the user opens it and the click on 确定.
const windowbench::FreshJob firstExport("export", [](const QStringList& args) -> windowbench::Values {
    TestProgramFolder::useExisting(args.value(0));
    ScriptedDialogs dialogs;
    frmOutport w(dialogs);
    prepareExport(w, dialogs, args.value(1));
    const double ms = click(w.cmdOK);
    if (!holdsProjects(args.value(1), args.value(2).toInt(), "the export"))
        return {};
    return {{QStringLiteral("ms"), ms}};
});

// The first import of a session, in a fresh process over the program folder args[0] (its database empty) from the
// exchange file args[1]: the import window as the user opens it and the click on 导入.
const windowbench::FreshJob firstImport("import", [](const QStringList& args) -> windowbench::Values {
    TestProgramFolder::useExisting(args.value(0));
    ScriptedDialogs dialogs;
    frmImport w(dialogs);
    prepareImport(w, dialogs, args.value(1));
    const double listedKb = bench::statusKb("VmHWM:"); // the file loaded and listed, before the click
    const double ms = click(w.cmdImport);
    db::waitForBackgroundCheckpoint();
    if (!holdsProjects(MyGlobal::DatabasePath, args.value(2).toInt(), "the import"))
        return {};
    return {{QStringLiteral("ms"), ms}, {QStringLiteral("listed_kb"), listedKb}};
});

// The floor's first copy in a fresh process: from the database args[0] into args[1], into the system's tables when
// args[2] is "system" (the target holds them, empty), else into a new file.
const windowbench::FreshJob floorCopy("floor", [](const QStringList& args) -> windowbench::Values {
    return {
        {QStringLiteral("ms"), timedRawCopy(args.value(0), args.value(1), args.value(2) == QLatin1String("system"))}};
});

// The export's peer in a fresh process: a plain copy of the file args[0] to args[1].
const windowbench::FreshJob plainCopyJob("copy", [](const QStringList& args) -> windowbench::Values {
    const double ms = timedPlainCopy(args.value(0), args.value(1));
    if (ms < 0)
        return {};
    return {{QStringLiteral("ms"), ms}};
});

// From the click on 确定 to the success message; the list is loaded and ticked and the file chosen before. The peer
// is a plain copy of the file the export wrote (the same size), the repeats' beside each repeat, the first run's in
// a fresh process beside each fresh process of ours; floor_median_ms is the SQLite floor's copy of the same rows
// beside each repeat. file_MB is the size of the exchange file, fill_s the time the fixture took to make the projects.
void BM_ExportWindow(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)), Texts::Document, true);
    const QString file = f.out.filePath(QStringLiteral("again.mdb"));
    const QString copyFile = f.out.filePath(QStringLiteral("copy.mdb"));
    const QString floorFile = f.out.filePath(QStringLiteral("raw.mdb"));
    windowbench::Figures figures;
    QList<double> floorRepeats;
    double fileMb = 0;
    {
        frmOutport w(f.folder.dialogs);
        prepareExport(w, f.folder.dialogs, file);
        for (auto _ : state) {
            state.PauseTiming();
            QFile::remove(file);
            f.folder.dialogs.clear();
            state.ResumeTiming();
            figures.repeats.append(click(w.cmdOK));
            state.PauseTiming();
            if (!holdsProjects(file, f.projects, "the export"))
                state.SkipWithError("the export did not run through");
            fileMb = QFileInfo(file).size() / 1048576.0;
            figures.peerRepeats.append(timedPlainCopy(file, copyFile));
            QFile::remove(copyFile);
            QFile::remove(file); // the disk holds one large file at a time besides the database
            QFile::remove(floorFile);
            floorRepeats.append(timedRawCopy(f.folder.databasePath(), floorFile, false));
            QFile::remove(floorFile);
            state.ResumeTiming();
        }
    }
    for (int i = 0, n = windowbench::freshRunCount(f.projects > 16 * Projects ? 1 : 5); i < n; ++i) {
        QFile::remove(file);
        figures.first.append(windowbench::column(
            windowbench::freshRuns(QStringLiteral("export"), {f.folder.path(), file, QString::number(f.projects)}, 1),
            QStringLiteral("ms")));
        figures.peerFirst.append(windowbench::column(
            windowbench::freshRuns(QStringLiteral("copy"), {file, copyFile}, 1), QStringLiteral("ms")));
        QFile::remove(copyFile);
    }
    QFile::remove(file);
    if (figures.first.isEmpty())
        state.SkipWithError("no fresh process exported");
    windowbench::report(state, figures);
    state.counters["file_MB"] = fileMb;
    state.counters["fill_s"] = f.fillSeconds;
    if (const double floor = windowbench::median(floorRepeats); floor > 0) {
        state.counters["floor_median_ms"] = floor;
        state.counters["floor_median_ratio"] = windowbench::median(figures.repeats) / floor;
    }
}
// A fixed number of repeats, so that the benchmark runs once and its fresh processes with it; the larger sets are
// registered below.
BENCHMARK(BM_ExportWindow)->Arg(Projects)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(60));

void BM_ExportRawAttach(benchmark::State& state)
{
    Fixture& f = fixture(Projects, Texts::Document, true);
    const QString file = f.out.filePath(QStringLiteral("raw.mdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        state.ResumeTiming();
        rawCopy(f.folder.databasePath(), file, false);
    }
}
BENCHMARK(BM_ExportRawAttach)->Unit(benchmark::kMillisecond)->Apply(bench::minSeconds<5>);

// From the click on 导入 to the closing message, every project new; the file is loaded and all ticked before.
// Beside the times, the peak resident memory of the fresh processes, ours and the floor's (peak_MB, peer_peak_MB),
// and ours before the click, with the file loaded and listed (listed_peak_MB).
void BM_ImportWindow(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)), state.range(1) != 0 ? Texts::ChineseInFile : Texts::Short);
    const QString exchangeFile = f.exchange(); // before the first import empties the program's database
    const QString floorTarget = f.out.filePath(QStringLiteral("target.db"));
    const auto emptyFloorTarget = [&] { f.emptyDatabaseAt(floorTarget); };
    windowbench::Figures figures;
    for (auto _ : state) {
        state.PauseTiming();
        f.emptyDatabase();
        frmImport w(f.folder.dialogs);
        prepareImport(w, f.folder.dialogs, exchangeFile);
        state.ResumeTiming();
        figures.repeats.append(click(w.cmdImport));
        state.PauseTiming();
        db::waitForBackgroundCheckpoint(); // the next repeat's database replaces this one
        if (!holdsProjects(f.folder.databasePath(), f.projects, "the import"))
            state.SkipWithError("the import did not run through");
        emptyFloorTarget();
        figures.peerRepeats.append(timedRawCopy(exchangeFile, floorTarget, true));
        state.ResumeTiming();
    }
    QList<double> peak, listed, peerPeak;
    for (int i = 0, n = windowbench::freshRunCount(5); i < n; ++i) {
        f.emptyDatabase();
        const auto ours = windowbench::freshRuns(QStringLiteral("import"),
                                                 {f.folder.path(), exchangeFile, QString::number(f.projects)}, 1);
        figures.first.append(windowbench::column(ours, QStringLiteral("ms")));
        peak.append(windowbench::column(ours, QStringLiteral("peak_kb")));
        listed.append(windowbench::column(ours, QStringLiteral("listed_kb")));
        emptyFloorTarget();
        const auto floor =
            windowbench::freshRuns(QStringLiteral("floor"), {exchangeFile, floorTarget, QStringLiteral("system")}, 1);
        figures.peerFirst.append(windowbench::column(floor, QStringLiteral("ms")));
        peerPeak.append(windowbench::column(floor, QStringLiteral("peak_kb")));
    }
    if (figures.first.isEmpty())
        state.SkipWithError("no fresh process imported");
    windowbench::report(state, figures);
    state.counters["peak_MB"] = windowbench::median(peak) / 1024;
    state.counters["listed_peak_MB"] = windowbench::median(listed) / 1024; // before the click
    state.counters["peer_peak_MB"] = windowbench::median(peerPeak) / 1024;
}
// The second argument: 1 for the file with Chinese texts near their fields' sizes and some over them
// (Fixture::fillChineseTexts), 0 for the short texts of the test kit.
BENCHMARK(BM_ImportWindow)
    ->Args({Projects, 0})
    ->Args({Projects, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(40));
// The larger sets, left out of the smoke run (see Smoke.h).
[[maybe_unused]] benchmark::internal::Benchmark* const largerSets =
    bench::smoke() ? nullptr
                   : benchmark::RegisterBenchmark("BM_ImportWindow", BM_ImportWindow)
                         ->Args({4 * Projects, 0})
                         ->Args({4 * Projects, 1})
                         ->Args({16 * Projects, 0})
                         ->Args({16 * Projects, 1})
                         ->Unit(benchmark::kMillisecond)
                         ->Iterations(5);
// The export of the larger set, and of VELK_BENCH_PROJECTS projects when it names a number (100000: a database and a
// file of some 3 GB each, and about as much again for the copies beside them; run by hand).
[[maybe_unused]] benchmark::internal::Benchmark* const largerExports = [] {
    if (bench::smoke())
        return static_cast<benchmark::internal::Benchmark*>(nullptr);
    auto* b = benchmark::RegisterBenchmark("BM_ExportWindow", BM_ExportWindow)
                  ->Arg(16 * Projects)
                  ->Unit(benchmark::kMillisecond)
                  ->Iterations(5);
    if (const int n = qEnvironmentVariableIntValue("VELK_BENCH_PROJECTS"); n > 0)
        benchmark::RegisterBenchmark("BM_ExportWindow", BM_ExportWindow)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    return b;
}();

// The import's own writing of the same projects without the window, committed in groups as the window does.
void writeAll(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString exchangeFile = f.exchange();
    const QString target = f.out.filePath(QStringLiteral("target.db"));
    for (auto _ : state) {
        state.PauseTiming();
        db::waitForBackgroundCheckpoint(); // the last repeat's log is still being copied into the file replaced here
        f.emptyDatabaseAt(target);
        state.ResumeTiming();
        db::Database system(target);
        auto file = ExchangeFile::openForReading(exchangeFile);
        ImportStore::ProjectWriter writer(system, *file);
        QList<ImportStore::ListRow> projects;
        {
            ImportStore::FileProjects rows(*file);
            for (ImportStore::ListRow r; rows.next(r);)
                projects.append(r);
        }
        for (const auto& p : projects) {
            if (!writer.write(p.projectNo, p.projectNo, false, {}, nullptr))
                state.SkipWithError("a project failed");
            writer.settle(false);
        }
        writer.settle(true);
    }
    db::waitForBackgroundCheckpoint(); // the next benchmark replaces the same file
}

void BM_ImportWriter(benchmark::State& state)
{
    writeAll(state);
}
BENCHMARK(BM_ImportWriter)->Unit(benchmark::kMillisecond)->Apply(bench::minSeconds<5>);

// The same with every project written on its own, row by row, as a file that cannot be attached is written (the
// writer's test path, through the fault point): what the group copies buy.
void BM_ImportWriterOneByOne(benchmark::State& state)
{
    db::setFaultHook([](const char* point, const QString&) { return db::fault::is(point, db::fault::ImportOneByOne); });
    writeAll(state);
    db::setFaultHook(nullptr);
}
BENCHMARK(BM_ImportWriterOneByOne)->Unit(benchmark::kMillisecond)->Apply(bench::minSeconds<5>);

void BM_ImportRawAttach(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString exchangeFile = f.exchange();
    const QString target = f.out.filePath(QStringLiteral("target.db"));
    for (auto _ : state) {
        state.PauseTiming();
        f.emptyDatabaseAt(target);
        state.ResumeTiming();
        rawCopy(exchangeFile, target, true);
    }
}
BENCHMARK(BM_ImportRawAttach)->Unit(benchmark::kMillisecond)->Apply(bench::minSeconds<5>);

} // namespace

// The side files of an export: 300 projects with both of theirs (600 files of 100 KiB) copied beside the exchange
// file by OutportStore::copySideFiles (each copy's temporary recorded before it exists, a group's in one write of
// the record), beside the same copies each written to a temporary, synced and renamed into place with no record
// (peer_ms). The targets are removed before each copy on both sides. Registered last: its program folder resets the
// program's paths, which the shared fixture of the others relies on.
void BM_SideFiles(benchmark::State& state)
{
    TestProgramFolder folder;
    QTemporaryDir out;
    const int projects = bench::sized(300, 20);
    QStringList numbers;
    QList<std::pair<QString, QString>> files;
    const QByteArray bytes(100 * 1024, 'x');
    for (int i = 1; i <= projects; ++i) {
        const QString no = QStringLiteral("2026%1").arg(i, 5, 10, QLatin1Char('0'));
        numbers.append(no);
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
            const QString source = *SideFiles::path(MyGlobal::ProgramFolder, no, kind);
            QFile f(source);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
                state.SkipWithError("the side files could not be written");
                return;
            }
            files.append({source, QDir(out.path()).filePath(SideFiles::fileName(no, kind))});
        }
    }
    const auto clear = [&] {
        for (const auto& [source, target] : std::as_const(files))
            QFile::remove(target);
    };
    QList<double> peer;
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        if (OutportStore::copySideFiles(numbers, out.path()))
            state.SkipWithError("the side files were not copied");
        state.PauseTiming();
        clear();
        QElapsedTimer clock;
        clock.start();
        for (const auto& [source, target] : std::as_const(files)) {
            QFile in(source);
            const QString temporary = target + QStringLiteral(".tmp");
            QFile copy(temporary);
            if (!in.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) || copy.write(in.readAll()) < 0 ||
                !copy.flush() || ::fsync(copy.handle()) != 0)
                state.SkipWithError("the peer's copy failed");
            copy.close();
            ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData());
        }
        peer.append(clock.nsecsElapsed() / 1e6);
        state.ResumeTiming();
    }
    if (!peer.isEmpty())
        state.counters["peer_ms"] = windowbench::median(peer);
}
BENCHMARK(BM_SideFiles)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

VELK_WINDOW_BENCHMARK_MAIN()
