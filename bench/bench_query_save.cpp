// Saving a query result through the save window as a user does it (fields chosen, format picked, 确定 clicked,
// until the closing message), on 2,500, 10,000 and 40,000 projects of one year, twelve fields each.
//
// Each benchmark starts this program again as a child (--query-save DATABASE MODE REPEATS): a fresh process
// shows the window, saves once (the first run, as a user meets it) and REPEATS times more, and reports the first
// run, the median of the repeats, its resident memory just before the first click and its peak (VmHWM) after the
// first save and at the end. The peers, run beside it on the same database: python xlsxwriter writing the same
// rows to .xlsx in constant-memory mode (bench/peer_query_save.py, its in-process time, first run and median) and
// GDAL's ogr2ogr copying the same rows from the database into a dBASE table (the whole command, first run and
// median). The counters give ours and the peer's and the ratios ours / peer.
#include "ProcessFigures.h"
#include "Smoke.h"
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "query/frmQuerySave.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const int Repeats = bench::smoke() ? 0 : 5;
const QString Year = QStringLiteral("2026");
const QStringList Shown = {QStringLiteral("项目编号"), QStringLiteral("年度"),       QStringLiteral("成果类别"),
                           QStringLiteral("项目名称"), QStringLiteral("主要完成人"), QStringLiteral("主要完成单位"),
                           QStringLiteral("推荐单位"), QStringLiteral("推荐等级"),   QStringLiteral("基层奖励等级"),
                           QStringLiteral("投资额1"),  QStringLiteral("起始时间"),   QStringLiteral("截止时间")};

// A program folder whose database holds rows projects of the year, made once per size.
TestProgramFolder& fixture(int rows)
{
    static QMap<int, std::shared_ptr<TestProgramFolder>> folders;
    if (auto it = folders.find(rows); it != folders.end())
        return **it;
    auto folder = std::make_shared<TestProgramFolder>();
    {
        db::Database db(MyGlobal::DatabasePath);
        db::Transaction t(db);
        db::Statement q(db,
                        QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"成果类别\", \"中文名称\", "
                                       "\"主要完成人\", \"主要完成单位\", \"推荐单位\", \"推荐等级\", "
                                       "\"基层奖励等级\", \"投资额1\", \"起始时间\", \"截止时间\") "
                                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < rows; ++i) {
            q.reset();
            q.bindAll({QStringLiteral("2026%1").arg(i, 5, 10, QLatin1Char('0')), Year, QStringLiteral("科技进步类"),
                       QStringLiteral("第%1号项目：大气环流与区域气候变化的研究，兼论其应用").arg(i),
                       QStringLiteral(" 张三 李四 王五 赵六"), QStringLiteral(" 国家气候中心 第%1研究所").arg(i % 50),
                       QStringLiteral("推荐单位%1").arg(i % 30), QString::number(1 + i % 3), 1 + i % 2,
                       double(i % 1000) + 0.5, QDate(2001, 1, 1).addDays(i % 3000).toString(Qt::ISODate),
                       QDate(2004, 1, 1).addDays(i % 3000).toString(Qt::ISODate)});
            q.exec();
        }
        t.commit();
    }
    db::Database(MyGlobal::DatabasePath).executeScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    folders.insert(rows, folder);
    return *folder;
}

// The rows of the year in the file a save wrote (its header row left out), read back from the file; -1 when it
// cannot be read.
qint64 rowsSaved(int mode, const QString& stem)
{
    const QString path = stem + (mode == 0   ? QStringLiteral(".xlsx")
                                 : mode == 1 ? QStringLiteral(".dbf")
                                             : QStringLiteral(".txt"));
    // Read without holding the file, so that the check does not add to the memory measured.
    if (mode != 0) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        if (mode == 1) { // the record count of the dBASE header
            const QByteArray header = file.read(8);
            return header.size() < 8 ? -1 : qFromLittleEndian<quint32>(header.constData() + 4);
        }
        qint64 lines = 0; // a line a row, without a header line
        char buffer[65536];
        for (qint64 n; (n = file.read(buffer, sizeof buffer)) > 0;)
            lines += std::count(buffer, buffer + n, '\n');
        return lines;
    }
    // The rows of the workbook's sheet after its header row, counted by Python's own zip reader.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).read("
                                 "'xl/worksheets/sheet1.xml').count(b'<row ') - 1)"),
                  path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        std::fprintf(stderr, "the workbook cannot be read: %s\n", python.readAllStandardError().constData());
        return -1;
    }
    return python.readAllStandardOutput().trimmed().toLongLong();
}

// The child: saves the year of the database at path through the shown window, first once, then repeats times.
int childSave(const QString& path, int mode, int repeats)
{
    const qint64 rows = db::Database(path)
                            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"申报书\" WHERE \"年度\" = '2026'"))
                            .toLongLong();
    TestProgramFolder folder(false);
    MyGlobal::DatabasePath = path;
    MyGlobal::QueryCondition = QStringLiteral("年度='2026'");
    frmQuerySave w(folder.dialogs);
    w.show();
    auto* list1 = w.findChild<QListWidget*>(QStringLiteral("List1"));
    for (const QString& name : Shown) {
        list1->setCurrentItem(list1->findItems(name, Qt::MatchExactly).first());
        w.findChild<QAbstractButton*>(QStringLiteral("cmdAdd"))->click();
    }
    w.findChild<QRadioButton*>(QStringLiteral("OptMode_%1").arg(mode))->click();
    w.findChild<QLineEdit*>(QStringLiteral("txtFilename"))->setText(folder.filePath(QStringLiteral("work/ours")));
    QCoreApplication::processEvents();
    const long startKb = bench::statusKb("VmRSS:");
    QList<double> ms;
    long firstPeakKb = 0;
    for (int i = 0; i <= repeats; ++i) {
        folder.dialogs.clear();
        QElapsedTimer t;
        t.start();
        w.findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();
        ms.append(t.nsecsElapsed() / 1e6);
        if (i == 0)
            firstPeakKb = bench::statusKb("VmHWM:");
        // The work checked by what it stored: every row of the year in the file.
        if (const qint64 saved = rowsSaved(mode, folder.filePath(QStringLiteral("work/ours"))); saved != rows) {
            std::fprintf(stderr, "the save wrote %lld rows of %lld; its messages: %s\n", saved, rows,
                         qPrintable(folder.dialogs.texts().join(QLatin1Char(' '))));
            return 1;
        }
    }
    printf("first_ms %.2f median_ms %.2f start_kb %ld first_peak_kb %ld peak_kb %ld\n", ms.first(),
           bench::median(ms.mid(1)), startKb, firstPeakKb, bench::statusKb("VmHWM:"));
    return 0;
}

// Why the last peer that failed gave no figure, for the result line.
QString peerFailed;

// The peers' first run and median of Repeats more, in ms; negative when they did not run (the reason is on stderr
// and in peerFailed, and the result line then holds our figures without the ratios, and the reason).
std::pair<double, double> peerXlsxwriter(int rows)
{
    TestProgramFolder& f = fixture(rows);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(VELK_SOURCE_DIR "/bench/peer_query_save.py"), f.databasePath(),
             f.filePath(QStringLiteral("work/peer.xlsx")), Year, QString::number(Repeats + 1)});
    const bool finished = p.waitForFinished(600000);
    if (peerFailed = bench::peerFailure(p, finished); !peerFailed.isEmpty())
        return {-1, -1};
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    return {bench::matchNumber(out, QStringLiteral("first_ms")), bench::matchNumber(out, QStringLiteral("median_ms"))};
}

std::pair<double, double> peerOgr2ogr(int rows)
{
    TestProgramFolder& f = fixture(rows);
    const QString dir = f.filePath(QStringLiteral("work/ogr"));
    QStringList columns;
    for (const QString& s : Shown)
        columns.append(s == QStringLiteral("项目名称") ? QStringLiteral("中文名称") : s);
    const QString sql = QStringLiteral("SELECT %1 FROM 申报书 WHERE 年度='2026' ORDER BY rowid").arg(columns.join(','));
    QList<double> ms;
    for (int i = 0; i <= Repeats; ++i) {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("ogr2ogr"),
                {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), QStringLiteral("-lco"),
                 QStringLiteral("ENCODING=CP936"), QStringLiteral("-nln"), QStringLiteral("peer"), QStringLiteral("-q"),
                 dir + QStringLiteral("/peer.dbf"), f.databasePath(), QStringLiteral("-sql"), sql});
        const bool finished = p.waitForFinished(300000);
        if (peerFailed = bench::peerFailure(p, finished); !peerFailed.isEmpty())
            return {-1, -1};
        ms.append(t.nsecsElapsed() / 1e6);
    }
    return {ms.first(), bench::median(ms.mid(1))};
}

// Args: the format (0 .xlsx, 1 dBASE, 2 CSV) and the number of rows.
void BM_Save(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const int rows = int(state.range(1));
    TestProgramFolder& f = fixture(rows);
    QString out;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--query-save"), f.databasePath(),
                                                              QString::number(mode), QString::number(Repeats)});
        child.waitForFinished(600000);
        out = QString::fromUtf8(child.readAllStandardOutput());
        if (child.exitCode() != 0 || bench::matchNumber(out, QStringLiteral("first_ms")) < 0) {
            std::fprintf(stderr, "the child saving %d rows failed (exit code %d), see above\n", rows, child.exitCode());
            state.SkipWithError("the save did not succeed");
            return;
        }
        state.SetIterationTime(bench::matchNumber(out, QStringLiteral("first_ms")) / 1000);
    }
    const double first = bench::matchNumber(out, QStringLiteral("first_ms"));
    const double again = bench::matchNumber(out, QStringLiteral("median_ms"));
    const double startKb = bench::matchNumber(out, QStringLiteral("start_kb"));
    state.counters["rows"] = rows;
    state.counters["first_ms"] = first;
    state.counters["median_ms"] = again;
    state.counters["start_MB"] = startKb / 1024;
    state.counters["first_peak_over_start_MB"] =
        (bench::matchNumber(out, QStringLiteral("first_peak_kb")) - startKb) / 1024;
    state.counters["peak_over_start_MB"] = (bench::matchNumber(out, QStringLiteral("peak_kb")) - startKb) / 1024;
    if (mode == 2)
        return;
    const auto [peerFirst, peerMedian] = mode == 0 ? peerXlsxwriter(rows) : peerOgr2ogr(rows);
    if (peerFirst > 0) {
        state.counters["peer_first_ms"] = peerFirst;
        state.counters["peer_median_ms"] = peerMedian;
        state.counters["ratio_first"] = first / peerFirst;
        state.counters["ratio_median"] = again / peerMedian;
    } else {
        state.SetLabel(QStringLiteral("no peer figures: %1").arg(peerFailed).toStdString());
    }
}
BENCHMARK(BM_Save)
    ->ArgsProduct({{0, 1, 2}, bench::smoke() ? std::vector<int64_t>{200} : std::vector<int64_t>{2500, 10000, 40000}})
    ->ArgNames({"format", "rows"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--query-save")
        return childSave(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
