// A long paste into a limited box. BM_PasteLine/N: N Chinese characters pasted with Ctrl+V into a one-line box limited
// to 10 GBK bytes (the contributor picker's name box) and, in the same run, into a plain one-line box that takes all
// of it; BM_PastePlain/N the same into a multi-line box limited to 120 characters and 200 bytes (the editor's plan
// name) beside a plain multi-line box. Both boxes stand in one shown window on the offscreen platform; the time is
// from the key press to its return, when the box holds what it keeps. Medians of five pastes each; the ratio is
// limited / plain. The goal for the limited box is at most 0.2 s at 40,000 characters.
#include "units/LimitedLineEdit.h"
#include "units/LimitedPlainTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

QString longText(int characters)
{
    const QString piece = QStringLiteral("地震监测预报新方法研究");
    QString text;
    text.reserve(characters + piece.size());
    while (text.size() < characters)
        text += piece;
    return text.left(characters);
}

// Milliseconds of one Ctrl+V into box, emptied first.
template <class Box> double pasteMs(Box* box)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QElapsedTimer t;
    t.start();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Limited, class Plain>
void run(benchmark::State& state, Limited* limited, Plain* plain, QWidget& window, int keptChars)
{
    const int characters = int(state.range(0));
    QApplication::clipboard()->setText(longText(characters));
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowExposed(&window);
    for (auto _ : state) {
        std::vector<double> ours;
        std::vector<double> peer;
        for (int i = 0; i < 5; ++i) {
            limited->setFocus();
            ours.push_back(pasteMs(limited));
            plain->setFocus();
            peer.push_back(pasteMs(plain));
        }
        const double limitedMs = median(ours);
        const double plainMs = median(peer);
        state.SetIterationTime(limitedMs / 1000);
        state.counters["limited_ms"] = limitedMs;
        state.counters["plain_ms"] = plainMs;
        state.counters["ratio"] = plainMs > 0 ? limitedMs / plainMs : 0;
        // The first paste into each box of the shown window, before anything of it was laid out or cached.
        state.counters["first_limited_ms"] = ours.front();
        state.counters["first_plain_ms"] = peer.front();
        state.counters["first_ratio"] = peer.front() > 0 ? ours.front() / peer.front() : 0;
    }
    if (limited->property("kept").toInt() != keptChars)
        state.SkipWithError("the limited box kept another length than its limit");
}

void BM_PasteLine(benchmark::State& state)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* limited = new LimitedLineEdit(10, LimitedLineEdit::Unit::Bytes);
    auto* plain = new QLineEdit;
    plain->setMaxLength(1 << 20); // the whole paste, as the limited box is offered it
    layout->addWidget(limited);
    layout->addWidget(plain);
    QObject::connect(limited, &QLineEdit::textChanged, limited,
                     [limited](const QString& text) { limited->setProperty("kept", int(text.size())); });
    run(state, limited, plain, window, 5);
}
BENCHMARK(BM_PasteLine)->Arg(20000)->Arg(40000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PastePlain(benchmark::State& state)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* limited = new LimitedPlainTextEdit(120);
    limited->setFieldBytes(200);
    auto* plain = new QPlainTextEdit;
    layout->addWidget(limited);
    layout->addWidget(plain);
    QObject::connect(limited, &QPlainTextEdit::textChanged, limited,
                     [limited] { limited->setProperty("kept", int(limited->toPlainText().size())); });
    run(state, limited, plain, window, 100);
}
BENCHMARK(BM_PastePlain)->Arg(20000)->Arg(40000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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
