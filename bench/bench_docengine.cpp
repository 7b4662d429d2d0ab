// Document engine: open, walk line by line and save a 200-page document with 100 tables and a document of
// 100,000 short paragraphs; copy and paste a 15-line block 15 times.
//
// BM_OpenWalkSave/0 (200 pages) and /1 (100,000 paragraphs): bench/peer_docengine.py (python-docx opening the
// same file, reading every paragraph and cell, saving) runs on the same file after ours and the medians and the
// ratio ours / peer's are recorded.
// BM_OpenMemory/N: a fresh process (this program with --open-walk-save FILE) opens, walks and saves a document
// of N short paragraphs and reports its time and peak resident memory: both should grow in step with N.
#include "Smoke.h"

#include "platform/docengine/DocumentScript.h"
#include "platform/docengine/DocxWriter.h"
#include "platform/docengine/WordApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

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
    for (int b = 0, sections = bench::sized(100, 3); b < sections; ++b) {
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

// The peak resident memory of this process image (VmHWM: unlike getrusage's figure, not carried over from the
// parent across fork and exec).
long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// count short paragraphs, as a long list typed into the document one line each.
QString manyParagraphsScript(int count)
{
    QString s;
    s.reserve(count * 20);
    for (int i = 0; i < count; ++i)
        s += QStringLiteral("p | 第%1段，短的一行。\n").arg(i + 1);
    return s;
}

QString writeScript(const QString& script, const QString& path)
{
    const ScriptResult r = parseDocumentScript(script);
    writeDocx(r.tree, r.page, path);
    return path;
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

// The document of 100,000 short paragraphs, made when a benchmark first needs it.
const QString& manyFile()
{
    static const QString path =
        writeScript(manyParagraphsScript(bench::sized(100000, 500)), files().dir.filePath(QStringLiteral("many.docx")));
    return path;
}

// Opens path, reads it line by line as the program's readers do (each line selected and copied), saves it to out;
// returns the number of lines.
int openWalkSave(const QString& path, const QString& out)
{
    WordApplication word;
    Document doc = word.documents().open(path);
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
    return lines;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

void BM_OpenWalkSave(benchmark::State& state)
{
    const QString in = state.range(0) == 0 ? files().big : manyFile();
    const QString out = files().dir.filePath(QStringLiteral("saved.docx"));
    QList<double> ours;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const int lines = openWalkSave(in, out);
        ours.append(clock.nsecsElapsed() / 1e6);
        state.counters["lines"] = lines;
        // The work checked by what it left: the lines walked and the document saved.
        if (lines < 2 || QFileInfo(out).size() == 0) {
            state.SkipWithError("the document was not walked and saved");
            return;
        }
    }
    state.counters["ours_ms"] = median(ours);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(VELK_SOURCE_DIR "/bench/peer_docengine.py"), in,
             files().dir.filePath(QStringLiteral("peer.docx")), QStringLiteral("3")});
    p.waitForFinished(1800000);
    const auto m =
        QRegularExpression(QStringLiteral("inproc_ms ([0-9.]+) ([0-9.]+)")).match(QString::fromUtf8(p.readAll()));
    if (m.hasMatch()) {
        state.counters["peer_ms"] = m.captured(2).toDouble();
        state.counters["ratio"] = median(ours) / m.captured(2).toDouble();
    }
}
BENCHMARK(BM_OpenWalkSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(bench::minSeconds<1>);

void BM_OpenMemory(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString path = writeScript(manyParagraphsScript(count), files().dir.filePath(QStringLiteral("n.docx")));
    QList<double> ms, mb;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-walk-save"), path});
        child.waitForFinished(1800000);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const auto m = QRegularExpression(QStringLiteral("lines ([0-9]+) ms ([0-9.]+) peak_kb ([0-9]+)")).match(out);
        // The work checked by what it left: every paragraph walked and the document saved.
        if (!m.hasMatch() || m.captured(1).toInt() < count) {
            std::fprintf(stderr, "the child walked and saved %s\n", qPrintable(out.simplified()));
            state.SkipWithError("the child did not finish");
            break;
        }
        ms.append(m.captured(2).toDouble());
        mb.append(m.captured(3).toDouble() / 1024.0);
    }
    state.counters["child_ms"] = median(ms);
    state.counters["peak_MB"] = median(mb);
    state.counters["us_per_paragraph"] = median(ms) * 1000.0 / count;
}
void memorySizes(benchmark::internal::Benchmark* b)
{
    bench::args(b, {bench::sized(25000, 500), 50000, 100000});
}
BENCHMARK(BM_OpenMemory)->Apply(memorySizes)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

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
    if (argc == 3 && QByteArray(argv[1]) == "--open-walk-save") {
        QTemporaryDir dir;
        QElapsedTimer clock;
        clock.start();
        const QString out = dir.filePath(QStringLiteral("out.docx"));
        const int lines = openWalkSave(QString::fromLocal8Bit(argv[2]), out);
        if (QFileInfo(out).size() == 0)
            return 1; // nothing saved
        printf("lines %d ms %.1f peak_kb %ld\n", lines, clock.nsecsElapsed() / 1e6, peakKb());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
