// Document engine: open, walk line by line and save a 200-page document with 100 tables; copy and paste
// a 15-line block 15 times. Both are expected to take well under a second.
#include "platform/docengine/DocumentScript.h"
#include "platform/docengine/DocxWriter.h"
#include "platform/docengine/WordApplication.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace docengine;

namespace {

QString hanzi(int n, int seed)
{
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    QString s;
    for (int i = 0; i < n; ++i)
        s += digits.at((i + seed) % 10);
    return s;
}

// About 95 lines per section, 100 sections: some 9,500 lines, 200 pages of A4.
QString bigScript()
{
    QString s;
    for (int b = 0; b < 100; ++b) {
        s += QStringLiteral("p align=center size=16 | 第%1节\n").arg(b + 1);
        for (int k = 0; k < 25; ++k)
            s += QStringLiteral("p | ") + hanzi(80 + k % 7, b + k) + QLatin1Char('\n');
        s += QStringLiteral("table widths=100pt,150pt,165pt\n");
        for (int r = 0; r < 10; ++r)
            s += QStringLiteral("row\ncell | 甲%1\ncell | %2\ncell | 说明\n").arg(r).arg(hanzi(10 + r * 2, r));
        s += QStringLiteral("end\n");
    }
    return s;
}

struct Files
{
    QTemporaryDir dir;
    QString big;
    QString small;
    Files()
    {
        const ScriptResult r = parseDocumentScript(bigScript());
        big = dir.filePath(QStringLiteral("big.docx"));
        writeDocx(r.tree, r.page, big);
        QString s;
        for (int k = 0; k < 30; ++k)
            s += QStringLiteral("p | ") + hanzi(30, k) + QLatin1Char('\n');
        const ScriptResult r2 = parseDocumentScript(s);
        small = dir.filePath(QStringLiteral("small.docx"));
        writeDocx(r2.tree, r2.page, small);
    }
};

Files& files()
{
    static Files f;
    return f;
}

void BM_OpenWalkSave200Pages(benchmark::State& state)
{
    const QString out = files().dir.filePath(QStringLiteral("saved.docx"));
    for (auto _ : state) {
        WordApplication word;
        Document doc = word.documents().open(files().big);
        Selection sel = word.selection();
        int lines = 0;
        for (;;) {
            const int moved = sel.moveDown(Unit::Line, 1);
            sel.homeKey(Unit::Line);
            sel.endKey(Unit::Line, Movement::Extend);
            try {
                sel.copy();
                benchmark::DoNotOptimize(Clipboard::text());
            } catch (const WordError&) {
            }
            ++lines;
            if (moved == 0)
                break;
        }
        doc.saveAs(out);
        word.quit();
        state.counters["lines"] = lines;
    }
}
BENCHMARK(BM_OpenWalkSave200Pages)->Unit(benchmark::kMillisecond);

void BM_CopyPaste15LinesFifteenTimes(benchmark::State& state)
{
    for (auto _ : state) {
        WordApplication word;
        word.documents().open(files().small);
        Selection sel = word.selection();
        for (int i = 0; i < 15; ++i)
            sel.moveDown(Unit::Line, 1, Movement::Extend);
        sel.copy();
        sel.moveUp(Unit::Line, 1);
        for (int i = 0; i < 15; ++i) {
            sel.homeKey(Unit::Line);
            sel.paste();
            sel.moveUp(Unit::Line, 18);
            sel.moveDown(Unit::Line, 3);
        }
        word.quit();
    }
}
BENCHMARK(BM_CopyPaste15LinesFifteenTimes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    WordApplication::setHeadless(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
