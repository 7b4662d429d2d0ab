// The conversion run of 转换: a whole recommendation document from the fixture projects, its failure messages,
// and the file the user saves from it.

#include "ExportTestKit.h"
#include "TestPart.h"

#include "db/Database.h"

#include "Python.h"
#include "Soffice.h"
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>

#include <QtTest>

using namespace docengine;

namespace {

// The project number every test exports; the basic-information table shows it as "项目编号：202311001",
// and projectGoneBeforeRun expects it in its "not found" message.
const QString Project = QStringLiteral("202311001");

// Tables of the full fixture's document, in document order.
enum Tables {
    // The values are 1-based table indexes in document order, as doc.cellText and columnTexts take
    // them; only the full fixture's document has tables at all of these places.
    BasicInfo = 1,
    DetailContent = 2,
    Awards = 3,
    Evaluations = 4,
    Patents = 5,
    FirstContributor = 6,
    // The fifteen contributor blocks fill tables 6 to 20, so the first review sheet is table 21.
    // Two sheets of the first kind put the second kind at 23, and two of the second kind put the
    // first unit block at 25.
    FirstSheet1 = FirstContributor + 15,
    FirstSheet2 = FirstSheet1 + 2,
    FirstUnit = FirstSheet2 + 2,
};

// All eleven section headings. fullProject needs each to be a paragraph of its own, and
// projectWithoutRows needs each to appear exactly once.
const QStringList Headings{QStringLiteral("一、项目基本情况"),
                           QStringLiteral("二、项目简介"),
                           QStringLiteral("三、项目详细技术内容及推荐理由"),
                           QStringLiteral("四、本项目曾获奖励情况"),
                           QStringLiteral("五、本项目评价情况"),
                           QStringLiteral("六、申请、获得专利情况"),
                           QStringLiteral("七、主要完成人情况表"),
                           QStringLiteral("八、主要完成单位情况表"),
                           QStringLiteral("九、推荐单位意见"),
                           QStringLiteral("十、附件资料目录"),
                           QStringLiteral("十一、附件")};

// The texts of the cells of one column of a table of a Word document, rows first to last, as python-docx reads
// them (rows, columns and the table, counted in document order, from 1). An empty list when the reader failed.
QStringList columnTexts(const QString& path, int table, int column, int first, int last)
{
    // Collects the script's error output; it is printed only when nothing could be read.
    QByteArray err;
    // The script turns the 1-based arguments into python-docx's 0-based indexes, including the
    // table number. For example, columnTexts(path, 1, 5, 13, 16) reads rows 12 to 15 of column 4
    // of tables[0], which gives four texts.
    const QJsonArray read = python::json(QStringLiteral("import sys, json, docx\n"
                                                        "t = docx.Document(sys.argv[1]).tables[int(sys.argv[2]) - 1]\n"
                                                        "c, first, last = (int(a) - 1 for a in sys.argv[3:6])\n"
                                                        "print(json.dumps([t.cell(r, c).text "
                                                        "for r in range(first, last + 1)]))"),
                                         {path, QString::number(table), QString::number(column), QString::number(first),
                                          QString::number(last)},
                                         &err)
                                .array();
    QStringList texts;
    for (const auto& text : read)
        texts.append(text.toString());
    // With first ≤ last a successful read yields at least one text, so an empty list can only mean
    // the script failed.
    if (texts.isEmpty())
        qWarning("%s", err.constData());
    return texts;
}

} // namespace

// Each test builds its own TestProgramFolder and fixture rows. The slots share the WordApplication
// statics, which cleanup resets after every test.
class TestExportRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        // Keeps only the tests of the part being run, so each part of the split build runs its own
        // share.
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void cleanup()
    {
        // Clears the block set by applicationCannotStart and quits every application. Without
        // this, the instance counts in missingMainTemplate, missingSheetTemplate and
        // projectGoneBeforeRun would see applications left by an earlier test.
        WordApplication::setCreationBlocked(false);
        WordApplication::quitAll();
    }

    void fullProject_data();
    void fullProject();
    void projectWithoutRows();
    void missingMainTemplate();
    void missingSheetTemplate();
    void projectGoneBeforeRun();
    void applicationCannotStart();
    void savedFileOpensAgain();
    void amountsAddUpToTheirTotal_data();
    void amountsAddUpToTheirTotal();
};

void TestExportRun::fullProject_data()
{
    // The grassroots flag is the third argument of exportProject; in fullProject it changes what
    // the first paragraph of the document holds.
    QTest::addColumn<bool>("grassroots");
    QTest::newRow("局奖") << false;
    QTest::newRow("基层奖") << true;
}

void TestExportRun::fullProject()
{
    QFETCH(bool, grassroots);
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    exportkit::writeSideFiles(folder, Project);
    // Set before the export, because the 基层奖 row expects this unit name as the document's first
    // paragraph.
    MyGlobal::UserUnitName = QStringLiteral("某某单位");

    Document doc = exportkit::exportProject(folder, Project, grassroots);
    QVERIFY(!doc.isNull());
    QVERIFY(folder.dialogs.messages().isEmpty());
    // The export leaves the exported project's number in the global.
    QCOMPARE(MyGlobal::CurrentItemId, Project);
    // Left open and unsaved for the user.
    QVERIFY(doc.fullName().isEmpty());
    QVERIFY(!doc.isSaved());

    const QStringList paragraphs = doc.paragraphs();
    // For 局奖 the first paragraph is 22 tab characters; for 基层奖 it is the user's unit name set
    // above.
    QCOMPARE(paragraphs.first(), grassroots ? QStringLiteral("某某单位") : QString(22, QLatin1Char('\t')));
    // Every heading fills a paragraph of its own; the block headings once per block.
    for (const QString& h : Headings)
        QVERIFY2(paragraphs.contains(h), qPrintable(h));
    // One 七 heading per contributor block (15) and one 八 heading per unit block (10). Each
    // review-sheet header appears twice, once per sheet of its kind.
    QCOMPARE(int(paragraphs.count(QStringLiteral("七、主要完成人情况表"))), 15);
    QCOMPARE(int(paragraphs.count(QStringLiteral("八、主要完成单位情况表"))), 10);
    QCOMPARE(int(paragraphs.count(QStringLiteral("(该表适用于Ostrel机关工作人员)"))), 2);
    QCOMPARE(int(paragraphs.count(QStringLiteral("(该表适用于Ostrel基层单位司局级领导干部)"))), 2);

    // Section 一, cells by grid column.
    const auto cell = [&](int table, int row, int column) { return doc.cellText(table, row, column); };
    // Cells are addressed as (table, row, grid column), all counted from 1.
    QCOMPARE(cell(BasicInfo, 1, 1), QStringLiteral("成果类别：应用研究"));
    QCOMPARE(cell(BasicInfo, 1, 3), QStringLiteral("评审组："));
    QCOMPARE(cell(BasicInfo, 1, 5), QStringLiteral("项目编号：202311001"));
    QCOMPARE(cell(BasicInfo, 2, 3), QStringLiteral("高原冻土路基稳定性监测技术研究"));
    QCOMPARE(cell(BasicInfo, 3, 3), QStringLiteral("Permafrost Subgrade Stability Monitoring"));
    QCOMPARE(cell(BasicInfo, 4, 3), QStringLiteral("完成人01 完成人02 完成人03"));
    QCOMPARE(cell(BasicInfo, 5, 3), QStringLiteral("完成单位01 完成单位02"));
    QCOMPARE(cell(BasicInfo, 6, 2), QStringLiteral("某某铁路局"));
    QCOMPARE(cell(BasicInfo, 6, 6), QStringLiteral("可"));
    QCOMPARE(cell(BasicInfo, 7, 3), QStringLiteral("秘密 五年"));
    QCOMPARE(cell(BasicInfo, 8, 2), QStringLiteral("1"));
    QCOMPARE(cell(BasicInfo, 8, 4), QStringLiteral("2"));
    QCOMPARE(cell(BasicInfo, 8, 6), QStringLiteral("2"));
    QCOMPARE(cell(BasicInfo, 9, 2), QStringLiteral("冻土 路基 监测"));
    QCOMPARE(cell(BasicInfo, 10, 2), QStringLiteral("A.国家计划,C.部门计划"));
    QCOMPARE(cell(BasicInfo, 11, 2), QStringLiteral("某某科技计划,N2020-01"));
    QCOMPARE(cell(BasicInfo, 13, 2), QStringLiteral("A.国家投资"));
    QCOMPARE(cell(BasicInfo, 13, 5), QStringLiteral("10.00"));
    // The second funding row: its type cell holds a single space and its amount cell stays empty,
    // unlike rows 13 and 15.
    QCOMPARE(cell(BasicInfo, 14, 2), QStringLiteral(" "));
    QCOMPARE(cell(BasicInfo, 14, 5), QString());
    QCOMPARE(cell(BasicInfo, 15, 2), QStringLiteral("C.自筹"));
    QCOMPARE(cell(BasicInfo, 15, 5), QStringLiteral("2.50"));
    // The total is 10.00 + 2.50 = 12.50 and carries a leading space. The amountsAddUpToTheirTotal
    // rows show the same space before a positive total and none before a negative one.
    QCOMPARE(cell(BasicInfo, 16, 5), QStringLiteral(" 12.50"));
    QCOMPARE(cell(BasicInfo, 17, 2), QStringLiteral("起始：200403"));
    QCOMPARE(cell(BasicInfo, 17, 5), QStringLiteral("截止：200612"));

    // The texts of sections 二, 三, 九 and 十 as stored, paragraph by paragraph, and the side files.
    for (const QString& text :
         {QStringLiteral("简介第一段，说明项目所属领域。"), QStringLiteral("背景第二段，说明存在的问题。"),
          QStringLiteral("创新点二：预警模型。"), QStringLiteral("监测算法的参数。"), QStringLiteral("成本更低。"),
          QStringLiteral("节约维修费用。"), QStringLiteral("建议授予一等奖。"),
          QStringLiteral("1.鉴定证书；2.应用证明。")})
        QVERIFY2(paragraphs.contains(text), qPrintable(text));
    // Inside a cell's text, \r ends a paragraph, so the stored text's first paragraph comes first
    // in the cell.
    QVERIFY(cell(DetailContent, 2, 1).startsWith(QStringLiteral("总体思路：以监测为基础。\r")));
    // The attachment file after the template's last line, on a new page.
    const int last = paragraphs.lastIndexOf(QStringLiteral("十一、附件"));
    // The two attachment lines, followed by the document's closing empty paragraph.
    QCOMPARE(paragraphs.mid(last + 1),
             (QStringList{QStringLiteral("附件一：鉴定证书"), QStringLiteral("附件二：应用证明"), QString()}));
    // Counting back from the end: the empty final block is blockCount()−1, 附件二 is −2, and 附件一 is
    // −3.
    const QTextBlock attachment = doc.textDocument()->findBlockByNumber(doc.textDocument()->blockCount() - 3);
    QCOMPARE(attachment.text(), QStringLiteral("附件一：鉴定证书"));
    QVERIFY(attachment.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);

    // The list tables, four rows each, dates as "YYYY.MM" where the text is a date.
    QCOMPARE(cell(Awards, 2, 1), QStringLiteral("2003.05"));
    // A text that is not a year and month, such as "2002", is written unchanged, and this row's
    // third cell stays empty.
    QCOMPARE(cell(Awards, 3, 1), QStringLiteral("2002"));
    QCOMPARE(cell(Awards, 3, 3), QString());
    QCOMPARE(cell(Awards, 5, 5), QStringLiteral("授奖部门4"));
    QCOMPARE(cell(Evaluations, 2, 1), QStringLiteral("2001.05"));
    QCOMPARE(cell(Evaluations, 5, 5), QStringLiteral("评价单位4"));
    QCOMPARE(cell(Patents, 3, 3), QStringLiteral("ZL200410002"));
    QCOMPARE(cell(Patents, 5, 4), QStringLiteral("专利项目4"));

    // One contributor block per rank (cells by grid column: 1 label, 2 value, 3 label, 4 value).
    for (int n = 1; n <= 15; ++n) {
        // Contributor n sits in table FirstContributor + n − 1: rank 1 is table 6 and rank 15 is
        // table 20.
        const int t = FirstContributor + n - 1;
        const QString k = exportkit::two(n);
        QCOMPARE(cell(t, 1, 1), QStringLiteral("第%1 完成人").arg(n));
        // With every field null, only the template's fixed separators are left: two spaces, or " 至
        // ".
        if (n == 15) { // every field Null
            QCOMPARE(cell(t, 2, 2), QString());
            QCOMPARE(cell(t, 6, 2), QStringLiteral("  "));
            QCOMPARE(cell(t, 10, 4), QStringLiteral("  "));
            QCOMPARE(cell(t, 12, 4), QStringLiteral(" 至 "));
            QCOMPARE(cell(t, 13, 2), QString());
            continue;
        }
        QCOMPARE(cell(t, 2, 2), QStringLiteral("完成人") + k);
        // Odd ranks are 男 and even ranks 女.
        QCOMPARE(cell(t, 2, 4), n % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        QCOMPARE(cell(t, 3, 4), QStringLiteral("籍贯") + k);
        // The month is n % 12 + 1: rank 1 gives "1965.02" and rank 12 gives "1965.01".
        QCOMPARE(cell(t, 4, 2), QStringLiteral("1965.%1").arg(exportkit::two(n % 12 + 1)));
        QCOMPARE(cell(t, 5, 2), QStringLiteral("某某研究院") + k);
        QCOMPARE(cell(t, 5, 4), QStringLiteral("010-600000") + k);
        QCOMPARE(cell(t, 6, 2), QStringLiteral("北京市海淀区%1号  1000%1").arg(k));
        QCOMPARE(cell(t, 7, 2), QStringLiteral("北京市朝阳区%1号").arg(k));
        QCOMPARE(cell(t, 8, 2), QStringLiteral("010-500000") + k);
        QCOMPARE(cell(t, 8, 4), QStringLiteral("p%1@example.cn").arg(k));
        QCOMPARE(cell(t, 9, 2), QStringLiteral("某某大学") + k);
        QCOMPARE(cell(t, 9, 4), QStringLiteral("研究生"));
        QCOMPARE(cell(t, 10, 2), QStringLiteral("博士"));
        // Rank 3 has no second title, so the two-space separator ends the cell.
        QCOMPARE(cell(t, 10, 4), n == 3 ? QStringLiteral("所长03  ") : QStringLiteral("所长%1  研究员").arg(k));
        QCOMPARE(cell(t, 11, 2), QStringLiteral("冻土工程"));
        // Odd ranks hold only a year; even ranks hold a year and month.
        QCOMPARE(cell(t, 11, 4), n % 2 ? QStringLiteral("1985") : QStringLiteral("1985.07"));
        QCOMPARE(cell(t, 12, 2), QStringLiteral("省部级奖励") + k);
        QCOMPARE(cell(t, 12, 4), QStringLiteral("2001.03 至 2004.12"));
        QCOMPARE(cell(t, 13, 2), QStringLiteral("完成人%1负责总体方案。\r并完成现场试验。").arg(k));
    }

    // The review sheets, first kind first, then the units in rank order.
    QCOMPARE(cell(FirstSheet1, 2, 2), QStringLiteral("审查甲1"));
    QCOMPARE(cell(FirstSheet1 + 1, 2, 2), QStringLiteral("审查甲2"));
    // The first kind writes its periods with dots ("1995.07至2003.06"), while the second kind below
    // writes them without ("200103至200412").
    QCOMPARE(cell(FirstSheet1, 3, 8), QStringLiteral("1995.07至2003.06"));
    QCOMPARE(cell(FirstSheet1, 5, 3), QStringLiteral("2001.03至2004.12"));
    QCOMPARE(cell(FirstSheet1, 5, 6), QStringLiteral("应用研究")); // the project's category, not the row's
    // \v is a line break inside the cell's paragraph, so the label, the contribution and the
    // signature line share one paragraph.
    QCOMPARE(cell(FirstSheet1, 6, 1), QStringLiteral("对项目的主要贡献：\v甲1负责试验。\v本人签字："));
    QCOMPARE(
        cell(FirstSheet1, 7, 1),
        QStringLiteral("所属司室意见：\r\r\r同意1。\r主管领导签字：　　　　　　（公章）　　　　　　年　　月　　日"));
    QCOMPARE(cell(FirstSheet2, 2, 2), QStringLiteral("审查乙1"));
    QCOMPARE(cell(FirstSheet2 + 1, 3, 2), QStringLiteral("某某局2"));
    QCOMPARE(cell(FirstSheet2, 3, 8), QStringLiteral("200103至200412"));
    QCOMPARE(cell(FirstSheet2, 5, 1),
             QStringLiteral("对项目的主要贡献：\v\v本人签字：\v本人签字：")); // written as stored
    for (int n = 1; n <= 10; ++n) {
        // Unit n is table FirstUnit + n − 1, from 25 for rank 1 to 34 for rank 10.
        const int t = FirstUnit + n - 1;
        const QString k = exportkit::two(n);
        QCOMPARE(cell(t, 1, 4), QStringLiteral("完成单位") + k);
        QCOMPARE(cell(t, 1, 7), QStringLiteral("第%1 完成单位").arg(n));
        QCOMPARE(cell(t, 2, 3), QStringLiteral("1.科研院所"));
        QCOMPARE(cell(t, 2, 6), QStringLiteral("联系人") + k);
        QCOMPARE(cell(t, 3, 3), QStringLiteral("010-700000") + k);
        QCOMPARE(cell(t, 3, 6), QStringLiteral("010-800000") + k);
        QCOMPARE(cell(t, 4, 3), QStringLiteral("u%1@example.cn").arg(k));
        QCOMPARE(cell(t, 5, 3), QStringLiteral("北京市西城区%1号  1000%1").arg(k));
        QCOMPARE(cell(t, 6, 2), QStringLiteral("单位%1承担试验。\r提供场地。").arg(k));
    }
    // 34: the last unit block is the document's last table, so nothing follows the units.
    QCOMPARE(doc.tableCount(), FirstUnit + 9);
}

void TestExportRun::projectWithoutRows()
{
    // A project with nothing but its row: no contributor, no unit, no list row, no sheet, no side file.
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    // Only the year and the texts of sections 九 and 十 are stored; every other field and list is
    // absent.
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")},
                            {QStringLiteral("推荐意见"), QStringLiteral("同意。")},
                            {QStringLiteral("资料目录"), QStringLiteral("目录。")}});
    Document doc = exportkit::exportProject(folder, Project, false);
    QVERIFY(folder.dialogs.messages().isEmpty());
    const QStringList paragraphs = doc.paragraphs();
    for (const QString& h : Headings)
        QVERIFY2(paragraphs.count(h) == 1, qPrintable(h));
    QVERIFY(!paragraphs.contains(QStringLiteral("(该表适用于Ostrel机关工作人员)")));
    // The blank blocks and the placeholder stay; the opinion and the list land on their lines all the same.
    QCOMPARE(doc.cellText(6, 1, 1), QStringLiteral("第 完成人"));
    QCOMPARE(doc.cellText(7, 1, 7), QStringLiteral("第 完成单位"));
    // The detail-content cell keeps the template's placeholder title, since no text is stored for
    // it.
    QCOMPARE(doc.cellText(2, 1, 1), QStringLiteral("2．详细科学技术内容（总体思路、技术方案、实施效果）"));
    const QStringList lines = doc.lines();
    // The opinion and the list are found at fixed line offsets from the 九 heading, the same
    // offsets whether or not blocks were written.
    const int opinion = exportkit::lineIndex(lines, QStringLiteral("九、推荐单位意见"));
    QCOMPARE(lines.at(opinion + 2), QStringLiteral("同意。"));
    QCOMPARE(lines.at(opinion + 9), QStringLiteral("目录。"));
    // No attachment file: the document ends with the template's last line, no page break added.
    QCOMPARE(paragraphs.last(), QStringLiteral("十一、附件"));
    // Seven tables: the five section tables plus one contributor block and one unit block, and no
    // review sheets.
    QCOMPARE(doc.tableCount(), 7);
}

void TestExportRun::missingMainTemplate()
{
    // No templates are installed, so the main template is missing.
    TestProgramFolder folder;
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    exportkit::exportProject(folder, Project);
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto m = folder.dialogs.messages().first().message;
    // The message names the expected template path in native separators, as the user would see it.
    QCOMPARE(m.text, QStringLiteral("对不起，模板文件 '") +
                         QDir::toNativeSeparators(folder.filePath(QStringLiteral("doc/Halvor成果奖励推荐书.dot"))) +
                         QStringLiteral("' 未找到，不能转换推荐书！"));
    QCOMPARE(m.title, QStringLiteral("提示"));
    QCOMPARE(m.icon, Dialogs::Icon::Critical);
    // The application was started and stays open without a document.
    const QList<WordApplication> apps = WordApplication::instances();
    // Only one application was started, and it holds no document.
    QCOMPARE(apps.size(), 1);
    QVERIFY(apps.first().isVisible());
    QCOMPARE(apps.first().documents().count(), 0);
}

void TestExportRun::missingSheetTemplate()
{
    TestProgramFolder folder;
    // Only the main template and the second-sheet template are installed, so the first-sheet
    // template is missing.
    exportkit::installTemplates(folder, {exportkit::MainTemplate, exportkit::Sheet2Template});
    exportkit::insertFullProject(Project);
    Document doc = exportkit::exportProject(folder, Project);
    // A single message is shown; the export goes on past the missing sheet template.
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto m = folder.dialogs.messages().first().message;
    QCOMPARE(m.text, QStringLiteral("对不起，模板文件 '") +
                         QDir::toNativeSeparators(folder.filePath(QStringLiteral("doc/完成人审查表1.dot"))) +
                         QStringLiteral("' 未找到，不能转换局机关工作人员审查表！"));
    QCOMPARE(m.title, QStringLiteral("提示"));
    // The second kind and the rest of the document are written all the same.
    const QStringList paragraphs = doc.paragraphs();
    QCOMPARE(int(paragraphs.count(QStringLiteral("(该表适用于Ostrel机关工作人员)"))), 0);
    QCOMPARE(int(paragraphs.count(QStringLiteral("(该表适用于Ostrel基层单位司局级领导干部)"))), 2);
    QCOMPARE(int(paragraphs.count(QStringLiteral("八、主要完成单位情况表"))), 10);
    QVERIFY(paragraphs.contains(QStringLiteral("建议授予一等奖。")));
    // Only the document's own application is left: the sheet application was quit.
    QCOMPARE(WordApplication::instances().size(), 1);
}

void TestExportRun::projectGoneBeforeRun()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    // Drives the conversion form itself rather than exportkit::exportProject, so the row can be
    // removed between loading and converting.
    frmConvert w(folder.dialogs);
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.cmdLoad->click();
    // Deletes every project row after the list was loaded, so the form still offers the project
    // while the database no longer holds it.
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    w.cmdConvert->click();
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("未找到编号为 202311001 的记录 ！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("数据库记录错"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    // The record check fails before any application is started.
    QVERIFY(WordApplication::instances().isEmpty());
    // The convert button is usable again after the failure.
    QVERIFY(w.cmdConvert->isEnabled());
}

void TestExportRun::applicationCannotStart()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    // Application creation fails from here on; cleanup lifts the block.
    WordApplication::setCreationBlocked(true);
    exportkit::exportProject(folder, Project);
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto& m = folder.dialogs.last().message;
    // The message ends with a fixed sentence that follows \r\n.
    QVERIFY(m.text.endsWith(QStringLiteral("\r\n系统不能文件进行转换 ！")));
    // Something must come before the fixed sentence, so the message carries more than the suffix
    // alone.
    QVERIFY(m.text.size() > QStringLiteral("\r\n系统不能文件进行转换 ！").size());
    QCOMPARE(m.title, QStringLiteral("警告"));
    QCOMPARE(m.icon, Dialogs::Icon::Warning);
}

void TestExportRun::savedFileOpensAgain()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    exportkit::writeSideFiles(folder, Project);
    Document doc = exportkit::exportProject(folder, Project);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("推荐书.docx"));
    doc.saveAs(path);
    // The document's lines are taken after saving, to compare against the reopened file.
    const QStringList lines = doc.lines();

    // A second application opens the saved file, so the comparison does not read the exporting
    // document again.
    WordApplication reader;
    Document again = reader.documents().open(path);
    QCOMPARE(again.lines(), lines);
    QCOMPARE(again.tableCount(), doc.tableCount());

    // LibreOffice Writer, when installed, opens it and prints it.
    if (soffice::path().isEmpty())
        QSKIP("soffice is not installed");
    QVERIFY(soffice::convert(path, QStringLiteral("pdf"), out.path()));
    const QString pdf = out.filePath(QStringLiteral("推荐书.pdf"));
    QVERIFY(QFileInfo(pdf).size() > 0);

    // On paper each contributor block and each unit block starts a page of its own, a review sheet's title stays
    // with its table, and the opinion's seal and date lines stay together.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 60 seconds; a timeout fails the test just as a non-zero exit does.
    QVERIFY(text.waitForFinished(60000) && text.exitCode() == 0);
    // pdftotext separates pages with form feeds, so each item is one page's text.
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The first non-blank line of a page, trimmed; empty for a blank page.
    const auto firstLine = [](const QString& page) {
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                return line.trimmed();
        return QString();
    };
    // The last non-blank line of a page, found by walking the lines backwards.
    const auto lastLine = [](const QString& page) {
        const QStringList lines = page.split(QLatin1Char('\n'));
        for (auto it = lines.crbegin(); it != lines.crend(); ++it)
            if (!it->trimmed().isEmpty())
                return it->trimmed();
        return QString();
    };
    int contributorPages = 0, unitPages = 0, sheetTitles = 0;
    for (const QString& page : pages) {
        if (page.contains(QStringLiteral("七、主要完成人情况表"))) {
            ++contributorPages;
            // The heading opens the page and appears on it only once, so each contributor block
            // starts a new page.
            QCOMPARE(firstLine(page), QStringLiteral("七、主要完成人情况表"));
            QCOMPARE(page.count(QStringLiteral("七、主要完成人情况表")), 1);
        }
        if (page.contains(QStringLiteral("八、主要完成单位情况表"))) {
            ++unitPages;
            QCOMPARE(firstLine(page), QStringLiteral("八、主要完成单位情况表"));
        }
        // Four review-sheet titles are expected in total: two sheets of each kind.
        sheetTitles += int(page.count(QStringLiteral("主要完成人审查表")));
        // A title or a sheet header on a page's last line would mean it was separated from its
        // table on the next page.
        QVERIFY(!lastLine(page).contains(QStringLiteral("主要完成人审查表")));
        QVERIFY(!lastLine(page).startsWith(QStringLiteral("(该表适用于")));
        // A page showing the seal line must also show the 年 月 日 date line.
        if (page.contains(QStringLiteral("（推荐单位公章）")))
            QVERIFY2(page.contains(QRegularExpression(QStringLiteral("年\\s*月\\s*日"))), qPrintable(page.right(300)));
    }
    QCOMPARE(contributorPages, 15);
    QCOMPARE(unitPages, 10);
    QCOMPARE(sheetTitles, 4);
}

void TestExportRun::amountsAddUpToTheirTotal_data()
{
    // A null QVariant stores the field as null.
    QTest::addColumn<QVariantList>("stored"); // 投资额1..3
    QTest::addColumn<QStringList>("cells");   // the three amount cells and the total below them
    // 10 + (−4) + 0 = 6. The zero amount's cell is left empty, and the total is " 6.00" with its
    // leading space.
    QTest::newRow("a negative amount") << QVariantList{10.0, -4.0, 0.0} << QStringList{"10.00", "-4.00", "", " 6.00"};
    // Only a negative amount: the total is "-4.00" with no leading space, and the null fields give
    // empty cells.
    QTest::newRow("negative alone") << QVariantList{QVariant(), -4.0, QVariant()}
                                    << QStringList{"", "-4.00", "", "-4.00"};
    // −1234567.89 + 0.1 + 0.2 = −1234567.59. That is nine significant digits, more than a float
    // holds, so the total must be summed at double precision to match.
    QTest::newRow("a total below zero beyond single precision")
        << QVariantList{-1234567.89, 0.1, 0.2} << QStringList{"-1234567.89", "0.10", "0.20", "-1234567.59"};
    // 2.5 − 2.5 = 0, and a zero total leaves its cell empty.
    QTest::newRow("adding up to zero") << QVariantList{2.5, -2.5, QVariant()} << QStringList{"2.50", "-2.50", "", ""};
}

void TestExportRun::amountsAddUpToTheirTotal()
{
    // Every amount is written as stored, a negative one included, so that the cells of the saved document add up
    // to the total written below them; read back from the file by an independent reader (python-docx).
    QFETCH(QVariantList, stored);
    QFETCH(QStringList, cells);
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    QVariantMap fields{{QStringLiteral("年度"), QStringLiteral("2023")}};
    for (int i = 0; i < 3; ++i)
        fields.insert(QStringLiteral("投资额%1").arg(i + 1), stored.at(i));
    insertProject(Project, fields);
    Document doc = exportkit::exportProject(folder, Project, false);
    QVERIFY(!doc.isNull());
    QVERIFY(folder.dialogs.messages().isEmpty());
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("推荐书.docx"));
    doc.saveAs(path);
    WordApplication::quitAll();

    // Column 5 of rows 13 to 16 of the first table: the three amount cells and the total below
    // them.
    const QStringList read = columnTexts(path, BasicInfo, 5, 13, 16);
    QVERIFY2(!read.isEmpty(), "python-docx did not read the saved document");
    QCOMPARE(read, cells);
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += read.at(i).toDouble();
    // An empty total stands for "0.00", and a total's leading space is trimmed. For example, "
    // 6.00" is compared as "6.00", and the 2.50/−2.50 row sums to "0.00" against its empty total
    // cell.
    QCOMPARE(QString::number(sum, 'f', 2), cells.at(3).isEmpty() ? QStringLiteral("0.00") : cells.at(3).trimmed());
}

QTEST_MAIN(TestExportRun)
#include "tst_word_export_run.moc"
