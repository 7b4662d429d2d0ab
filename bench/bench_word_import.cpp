// The Word import of the full fixture document (15 contributors, 10 units, 4+4+4 list rows, two review sheets
// of each kind, the detailed-content table), from the click on 转换 in the shown import window to the end of
// the run (the document shown in its window meanwhile), side by side with python-docx opening the same file and
// walking its paragraphs and tables.
// Goal: at most a tenth of python-docx's time; the counters record both medians and the ratio.
#include "../tests/word_import/ImportTestKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

const QString Project = QStringLiteral("202311001");

const char* PeerScript = R"(import statistics, sys, time
import docx
from docx.table import Table
from docx.text.paragraph import Paragraph
def walk(doc):
    n = 0
    for el in doc.element.body.iterchildren():
        tag = el.tag.rsplit("}", 1)[-1]
        if tag == "p":
            Paragraph(el, doc).text; n += 1
        elif tag == "tbl":
            for row in Table(el, doc).rows:
                for cell in row.cells:
                    cell.text; n += 1
    return n
times = []
for i in range(int(sys.argv[2])):
    t0 = time.perf_counter()
    n = walk(docx.Document(sys.argv[1]))
    times.append((time.perf_counter() - t0) * 1000)
print("%.3f %d" % (statistics.median(times), n))
)";

// python-docx's median time in ms for opening and walking path, or -1 when it cannot run.
double peerMedianMs(const QString& path, int repeat)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(PeerScript), path, QString::number(repeat)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' ')).value(0).toDouble();
}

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
    QList<double> ours;
    for (auto _ : state) {
        state.PauseTiming();
        execSql(QStringLiteral("DELETE FROM \"申报书\""));
        QFile::remove(folder.filePath(QStringLiteral("work/") + Project + QStringLiteral("_详细科学技术内容.wrd")));
        folder.dialogs.clear();
        frmWordToDbs w(folder.dialogs);
        w.show();
        w.txtFile->setText(path);
        // The user clicks on a window that is already on the screen: its first painting is not part of the run.
        if (!QTest::qWaitForWindowExposed(&w))
            state.SkipWithError("the import window was not shown");
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        w.cmdConvert->click();
        ours.append(t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        if (!folder.dialogs.texts().contains(QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + Project))
            state.SkipWithError("the import did not run through");
        state.ResumeTiming();
    }
    std::sort(ours.begin(), ours.end());
    const double oursMedian = ours.isEmpty() ? 0 : ours[ours.size() / 2];
    const double peer = peerMedianMs(path, 5);
    state.counters["ours_ms"] = oursMedian;
    state.counters["python_docx_ms"] = peer;
    if (peer > 0)
        state.counters["ratio"] = oursMedian / peer;
}
BENCHMARK(BM_ImportFullDocument)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
