// The Word import of the full fixture document (15 contributors, 10 units, 4+4+4 list rows, two review sheets
// of each kind, the detailed-content table), from the click on 转换 in the shown import window to the end of
// the run (the document shown in its window meanwhile), side by side with python-docx opening the same file and
// walking its paragraphs and tables (the walk of bench/peer_docengine.py, without its save).
// Reports the first import of a session (a fresh process of this program per run, see WindowBenchMain.h) beside the
// median of the repeats in one process; each fresh process is paired with a fresh python-docx process (its first
// walk and the median of five). Goals: the first at most a fifth of python-docx's first walk, the median a tenth.
#include "../tests/word_import/ImportTestKit.h"
#include "FreshDocumentSession.h"
#include "WindowBenchMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

namespace {

const QString Project = QStringLiteral("202311001");

// python-docx's first and median time in ms for opening and walking path in one fresh process (bench/
// peer_docengine.py without its save); empty when it cannot run.
std::optional<std::pair<double, double>> peerMs(const QString& path, int repeat)
{
    return windowbench::pythonPeer(QStringLiteral("peer_docengine.py"),
                                   {path, QStringLiteral("-"), QString::number(repeat)});
}

// The import window as the user has it before the click: shown and painted, the file chosen.
void prepareWindow(frmWordToDbs& w, const QString& path)
{
    w.show();
    w.txtFile->setText(path);
    (void)QTest::qWaitForWindowExposed(&w); // offscreen windows are exposed at once
    QCoreApplication::processEvents();
}

// The click on 转换 to the end of the run, in ms.
double clickConvert(frmWordToDbs& w)
{
    QElapsedTimer t;
    t.start();
    w.cmdConvert->click();
    return t.nsecsElapsed() / 1e6;
}

// Whether the run stored the project, read back from the database: its 申报书 row (taken away before each run), its
// 15 contributors and 10 units, and its detailed-content side file; else why not, on stderr.
bool ranThrough(const ScriptedDialogs& dialogs)
{
    const auto count = [](const char* table) {
        return querySql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"项目编号\" = ?")
                            .arg(db::quoteName(QString::fromUtf8(table))),
                        {Project})
            .toInt();
    };
    const int projects = count("申报书"), contributors = count("完成人员"), units = count("完成单位");
    const bool detail =
        QFileInfo::exists(QDir(MyGlobal::ProgramFolder)
                              .filePath(QStringLiteral("work/") + Project + QStringLiteral("_详细科学技术内容.wrd")));
    if (projects == 1 && contributors == 15 && units == 10 && detail)
        return true;
    std::fprintf(stderr,
                 "the import stored %d project rows, %d contributors and %d units (of 1, 15 and 10), %s; its "
                 "messages: %s\n",
                 projects, contributors, units, detail ? "the detailed content" : "no detailed content",
                 qPrintable(dialogs.texts().join(QLatin1Char(' '))));
    return false;
}

// The first import of a session, in a fresh process over the program folder args[0] and the document args[1]: the
// program's start-up preparation, the import window as the user opens it, a user's pause, and the click.
const windowbench::FreshJob firstImport("import", [](const QStringList& args) -> windowbench::Values {
    FreshDocumentSession session(args.value(0));
    frmWordToDbs w(session.dialogs);
    prepareWindow(w, args.value(1));
    const double preparedMs = session.awaitPreparation();
    const double ms = clickConvert(w);
    if (!ranThrough(session.dialogs)) {
        std::fprintf(stderr, "the import did not run through\n");
        return {};
    }
    return {{QStringLiteral("ms"), ms}, {QStringLiteral("prepared_ms"), preparedMs}};
});

void BM_ImportFullDocument(benchmark::State& state)
{
    docengine::WordApplication::setHeadless(true); // making the fixture document
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    exportkit::writeSideFiles(folder, Project);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("推荐书.docx"));
    if (!importkit::exportToFile(folder, Project, false, path)) {
        state.SkipWithError("the export did not run through");
        return;
    }
    // The import shows the document in the program's word-processor window while it reads, as users see it.
    docengine::WordApplication::setHeadless(false);
    const auto clearProject = [&] {
        execSql(QStringLiteral("DELETE FROM \"申报书\""));
        QFile::remove(folder.filePath(QStringLiteral("work/") + Project + QStringLiteral("_详细科学技术内容.wrd")));
    };
    windowbench::Figures figures;
    QList<double> prepared;
    for (auto _ : state) {
        state.PauseTiming();
        clearProject();
        folder.dialogs.clear();
        frmWordToDbs w(folder.dialogs);
        prepareWindow(w, path);
        state.ResumeTiming();
        figures.repeats.append(clickConvert(w));
        state.PauseTiming();
        if (!ranThrough(folder.dialogs))
            state.SkipWithError("the import did not run through");
        state.ResumeTiming();
    }
    for (int i = 0, n = windowbench::freshRunCount(5); i < n; ++i) {
        clearProject();
        const QList<windowbench::Values> fresh =
            windowbench::freshRuns(QStringLiteral("import"), {folder.path(), path}, 1);
        figures.first.append(windowbench::column(fresh, QStringLiteral("ms")));
        prepared.append(windowbench::column(fresh, QStringLiteral("prepared_ms")));
        if (const auto peer = peerMs(path, 5)) {
            figures.peerFirst.append(peer->first);
            figures.peerRepeats.append(peer->second);
        }
    }
    if (figures.first.isEmpty())
        state.SkipWithError("no fresh process imported");
    windowbench::report(state, figures);
    state.counters["prepared_ms"] = windowbench::median(prepared); // from the main window's paint; -1: not in 2 s
}
BENCHMARK(BM_ImportFullDocument)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(30));

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
