// Export and import of 1,000 full projects (a 申报书 row and three rows in each of the eight child tables),
// through the windows as the user runs them, side by side with the floor: SQLite itself copying the same rows
// with ATTACH and INSERT ... SELECT in one transaction. Side files are left out on both sides.
#include "../tests/exchange/ExchangeTestKit.h"
#include "WindowBenchMain.h"

#include "exchange/ImportStore.h"
#include "exchange/frmImport.h"
#include "exchange/frmOutport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Projects = 1000;

// One program folder with the projects, one exchange file made from it, and an empty database to import into.
struct Fixture
{
    TestProgramFolder folder;
    QTemporaryDir out;
    QString exchangeFile;
    QString pristine;
    QByteArray filledDatabase;

    Fixture()
    {
        pristine = out.filePath(QStringLiteral("empty.db"));
        QFile::copy(folder.databasePath(), pristine);
        for (int i = 1; i <= Projects; ++i)
            exchangekit::insertFullProject(QStringLiteral("2026%1").arg(i, 5, 10, QLatin1Char('0')),
                                           QStringLiteral("2026"), 3);
        exchangeFile = out.filePath(QStringLiteral("exchange.mdb"));
        exportThroughWindow(exchangeFile);
    }

    bool exportThroughWindow(const QString& file)
    {
        frmOutport w(folder.dialogs);
        w.show();
        w.lChkSaveMode->setChecked(false);
        w.cboYear->setCurrentIndex(0);
        w.cmdLoad->click();
        w.cmdSelAll->click();
        folder.dialogs.answerFile(file);
        w.cmdBrowse->click();
        folder.dialogs.clear();
        w.cmdOK->click();
        return folder.dialogs.last().message.text == QStringLiteral("一切顺利，数据导出成功 ！");
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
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

// From the click on 确定 to the success message; the list is loaded and ticked and the file chosen before.
void BM_ExportWindow(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString file = f.out.filePath(QStringLiteral("again.mdb"));
    frmOutport w(f.folder.dialogs);
    w.show();
    w.lChkSaveMode->setChecked(false);
    w.cboYear->setCurrentIndex(0);
    w.cmdLoad->click();
    w.cmdSelAll->click();
    f.folder.dialogs.answerFile(file);
    w.cmdBrowse->click();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        f.folder.dialogs.clear();
        state.ResumeTiming();
        w.cmdOK->click();
        if (f.folder.dialogs.last().message.text != QStringLiteral("一切顺利，数据导出成功 ！"))
            state.SkipWithError("the export did not run through");
    }
}
BENCHMARK(BM_ExportWindow)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_ExportRawAttach(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString file = f.out.filePath(QStringLiteral("raw.mdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        state.ResumeTiming();
        rawCopy(f.folder.databasePath(), file, false);
    }
}
BENCHMARK(BM_ExportRawAttach)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_ImportWindow(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(f.folder.databasePath());
        QFile::copy(f.pristine, f.folder.databasePath());
        frmImport w(f.folder.dialogs);
        w.show();
        w.ChkAddition->setChecked(false);
        f.folder.dialogs.answerFile(f.exchangeFile);
        w.findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->click();
        w.cmdLoad->click();
        w.cmdSelAll->click();
        f.folder.dialogs.clear();
        state.ResumeTiming();
        w.cmdImport->click();
        if (!f.folder.dialogs.last().message.text.contains(QStringLiteral("新加入记录： 1000")))
            state.SkipWithError("the import did not run through");
    }
}
BENCHMARK(BM_ImportWindow)->Unit(benchmark::kMillisecond)->MinTime(5);

// The import's own writing of the same projects without the window, committed in groups as the window does.
void BM_ImportWriter(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString target = f.out.filePath(QStringLiteral("target.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        QFile::copy(f.pristine, target);
        state.ResumeTiming();
        db::Database system(target);
        auto file = ExchangeFile::openForReading(f.exchangeFile);
        ImportStore::ProjectWriter writer(system, *file);
        const auto projects = ImportStore::fileProjects(*file);
        for (const auto& p : projects) {
            if (!writer.write(p.projectNo, p.projectNo, false, {}, nullptr))
                state.SkipWithError("a project failed");
            writer.settle(false);
        }
        writer.settle(true);
    }
}
BENCHMARK(BM_ImportWriter)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_ImportRawAttach(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString target = f.out.filePath(QStringLiteral("target.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        QFile::copy(f.pristine, target);
        state.ResumeTiming();
        rawCopy(f.exchangeFile, target, true);
    }
}
BENCHMARK(BM_ImportRawAttach)->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
