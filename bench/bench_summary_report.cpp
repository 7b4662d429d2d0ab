// The summary report of 10,000 projects made into a PDF, as the preview's 另存为 PDF makes it: with the wait cursor,
// the page being written shown in the window's title and the window painted between pages, beside the same PDF made
// with no feedback at all. The difference is what the feedback costs. The PDF is made in memory: writing it to the
// disk (the same with and without) is left out, as its sync varies far more than the difference.
#include "WindowBenchMain.h"
#include "platform/dialogs/WorkProgress.h"
#include "platform/report/TableReport.h"
#include "query/frmRptHzb.h"

#include <QApplication>
#include <QDialog>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 10000;

report::TableReport sampleReport()
{
    QList<SummaryTableStore::Row> rows;
    for (int i = 1; i <= Rows; ++i)
        rows.append({i, QStringLiteral("第%1号雷达资料同化与数值预报业务系统建设项目").arg(i),
                     QString::number(i % 3 + 1),
                     i % 2 ? QStringLiteral("业务技术开发") : QStringLiteral("理论与方法研究"),
                     QStringLiteral("省气象局"), QStringLiteral("2024")});
    return frmRptHzb::summaryReport(rows);
}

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
BENCHMARK(BM_SummaryPdf)
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

VELK_WINDOW_BENCHMARK_MAIN()
