// The conversion run on the full fixture project: 15 contributors, 10 units, 4 awards, 4 evaluations,
// 4 patents, two review sheets of each kind and both side files.
#include "../tests/word_export/ExportTestKit.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_ExportFullProject(benchmark::State& state)
{
    docengine::WordApplication::setHeadless(true);
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(QStringLiteral("202311001"));
    exportkit::writeSideFiles(folder, QStringLiteral("202311001"));
    for (auto _ : state) {
        const docengine::Document doc = exportkit::exportProject(folder, QStringLiteral("202311001"));
        if (doc.isNull() || !folder.dialogs.messages().isEmpty())
            state.SkipWithError("the export did not run through");
        state.PauseTiming();
        docengine::WordApplication::quitAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportFullProject)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
