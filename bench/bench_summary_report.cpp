// The summary report of 10,000 projects. BM_SummaryWindow is what the user waits for, with the window shown: the
// window opened over a database of 10,000 projects of the user's unit in one year, the click on 载入 to the filled
// list, the click on 打印 to the painted print preview, and 另存为 PDF there (the file name answered through the
// dialogs) to the written file. It reports the first run of a fresh process (see WindowBenchMain.h) beside the median
// of the repeats in one process, for each of the four steps. No peer is named for this window.
//
// BM_SummaryPdf makes the same report into a PDF as the preview's 另存为 PDF makes it: with the wait cursor, the page
// being written shown in the window's title and the window painted between pages, beside the same PDF made with no
// feedback at all. The difference is what the feedback costs. The PDF is made in memory: writing it to the disk (the
// same with and without) is left out, as its sync varies far more than the difference.
#include "FreshMainWindow.h"
#include "TestProgramFolder.h"
#include "WindowBenchMain.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "platform/dialogs/WorkProgress.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TableReport.h"
#include "query/frmRptHzb.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// 10,000 unless VELK_BENCH_PROJECTS names another number (100000 for the size the window was tried on).
const int Rows = [] {
    const int n = qEnvironmentVariableIntValue("VELK_BENCH_PROJECTS");
    return n > 0 ? n : bench::sized(10000, 300);
}();
const QString Unit = QStringLiteral("省气象局");
const QString Year = QStringLiteral("2024");

QString projectName(int n)
{
    return QStringLiteral("第%1号雷达资料同化与数值预报业务系统建设项目").arg(n);
}

QString projectKind(int n)
{
    return n % 2 ? QStringLiteral("业务技术开发") : QStringLiteral("理论与方法研究");
}

report::TableReport sampleReport()
{
    QList<SummaryTableStore::Row> rows;
    for (int i = 1; i <= Rows; ++i)
        rows.append({i, projectName(i), QString::number(i % 3 + 1), projectKind(i), Unit, Year});
    return frmRptHzb::summaryReport(rows);
}

// The same projects in the database, recommended by the unit for a prize in the year: the report above once loaded.
void fillProjects()
{
    db::Database db(MyGlobal::DatabasePath);
    db::Transaction t(db);
    db::Statement project(db, QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"推荐单位\", "
                                             "\"推荐等级\", \"中文名称\", \"成果类别\") VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= Rows; ++i) {
        project.reset();
        project.bindAll(
            {QString::number(202400000 + i), Year, Unit, QString::number(i % 3 + 1), projectName(i), projectKind(i)});
        project.exec();
    }
    t.commit();
}

double millisSince(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// What the user waits for in the summary report window, in ms, and the preview's pages.
struct WindowRun
{
    double open = -1;
    double load = -1;
    double preview = -1;
    double pdf = -1;
    int pages = 0;
};

// Opens the window (made by `make`) over the program folder's database, loads the year, opens the print preview and
// saves the report as a PDF at pdfPath from there, as a user does; the file is removed afterwards. Empty figures (-1)
// for the steps that did not run through.
WindowRun runWindow(ScriptedDialogs& dialogs, const std::function<std::unique_ptr<frmRptHzb>()>& make,
                    const QString& pdfPath)
{
    WindowRun run;
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<frmRptHzb> window = make();
    frmRptHzb& w = *window;
    w.show();
    (void)QTest::qWaitForWindowExposed(&w); // offscreen windows are exposed at once
    QApplication::processEvents();
    run.open = millisSince(clock);

    w.cboYear->setCurrentIndex(w.cboYear->findText(Year));
    clock.restart();
    w.cmdLoad->click();
    QApplication::processEvents();
    run.load = millisSince(clock);
    if (w.lvw->topLevelItemCount() != Rows || !dialogs.shown().isEmpty()) {
        run.load = -1;
        return run;
    }

    // The preview is modal: the clicks in it are made from its event loop, once it is shown and painted.
    dialogs.answerFile(pdfPath);
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        poll.stop();
        QApplication::processEvents();
        run.preview = millisSince(clock);
        run.pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        clock.restart();
        preview->savePdfAction()->trigger();
        if (QFileInfo(pdfPath).size() > 0)
            run.pdf = millisSince(clock);
        preview->reject();
    });
    clock.restart();
    poll.start();
    w.cmdPrint->click();
    poll.stop();
    if (!dialogs.messages().isEmpty())
        run.pdf = -1;
    QFile::remove(pdfPath);
    return run;
}

// The first run of a fresh process over the program folder args[0], the window opened over the main window: every
// step once; "ms" is the four together.
const windowbench::FreshJob firstRun("summary", [](const QStringList& args) -> windowbench::Values {
    FreshMainWindow session(args.value(0));
    MyGlobal::UserUnitName = Unit;
    const WindowRun run = runWindow(
        session.dialogs, [&session] { return session.make<frmRptHzb>(); },
        QDir(args.value(0)).filePath(QStringLiteral("汇总表.pdf")));
    if (run.pdf < 0) {
        std::fprintf(stderr, "the report did not run through\n");
        return {};
    }
    return {{QStringLiteral("ms"), run.open + run.load + run.preview + run.pdf},
            {QStringLiteral("open_ms"), run.open},
            {QStringLiteral("load_ms"), run.load},
            {QStringLiteral("preview_ms"), run.preview},
            {QStringLiteral("pdf_ms"), run.pdf}};
});

void BM_SummaryWindow(benchmark::State& state)
{
    TestProgramFolder folder;
    MyGlobal::UserUnitName = Unit;
    fillProjects();
    const QString pdfPath = folder.filePath(QStringLiteral("汇总表.pdf"));
    const QStringList steps{QStringLiteral("open"), QStringLiteral("load"), QStringLiteral("preview"),
                            QStringLiteral("pdf")};
    QList<windowbench::Figures> figures(steps.size());
    int pages = 0;
    bool ranThrough = true;
    for (auto _ : state) {
        folder.dialogs.clear();
        const WindowRun run = runWindow(
            folder.dialogs, [&folder] { return std::make_unique<frmRptHzb>(folder.dialogs); }, pdfPath);
        ranThrough = run.pdf >= 0;
        if (!ranThrough) {
            state.SkipWithError("the report did not run through");
            break;
        }
        for (const auto& [step, ms] : {std::pair{0, run.open}, {1, run.load}, {2, run.preview}, {3, run.pdf}})
            figures[step].repeats.append(ms);
        pages = run.pages;
    }
    if (!ranThrough)
        return;
    const QList<windowbench::Values> fresh =
        windowbench::freshRuns(QStringLiteral("summary"), {folder.path()}, windowbench::freshRunCount(5));
    if (fresh.isEmpty())
        state.SkipWithError("no fresh process made the report");
    for (int i = 0; i < steps.size(); ++i) {
        figures[i].first = windowbench::column(fresh, steps[i] + QStringLiteral("_ms"));
        windowbench::report(state, figures[i], steps[i].toStdString() + '_');
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_SummaryWindow)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

void BM_SummaryPdf(benchmark::State& state)
{
    const bool feedback = state.range(0) == 1;
    const report::TableReport table = sampleReport();
    QDialog window; // stands for the preview the command comes from
    window.setWindowTitle(QStringLiteral("打印预览"));
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    int pages = 0;
    for (auto _ : state) {
        QByteArray pdf;
        if (feedback) {
            const QString title = window.windowTitle();
            WorkProgress work(&window, [&window, title](int page, int total) {
                if (total > 0)
                    window.setWindowTitle(title +
                                          QStringLiteral(" - 正在写入 PDF：第 %1 / %2 页").arg(page + 1).arg(total));
            });
            pdf = report::toPdf(table, [&work, &pages](int page, int total) {
                if (page == 0)
                    work.setTotal(total);
                work.setDone(page);
                pages = total;
            });
            window.setWindowTitle(title);
        } else {
            pdf = report::toPdf(table);
        }
        if (pdf.isEmpty())
            state.SkipWithError("no PDF made");
    }
    state.SetLabel(feedback ? "with the wait cursor and the pages shown" : "no feedback");
    if (feedback)
        state.counters["pages"] = pages;
}
// In turns, so that a busier moment of the machine falls on both.
void turns(benchmark::internal::Benchmark* b)
{
    for (int i = 0, n = bench::iterations(3); i < n; ++i)
        b->Arg(0)->Arg(1);
    b->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));
}
BENCHMARK(BM_SummaryPdf)->Apply(turns);

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
