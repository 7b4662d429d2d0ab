// The editor (成果推荐书) opened from the catalogue (数据编辑) on a project whose 推荐意见 holds a text longer than
// any form's: 24 MB over many lines (BM_OpenEditor/0) or 1 MB on one line (/1), as another program may have stored
// it. What the user waits for: the catalogue shown with the project's year listed, the click on 继续 until the
// editor is painted and the event loop free again (ms), then the click on the 推荐意见 tab until the box with the
// text is painted and the loop free again (tab_ms), then the editor closed until the catalogue, which lists the
// year again, is painted and the loop free (back_ms). The box shows the text's beginning (values::LongTextChars
// characters) and the window names the loss; the scripted answer to that box takes no time here.
//
// The peer: the same window on a project of the same database whose 推荐意见 is a page of an ordinary opinion,
// everything else alike, so that the ratio is what the long stored text adds to what opening a project always
// costs. A fresh process of ours (the first opening of a session, see WindowBenchMain.h) is paired with a fresh
// process of the peer, each repeat with a repeat of the peer in this process.
//
// gap_max_ms is the longest time in which the event loop handled nothing (no timer of 5 ms fired) from the click on
// 继续 to the catalogue painted again, over all runs of ours; gap_nowait_max_ms the same for gaps not under the
// wait cursor from end to end; peer_gap_max_ms the peer's longest gap.
#include "EditorFixture.h"
#include "WindowBenchMain.h"

#include "catalogue/frmVELK.h"
#include "editor/frmQXTJ.h"
#include "values/LongText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Each project in a year of its own, so that listing the year lists it alone and 继续 opens it.
const QString ShortYear = QStringLiteral("2025");
const QString LinesYear = QStringLiteral("2026");
const QString LineYear = QStringLiteral("2027");
constexpr int CommentTab = 8;

// A page of an ordinary recommending opinion, in lines of about a hundred characters.
QString ordinaryOpinion()
{
    const QString sentence = QStringLiteral("该成果在业务应用中取得了显著效益，技术路线先进，同意推荐。");
    QString text;
    while (text.size() < 600) {
        QString line;
        while (line.size() < 100)
            line += sentence;
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

// The stored 推荐意见 of the project listed in year (the many lines' size smaller in the smoke run).
QString storedOpinion(const QString& year)
{
    if (year == LinesYear)
        return editortest::longText(bench::sized(24 << 20, 1 << 20), false);
    if (year == LineYear)
        return editortest::longText(1 << 20, true);
    return ordinaryOpinion();
}

// How many characters the editor's box shows of it (its line breaks as the box holds them).
qsizetype shownChars(const QString& stored)
{
    return values::longTextKept(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).size();
}

// One program folder with the three projects, made once.
TestProgramFolder& folder()
{
    static std::unique_ptr<TestProgramFolder> f;
    if (!f) {
        f = std::make_unique<TestProgramFolder>();
        int n = 0;
        for (const QString& year : {ShortYear, LinesYear, LineYear})
            editortest::insertCompleteProject(
                {{QStringLiteral("年度"), year}, {QStringLiteral("推荐意见"), storedOpinion(year)}},
                year + QStringLiteral("1010%1").arg(++n));
        execSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    return *f;
}

// The times of a timer that fires every 5 ms whenever the event loop runs, and whether the wait cursor showed then.
class LoopProbe
{
public:
    LoopProbe()
    {
        m_clock.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { sample(); });
        m_timer.start(5);
    }
    void sample()
    {
        const QCursor* cursor = QApplication::overrideCursor();
        m_samples.append({m_clock.nsecsElapsed() / 1e6, cursor && cursor->shape() == Qt::WaitCursor});
    }
    // The longest time between two samples, of all or of those not under the wait cursor at both ends.
    double longestGap(bool withoutWaitCursor) const
    {
        double longest = 0;
        for (qsizetype i = 1; i < m_samples.size(); ++i) {
            const Sample& a = m_samples.at(i - 1);
            const Sample& b = m_samples.at(i);
            if (!withoutWaitCursor || !(a.waiting && b.waiting))
                longest = std::max(longest, b.ms - a.ms);
        }
        return longest;
    }

private:
    struct Sample
    {
        double ms;
        bool waiting;
    };
    QList<Sample> m_samples;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

struct Opening
{
    double shown = -1; // the click on 继续 to the editor painted and the loop free, ms
    double tab = -1;   // the click on the 推荐意见 tab to its box painted and the loop free, ms
    double back = -1;  // the editor closed to the catalogue shown again with the year listed and the loop free, ms
    double gap = 0;
    double gapWithoutWaitCursor = 0;
    qsizetype chars = -1; // what the box showed
};

// Waits for a painting of a widget that `painted` accepts, then for the loop to run once more (a timer due at once
// fires after the painting's events), and calls `then`.
class AfterPaint : public QObject
{
public:
    AfterPaint(std::function<bool(QWidget*)> painted, std::function<void()> then)
        : m_painted(std::move(painted)), m_then(std::move(then))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
            m_painted(static_cast<QWidget*>(watched))) {
            m_seen = true;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, m_then);
        }
        return false;
    }

private:
    std::function<bool(QWidget*)> m_painted;
    std::function<void()> m_then;
    bool m_seen = false;
};

// The catalogue shown with the year listed, then the click on 继续, the click on the 推荐意见 tab and the editor's
// closing, timed. chars is -1 when the editor did not open, or did not paint within a minute (it is closed then).
Opening openThroughCatalogue(Dialogs& dialogs, const QString& year)
{
    frmVELK catalogue(dialogs);
    catalogue.show();
    (void)QTest::qWaitForWindowExposed(&catalogue); // offscreen windows are exposed at once
    catalogue.findChild<QComboBox*>(QStringLiteral("cboYear"))->setEditText(year);
    catalogue.findChild<QComboBox*>(QStringLiteral("cboKind"))->setCurrentIndex(0);
    catalogue.findChild<QAbstractButton*>(QStringLiteral("cmdLoad"))->click();
    QCoreApplication::processEvents();
    Opening o;
    if (catalogue.findChild<QTreeView*>(QStringLiteral("lvw1"))->model()->rowCount() != 1)
        return o;

    QElapsedTimer clock;
    LoopProbe probe;
    std::unique_ptr<AfterPaint> forEditor, forTab, forCatalogue;
    QEventLoop backLoop;
    const auto tabShown = [&] {
        o.tab = clock.nsecsElapsed() / 1e6;
        if (auto* editor = qobject_cast<frmQXTJ*>(QApplication::activeModalWidget())) {
            o.chars = editor->rtbTJComment->toPlainText().size();
            QTimer::singleShot(0, editor, [&, editor] {
                clock.restart();
                forCatalogue =
                    std::make_unique<AfterPaint>([&catalogue](QWidget* w) { return w->window() == &catalogue; },
                                                 [&] {
                                                     o.back = clock.nsecsElapsed() / 1e6;
                                                     backLoop.quit();
                                                 });
                editor->reject();
            });
        }
    };
    const auto editorShown = [&] {
        o.shown = clock.nsecsElapsed() / 1e6;
        auto* editor = qobject_cast<frmQXTJ*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        QWidget* box = editor->rtbTJComment;
        forTab = std::make_unique<AfterPaint>([box](QWidget* w) { return box->isAncestorOf(w); }, tabShown);
        clock.restart();
        editor->SSTab1->setCurrentIndex(CommentTab);
    };
    forEditor = std::make_unique<AfterPaint>([](QWidget* w) { return qobject_cast<frmQXTJ*>(w->window()) != nullptr; },
                                             editorShown);

    QTimer::singleShot(60000, &catalogue, [] {
        if (auto* editor = qobject_cast<frmQXTJ*>(QApplication::activeModalWidget()))
            editor->reject();
    });
    probe.sample();
    clock.start();
    catalogue.findChild<QAbstractButton*>(QStringLiteral("cmdNext"))->click();
    // Back in the catalogue, which has listed the year again and shown itself: until it is painted.
    if (o.chars >= 0 && o.back < 0) {
        QTimer::singleShot(5000, &backLoop, &QEventLoop::quit);
        backLoop.exec();
    }
    probe.sample();
    o.gap = probe.longestGap(false);
    o.gapWithoutWaitCursor = probe.longestGap(true);
    return o;
}

// Why an opening did not do what it should, or "" when it did.
QString wrongOpening(const Opening& o, const QString& year)
{
    if (o.chars < 0)
        return QStringLiteral("the editor did not open on the project of %1").arg(year);
    static QHash<QString, qsizetype> shown;
    if (!shown.contains(year))
        shown.insert(year, shownChars(storedOpinion(year)));
    if (const qsizetype want = shown.value(year); o.chars != want)
        return QStringLiteral("the box showed %1 characters of %2").arg(o.chars).arg(want);
    if (o.back < 0)
        return QStringLiteral("the catalogue was not shown again after the editor");
    return {};
}

// The first opening of a session, in a fresh process over the program folder args[0]: the project of year args[1].
const windowbench::FreshJob firstOpening("editor", [](const QStringList& args) -> windowbench::Values {
    TestProgramFolder::useExisting(args.value(0));
    ScriptedDialogs dialogs;
    const Opening o = openThroughCatalogue(dialogs, args.value(1));
    if (const QString why = wrongOpening(o, args.value(1)); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return {};
    }
    return {{QStringLiteral("ms"), o.shown},
            {QStringLiteral("tab_ms"), o.tab},
            {QStringLiteral("back_ms"), o.back},
            {QStringLiteral("gap_ms"), o.gap},
            {QStringLiteral("gap_nowait_ms"), o.gapWithoutWaitCursor}};
});

void BM_OpenEditor(benchmark::State& state)
{
    TestProgramFolder& f = folder();
    const QString year = state.range(0) == 0 ? LinesYear : LineYear;
    windowbench::Figures shown, tab, back;
    QList<double> gaps, gapsWithoutWaitCursor, peerGaps;
    for (auto _ : state) {
        const Opening o = openThroughCatalogue(f.dialogs, year);
        state.PauseTiming();
        if (const QString why = wrongOpening(o, year); !why.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            state.SkipWithError("the editor did not show the project's text");
            break;
        }
        shown.repeats.append(o.shown);
        tab.repeats.append(o.tab);
        back.repeats.append(o.back);
        gaps.append(o.gap);
        gapsWithoutWaitCursor.append(o.gapWithoutWaitCursor);
        const Opening peer = openThroughCatalogue(f.dialogs, ShortYear);
        if (wrongOpening(peer, ShortYear).isEmpty()) {
            shown.peerRepeats.append(peer.shown);
            tab.peerRepeats.append(peer.tab);
            back.peerRepeats.append(peer.back);
            peerGaps.append(peer.gap);
        }
        f.dialogs.clear();
        state.ResumeTiming();
    }
    for (int i = 0, n = windowbench::freshRunCount(5); i < n; ++i) {
        for (const bool ours : {true, false}) {
            const QList<windowbench::Values> runs =
                windowbench::freshRuns(QStringLiteral("editor"), {f.path(), ours ? year : ShortYear}, 1);
            if (runs.isEmpty())
                continue;
            const windowbench::Values& v = runs.first();
            (ours ? shown.first : shown.peerFirst).append(v.value(QStringLiteral("ms")));
            (ours ? tab.first : tab.peerFirst).append(v.value(QStringLiteral("tab_ms")));
            (ours ? back.first : back.peerFirst).append(v.value(QStringLiteral("back_ms")));
            (ours ? gaps : peerGaps).append(v.value(QStringLiteral("gap_ms")));
            if (ours)
                gapsWithoutWaitCursor.append(v.value(QStringLiteral("gap_nowait_ms")));
        }
    }
    if (shown.first.isEmpty())
        state.SkipWithError("no fresh process opened the editor");
    windowbench::report(state, tab, "tab_");
    windowbench::report(state, back, "back_");
    windowbench::report(state, shown);
    const auto longest = [](const QList<double>& v) {
        return v.isEmpty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    state.counters["gap_max_ms"] = longest(gaps);
    state.counters["gap_nowait_max_ms"] = longest(gapsWithoutWaitCursor);
    state.counters["peer_gap_max_ms"] = longest(peerGaps);
}
// 0: 24 MB over many lines; 1: 1 MB on one line.
BENCHMARK(BM_OpenEditor)
    ->Apply([](benchmark::internal::Benchmark* b) {
        bench::args(b, {0, 1});
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(10));

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
