// The layout of the recommendation document as both sides use it: the export's writers are run on the
// templates, and the Word import's readers are replayed on what they wrote. Each test asserts where the moves
// of one side land; a count that the layout cannot meet on both sides is asserted as it lands and named.

#include "ExportTestKit.h"
#include "ReaderReplay.h"
#include "TestPart.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "word_export/ExportStore.h"

#include <QtTest>

using namespace docengine;
using replay::Reader;

namespace {

const QString Project = QStringLiteral("202311001");

QStringList headingsOfWalk(Document doc, int unitTail, QStringList* contributors = nullptr,
                           QStringList* units = nullptr)
{
    // The import's walk: every line below the title, a heading calls its reader, the walk goes on from where
    // the reader left the selection.
    Reader r(doc.selection());
    r.s.homeKey(Unit::Story);
    QStringList met;
    int quiet = 0;
    while (quiet <= 200) {
        const QString line = r.walkLine();
        ++quiet;
        if (line == QStringLiteral("一、项目基本情况")) {
            r.basicInfo();
        } else if (line == QStringLiteral("四、本项目曾获奖励情况") ||
                   line == QStringLiteral("六、申请、获得专利情况")) {
            r.listTable(line.startsWith(QStringLiteral("四")) ? 5 : 4, 5);
        } else if (line == QStringLiteral("五、本项目评价情况")) {
            r.listTable(5, 6);
        } else if (line == QStringLiteral("七、主要完成人情况表")) {
            const QStringList v = r.contributor();
            if (contributors)
                contributors->append(v.value(1));
        } else if (line == QStringLiteral("八、主要完成单位情况表")) {
            const QStringList v = r.unit(unitTail);
            if (units)
                units->append(v.value(0));
        } else if (line == QStringLiteral("九、推荐单位意见")) {
            r.opinion();
        } else if (line == QStringLiteral("十、附件资料目录")) {
            r.materialList();
        } else if (line == QStringLiteral("(该表适用于Ostrel机关工作人员)")) {
            r.sheet1();
        } else if (line == QStringLiteral("(该表适用于Ostrel基层单位司局级领导干部)")) {
            r.sheet2();
        } else if (!(line.startsWith(QStringLiteral("二、")) || line.startsWith(QStringLiteral("三、")))) {
            continue;
        }
        met.append(line);
        quiet = 0;
    }
    return met;
}

} // namespace

class TestExportGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void cleanup() { WordApplication::quitAll(); }

    void titleAndHeaderRow_data();
    void titleAndHeaderRow();
    void basicInfoReadBack();
    void basicInfoEmptyCells();
    void textSections_data();
    void textSections();
    void listTables_data();
    void listTables();
    void contributorBlocks_data();
    void contributorBlocks();
    void unitBlocks_data();
    void unitBlocks();
    void opinionAndAttachmentList();
    void reviewSheets();
    void reviewSheetScans();
    void certificateSheet();
    void wholeDocumentWalk();
};

void TestExportGeometry::titleAndHeaderRow_data()
{
    QTest::addColumn<bool>("grassroots");
    QTest::newRow("局奖") << false;
    QTest::newRow("基层奖") << true;
}

void TestExportGeometry::titleAndHeaderRow()
{
    QFETCH(bool, grassroots);
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")},
                            {QStringLiteral("成果类别"), QStringLiteral("应用研究")}});
    MyGlobal::UserUnitName = QStringLiteral("某某单位");
    Document doc = exportkit::exportProject(folder, Project, grassroots);
    QVERIFY(!doc.isNull());
    const QStringList lines = doc.lines();

    // The header row is reached by the same moves in both kinds: the category lands behind its label.
    QCOMPARE(doc.cellText(1, 1, 1), QStringLiteral("成果类别：应用研究"));
    QCOMPARE(doc.cellText(1, 1, 5), QStringLiteral("项目编号：") + Project); // cells by grid column
    // The import's title check finds "成果奖励" on line 3 (lines 2 to 5 pass) in both kinds.
    QVERIFY(lines.at(2).contains(QStringLiteral("成果奖励")));
    for (int i = 3; i < 5; ++i)
        QVERIFY(!lines.at(i).contains(QStringLiteral("成果奖励")));
    QCOMPARE(lines.at(3), QStringLiteral("一、项目基本情况"));
    QCOMPARE(lines.at(5), QStringLiteral("成果类别：应用研究"));
    if (grassroots) {
        QCOMPARE(lines.at(0), QStringLiteral("某某单位"));
        QCOMPARE(lines.at(1), QStringLiteral("\t")); // the emptied line keeps the one tab that wrapped onto it
        QCOMPARE(doc.paragraphs().at(1), QStringLiteral("\t"));
    } else {
        QCOMPARE(lines.at(0), QString(21, QLatin1Char('\t')));
    }
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestExportGeometry::basicInfoReadBack()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    Document doc = exportkit::exportProject(folder, Project);
    QVERIFY(!doc.isNull());

    Reader r(doc.selection());
    r.s.homeKey(Unit::Story);
    while (r.walkLine() != QStringLiteral("一、项目基本情况")) {
    }
    const QMap<QString, QString> v = r.basicInfo();
    QCOMPARE(v.value(QStringLiteral("成果类别")), QStringLiteral("应用研究"));
    QCOMPARE(v.value(QStringLiteral("评审组")), QString());
    QCOMPARE(v.value(QStringLiteral("项目编号")), Project);
    QCOMPARE(v.value(QStringLiteral("中文名称")), QStringLiteral("高原冻土路基稳定性监测技术研究"));
    QCOMPARE(v.value(QStringLiteral("主要完成人")), QStringLiteral("完成人01 完成人02 完成人03"));
    QCOMPARE(v.value(QStringLiteral("主要完成单位")), QStringLiteral("完成单位01 完成单位02"));
    QCOMPARE(v.value(QStringLiteral("推荐单位")), QStringLiteral("某某铁路局"));
    QCOMPARE(v.value(QStringLiteral("项目名称可否公布")), QStringLiteral("可"));
    QCOMPARE(v.value(QStringLiteral("密级及保密期限")), QStringLiteral("秘密 五年"));
    QCOMPARE(v.value(QStringLiteral("推荐等级")), QStringLiteral("1"));
    QCOMPARE(v.value(QStringLiteral("审定等级")), QStringLiteral("2"));
    QCOMPARE(v.value(QStringLiteral("基层获奖等级")), QStringLiteral("2"));
    QCOMPARE(v.value(QStringLiteral("主题词")), QStringLiteral("冻土 路基 监测"));
    QCOMPARE(v.value(QStringLiteral("任务来源")), QStringLiteral("A.国家计划,C.部门计划"));
    QCOMPARE(v.value(QStringLiteral("计划名称")), QStringLiteral("某某科技计划,N2020-01"));
    // The investment block's zigzag: each line move lands before the value below it.
    QCOMPARE(v.value(QStringLiteral("投资单位1")), QStringLiteral("A.国家投资"));
    QCOMPARE(v.value(QStringLiteral("投资额1")), QStringLiteral("10.00"));
    QCOMPARE(v.value(QStringLiteral("投资额2")), QString());
    QCOMPARE(v.value(QStringLiteral("投资单位2")), QString()); // one blank, trimmed
    QCOMPARE(v.value(QStringLiteral("投资单位3")), QStringLiteral("C.自筹"));
    QCOMPARE(v.value(QStringLiteral("投资额3")), QStringLiteral("2.50"));
    QCOMPARE(v.value(QStringLiteral("起始时间")), QStringLiteral("200403"));
    QCOMPARE(v.value(QStringLiteral("截止时间")), QStringLiteral("200612"));
    // The English name is read from the start of its line: the line move from the Chinese name keeps that
    // name's horizontal place, and a read from there would lose the beginning (or all) of the English name.
    QCOMPARE(v.value(QStringLiteral("英文名称")), QStringLiteral("Permafrost Subgrade Stability Monitoring"));
    // The reader stops in the end-date cell.
    QVERIFY(r.s.inTable());
}

void TestExportGeometry::basicInfoEmptyCells()
{
    // A project with nothing but its number: every value cell of section 一 stays empty. An empty cell read by
    // paragraph gives the empty text (nothing to copy) and the selection stays in that cell, so that the next
    // cell read still finds the next label; a read that ran on into the next cell would take that label as the
    // value and lose the labels after it.
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    Document doc = exportkit::exportProject(folder, Project);
    QVERIFY(!doc.isNull());

    Reader r(doc.selection());
    r.s.homeKey(Unit::Story);
    while (r.walkLine() != QStringLiteral("一、项目基本情况")) {
    }
    const QMap<QString, QString> v = r.basicInfo();
    QCOMPARE(v.value(QStringLiteral("项目编号")), Project);
    for (const char* field : {"中文名称", "英文名称", "主要完成人", "主要完成单位", "推荐单位", "主题词", "投资单位1",
                              "投资单位3", "起始时间", "截止时间"})
        QVERIFY2(v.contains(QString::fromUtf8(field)) && v.value(QString::fromUtf8(field)).isEmpty(), field);
    QCOMPARE(v.value(QStringLiteral("项目名称可否公布")), QStringLiteral("否"));
    QVERIFY(r.s.inTable());
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestExportGeometry::textSections_data()
{
    QTest::addColumn<int>("detailFile"); // 0 none, 1 the fixture's file, 2 a file made from the editor's template
    QTest::newRow("without detailed-content file") << 0;
    QTest::newRow("with detailed-content file") << 1;
    QTest::newRow("with a file from the editor's template") << 2;
}

void TestExportGeometry::textSections()
{
    QFETCH(int, detailFile);
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    exportkit::writeSideFiles(folder, Project, detailFile == 1, false);
    if (detailFile == 2) {
        // As the editor makes it: a new document from its template, text typed two lines down, saved.
        const QString editorTemplate = folder.filePath(QStringLiteral("doc/详细科学技术内容.dot"));
        exportkit::buildFromScriptFile(exportkit::templateSource(QStringLiteral("详细科学技术内容.dot")),
                                       editorTemplate);
        WordApplication editor;
        Document file = exportkit::openTemplate(editor, editorTemplate);
        editor.selection().moveDown(Unit::Line, 2);
        editor.selection().typeText(QStringLiteral("总体思路：编辑器中输入的内容。"));
        file.saveAs(folder.filePath(QStringLiteral("work/") + Project + QStringLiteral("_详细科学技术内容.wrd")));
        editor.quit();
    }
    Document doc = exportkit::exportProject(folder, Project);
    const QStringList lines = doc.lines();

    // The brief: 4 lines below its heading, directly above the heading of section 三 (where the import stops).
    const int brief = exportkit::lineIndex(lines, QStringLiteral("二、项目简介"));
    QCOMPARE(lines.at(brief + 4), QStringLiteral("简介第一段，说明项目所属领域。"));
    QCOMPARE(lines.at(brief + 6), QStringLiteral("三、项目详细技术内容及推荐理由"));

    // Each text of section 三 stands between its title and its limit hint, with at most one empty line of its
    // pair beside it: the first of the pair without the file, the second with it.
    struct Sub
    {
        QString title, first, hint;
        int lines;
    };
    const QList<Sub> subs{
        {QStringLiteral("1．立项背景（相关领域状况及其存在问题）"), QStringLiteral("背景第一段。"),
         QStringLiteral("（不超过600个汉字）"), 2},
        {QStringLiteral("3．发现、发明及创新点"), QStringLiteral("创新点一：监测方法。"),
         QStringLiteral("　（不超过400个汉字）"), 2},
        {QStringLiteral("4.保密要点"), QStringLiteral("监测算法的参数。"), QStringLiteral("（不超过100个汉字）"), 1},
        {QStringLiteral("5．与当前国内外同类研究、同类技术的综合比较"),
         QStringLiteral("与国外同类技术相比，精度更高。"), QStringLiteral("（不超过600个汉字）"), 2},
        {QStringLiteral("6．推广应用及社会效益或经济效益情况"), QStringLiteral("已在三条线路推广应用。"),
         QStringLiteral("（不超过600个汉字）"), 2},
    };
    for (int i = 0; i < subs.size(); ++i) {
        const int title = exportkit::lineIndex(lines, subs[i].title);
        QVERIFY2(title > 0, qPrintable(subs[i].title));
        const int text = exportkit::lineIndex(lines, subs[i].first, title);
        const int hint = exportkit::lineIndex(lines, subs[i].hint, text);

        const bool pairSlot = i > 0; // subsections 3 to 6
        const int expectedText = title + 1 + (pairSlot && detailFile ? 1 : 0);
        QCOMPARE(text, expectedText);
        QCOMPARE(hint, text + subs[i].lines + (pairSlot && !detailFile ? 1 : 0));
    }

    // Subsection 2: the placeholder, or the file's table in its place; either holds the title line the import
    // takes the table by.
    const int table =
        exportkit::lineIndex(lines, QStringLiteral("2．详细科学技术内容（总体思路、技术方案、实施效果）"));
    QVERIFY(table > 0);
    if (detailFile == 0)
        QCOMPARE(exportkit::lineIndex(lines, QStringLiteral("3．发现、发明及创新点"), table) - table, 6);
    if (detailFile == 1) {
        QVERIFY(lines.at(table + 1).startsWith(QStringLiteral("总体思路：以监测为基础。")));
        QCOMPARE(exportkit::lineIndex(lines, QStringLiteral("3．发现、发明及创新点"), table) - table, 7);
    }
    if (detailFile == 2)
        QCOMPARE(lines.at(table + 2), QStringLiteral("总体思路：编辑器中输入的内容。"));
}

void TestExportGeometry::listTables_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("none") << 0;
    QTest::newRow("two") << 2;
    QTest::newRow("four") << 4;
    QTest::newRow("six, four written") << 6;
}

void TestExportGeometry::listTables()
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
    Document doc = exportkit::exportProject(folder, Project);
    QVERIFY(folder.dialogs.messages().isEmpty());
    const int written = std::min(rows, 4);

    // The writer's rows in the tables' data rows (tables 3, 4 and 5 of the document).
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(doc.cellText(3, i + 1, 1), i <= written ? QStringLiteral("200%1.05").arg(i) : QString());
        QCOMPARE(doc.cellText(4, i + 1, 1), i <= written ? QStringLiteral("200%1.06").arg(i) : QString());
        QCOMPARE(doc.cellText(5, i + 1, 2), i <= written ? QStringLiteral("A%1").arg(i) : QString());
    }

    // The readers read the same rows back. After four rows the walk's first line is the line below the table,
    // after fewer the one after it; either way it meets the next heading.
    Reader r(doc.selection());
    r.s.homeKey(Unit::Story);
    while (r.walkLine() != QStringLiteral("四、本项目曾获奖励情况")) {
    }
    const auto nextHeading = [&](const QString& heading) {
        QString line = r.walkLine();
        if (written == 4) {
            QCOMPARE(line, QString());
            line = r.walkLine();
        }
        QCOMPARE(line, heading);
    };
    QCOMPARE(r.listTable(5, 5).size(), written);
    nextHeading(QStringLiteral("五、本项目评价情况"));
    QCOMPARE(r.listTable(5, 6).size(), written);
    nextHeading(QStringLiteral("六、申请、获得专利情况"));
    const QList<QStringList> patents = r.listTable(4, 5);
    QCOMPARE(patents.size(), written);
    if (written)
        QCOMPARE(patents.last().value(1), QStringLiteral("A%1").arg(written));
    nextHeading(QStringLiteral("七、主要完成人情况表"));
}

void TestExportGeometry::contributorBlocks_data()
{
    QTest::addColumn<QList<int>>("ranks"); // in the order stored
    QTest::newRow("none") << QList<int>{};
    QTest::newRow("one") << QList<int>{1};
    QTest::newRow("three out of order") << QList<int>{2, 1, 3};
    QTest::newRow("fifteen") << QList<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
}

void TestExportGeometry::contributorBlocks()
{
    QFETCH(QList<int>, ranks);
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    for (int n : ranks) {
        QVariantMap f = exportkit::contributorFields(Project, std::min(n, 14));
        f.insert(QStringLiteral("名次"), n);
        f.insert(QStringLiteral("姓名"), QStringLiteral("完成人") + exportkit::two(n));
        exportkit::insertRow(QStringLiteral("完成人员"), f);
    }

    // The writer alone on the template: from the top it finds the heading, and after the last block (or the
    // blank one) it leaves the selection on the heading of section 八, where the review sheets are pasted.
    frmConvert w(folder.dialogs);
    QVERIFY(w.openProject(Project));
    WordApplication word;
    Document doc = exportkit::openTemplate(word, folder.filePath(QStringLiteral("doc/") + exportkit::MainTemplate));
    w.Page10(word);
    Reader r(word.selection());
    QCOMPARE(r.selectionLine(), QStringLiteral("八、主要完成单位情况表"));
    QVERIFY(folder.dialogs.messages().isEmpty());

    // One block per contributor, in rank order, each under its own heading; none keeps the blank block.
    QList<int> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    const QStringList lines = doc.lines();
    QCOMPARE(int(lines.count(QStringLiteral("七、主要完成人情况表"))), std::max<int>(1, ranks.size()));

    // The import's reader: rank cell found at once, name two cells on; it ends four lines below the
    // contribution, on the block's next-to-last line, and the walk meets the next block's heading (or section
    // 八 after the last) on its second line.
    r.s.homeKey(Unit::Story);
    while (r.walkLine() != QStringLiteral("七、主要完成人情况表")) {
    }
    for (int k = 0; k < std::max<int>(1, sorted.size()); ++k) {
        const QStringList v = r.contributor();
        if (sorted.isEmpty()) {
            QCOMPARE(v.value(0), QStringLiteral("第 完成人"));
            QCOMPARE(v.value(1), QString());
        } else {
            QCOMPARE(v.value(0), QStringLiteral("第%1 完成人").arg(sorted[k]));
            QCOMPARE(v.value(1), QStringLiteral("完成人") + exportkit::two(sorted[k]));
            QCOMPARE(v.value(9),
                     QStringLiteral("北京市海淀区%1号  1000%1").arg(exportkit::two(std::min(sorted[k], 14))));
            QCOMPARE(v.value(16), sorted[k] == 3
                                      ? QStringLiteral("所长03") // "所长03  ", trimmed
                                      : QStringLiteral("所长%1  研究员").arg(exportkit::two(std::min(sorted[k], 14))));
            QCOMPARE(v.value(20), QStringLiteral("2001.03 至 2004.12"));
            QVERIFY(v.value(21).contains(QStringLiteral("并完成现场试验。")));
        }
        const bool last = k + 1 >= std::max<int>(1, sorted.size());
        QCOMPARE(r.walkLine(), QStringLiteral("年　　月　　日")); // the last line of the block's closing cell
        QCOMPARE(r.walkLine(),
                 last ? QStringLiteral("八、主要完成单位情况表") : QStringLiteral("七、主要完成人情况表"));
    }
}

void TestExportGeometry::unitBlocks_data()
{
    QTest::addColumn<QList<int>>("ranks");
    QTest::newRow("none") << QList<int>{};
    QTest::newRow("one") << QList<int>{1};
    QTest::newRow("three out of order") << QList<int>{3, 1, 2};
    QTest::newRow("ten") << QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
}

void TestExportGeometry::unitBlocks()
{
    QFETCH(QList<int>, ranks);
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")},
                            {QStringLiteral("推荐意见"), QStringLiteral("同意推荐。")}});
    for (int n : ranks)
        exportkit::insertRow(QStringLiteral("完成单位"), exportkit::unitFields(Project, n));

    // The writer alone, from the heading of section 八; then the opinion writer counts its 3 lines from where
    // the units' writer stopped (after the last block, or after the blank one on the no-unit path).
    frmConvert w(folder.dialogs);
    QVERIFY(w.openProject(Project));
    WordApplication word;
    Document doc = exportkit::openTemplate(word, folder.filePath(QStringLiteral("doc/") + exportkit::MainTemplate));
    Reader r(word.selection());
    while (r.walkLine() != QStringLiteral("八、主要完成单位情况表")) {
    }
    r.s.homeKey(Unit::Line);
    w.Page11(word);
    QCOMPARE(r.s.inTable(), false);
    w.Page12(word);
    QVERIFY(folder.dialogs.messages().isEmpty());
    const QStringList lines = doc.lines();
    const int opinionHeading = exportkit::lineIndex(lines, QStringLiteral("九、推荐单位意见"));
    QCOMPARE(lines.at(opinionHeading + 2), QStringLiteral("同意推荐。"));
    QCOMPARE(int(lines.count(QStringLiteral("八、主要完成单位情况表"))), std::max<int>(1, ranks.size()));

    QList<int> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    // The import's reader with the export's layout: name and rank next to each other, the values two cells
    // apart. Its closing move of 5 lines cannot be met: the next block's heading (or the line above section 九)
    // stands one line below the contribution, where the units' writer pastes the next copy. With no move the
    // walk meets every heading; with 5 it passes over the next one.
    for (int tail : {0, 5}) {
        r.s.homeKey(Unit::Story);
        while (r.walkLine() != QStringLiteral("八、主要完成单位情况表")) {
        }
        const QStringList v = r.unit(tail);
        if (sorted.isEmpty()) {
            QCOMPARE(v.value(0), QString());
            QCOMPARE(v.value(1), QStringLiteral("第 完成单位"));
        } else {
            QCOMPARE(v.value(0), QStringLiteral("完成单位01"));
            QCOMPARE(v.value(1), QStringLiteral("第1 完成单位"));
            QCOMPARE(v.value(2), QStringLiteral("1.科研院所"));
            QCOMPARE(v.value(3), QStringLiteral("联系人01"));
            QCOMPARE(v.value(4), QStringLiteral("010-70000001"));
            QCOMPARE(v.value(5), QStringLiteral("010-80000001"));
            QCOMPARE(v.value(6), QStringLiteral("u01@example.cn"));
            QCOMPARE(v.value(7), QStringLiteral("北京市西城区01号  100001"));
            QVERIFY(v.value(8).contains(QStringLiteral("提供场地。")));
        }
        const QString next =
            sorted.size() > 1 ? QStringLiteral("八、主要完成单位情况表") : QStringLiteral("九、推荐单位意见");
        QString line = r.walkLine();
        if (line.isEmpty() && next.startsWith(QStringLiteral("九")))
            line = r.walkLine(); // the empty line between the last block and section 九
        if (tail == 0)
            QCOMPARE(line, next);
        else
            QVERIFY(line != next);
    }
}

void TestExportGeometry::opinionAndAttachmentList()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    exportkit::writeSideFiles(folder, Project);
    Document doc = exportkit::exportProject(folder, Project);
    const QStringList lines = doc.lines();

    // The opinion 2 lines below its heading, the list 7 lines below the end of the opinion, at the end of its
    // line, and the attachment file on a new page after the template's last line.
    const int opinion = exportkit::lineIndex(lines, QStringLiteral("九、推荐单位意见"));
    QCOMPARE(lines.at(opinion + 2), QStringLiteral("同意推荐。"));
    QCOMPARE(lines.at(opinion + 3), QStringLiteral("建议授予一等奖。"));
    QCOMPARE(lines.at(opinion + 3 + 7), QStringLiteral("1.鉴定证书；2.应用证明。"));
    QCOMPARE(lines.at(opinion + 3 + 8), QStringLiteral("十一、附件"));
    QCOMPARE(lines.at(opinion + 3 + 9), QStringLiteral("附件一：鉴定证书"));

    Reader r(doc.selection());
    r.s.homeKey(Unit::Story);
    while (r.walkLine() != QStringLiteral("九、推荐单位意见")) {
    }
    QCOMPARE(r.opinion(), QStringLiteral("同意推荐。建议授予一等奖。"));
    QCOMPARE(r.walkLine(), QString());
    QCOMPARE(r.walkLine(), QStringLiteral("十、附件资料目录"));
    QCOMPARE(r.materialList(), QStringLiteral("1.鉴定证书；2.应用证明。"));
    QCOMPARE(r.walkLine(), QStringLiteral("十一、附件"));
}

void TestExportGeometry::reviewSheets()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")},
                            {QStringLiteral("成果类别"), QStringLiteral("应用研究")}});
    for (int i = 1; i <= 3; ++i) {
        exportkit::insertRow(
            QStringLiteral("审查表1"),
            {{QStringLiteral("项目编号"), Project},
             {QStringLiteral("姓名"), QStringLiteral("甲%1").arg(i)},
             {QStringLiteral("职务"), QStringLiteral("处长")},
             {QStringLiteral("职称"), QStringLiteral("高工")},
             {QStringLiteral("所属司室"), QStringLiteral("科技司")},
             {QStringLiteral("进入时间1"), QStringLiteral("95-07-01")},
             {QStringLiteral("进入时间2"), i == 2 ? QVariant() : QVariant(QStringLiteral("2003-06-01"))},
             {QStringLiteral("项目名称"), QStringLiteral("项目甲%1").arg(i)},
             {QStringLiteral("起始时间"), QStringLiteral("01-03-01")},
             {QStringLiteral("截止时间"), QStringLiteral("04-12-01")},
             {QStringLiteral("主要贡献"), QStringLiteral("贡献甲%1").arg(i)},
             {QStringLiteral("司室意见"), QStringLiteral("司室意见%1").arg(i)},
             {QStringLiteral("局长意见"), QStringLiteral("局长意见%1").arg(i)}});
        exportkit::insertRow(QStringLiteral("审查表2"),
                             {{QStringLiteral("项目编号"), Project},
                              {QStringLiteral("姓名"), QStringLiteral("乙%1").arg(i)},
                              {QStringLiteral("职务"), QStringLiteral("局长")},
                              {QStringLiteral("职称"), QStringLiteral("研究员")},
                              {QStringLiteral("所在单位"), QStringLiteral("某局%1").arg(i)},
                              {QStringLiteral("起始时间"), QStringLiteral("2001-03-01")},
                              {QStringLiteral("截止时间"), QStringLiteral("2004-12-01")},
                              {QStringLiteral("项目名称"), QStringLiteral("项目乙%1").arg(i)},
                              {QStringLiteral("主要贡献"), QStringLiteral("贡献乙%1").arg(i)},
                              {QStringLiteral("单位意见"), QStringLiteral("单位意见%1").arg(i)}});
    }
    Document doc = exportkit::exportProject(folder, Project);
    QVERIFY(folder.dialogs.messages().isEmpty());
    const QStringList lines = doc.lines();

    // Three sheets of each kind, first kind first, each filled on its own page (the first by the moves from the
    // document's start, the others after 25 or 21 lines up and one down from a freshly pasted copy).
    int at = exportkit::lineIndex(lines, QStringLiteral("八、主要完成单位情况表"));
    Reader r(doc.selection());
    r.s.homeKey(Unit::Story);
    for (int kind = 1; kind <= 2; ++kind) {
        for (int i = 1; i <= 3; ++i) {
            const QString subtitle = kind == 1 ? QStringLiteral("(该表适用于Ostrel机关工作人员)")
                                               : QStringLiteral("(该表适用于Ostrel基层单位司局级领导干部)");
            while (r.walkLine() != subtitle) {
            }
            const QStringList v = r.sheetCells(kind == 1);
            if (kind == 1) {
                QCOMPARE(v, (QStringList{QStringLiteral("甲%1").arg(i), QStringLiteral("处长"), QStringLiteral("高工"),
                                         QStringLiteral("科技司"),
                                         i == 2 ? QStringLiteral("1995.07至") : QStringLiteral("1995.07至2003.06"),
                                         QStringLiteral("项目甲%1").arg(i), QStringLiteral("参加项目起止时间"),
                                         QStringLiteral("2001.03至2004.12")}));
            } else {
                QCOMPARE(v,
                         (QStringList{QStringLiteral("乙%1").arg(i), QStringLiteral("局长"), QStringLiteral("研究员"),
                                      QStringLiteral("某局%1").arg(i), QStringLiteral("参加项目起止时间"),
                                      QStringLiteral("200103至200412"), QStringLiteral("项目乙%1").arg(i)}));
            }
        }
    }
    // The texts below the cells, on the lines the fillers count to: category, contribution, opinions.
    for (int i = 1; i <= 3; ++i) {
        const int c = exportkit::lineIndex(lines, QStringLiteral("贡献甲%1").arg(i));
        QCOMPARE(lines.at(c - 1), QStringLiteral("对项目的主要贡献："));
        QCOMPARE(lines.at(c - 2), QStringLiteral("应用研究"));
        QCOMPARE(lines.at(c + 1), QStringLiteral("本人签字："));
        QCOMPARE(lines.at(c + 5), QStringLiteral("司室意见%1").arg(i));
        QCOMPARE(lines.at(c + 10), QStringLiteral("局长意见%1").arg(i));
        const int d = exportkit::lineIndex(lines, QStringLiteral("贡献乙%1").arg(i));
        QCOMPARE(lines.at(d - 2), QStringLiteral("对项目的主要贡献："));
        QCOMPARE(lines.at(d + 1), QStringLiteral("本人签字："));
        QCOMPARE(lines.at(d + 5), QStringLiteral("单位意见%1").arg(i));
        QVERIFY(d < at);
    }
}

void TestExportGeometry::reviewSheetScans()
{
    // The sheet readers' whole moves on the full fixture: the label scans reach every block, and each reader leaves
    // the selection inside its sheet, so that the walk meets the next subtitle (or section 八) within the sheet's
    // lines.
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    Document doc = exportkit::exportProject(folder, Project);
    Reader r(doc.selection());
    r.s.homeKey(Unit::Story);
    const QString first = QStringLiteral("(该表适用于Ostrel机关工作人员)");
    const QString second = QStringLiteral("(该表适用于Ostrel基层单位司局级领导干部)");
    while (r.walkLine() != first) {
    }
    const QStringList next{first, second, second, QStringLiteral("八、主要完成单位情况表")};
    for (int k = 0; k < 4; ++k) {
        const int i = k % 2 + 1;
        const QMap<QString, QString> v = k < 2 ? r.sheet1() : r.sheet2();
        if (k < 2) {
            QCOMPARE(v.value(QStringLiteral("姓名")), QStringLiteral("审查甲%1").arg(i));
            QCOMPARE(v.value(QStringLiteral("进入离开")), QStringLiteral("1995.07至2003.06"));
            QCOMPARE(v.value(QStringLiteral("项目名称")), QStringLiteral("审查项目甲%1").arg(i));
            QCOMPARE(v.value(QStringLiteral("起止时间")), QStringLiteral("2001.03至2004.12"));
            // The contribution cell is one paragraph: its label, the contribution and the signature line.
            QCOMPARE(v.value(QStringLiteral("主要贡献")),
                     QStringLiteral("对项目的主要贡献：\r\n甲%1负责试验。\r\n本人签字：").arg(i));
            // A screen from the line below a label takes the label's whole cell and the cells after it.
            QVERIFY(v.value(QStringLiteral("司室意见"))
                        .startsWith(QStringLiteral("所属司室意见：\r\n\r\n\r\n同意%1。\r\n主管领导签字").arg(i)));
            QVERIFY(v.value(QStringLiteral("局长意见"))
                        .startsWith(QStringLiteral("主管局长意见：\r\n\r\n\r\n同意推荐%1。\r\n签字：").arg(i)));
        } else {
            QCOMPARE(v.value(QStringLiteral("姓名")), QStringLiteral("审查乙%1").arg(i));
            QCOMPARE(v.value(QStringLiteral("所在单位")), QStringLiteral("某某局%1").arg(i));
            QCOMPARE(v.value(QStringLiteral("起止时间")), QStringLiteral("200103至200412"));
            QCOMPARE(v.value(QStringLiteral("项目名称")), QStringLiteral("审查项目乙%1").arg(i));
            QVERIFY(
                v.value(QStringLiteral("主要贡献")).startsWith(QStringLiteral("对项目的主要贡献：\r\n\r\n本人签字：")));
            QVERIFY(v.value(QStringLiteral("单位意见"))
                        .startsWith(QStringLiteral("所属单位意见：\r\n\r\n\r\n单位同意%1。\r\n主管领导签字：").arg(i)));
        }
        int lines = 0;
        while (r.walkLine() != next[k])
            QVERIFY2(++lines < 30, qPrintable(next[k]));
    }
}

void TestExportGeometry::certificateSheet()
{
    TestProgramFolder folder;
    const QString sheet = exportkit::installCertificateSheet(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    exportkit::insertRow(QStringLiteral("推广应用证明"),
                         {{QStringLiteral("项目编号"), Project},
                          {QStringLiteral("项目名称"), QStringLiteral("冻土监测")},
                          {QStringLiteral("推广单位"), QStringLiteral("某工务段")},
                          {QStringLiteral("通讯地址"), QStringLiteral("西宁市某路1号")},
                          {QStringLiteral("起始时间"), QStringLiteral("05-01-01")},
                          {QStringLiteral("截止时间"), QStringLiteral("2006-12-01")},
                          {QStringLiteral("年度"), QStringLiteral("2006")},
                          {QStringLiteral("新增产值"), QStringLiteral("1000")},
                          {QStringLiteral("新增利税"), QStringLiteral("12.5")},
                          {QStringLiteral("增收节支总额"), QStringLiteral("300")},
                          {QStringLiteral("推广应用情况"), QStringLiteral("在三条线路应用。")}});
    frmConvert w(folder.dialogs);
    db::Database db(MyGlobal::DatabasePath);
    w.setExportRow(ExportStore::certificates(db, Project).first());
    WordApplication word;
    Document doc = exportkit::openTemplate(word, sheet);
    w.FillAppCertificate(word);
    QVERIFY(folder.dialogs.messages().isEmpty());
    QCOMPARE(doc.cellText(1, 1, 2), QStringLiteral("冻土监测"));
    QCOMPARE(doc.cellText(1, 4, 2), QStringLiteral("200501 - 200612"));
    QCOMPARE(doc.cellText(1, 6, 2), QStringLiteral("2006"));
    QCOMPARE(doc.cellText(1, 9, 2), QStringLiteral("300"));

    Reader r(doc.selection());
    r.s.homeKey(Unit::Story);
    const QStringList v = r.certificate();
    QCOMPARE(v.mid(0, 8),
             (QStringList{QStringLiteral("冻土监测"), QStringLiteral("某工务段"), QStringLiteral("西宁市某路1号"),
                          QStringLiteral("200501 - 200612"), QStringLiteral("2006"), QStringLiteral("1000"),
                          QStringLiteral("12.5"), QStringLiteral("300")}));
    // The description stands on the third line of the last cell: the reader's paragraph takes the two line
    // breaks before it along.
    QCOMPARE(v.value(8), QStringLiteral("\r\n\r\n在三条线路应用。"));
}

void TestExportGeometry::wholeDocumentWalk()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    exportkit::writeSideFiles(folder, Project);
    Document doc = exportkit::exportProject(folder, Project);

    QStringList expected{QStringLiteral("一、项目基本情况"),
                         QStringLiteral("二、项目简介"),
                         QStringLiteral("三、项目详细技术内容及推荐理由"),
                         QStringLiteral("四、本项目曾获奖励情况"),
                         QStringLiteral("五、本项目评价情况"),
                         QStringLiteral("六、申请、获得专利情况")};
    for (int i = 0; i < 15; ++i)
        expected.append(QStringLiteral("七、主要完成人情况表"));
    expected << QStringLiteral("(该表适用于Ostrel机关工作人员)") << QStringLiteral("(该表适用于Ostrel机关工作人员)")
             << QStringLiteral("(该表适用于Ostrel基层单位司局级领导干部)")
             << QStringLiteral("(该表适用于Ostrel基层单位司局级领导干部)");
    for (int i = 0; i < 10; ++i)
        expected.append(QStringLiteral("八、主要完成单位情况表"));
    expected << QStringLiteral("九、推荐单位意见") << QStringLiteral("十、附件资料目录");

    QStringList contributors, units;
    QCOMPARE(headingsOfWalk(doc, 0, &contributors, &units), expected);
    QCOMPARE(contributors.size(), 15);
    for (int i = 0; i < 14; ++i)
        QCOMPARE(contributors[i], QStringLiteral("完成人") + exportkit::two(i + 1));
    QCOMPARE(units.size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(units[i], QStringLiteral("完成单位") + exportkit::two(i + 1));
}

QTEST_MAIN(TestExportGeometry)
#include "tst_word_export_geometry.moc"
