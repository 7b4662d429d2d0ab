// The readers of sections 一 to 六 on documents the export filled from its templates: where each one leaves the
// selection (the walk's next line must be the next heading), and the list tables' edge cases.

#include "ImportTestKit.h"

#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include <QtTest>

using namespace docengine;

namespace {

// The number the fixture project is stored and exported under; readersLeaveTheNextHeading expects
// ReadBasicInfo to read exactly this number back into the context.
const QString Project = QStringLiteral("202311001");

// An exported document opened for reading, with an import context over it.
struct Reading
{
    // The Word instance the document is opened in; the destructor quits it, and cleanup quits any
    // instance a failed check left running.
    WordApplication word;
    // Declared before ctx, like word, so both exist when the constructor body builds the context
    // over them.
    db::Database db{MyGlobal::DatabasePath};
    // Built in the constructor body only after the document is open, since the context takes the
    // Word instance that already holds it.
    std::unique_ptr<ImportContext> ctx;
    explicit Reading(const QString& path, Dialogs& dialogs)
    {
        word.documents().open(path);
        ctx = std::make_unique<ImportContext>(word, db, dialogs);
    }
    // Quitting here ends the reading session when a test function leaves, including when a failed
    // check returns early.
    ~Reading() { word.quit(); }

    // The walk's read of the next line.
    QString walkLine() { return ReadingRules::dropOneTab(ctx->ReadLineText()); }
    // Walks to the heading (selection on its line, as the walk leaves it for the reader).
    bool toHeading(const QString& heading)
    {
        // Compares each line exactly, after the one tab the walk drops; the cap of 3000 reads
        // turns a missing heading into a false result instead of an endless walk.
        for (int i = 0; i < 3000; ++i)
            if (walkLine() == heading)
                return true;
        return false;
    }
    // The next non-empty line the walk reads, and how many reads it took.
    QString nextText(int* reads)
    {
        // The count includes the read that returned the text, and empty lines count too: a reader
        // that leaves one empty line before the next heading gives reads == 2; after 299 empty
        // reads the loop gives up with *reads at 300.
        for (*reads = 1; *reads < 300; ++*reads)
            if (const QString t = walkLine(); !t.isEmpty())
                return t;
        // An empty result means no text was met within the cap, so a comparison with any heading
        // fails.
        return {};
    }
};

} // namespace

class TestImportReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once before every test function, so no Word window is shown while documents are opened
    // and edited.
    void initTestCase() { WordApplication::setHeadless(true); }
    // Runs after each test function, also a failed one, so a Word instance a test left open cannot
    // hold a document the next test writes.
    void cleanup() { WordApplication::quitAll(); }

    void readersLeaveTheNextHeading_data();
    void readersLeaveTheNextHeading();
    void listTables_data();
    void listTables();
    void listEdgeCases();
    void basicInfoHeaderForms_data();
    void basicInfoHeaderForms();
    void basicInfoHeaderLine_data();
    void basicInfoHeaderLine();
    void textSectionsByTheirTitles();
    void basicInfoValueCells_data();
    void basicInfoValueCells();
};

// Each row exports the full project in one of the two kinds; the same headings must follow each
// reader in both.
void TestImportReaders::readersLeaveTheNextHeading_data()
{
    QTest::addColumn<bool>("grassroots");
    QTest::newRow("局奖") << false;
    QTest::newRow("基层奖") << true;
}

void TestImportReaders::readersLeaveTheNextHeading()
{
    QFETCH(bool, grassroots);
    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.docx"));
    // Exports a project with every section filled plus both side files, so each reader has rows or
    // texts to consume.
    QVERIFY(importkit::exportFullProject(folder, Project, path, importkit::SideFiles::DetailAndAttachment, grassroots));
    // Empties 申报书 after the export, so the readers run against a database without the exported
    // project's row.
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    // Drops the export's messages, so the check below sees only what the readers showed.
    folder.dialogs.clear();
    Reading r(path, folder.dialogs);

    struct Step
    {
        QString heading;
        void (*reader)(ImportContext&);
        QString next;
        int maxReads; // reads the walk needs to meet the next heading
    };
    // maxReads per step: 一 may leave up to twelve reads before 二; 二 and 三 must leave the next
    // heading as the very first read; the list sections allow two, as the full export fills four
    // rows and listTables shows that after four rows the first read is the empty line below the
    // table.
    const QList<Step> steps{
        {QStringLiteral("一、项目基本情况"), ReadBasicInfo, QStringLiteral("二、项目简介"), 12},
        {QStringLiteral("二、项目简介"), ReadSummary, QStringLiteral("三、项目详细技术内容及推荐理由"), 1},
        {QStringLiteral("三、项目详细技术内容及推荐理由"), ReadDetailedContent,
         QStringLiteral("四、本项目曾获奖励情况"), 1},
        {QStringLiteral("四、本项目曾获奖励情况"), ReadAwards, QStringLiteral("五、本项目评价情况"), 2},
        {QStringLiteral("五、本项目评价情况"), ReadEvaluations, QStringLiteral("六、申请、获得专利情况"), 2},
        {QStringLiteral("六、申请、获得专利情况"), ReadPatents, QStringLiteral("七、主要完成人情况表"), 2},
    };
    // Walks only once: every later reader starts where the previous step's nextText stopped, on
    // the line of its own heading, so a reader that overruns breaks every step after it.
    QVERIFY(r.toHeading(steps.first().heading));
    for (const Step& s : steps) {
        s.reader(*r.ctx);
        int reads = 0;
        const QString next = r.nextText(&reads);
        QCOMPARE(next, s.next);
        // The failure message names the section and the reads it took, e.g. "四、本项目曾获奖励情况: 3
        // reads".
        QVERIFY2(reads <= s.maxReads, qPrintable(QStringLiteral("%1: %2 reads").arg(s.heading).arg(reads)));
    }
    // ReadBasicInfo is the only reader that settles the number; it must equal the exported one.
    QCOMPARE(r.ctx->projectNo(), Project);
    QVERIFY2(folder.dialogs.messages().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
    QCOMPARE(r.ctx->failureCount(), 0);
}

// Row counts 0, 2, 4 and 6: the last stores six rows of each list but expects only four back, as
// written = min(rows, 4) below.
void TestImportReaders::listTables_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("none") << 0;
    QTest::newRow("two") << 2;
    QTest::newRow("four") << 4;
    QTest::newRow("six, four written") << 6;
}

void TestImportReaders::listTables()
{
    QFETCH(int, rows);
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    for (int i = 1; i <= rows; ++i) {
        exportkit::insertRow(QStringLiteral("曾获奖励情况"),
                             {{QStringLiteral("项目编号"), Project},
                              {QStringLiteral("获奖时间"), QStringLiteral("200%1-05-01").arg(i)},
                              {QStringLiteral("获奖项目名称"), QStringLiteral("奖%1").arg(i)}});
        exportkit::insertRow(QStringLiteral("项目评价情况"),
                             {{QStringLiteral("项目编号"), Project},
                              {QStringLiteral("评价时间"), QStringLiteral("0%1-06-01").arg(i)},
                              {QStringLiteral("项目名称"), QStringLiteral("评%1").arg(i)}});
        exportkit::insertRow(QStringLiteral("申请获得专利情况"),
                             {{QStringLiteral("项目编号"), Project},
                              {QStringLiteral("国别"), QStringLiteral("中国")},
                              {QStringLiteral("申请号"), QStringLiteral("A%1").arg(i)}});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lists.docx"));
    // Exported in the 局奖 kind (grassroots false), with no side files.
    QVERIFY(importkit::exportToFile(folder, Project, false, path));
    folder.dialogs.clear();
    Reading r(path, folder.dialogs);
    // Six stored rows give written = 4; zero, two and four give themselves.
    const int written = std::min(rows, 4);
    QVERIFY(r.toHeading(QStringLiteral("四、本项目曾获奖励情况")));
    // With fewer than four rows the heading is the first read; with four, one empty line comes
    // first. A failing QCOMPARE here returns only from the lambda, so the next reader still runs.
    const auto next = [&](const QString& heading) {
        QString line = r.walkLine();
        if (written == 4) { // after four rows the walk's first read is the line below the table
            QCOMPARE(line, QString());
            line = r.walkLine();
        }
        QCOMPARE(line, heading);
    };
    // The three readers run in document order, each starting on its own heading where next left
    // the selection.
    ReadAwards(*r.ctx);
    next(QStringLiteral("五、本项目评价情况"));
    ReadEvaluations(*r.ctx);
    next(QStringLiteral("六、申请、获得专利情况"));
    ReadPatents(*r.ctx);
    next(QStringLiteral("七、主要完成人情况表"));

    // The rows the readers collected in the context, per table, in the order read.
    const auto awards = r.ctx->childRows(QStringLiteral("曾获奖励情况"));
    const auto evaluations = r.ctx->childRows(QStringLiteral("项目评价情况"));
    const auto patents = r.ctx->childRows(QStringLiteral("申请获得专利情况"));
    // For zero rows all three lists must be empty, not missing a table.
    QCOMPARE(awards.size(), written);
    QCOMPARE(evaluations.size(), written);
    QCOMPARE(patents.size(), written);
    for (int i = 1; i <= written; ++i) {
        // i = 2: stored "2002-05-01", read back as "2002".
        QCOMPARE(awards[i - 1].text(QStringLiteral("获奖时间")), QStringLiteral("200%1").arg(i));
        QCOMPARE(evaluations[i - 1].text(QStringLiteral("评价时间")), QStringLiteral("200%1-06-01").arg(i));
        QCOMPARE(patents[i - 1].text(QStringLiteral("申请号")), QStringLiteral("A%1").arg(i));
        QCOMPARE(patents[i - 1].text(QStringLiteral("国别")), QStringLiteral("中国"));
    }
    // Every reader replaces its table's rows of the project, also when it read none.
    for (const char* t : {"曾获奖励情况", "项目评价情况", "申请获得专利情况"})
        QVERIFY(r.ctx->replaces(QString::fromUtf8(t)));
}

void TestImportReaders::listEdgeCases()
{
    // Hand-made tables: row 2 empty and row 3 filled (rows 1 and 3 are read), an award row of blanks (still a
    // row), an evaluation level of two paragraphs (the first whole), patent numbers with blanks (kept), an
    // empty value cell (empty, never the cell before it).
    TestProgramFolder folder;
    QTemporaryDir dir;
    // Builds a table script of the given width: a header row of 标题 cells, then always four data
    // rows, so a list of three rows ends with an empty row.
    const auto table = [](const QList<QStringList>& rows, int columns) {
        QString s = QStringLiteral("table widths=") +
                    QStringList(columns, QStringLiteral("3cm")).join(QLatin1Char(',')) + QStringLiteral("\n  row\n");
        for (int c = 0; c < columns; ++c)
            s += QStringLiteral("    cell | 标题\n");
        for (int r = 0; r < 4; ++r) {
            s += QStringLiteral("  row\n");
            for (int c = 0; c < columns; ++c) {
                // value() gives an empty string for a row or cell not given, and splitting an
                // empty string yields one empty paragraph, so first() always has an element; each
                // further '|' part becomes its own paragraph.
                const QStringList paragraphs = rows.value(r).value(c).split(QLatin1Char('|'));
                s += QStringLiteral("    cell | ") + paragraphs.first() + QLatin1Char('\n');
                for (int p = 1; p < paragraphs.size(); ++p)
                    s += QStringLiteral("      p | ") + paragraphs[p] + QLatin1Char('\n');
            }
        }
        // Two empty paragraphs after every table, as between the sections of the exported form.
        return s + QStringLiteral("end\np |\np |\n");
    };
    // Awards: row 1 full but its third cell, row 2 empty, row 3 two cells; evaluations: row 2
    // starts with three blanks; patents: numbers padded with blanks.
    const QString script =
        QStringLiteral("default font=宋体 size=10.5\np | 成果奖励\np | 四、本项目曾获奖励情况\np |\n") +
        table({{QStringLiteral("2003.05"), QStringLiteral("甲"), QString(), QStringLiteral("1"), QStringLiteral("部")},
               {},
               {QStringLiteral("2005"), QStringLiteral("丙")}},
              5) +
        QStringLiteral("p | 五、本项目评价情况\np |\n") +
        table({{QStringLiteral("2003年5月"), QStringLiteral("评"), QStringLiteral("鉴定"),
                QStringLiteral("国际领先水平的技术|第二段"), QStringLiteral("单位")},
               {QStringLiteral("   "), QStringLiteral("不读")}},
              5) +
        QStringLiteral("p | 六、申请、获得专利情况\np |\n") +
        table({{QStringLiteral("中国"), QStringLiteral(" 2004 1 "), QStringLiteral(" ZL1 "), QStringLiteral("名")}},
              4) +
        QStringLiteral("p | 结尾\n");
    const QString path = dir.filePath(QStringLiteral("lists.docx"));
    // The document is built from the script alone, with no template and no database project.
    importkit::writeDocument(script, path);
    Reading r(path, folder.dialogs);
    // Here the whole document is read in one call, so the walk must get from each list to the next
    // heading by itself.
    QVERIFY(ReadDocument(*r.ctx));

    const auto awards = r.ctx->childRows(QStringLiteral("曾获奖励情况"));
    QCOMPARE(awards.size(), 2); // the empty row between them drops neither
    QCOMPARE(awards[0].text(QStringLiteral("获奖时间")), QStringLiteral("2003"));
    // The third cell is empty, so 奖励名称 comes back empty while 奖励等级 takes the fourth cell's "1".
    QCOMPARE(awards[0].text(QStringLiteral("奖励名称")), QString());
    QCOMPARE(awards[0].text(QStringLiteral("奖励等级")), QStringLiteral("1"));
    QCOMPARE(awards[1].text(QStringLiteral("获奖时间")), QStringLiteral("2005"));
    QCOMPARE(awards[1].text(QStringLiteral("获奖项目名称")), QStringLiteral("丙"));
    const auto evaluations = r.ctx->childRows(QStringLiteral("项目评价情况"));
    QCOMPARE(evaluations.size(), 1); // a first cell of blanks is no evaluation
    // "2003年5月" is read as the first day of that month.
    QCOMPARE(evaluations[0].text(QStringLiteral("评价时间")), QStringLiteral("2003-05-01"));
    // Nine characters wrap in the cell: the whole first paragraph is taken, not its first line.
    QCOMPARE(evaluations[0].text(QStringLiteral("评价水平")), QStringLiteral("国际领先水平的技术"));
    const auto patents = r.ctx->childRows(QStringLiteral("申请获得专利情况"));
    QCOMPARE(patents.size(), 1);
    // The blanks around " 2004 1 " and " ZL1 " are not trimmed.
    QCOMPARE(patents[0].text(QStringLiteral("申请号")), QStringLiteral(" 2004 1 "));
    QCOMPARE(patents[0].text(QStringLiteral("专利号")), QStringLiteral(" ZL1 "));
    QCOMPARE(patents[0].text(QStringLiteral("项目名称")), QStringLiteral("名"));
    QVERIFY2(folder.dialogs.messages().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
}

// Each row is one header line as a form made by hand writes it, with the number, 成果类别, 类别编号 and
// review group expected from it.
void TestImportReaders::basicInfoHeaderForms_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("group");
    // The digits before the category, "11", become 类别编号 and the rest, "应用研究", 成果类别.
    QTest::newRow("one text") << "成果类别：11应用研究  评审组：2  项目编号：123456789"
                              << "123456789"
                              << "应用研究"
                              << "11"
                              << "2";
    // No digits before the category, yet 类别编号 is expected as "11" for this category name.
    QTest::newRow("one text, known category") << "成果类别：理论与方法研究  评审组：3  项目编号：A1"
                                              << "A1"
                                              << "理论与方法研究"
                                              << "11"
                                              << "3";
    // Without 成果类别 both category fields stay empty while the group and number are still read.
    QTest::newRow("one text without category") << "评审组：3  项目编号：A2"
                                               << "A2"
                                               << ""
                                               << ""
                                               << "3";
}

void TestImportReaders::basicInfoHeaderForms()
{
    QFETCH(QString, header);
    QFETCH(QString, number);
    QFETCH(QString, category);
    QFETCH(QString, code);
    QFETCH(QString, group);
    TestProgramFolder folder;
    QTemporaryDir dir;
    // A value left by an earlier import; the row without a category expects an empty 成果类别, so this
    // must not be taken over.
    MyGlobal::CurrentCategory = QStringLiteral("上一个项目的类别"); // never inherited
    const QString path = dir.filePath(QStringLiteral("header.docx"));
    // Heading, an empty paragraph, the header line and another empty paragraph, with no table, so
    // the header line is all ReadBasicInfo finds.
    importkit::writeDocument(
        QStringLiteral("default font=宋体 size=10.5\np | 成果奖励\np | 一、项目基本情况\np |\np | ") + header +
            QStringLiteral("\np |\n"),
        path);
    Reading r(path, folder.dialogs);
    QVERIFY(r.toHeading(QStringLiteral("一、项目基本情况")));
    ReadBasicInfo(*r.ctx);
    QCOMPARE(r.ctx->projectNo(), number);
    // The number is also set in the global current item, not only in the context.
    QCOMPARE(MyGlobal::CurrentItemId, number);
    QCOMPARE(MyGlobal::CurrentReviewGroup, group);
    QCOMPARE(r.ctx->projectRow().text(QStringLiteral("成果类别")), category);
    QCOMPARE(r.ctx->projectRow().text(QStringLiteral("类别编号")), code);
    // No check of the number is left waiting after the header was read.
    QVERIFY(!r.ctx->idCheckPending);
    QVERIFY2(r.ctx->failureCount() == 0, qPrintable(r.ctx->failureTexts().join(QLatin1Char('\n'))));
}

void TestImportReaders::basicInfoHeaderLine_data()
{
    QTest::addColumn<QString>("between"); // the lines between the header line and the table
    QTest::addColumn<QString>("name");    // the Chinese name read; "-" for none
    // The header line followed directly by the basic table.
    QTest::newRow("the table right below") << ""
                                           << "名称甲";
    QTest::newRow("an empty paragraph and a line between") << "p |\np | （另附说明）\n"
                                                           << "名称甲";
    // A table of the next section is not the basic table.
    QTest::newRow("the next heading between") << "p | 二、项目简介\n"
                                              << "-";
}

void TestImportReaders::basicInfoHeaderLine()
{
    // The header written as a line of its own above the table (a form made by hand): the number from the line, the
    // values from the table below it, found wherever it stands before the next heading.
    QFETCH(QString, between);
    QFETCH(QString, name);
    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("header-line.docx"));
    // A three-column table whose last row spans two cells, followed by heading 三.
    importkit::writeDocument(QStringLiteral("default font=宋体 size=10.5\np | 成果奖励\np | 一、项目基本情况\n"
                                            "p | 成果类别：应用研究  评审组：2  项目编号：A3\n") +
                                 between +
                                 QStringLiteral("table widths=3cm,3cm,6cm\n"
                                                "  row\n    cell | 项目名称\n    cell | 中文\n    cell | 名称甲\n"
                                                "  row\n    cell |\n    cell | 英文\n    cell | Name A\n"
                                                "  row\n    cell | 主要完成人\n    cell span=2 | 张三\n"
                                                "end\np | 三、项目详细技术内容及推荐理由\n"),
                             path);
    Reading r(path, folder.dialogs);
    QVERIFY(r.toHeading(QStringLiteral("一、项目基本情况")));
    ReadBasicInfo(*r.ctx);
    QCOMPARE(r.ctx->projectNo(), QStringLiteral("A3"));
    QCOMPARE(MyGlobal::CurrentReviewGroup, QStringLiteral("2"));
    const ImportRow& row = r.ctx->projectRow();
    QCOMPARE(row.text(QStringLiteral("成果类别")), QStringLiteral("应用研究"));
    if (name == QStringLiteral("-")) {
        QVERIFY(!row.has(QStringLiteral("中文名称")));
        QVERIFY(!row.has(QStringLiteral("主要完成人")));
        // The reader stopped before heading 二, so that heading is the walk's next line.
        QCOMPARE(r.walkLine(), QStringLiteral("二、项目简介"));
    } else {
        QCOMPARE(row.text(QStringLiteral("中文名称")), name);
        QCOMPARE(row.text(QStringLiteral("英文名称")), QStringLiteral("Name A"));
        QCOMPARE(row.text(QStringLiteral("主要完成人")), QStringLiteral("张三"));
    }
    QVERIFY2(r.ctx->failureCount() == 0, qPrintable(r.ctx->failureTexts().join(QLatin1Char('\n'))));
}

void TestImportReaders::textSectionsByTheirTitles()
{
    // Section 二 below the form's two hint lines, up to a limit hint after the text; section 三's subsections in
    // another order, one of them missing, one title repeated (the line after the repeat is passed over).
    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.docx"));
    // Subsection 4 is written with an ASCII dot and 1 and 6 with a full-width one; both must be
    // recognised.
    importkit::writeDocument(QStringLiteral("default font=宋体 size=10.5\n"
                                            "p | 成果奖励\n"
                                            "p | 二、项目简介\n"
                                            "p | （项目所属领域、主要内容、特点及应用推广情况等）\n"
                                            "p | （不超过600个汉字）\np |\n"
                                            "p | 第一行。\np | 第二行。\n"
                                            "p | （不超过600个汉字）\n"
                                            "p | 三、项目详细技术内容及推荐理由\n"
                                            "p |\n"
                                            "p | 4.保密要点\n"
                                            "p | 要点文字。\n"
                                            "p | （不超过100个汉字）\n"
                                            "p | 1．立项背景（相关领域状况及其存在问题）\n"
                                            "p | 背景一。\np | 背景二。\n"
                                            "p | （不超过600个汉字）\n"
                                            "p | 4.保密要点\n"
                                            "p | 不应读入的文字。\n"
                                            "p | 6．推广应用及社会效益或经济效益情况\n"
                                            "p | 效益文字。\n"
                                            "p | （不超过600个汉字）\n"
                                            "p | 四、本项目曾获奖励情况\n"),
                             path);
    Reading r(path, folder.dialogs);
    QVERIFY(r.toHeading(QStringLiteral("二、项目简介")));
    ReadSummary(*r.ctx);
    // The two hint lines above and the limit hint after the text are left out; the paragraphs are
    // joined by CR LF.
    QCOMPARE(r.ctx->projectRow().text(QStringLiteral("项目简介")), QStringLiteral("第一行。\r\n第二行。"));
    // The trailing limit hint was consumed too, so the next line read is heading 三.
    QCOMPARE(r.walkLine(), QStringLiteral("三、项目详细技术内容及推荐理由"));
    ReadDetailedContent(*r.ctx);
    QCOMPARE(r.walkLine(), QStringLiteral("四、本项目曾获奖励情况"));
    const ImportRow& row = r.ctx->projectRow();
    // The first 4.保密要点 is kept; the text under its repeat is never read in.
    QCOMPARE(row.text(QStringLiteral("保密要点")), QStringLiteral("要点文字。"));
    QCOMPARE(row.text(QStringLiteral("立项背景")), QStringLiteral("背景一。\r\n背景二。"));
    QCOMPARE(row.text(QStringLiteral("应用效益")), QStringLiteral("效益文字。"));
    // Missing subsections leave their fields absent, not stored as empty.
    QVERIFY(!row.has(QStringLiteral("发现发明")));
    QVERIFY(!row.has(QStringLiteral("综合比较")));
    // No table stands under section 三 here, and extractedDetailFile stays empty.
    QVERIFY(r.ctx->extractedDetailFile.isEmpty());
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestImportReaders::basicInfoValueCells_data()
{
    QTest::addColumn<QString>("level");   // typed into the 推荐等级 and 审定等级 cells
    QTest::addColumn<QString>("publish"); // typed into the 项目名称可否公布 cell
    QTest::addColumn<QString>("amount");  // typed into the first amount cell
    QTest::addColumn<QString>("period");  // typed into the start cell
    QTest::addColumn<QString>("recommend");
    QTest::addColumn<QString>("approved");
    QTest::addColumn<bool>("published");
    QTest::addColumn<double>("amount1");
    QTest::addColumn<QString>("start");
    // "起始：2001年3月" is read as 2001-03-01, and "可以" as true.
    QTest::newRow("2") << "2"
                       << "可以"
                       << "12.5"
                       << "起始：2001年3月"
                       << "2"
                       << "2" << true << 12.5 << "2001-03-01";
    // "2等" gives "2", "12.5万元" gives 12.5 and "起始：2001.03" the same date; "不可以" gives false.
    QTest::newRow("2等") << "2等"
                         << "不可以"
                         << "12.5万元"
                         << "起始：2001.03"
                         << "2"
                         << "2" << false << 12.5 << "2001-03-01";
    // An empty 推荐等级 comes back as "1" while 审定等级 stays empty; the empty amount reads as 0 and the
    // empty start as no date.
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "起始："
                           << "1"
                           << "" << false << 0.0 << "";
    // Levels and the yes-or-no cell in words; a unit word without a number leaves the amount empty.
    QTest::newRow("二等") << "二等"
                          << "是"
                          << "万元"
                          << "200103"
                          << "2"
                          << "2" << true << 0.0 << "2001-03-01";
}

void TestImportReaders::basicInfoValueCells()
{
    QFETCH(QString, level);
    QFETCH(QString, publish);
    QFETCH(QString, amount);
    QFETCH(QString, period);
    QFETCH(QString, recommend);
    QFETCH(QString, approved);
    QFETCH(bool, published);
    QFETCH(double, amount1);
    QFETCH(QString, start);
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.docx"));
    QVERIFY(importkit::exportToFile(folder, Project, false, path));
    {
        // Types into the value cell that follows a label cell (steps cells on from the label).
        WordApplication word;
        Document doc = word.documents().open(path);
        Selection s = word.selection();
        // From the top of the document, five lines down, steps cell by cell (at most 80) to the
        // first cell whose text starts with the label, then moves steps cells on and types the
        // value; an empty value is entered as a backspace instead.
        const auto type = [&](const QString& label, int steps, const QString& value) {
            s.homeKey(Unit::Story);
            s.moveDown(Unit::Line, 5);
            for (int i = 0; i < 80; ++i) {
                s.moveRight(Unit::Cell, 1);
                if (ReadingRules::dropOneTab(s.text()).startsWith(label)) {
                    s.moveRight(Unit::Cell, steps);
                    if (value.isEmpty())
                        s.typeBackspace();
                    else
                        s.typeText(value);
                    return true;
                }
            }
            return false;
        };
        QVERIFY(type(QStringLiteral("推荐等级"), 1, level));
        QVERIFY(type(QStringLiteral("审定等级"), 1, level));
        QVERIFY(type(QStringLiteral("项目名称可否公布"), 1, publish));
        // The first amount cell is the fifth cell after the 项目投资 label.
        QVERIFY(type(QStringLiteral("项目投资"), 5, amount));
        QVERIFY(type(QStringLiteral("项目起止时间"), 1, period));
        // Saved over the exported file, so the reader below sees the typed values.
        doc.saveAs(path);
        word.quit();
    }
    // Empties 申报书 after the export, so the readers run against a database without the exported
    // project's row.
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    Reading r(path, folder.dialogs);
    QVERIFY(r.toHeading(QStringLiteral("一、项目基本情况")));
    ReadBasicInfo(*r.ctx);
    const ImportRow& row = r.ctx->projectRow();
    // Both level cells got the same text, yet they may differ: the empty row expects "1" for 推荐等级
    // but an empty 审定等级.
    QCOMPARE(row.text(QStringLiteral("推荐等级")), recommend);
    QCOMPARE(row.text(QStringLiteral("审定等级")), approved);
    QCOMPARE(row.value(QStringLiteral("项目名称可否公布")).toBool(), published);
    QCOMPARE(row.value(QStringLiteral("投资额1")).toDouble(), amount1);
    // A missing date converts to an invalid QDate, whose ISO text is empty, matching the "" rows.
    QCOMPARE(row.value(QStringLiteral("起始时间")).toDate().toString(Qt::ISODate), start);
    QCOMPARE(r.ctx->failureCount(), 0);
}

// Runs every test function of TestImportReaders under one Qt application.
QTEST_MAIN(TestImportReaders)
#include "tst_word_import_readers.moc"
