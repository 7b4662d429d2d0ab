// The summary report window: which projects it collects into its list and into 项目汇总表, what a load that finds
// nothing leaves, the emptied table after closing, and the printed table saved as PDF from the print preview and
// read back with pdftotext.

#include "../app/WhenModal.h"
#include "FeedbackProbe.h"
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "query/frmRptHzb.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The unit every test runs as: init puts it into MyGlobal::UserUnitName, and each scratch row the
// window writes is expected to carry it, whatever unit text the project itself holds.
const QString Unit = QStringLiteral("省气象局");

// Hands insertProject the project number and a map of five column values. level is a QVariant so a
// caller can pass an empty string or a null QVariant, which init uses for two of the projects
// meant to be left out.
void addProject(const QString& projectNo, const QString& year, const QString& unit, const QVariant& level,
                const QString& name, const QString& kind = QStringLiteral("业务技术开发"))
{
    insertProject(projectNo, {{QStringLiteral("年度"), year},
                              {QStringLiteral("推荐单位"), unit},
                              {QStringLiteral("推荐等级"), level},
                              {QStringLiteral("中文名称"), name},
                              {QStringLiteral("成果类别"), kind}});
}

// One row of 项目汇总表, with its fields in the column order of scratchRows' SELECT. The defaulted
// operator== lets QCOMPARE compare whole lists of rows field by field.
struct ScratchRow
{
    int number;
    QString name, level, kind, unit, year;
    bool operator==(const ScratchRow&) const = default;
};

// Opens its own connection on MyGlobal::DatabasePath and reads 项目汇总表 ordered by 序号. This lets a
// test see what the window wrote rather than what its list shows. An empty table gives an empty
// list.
QList<ScratchRow> scratchRows()
{
    db::Database db(MyGlobal::DatabasePath);
    db::Statement q(db, QStringLiteral("SELECT \"序号\", \"项目名称\", \"推荐等级\", \"成果类别\", \"推荐单位\", "
                                       "\"年度\" FROM \"项目汇总表\" ORDER BY \"序号\""));
    QList<ScratchRow> rows;
    while (q.next())
        rows.append({int(q.integer(0)), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5)});
    return rows;
}

// Collects the text of column c from each top-level item, in display order. A list with no items
// gives an empty QStringList, which the opening test compares against.
QStringList column(QTreeWidget* list, int c)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(c));
    return texts;
}

// Runs pdftotext with -layout so each table row stays on one line and its cells can be matched
// with \s+ between them. Output goes to standard output ("-") and is split at form feeds, one
// piece per page.
QStringList pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A run past 60 seconds or a non-zero exit code gives an empty list, so the callers'
    // page-count checks fail instead of matching text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // The piece after the last form feed is blank, so dropping it makes a one-page PDF give a list
    // of one.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// 200 projects of 2021 recommended by the unit, numbered 001 to 200 in their names: a report of several pages.
void addLongYear()
{
    db::Database db(MyGlobal::DatabasePath);
    // All 200 inserts go through one transaction, committed once after the loop.
    db::Transaction t(db);
    // Padding: arg(i, 5, 10, '0') makes the numbers 202100001 to 202100200, and the name pads to
    // three digits, so i = 7 gives 第007号汇总项目. The level cycles as i % 3 + 1: i = 1 gives 2, i = 2
    // gives 3, i = 3 gives 1, so every row is within levels 1 to 3.
    for (int i = 1; i <= 200; ++i)
        db.execute(QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"推荐单位\", \"推荐等级\", "
                                  "\"中文名称\", \"成果类别\") VALUES (?, '2021', ?, ?, ?, '公益服务')"),
                   {QStringLiteral("2021%1").arg(i, 5, 10, QLatin1Char('0')), Unit, QString::number(i % 3 + 1),
                    QStringLiteral("第%1号汇总项目").arg(i, 3, 10, QLatin1Char('0'))});
    t.commit();
}

// The titles of a window that counts a report's pages, in order: each page laid out, then each page painted.
QStringList countedPages(const QString& title, const QString& painting, int pages)
{
    // Example: title "T", painting "正在写入 PDF" and pages 2 give "T - 正在排版：第 1 页", "T - 正在排版：第 2 页",
    // "T - 正在写入 PDF：第 1 / 2 页", "T - 正在写入 PDF：第 2 / 2 页".
    QStringList titles;
    for (int page = 1; page <= pages; ++page)
        titles.append(title + QStringLiteral(" - 正在排版：第 %1 页").arg(page));
    for (int page = 1; page <= pages; ++page)
        titles.append(title + QStringLiteral(" - %1：第 %2 / %3 页").arg(painting).arg(page).arg(pages));
    return titles;
}

} // namespace

// Before each test, init builds a fresh program folder, adds ten projects and shows a new window.
// cleanup then destroys the window before the folder.
class TestSummaryReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowOpensWithTheUserUnit();
    void collectsTheUnitsPrizeProjects();
    void emptyLoadKeepsTheEarlierRows();
    void closingEmptiesTheScratchTable();
    void printedTableSavedAsPdf();
    void longReportRunsOverPages();
    void pdfShowsThePagesWritten();
    void previewCountsThePagesLaidOut();
    void loadCountsTheProjects();
    void fiveDigitNumbersStayOnOneLine();
    void pdfThatCannotBeWrittenIsReported();
    void pdfNameWithoutExtensionGetsOne();
    void databaseIsNeverThePdf();
    void failedFillKeepsTheEarlierRowsAndDisablesPrinting();
    void unreadableScratchTableIsAPrintFailure();

private:
    void load(const QString& year);
    // Clicks 打印 and, in the preview, 另存为 PDF with path as the answer; returns the preview's page count.
    int printToPdf(const QString& path);

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<frmRptHzb> m_window;
};

void TestSummaryReport::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    MyGlobal::UserUnitName = Unit;
    // Of the ten projects, only three pass for 2020. These are the first, whose unit only contains
    // Unit, and the two of levels 1 and 3. The others are left out by an empty level, a null
    // level, level 0, level 4, another unit, the year "2020 " with a trailing space, or the year
    // 2019.
    addProject(QStringLiteral("202001001"), QStringLiteral("2020"), QStringLiteral("省气象局科技处"),
               QStringLiteral("2"), QStringLiteral("雷达定标方法"));
    addProject(QStringLiteral("202001002"), QStringLiteral("2020"), Unit, QStringLiteral("1"),
               QStringLiteral("数值预报系统"), QStringLiteral("理论与方法研究"));
    addProject(QStringLiteral("202001003"), QStringLiteral("2020"), Unit, QString(), QStringLiteral("无等级"));
    addProject(QStringLiteral("202001004"), QStringLiteral("2020"), Unit, QVariant(), QStringLiteral("等级为空值"));
    addProject(QStringLiteral("202001005"), QStringLiteral("2020"), Unit, QStringLiteral("0"), QStringLiteral("零等"));
    addProject(QStringLiteral("202001006"), QStringLiteral("2020"), Unit, QStringLiteral("4"), QStringLiteral("四等"));
    addProject(QStringLiteral("202001007"), QStringLiteral("2020"), QStringLiteral("市气象局"), QStringLiteral("1"),
               QStringLiteral("别的单位"));
    addProject(QStringLiteral("202001008"), QStringLiteral("2020 "), Unit, QStringLiteral("1"),
               QStringLiteral("年度带空格"));
    addProject(QStringLiteral("201901001"), QStringLiteral("2019"), Unit, QStringLiteral("1"),
               QStringLiteral("上一年"));
    addProject(QStringLiteral("202001009"), QStringLiteral("2020"), Unit, QStringLiteral("3"),
               QStringLiteral("三等项目"), QStringLiteral("公益服务"));
    // The window is given the folder's scripted dialogs, so its message boxes and file questions
    // are recorded and answered by the test instead of waiting for a user.
    m_window = std::make_unique<frmRptHzb>(m_folder->dialogs);
    m_window->show();
}

void TestSummaryReport::cleanup()
{
    // The window was handed m_folder->dialogs, so it is destroyed first, while the folder still
    // exists.
    m_window.reset();
    m_folder.reset();
}

void TestSummaryReport::load(const QString& year)
{
    // findText matches exactly. If the year is missing, QVERIFY returns only from load: the
    // failure is recorded, but the calling test goes on.
    const int index = m_window->cboYear->findText(year);
    QVERIFY(index >= 0);
    m_window->cboYear->setCurrentIndex(index);
    m_window->cmdLoad->click();
}

void TestSummaryReport::windowOpensWithTheUserUnit()
{
    frmRptHzb& w = *m_window;
    QCOMPARE(w.windowTitle(), QStringLiteral("OstrelHalvor成果奖励项目汇总表"));
    QCOMPARE(w.txtUnit->text(), Unit);
    QVERIFY(w.txtUnit->isReadOnly());
    // The year box holds 31 entries whose first and last differ by 30, with the first selected.
    // Printing stays off until a load succeeds.
    QCOMPARE(w.cboYear->count(), 31);
    QCOMPARE(w.cboYear->currentIndex(), 0);
    QCOMPARE(w.cboYear->itemText(0).toInt() - w.cboYear->itemText(30).toInt(), 30);
    QVERIFY(!w.cmdPrint->isEnabled());
    QVERIFY(w.cmdLoad->isDefault());
    QCOMPARE(column(w.lvw, 0), QStringList());
    QCOMPARE(w.lvw->headerItem()->text(1), QStringLiteral("项目名称"));
}

void TestSummaryReport::collectsTheUnitsPrizeProjects()
{
    frmRptHzb& w = *m_window;
    load(QStringLiteral("2020"));
    // The unit within a longer text, levels 1 to 3, the exact year; in table order.
    QCOMPARE(column(w.lvw, 1),
             (QStringList{QStringLiteral("雷达定标方法"), QStringLiteral("数值预报系统"), QStringLiteral("三等项目")}));
    // 序号 counts the listed rows from 1; it is not taken from the project numbers.
    QCOMPARE(column(w.lvw, 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(column(w.lvw, 2), (QStringList{"2", "1", "3"}));
    QCOMPARE(column(w.lvw, 3), (QStringList{QStringLiteral("业务技术开发"), QStringLiteral("理论与方法研究"),
                                            QStringLiteral("公益服务")}));
    QVERIFY(w.cmdPrint->isEnabled());
    // A load that finds rows shows no dialog.
    QVERIFY(m_folder->dialogs.shown().isEmpty());
    // Every scratch row carries the window's unit and year, whatever the project's own unit text.
    QCOMPARE(
        scratchRows(),
        (QList<ScratchRow>{{1, QStringLiteral("雷达定标方法"), "2", QStringLiteral("业务技术开发"), Unit, "2020"},
                           {2, QStringLiteral("数值预报系统"), "1", QStringLiteral("理论与方法研究"), Unit, "2020"},
                           {3, QStringLiteral("三等项目"), "3", QStringLiteral("公益服务"), Unit, "2020"}}));
    // A second load replaces the rows instead of adding to them.
    load(QStringLiteral("2019"));
    QCOMPARE(scratchRows(),
             (QList<ScratchRow>{{1, QStringLiteral("上一年"), "1", QStringLiteral("业务技术开发"), Unit, "2019"}}));
}

void TestSummaryReport::emptyLoadKeepsTheEarlierRows()
{
    frmRptHzb& w = *m_window;
    load(QStringLiteral("2020"));
    const QList<ScratchRow> before = scratchRows();
    // 2018 has no projects. The message names the unit and the year, the list empties and printing
    // turns off, but 项目汇总表 keeps the 2020 rows.
    load(QStringLiteral("2018"));
    QCOMPARE(m_folder->dialogs.texts(), QStringList{QStringLiteral("数据库中没有 省气象局 2018 年度的记录 ！")});
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("提示"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(w.lvw->topLevelItemCount(), 0);
    QVERIFY(!w.cmdPrint->isEnabled());
    QCOMPARE(scratchRows(), before);
}

void TestSummaryReport::closingEmptiesTheScratchTable()
{
    load(QStringLiteral("2020"));
    QCOMPARE(scratchRows().size(), 3);
    // Exit hides the window and deletes every scratch row.
    m_window->cmdExit->click();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(scratchRows().size(), 0);
}

int TestSummaryReport::printToPdf(const QString& path)
{
    // The answer to the save question is queued before the click, so the preview's save action can
    // take it without stopping.
    m_folder->dialogs.answerFile(path);
    int pages = -1;
    // Any modal that is not the print preview is closed so the click can return. pages stays -1 if
    // no preview or no QPrintPreviewWidget is found. reject ends the preview after the save.
    whenModal([&](QWidget* modal) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
        if (!preview) {
            modal->close();
            return;
        }
        auto* save = preview->findChild<QAction*>(QStringLiteral("actSavePdf"));
        if (save)
            save->trigger();
        if (auto* widget = preview->findChild<QPrintPreviewWidget*>())
            pages = widget->pageCount();
        preview->reject();
    });
    m_window->cmdPrint->click();
    return pages;
}

void TestSummaryReport::printedTableSavedAsPdf()
{
    load(QStringLiteral("2020"));
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("汇总表.pdf"));
    // The three 2020 rows fit on one page.
    QCOMPARE(printToPdf(path), 1);
    const auto& asked = m_folder->dialogs.last();
    QCOMPARE(asked.kind, ScriptedDialogs::Kind::SaveFile);
    QVERIFY(asked.filter.contains(QStringLiteral("*.pdf")));

    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    const QString& page = pages.first();
    QVERIFY(page.contains(QStringLiteral("OstrelHalvor成果奖励项目汇总表")));
    QVERIFY(page.contains(Unit));
    QVERIFY(page.contains(QStringLiteral("2020")));
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("序号\\s+项目名称\\s+推荐等级\\s+成果类别"))));
    // The rows by 序号, each with its level and category on its line.
    const QStringList expected{QStringLiteral("1\\s+雷达定标方法\\s+2\\s+业务技术开发"),
                               QStringLiteral("2\\s+数值预报系统\\s+1\\s+理论与方法研究"),
                               QStringLiteral("3\\s+三等项目\\s+3\\s+公益服务")};
    // at moves just past each match, so the rows must appear in this order. For example, if row 1
    // is found at 120, the search for row 2 starts at 121.
    qsizetype at = 0;
    for (const QString& row : expected) {
        const qsizetype found = page.indexOf(QRegularExpression(row), at);
        QVERIFY2(found >= 0, qPrintable(row + QStringLiteral(" in\n") + page));
        at = found + 1;
    }
    // The footer reads 第 1 页 共 1 页, with whatever spacing pdftotext leaves between its parts.
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("第\\s*1\\s*页\\s*共\\s*1\\s*页"))));
    // A project left out by its empty level must not reach the printout.
    QVERIFY(!page.contains(QStringLiteral("无等级")));
    // The window keeps its list and its print button.
    QVERIFY(m_window->cmdPrint->isEnabled());
    QCOMPARE(m_window->lvw->topLevelItemCount(), 3);
}

void TestSummaryReport::longReportRunsOverPages()
{
    // 200 rows push the report over several pages.
    addLongYear();
    load(QStringLiteral("2021"));
    QCOMPARE(m_window->lvw->topLevelItemCount(), 200);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("long.pdf"));
    const int previewPages = printToPdf(path);

    const QStringList pages = pdfPages(path);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    // The page count the preview showed must equal the page count of the written PDF.
    QCOMPARE(previewPages, int(pages.size()));
    QStringList numbers;
    // Matches a 序号 followed by its padded name. Capture 2 always has three digits, so 序号 7 matches
    // 第007号汇总项目 and both toInt calls give 7.
    static const QRegularExpression row(QStringLiteral("(\\d+)\\s+第(\\d{3})号汇总项目"));
    for (int n = 0; n < pages.size(); ++n) {
        QVERIFY2(pages[n].contains(QRegularExpression(QStringLiteral("序号\\s+项目名称\\s+推荐等级\\s+成果类别"))),
                 qPrintable(QStringLiteral("no headers on page %1").arg(n + 1)));
        // Each page's footer carries its own number and the total, for example 第 2 页 共 3 页.
        QVERIFY(pages[n].contains(
            QRegularExpression(QStringLiteral("第\\s*%1\\s*页\\s*共\\s*%2\\s*页").arg(n + 1).arg(pages.size()))));
        for (auto it = row.globalMatch(pages[n]); it.hasNext();) {
            const auto m = it.next();
            QCOMPARE(m.captured(1).toInt(), m.captured(2).toInt()); // 序号 follows the table order
            numbers.append(m.captured(2));
        }
    }
    // All 200 rows appear exactly once across the pages, in order 1 to 200, so none is lost or
    // repeated at a page break.
    QCOMPARE(numbers.size(), 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(numbers[i].toInt(), i + 1);
}

// The wait cursor while the PDF is written, and in the preview's title the page being laid out, then the page being
// written.
void TestSummaryReport::pdfShowsThePagesWritten()
{
    addLongYear();
    load(QStringLiteral("2021"));
    QTemporaryDir out;
    m_folder->dialogs.answerFile(out.filePath(QStringLiteral("long.pdf")));
    QString title;
    int pages = 0;
    QStringList shown;
    bool waiting = false;
    whenModal([&](QWidget* modal) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
        if (!preview) {
            modal->close();
            return;
        }
        title = preview->windowTitle();
        // The page count is read before the save, and it drives the expected titles.
        pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        {
            // The probe lives only in this block, so its sampling ends with the save and before
            // the title is compared back.
            FeedbackProbe probe([preview] { return preview->windowTitle(); });
            preview->findChild<QAction*>(QStringLiteral("actSavePdf"))->trigger();
            shown = probe.shownTexts();
            waiting = probe.alwaysWaiting();
        }
        // After the save, the preview's title is back to what it was before.
        QCOMPARE(preview->windowTitle(), title);
        preview->reject();
    });
    m_window->cmdPrint->click();
    QVERIFY(waiting);
    QVERIFY(pages >= 3);
    // Laying out comes first, then writing, for every page the preview counted.
    const QStringList expected = countedPages(title, QStringLiteral("正在写入 PDF"), pages);
    QCOMPARE(shown, expected);
    // No override cursor is left once printing ends.
    QVERIFY(!QApplication::overrideCursor());
}

// While 打印 lays the report out onto the preview's pages, the wait cursor is shown and the window's title counts
// the pages: first as they are laid out, then as they are painted; the title comes back before the preview shows.
void TestSummaryReport::previewCountsThePagesLaidOut()
{
    addLongYear();
    load(QStringLiteral("2021"));
    const QString title = m_window->windowTitle();
    int pages = 0;
    QString titleWhenShown;
    whenModal([&](QWidget* modal) {
        titleWhenShown = m_window->windowTitle();
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal))
            pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        modal->close();
    });
    QStringList shown;
    bool waiting = false;
    {
        // The probe covers the whole click, including the time the preview is open. For that
        // reason a sample also counts as waiting when its title is already restored.
        FeedbackProbe probe([this] { return m_window->windowTitle(); });
        m_window->cmdPrint->click();
        shown = probe.shownTexts();
        // The samples also run on in the shown preview, after the work.
        waiting = !probe.samples.isEmpty();
        for (const auto& sample : std::as_const(probe.samples))
            waiting = waiting && (sample.waitCursor || sample.shown == title);
    }
    QVERIFY(waiting);
    QVERIFY(pages >= 3);
    const QStringList expected = countedPages(title, QStringLiteral("正在生成预览"), pages);
    // Other titles may come before the counting, so the expected run is searched from its first
    // entry. If it is not found, everything seen is printed.
    const qsizetype from = shown.indexOf(expected.first());
    QVERIFY2(from >= 0, qPrintable(shown.join(u'\n')));
    QCOMPARE(shown.mid(from, expected.size()), expected);
    // The window's title was already restored when the preview became modal.
    QCOMPARE(titleWhenShown, title);
    QCOMPARE(m_window->windowTitle(), title);
    QVERIFY(!QApplication::overrideCursor());
}

// While 载入 works, the wait cursor is shown and the window's title counts the projects read, then those listed, then
// those written into 项目汇总表; the title has its text back when it ends, and before a failure is shown.
void TestSummaryReport::loadCountsTheProjects()
{
    addLongYear();
    const QString title = m_window->windowTitle();
    QStringList shown;
    bool waiting = false;
    {
        FeedbackProbe probe([this] { return m_window->windowTitle(); });
        load(QStringLiteral("2021"));
        shown = probe.shownTexts();
        waiting = probe.alwaysWaiting();
    }
    QVERIFY(waiting);
    QStringList expected;
    // Each counter runs from 0 through 200 inclusive: 201 titles per phase, 603 in all, in the
    // order read, listed, written.
    for (int read = 0; read <= 200; ++read)
        expected.append(title + QStringLiteral(" - 正在载入：已读入 %1 个项目").arg(read));
    for (int listed = 0; listed <= 200; ++listed)
        expected.append(title + QStringLiteral(" - 正在列出项目：%1 / 200").arg(listed));
    for (int written = 0; written <= 200; ++written)
        expected.append(title + QStringLiteral(" - 正在写入汇总表：%1 / 200").arg(written));
    QCOMPARE(shown, expected);
    QCOMPARE(m_window->windowTitle(), title);
    QVERIFY(!QApplication::overrideCursor());

    // A year without projects: the box comes after the title is back and the cursor gone.
    QString titleWithBox;
    bool cursorWithBox = true;
    // onShown runs as the scripted box appears, so it records the title and cursor at that moment.
    m_folder->dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
        titleWithBox = m_window->windowTitle();
        cursorWithBox = QApplication::overrideCursor() != nullptr;
    };
    load(QStringLiteral("2018"));
    QCOMPARE(m_folder->dialogs.texts().size(), 1);
    QCOMPARE(titleWithBox, title);
    QVERIFY(!cursorWithBox);
    QVERIFY(!m_window->cmdPrint->isEnabled());
}

void TestSummaryReport::fiveDigitNumbersStayOnOneLine()
{
    // The rows are built directly as SummaryTableStore::Row and written through report::writePdf,
    // without the window or the database. 9999 to 99999 straddle four and five digits.
    QList<SummaryTableStore::Row> rows;
    for (int n : {9999, 10000, 10001, 99999})
        rows.append({n, QStringLiteral("第%1号项目").arg(n), QStringLiteral("1"), QStringLiteral("公益服务"), Unit,
                     QStringLiteral("2026")});
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("numbers.pdf"));
    QVERIFY(report::writePdf(frmRptHzb::summaryReport(rows), path));
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    for (int n : {9999, 10000, 10001, 99999})
        QVERIFY2(pages.first().contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*%1\\s+第%1号项目").arg(n))),
                 qPrintable(pages.first()));
    // The window's list shows the number whole too.
    QVERIFY(m_window->lvw->columnWidth(0) >=
            m_window->lvw->fontMetrics().horizontalAdvance(QStringLiteral("10000")) + 8);
}

void TestSummaryReport::pdfThatCannotBeWrittenIsReported()
{
    load(QStringLiteral("2020"));
    QTemporaryDir out;
    // The folders on this path do not exist, so writing fails. The error box appears, and printing
    // stays enabled afterwards.
    const QString path = out.filePath(QStringLiteral("no/such/folder/汇总表.pdf"));
    printToPdf(path);
    QVERIFY(!QFile::exists(path));
    const auto& failure = m_folder->dialogs.last().message;
    QCOMPARE(failure.title, QStringLiteral("打印时错误"));
    QCOMPARE(failure.icon, Dialogs::Icon::Critical);
    QVERIFY(!failure.text.isEmpty());
    QVERIFY(m_window->cmdPrint->isEnabled());
}

void TestSummaryReport::pdfNameWithoutExtensionGetsOne()
{
    load(QStringLiteral("2020"));
    QTemporaryDir out;
    // The answer has no extension. The PDF must appear with .pdf added, and no file without it.
    printToPdf(out.filePath(QStringLiteral("汇总表")));
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("汇总表"))));
    QCOMPARE(pdfPages(out.filePath(QStringLiteral("汇总表.pdf"))).size(), 1);
}

void TestSummaryReport::databaseIsNeverThePdf()
{
    load(QStringLiteral("2020"));
    QFile db(MyGlobal::DatabasePath);
    QVERIFY(db.open(QIODevice::ReadOnly));
    const QByteArray before = db.readAll();
    db.close();
    // Through another spelling of the same file.
    const QFileInfo info(MyGlobal::DatabasePath);
    // The path goes up to the parent folder and back into the same one, so /a/b/x.db becomes
    // /a/b/../b/x.db. The window must still see it as the database, refuse it and leave its bytes
    // unchanged.
    printToPdf(info.absolutePath() + QStringLiteral("/../") + info.dir().dirName() + QLatin1Char('/') +
               info.fileName());
    const auto& failure = m_folder->dialogs.last().message;
    QCOMPARE(failure.title, QStringLiteral("打印时错误"));
    QVERIFY(failure.text.contains(QStringLiteral("数据库文件")));
    QVERIFY(db.open(QIODevice::ReadOnly));
    QCOMPARE(db.readAll(), before);
}

void TestSummaryReport::failedFillKeepsTheEarlierRowsAndDisablesPrinting()
{
    load(QStringLiteral("2020"));
    const QList<ScratchRow> before = scratchRows();
    // The trigger aborts the insert of 序号 1, so the 2019 fill fails on its first row. The RAISE
    // text reaches the error message.
    execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"项目汇总表\" WHEN NEW.\"序号\" = 1 "
                           "BEGIN SELECT RAISE(ABORT, '拒绝写入'); END"));
    load(QStringLiteral("2019"));
    QVERIFY(m_folder->dialogs.last().message.text.contains(QStringLiteral("拒绝写入")));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(scratchRows(), before); // nothing of the failed fill, nothing of the earlier rows deleted
    QVERIFY(!m_window->cmdPrint->isEnabled());
}

void TestSummaryReport::unreadableScratchTableIsAPrintFailure()
{
    load(QStringLiteral("2020"));
    // With the scratch table gone, 打印 reports an error and never opens a preview. The list keeps
    // its three rows, and printing stays enabled.
    execSql(QStringLiteral("DROP TABLE \"项目汇总表\""));
    bool previewShown = false;
    whenModal([&](QWidget* modal) {
        previewShown = true;
        modal->close();
    });
    m_window->cmdPrint->click();
    QVERIFY(!previewShown);
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("打印时错误"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(m_window->cmdPrint->isEnabled());
    QCOMPARE(m_window->lvw->topLevelItemCount(), 3);
    // The closing window cannot empty the table that is gone, and says so.
    m_window->cmdExit->click();
    // The message about the failed emptying has the window's title as its title.
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("OstrelHalvor成果奖励项目汇总表"));
}

QTEST_MAIN(TestSummaryReport)
#include "tst_summary_report.moc"
