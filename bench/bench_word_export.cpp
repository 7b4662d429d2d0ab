// The conversion run on the full fixture project: 15 contributors, 10 units, 4 awards, 4 evaluations,
// 4 patents, two review sheets of each kind and both side files.
//
// BM_ExportFullProject runs the engine without windows. BM_ExportShown is what the user waits for: the export
// window shown, the click on 转换, the document window shown, until the run has ended and the window shows the
// document. With VELK_PEERS set to the folder of the peers, the same benchmark runs peer_export.py on the same
// program folder (python-docx filling the same templates with the same project) and records its in-process
// median and the ratio ours / peer's. The argument is the number of contributors.
#include "../tests/word_export/ExportTestKit.h"

#include "platform/docengine/DocumentWindow.h"
#include "WindowBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <benchmark/benchmark.h>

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

// The peer's in-process median over repeat runs, in milliseconds; 0 when no peer is configured or it failed.
double peerMillis(const TestProgramFolder& folder, int repeat)
{
    const QString peers = qEnvironmentVariable("VELK_PEERS");
    if (peers.isEmpty())
        return 0;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {peers + QStringLiteral("/peer_export.py"), folder.path(), folder.filePath(QStringLiteral("peer.docx")),
             QString::number(repeat)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return 0;
    const auto m =
        QRegularExpression(QStringLiteral("inproc_ms ([0-9.]+) ([0-9.]+)")).match(QString::fromUtf8(p.readAll()));
    return m.hasMatch() ? m.captured(2).toDouble() : 0;
}

void BM_ExportFullProject(benchmark::State& state)
{
    docengine::WordApplication::setHeadless(true);
    TestProgramFolder folder;
    fillProject(folder, int(state.range(0)));
    for (auto _ : state) {
        const docengine::Document doc = exportkit::exportProject(folder, Project);
        if (doc.isNull() || !folder.dialogs.messages().isEmpty())
            state.SkipWithError("the export did not run through");
        state.PauseTiming();
        docengine::WordApplication::quitAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportFullProject)->Arg(15)->Arg(45)->Unit(benchmark::kMillisecond);

void BM_ExportShown(benchmark::State& state)
{
    docengine::WordApplication::setHeadless(false);
    TestProgramFolder folder;
    docengine::WordApplication::setDialogs(&folder.dialogs);
    fillProject(folder, int(state.range(0)));
    QList<double> ours;
    int tables = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frmConvert w(folder.dialogs);
        w.show();
        w.cboYear->setCurrentText(QStringLiteral("2023"));
        w.cmdLoad->click();
        for (int i = 0; i < w.lvw->topLevelItemCount(); ++i)
            if (w.lvw->topLevelItem(i)->text(1) == Project)
                w.lvw->setCurrentItem(w.lvw->topLevelItem(i));
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        w.cmdConvert->click();
        QCoreApplication::processEvents(); // the window catches up with the finished document
        ours.append(clock.nsecsElapsed() / 1e6);

        state.PauseTiming();
        const docengine::Document doc = exportkit::lastRunDocument();
        if (doc.isNull() || !folder.dialogs.messages().isEmpty() || !doc.textDocument()) {
            state.SkipWithError("the export did not run through");
        } else {
            tables = doc.tableCount();
            bool shown = false;
            for (QWidget* top : QApplication::topLevelWidgets())
                shown = shown || (qobject_cast<docengine::DocumentWindow*>(top) && top->isVisible());
            if (!shown)
                state.SkipWithError("no document window was shown");
        }
        docengine::WordApplication::quitAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    std::sort(ours.begin(), ours.end());
    const double median = ours.isEmpty() ? 0 : ours.at(ours.size() / 2);
    state.counters["ours_ms"] = median;
    state.counters["tables"] = tables;
    if (const double peer = peerMillis(folder, 5); peer > 0) {
        state.counters["peer_ms"] = peer;
        state.counters["ratio"] = median / peer;
    }
    docengine::WordApplication::setDialogs(nullptr);
}
BENCHMARK(BM_ExportShown)->Arg(15)->Arg(45)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
