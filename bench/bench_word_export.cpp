// The conversion run on the full fixture project: 15 contributors, 10 units, 4 awards, 4 evaluations,
// 4 patents, two review sheets of each kind and both side files.
//
// BM_ExportFullProject runs the engine without windows. BM_ExportShown is what the user waits for: the export
// window shown, the click on 转换, the document window shown, until the run has ended and the window shows the
// document. It reports the first export of a session (a fresh process of this program per run, see
// WindowBenchMain.h) beside the median of the repeats in one process. With VELK_PEERS set to a folder holding
// peer_export.py (python-docx filling the same templates with the same project; its first in-process run and the
// median of five), each fresh process is paired with a run of it on the same program folder and the counters hold
// both sides and the ratios ours / peer's; without it the result line says that the peer is missing. The argument
// is the number of contributors.
#include "../tests/word_export/ExportTestKit.h"

#include "FreshDocumentSession.h"
#include "WindowBenchMain.h"
#include "platform/docengine/DocumentWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QString Project = QStringLiteral("202311001");

void fillProject(TestProgramFolder& folder, int contributors)
{
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    for (int n = 16; n <= contributors; ++n)
        exportkit::insertRow(QStringLiteral("完成人员"), exportkit::contributorFields(Project, n));
    exportkit::writeSideFiles(folder, Project);
}

// The export window as the user has it before the click: shown, the year's projects loaded, the project chosen.
void prepareWindow(frmConvert& w)
{
    w.show();
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.cmdLoad->click();
    for (int i = 0; i < w.lvw->topLevelItemCount(); ++i)
        if (w.lvw->topLevelItem(i)->text(1) == Project)
            w.lvw->setCurrentItem(w.lvw->topLevelItem(i));
    (void)QTest::qWaitForWindowExposed(&w); // offscreen windows are exposed at once
    QCoreApplication::processEvents();
}

// The click on 转换 until 转换 is enabled again and the window shows the finished document, in ms.
double clickConvert(frmConvert& w)
{
    QElapsedTimer clock;
    clock.start();
    w.cmdConvert->click();
    QCoreApplication::processEvents(); // the window catches up with the finished document
    return clock.nsecsElapsed() / 1e6;
}

// Empty when the run left a shown document window with the document, else what went wrong.
QString checkRun(const ScriptedDialogs& dialogs)
{
    const docengine::Document doc = exportkit::lastRunDocument();
    if (doc.isNull() || !dialogs.messages().isEmpty() || !doc.textDocument())
        return QStringLiteral("the export did not run through");
    // The work checked by what it wrote: the project's first contributor in the document.
    if (!doc.text().contains(QStringLiteral("完成人01")))
        return QStringLiteral("the document does not hold the project's contributors");
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<docengine::DocumentWindow*>(top) && top->isVisible())
            return QString();
    return QStringLiteral("no document window was shown");
}

// The first export of a session, in a fresh process over the program folder args[0]: the program's start-up
// preparation, then the export window as the user opens it, a user's pause, and the click.
const windowbench::FreshJob firstExport("export", [](const QStringList& args) -> windowbench::Values {
    FreshDocumentSession session(args.value(0));
    frmConvert w(session.dialogs);
    prepareWindow(w);
    const double preparedMs = session.awaitPreparation();
    const double ms = clickConvert(w);
    const QString failure = checkRun(session.dialogs);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return {};
    }
    return {{QStringLiteral("ms"), ms}, {QStringLiteral("prepared_ms"), preparedMs}};
});

void BM_ExportFullProject(benchmark::State& state)
{
    docengine::WordApplication::setHeadless(true);
    TestProgramFolder folder;
    fillProject(folder, int(state.range(0)));
    for (auto _ : state) {
        const docengine::Document doc = exportkit::exportProject(folder, Project);
        if (doc.isNull() || !folder.dialogs.messages().isEmpty() || !doc.text().contains(QStringLiteral("完成人01")))
            state.SkipWithError("the export did not run through");
        state.PauseTiming();
        docengine::WordApplication::quitAll();
        state.ResumeTiming();
    }
}
void contributors(benchmark::internal::Benchmark* b)
{
    bench::args(b, {15, 45});
}
BENCHMARK(BM_ExportFullProject)->Apply(contributors)->Unit(benchmark::kMillisecond);

void BM_ExportShown(benchmark::State& state)
{
    docengine::WordApplication::setHeadless(false);
    TestProgramFolder folder;
    docengine::WordApplication::setDialogs(&folder.dialogs);
    fillProject(folder, int(state.range(0)));
    windowbench::Figures figures;
    QList<double> prepared;
    int tables = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frmConvert w(folder.dialogs);
        prepareWindow(w);
        state.ResumeTiming();

        figures.repeats.append(clickConvert(w));

        state.PauseTiming();
        if (const QString failure = checkRun(folder.dialogs); !failure.isEmpty())
            state.SkipWithError(qPrintable(failure));
        tables = exportkit::lastRunDocument().tableCount();
        docengine::WordApplication::quitAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // Each fresh process is paired with a fresh run of the peer.
    for (int i = 0, n = windowbench::freshRunCount(5); i < n; ++i) {
        const QList<windowbench::Values> fresh = windowbench::freshRuns(QStringLiteral("export"), {folder.path()}, 1);
        figures.first.append(windowbench::column(fresh, QStringLiteral("ms")));
        prepared.append(windowbench::column(fresh, QStringLiteral("prepared_ms")));
        // The peer's first in-process run and the median of five, in a fresh process.
        if (const auto peer = windowbench::pythonPeer(
                QStringLiteral("peer_export.py"),
                {folder.path(), QDir(folder.path()).filePath(QStringLiteral("peer.docx")), QStringLiteral("5")})) {
            figures.peerFirst.append(peer->first);
            figures.peerRepeats.append(peer->second);
        }
    }
    if (figures.first.isEmpty())
        state.SkipWithError("no fresh process exported");
    windowbench::report(state, figures);
    windowbench::notePeerMissing(state, QStringLiteral("peer_export.py"));
    state.counters["prepared_ms"] = windowbench::median(prepared); // from the main window's paint; -1: not in 2 s
    state.counters["tables"] = tables;
    docengine::WordApplication::setDialogs(nullptr);
}
BENCHMARK(BM_ExportShown)->Apply(contributors)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20));

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
