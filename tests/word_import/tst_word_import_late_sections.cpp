// The readers of the sections from 九 on: the opinion and the material list into the pending project row, the
// application certificate and both kinds of review sheet into pending child rows. Each is read from what the
// export wrote, and from small documents for the cases the export never writes.

#include "ReaderTestKit.h"

#include "values/PeriodText.h"
#include "word_export/ExportStore.h"
#include "word_import/BlockTexts.h"
#include "word_import/ReadingRules.h"

#include <QtTest>

using namespace docengine;
using readerkit::criticalTitles;
using readerkit::field;
using readerkit::Reading;

namespace {

// Project number the two full-fixture tests insert and export, and under which the certificate
// test inserts its project and its certificate row.
const QString Project = QStringLiteral("202311001");
const QString OpinionHeading = QStringLiteral("九、推荐单位意见");
// Heading of section 十: the opinion reader must stop in front of it without passing over it, and
// the material-list reader starts from it.
const QString ListHeading = QStringLiteral("十、附件资料目录");
// Subtitle under which each Sheet1 review sheet stands; ReadReviewSheet1 reads what follows it
// into 审查表1 child rows.
const QString Sheet1 = QStringLiteral("(该表适用于Ostrel机关工作人员)");
// Subtitle under which each Sheet2 review sheet stands; ReadReviewSheet2 reads what follows it
// into 审查表2 child rows.
const QString Sheet2 = QStringLiteral("(该表适用于Ostrel基层单位司局级领导干部)");

// A document of one paragraph per line of text.
QString paragraphs(const QStringList& lines)
{
    // Every script starts with the default font line; each text then becomes one "p | " paragraph
    // and an empty text an empty paragraph, so the tests can place blank lines exactly.
    QString script = QStringLiteral("default font=宋体 size=10.5\n");
    for (const QString& line : lines)
        script += QStringLiteral("p | ") + line + QLatin1Char('\n');
    return script;
}

// A review-sheet template with values typed into some of its empty cells (in the order they stand) and its rows
// from the one whose first cell starts with cutFrom on left out.
QString sheetScript(const QString& templateName, const QStringList& values, const QString& cutFrom = QString())
{
    // The template is read as its script text, not opened in Word, so its lines can be edited
    // before the document is built from them.
    QFile f(exportkit::templateSource(templateName));
    f.open(QIODevice::ReadOnly);
    QStringList out;
    int next = 0;
    bool cut = false;
    // line is taken by value so a typed value can be appended to it before it is kept.
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        // A cut starts at the first cell line whose text holds "| " followed by cutFrom; with
        // cutFrom empty nothing is ever cut.
        if (!cutFrom.isEmpty() && t.startsWith(QStringLiteral("cell")) && t.contains(QStringLiteral("| ") + cutFrom)) {
            cut = true;
            out.removeLast(); // its "row"
        }
        // While cutting, every line up to the table's "end" is dropped; the "end" line itself is
        // kept, so the shortened table stays closed and the lines after the table survive.
        if (cut && t != QStringLiteral("end"))
            continue;
        cut = false;
        // A cell line ending in "|" is an empty cell; values fill those in document order, so with
        // {甲, 处长, 高工} only the first three empty cells get text and the rest stay empty. Cells
        // inside a cut are skipped before this point and use up no value.
        if (t.startsWith(QStringLiteral("cell")) && t.endsWith(QLatin1Char('|')) && next < values.size())
            line += QLatin1Char(' ') + values.at(next++);
        out.append(line);
    }
    // Lines are joined back with LF alone, the same character they were split on.
    return out.join(QLatin1Char('\n'));
}

// Titles of all messages raised so far, in order, so a test can require exactly one message and
// check its title.
QStringList titlesOf(const ScriptedDialogs& dialogs)
{
    QStringList titles;
    for (const auto& m : dialogs.messages())
        titles.append(m.message.title);
    return titles;
}

} // namespace

// QtTest runs the slots below in declaration order, each data function feeding the test function
// of the same name one row at a time.
class TestImportLateSections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so every document the tests open is made with headless set.
    void initTestCase() { WordApplication::setHeadless(true); }
    // Runs after each test function call, every data row included, so no Word instance is carried
    // into the next row.
    void cleanup() { WordApplication::quitAll(); }

    void fullFixtureOpinionAndList();
    void opinion_data();
    void opinion();
    void opinionDocumentEnds();
    void materialList_data();
    void materialList();

    void certificatePeriods_data();
    void certificatePeriods();
    void certificateFromFiller();
    void certificatesInOneDocument();

    void fullFixtureReviewSheets();
    void sheet2PeriodInLabelCell();
    void sheetWithoutProjectName();
    void sheetsEndingEarly();
};

// --- Sections 九 and 十 ---------------------------------------------------------------------------------------

void TestImportLateSections::fullFixtureOpinionAndList()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    exportkit::writeSideFiles(folder, Project);
    // The exported document is what the reader walks; nothing is typed into it.
    Document doc = exportkit::exportProject(folder, Project);
    Reading r(folder, doc);

    QVERIFY(r.toHeading(OpinionHeading));
    // The second argument is the page named in this reader's message titles: 9 gives
    // "Word—>数据库：Page9", as opinionDocumentEnds shows.
    r.read(ReadRecommendOpinion, 9);
    // The opinion's paragraphs come back as stored, joined by CR LF.
    QCOMPARE(field(r.ctx.projectRow(), "推荐意见"), QStringLiteral("同意推荐。\r\n建议授予一等奖。"));
    // After the opinion the walk's next lines are an empty one and then section 十's heading: the
    // reader did not pass over the heading.
    QCOMPARE(r.nextLine(), QString());
    QCOMPARE(r.nextLine(), ListHeading);
    // Read from the heading the walk now stands on.
    r.read(ReadMaterialList, 10);
    QCOMPARE(field(r.ctx.projectRow(), "资料目录"), QStringLiteral("1.鉴定证书；2.应用证明。"));
    // The list ends at the 十一 heading, which is left as the walk's next line.
    QCOMPARE(r.nextLine(), QStringLiteral("十一、附件"));
    // Neither reader raised any message on the export's own text.
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestImportLateSections::opinion_data()
{
    // The lines after the heading and its hint line, the opinion read, and the walk's next line.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("opinion");
    QTest::addColumn<QString>("next");
    // The seal and date lines as a printed form shows them; the reader skips both after the
    // opinion and then at most one empty line: in the "49 characters are gathered" row the second
    // of two empty lines is the next line.
    const QString seal = QStringLiteral("（推荐单位公章）");
    const QString date = QStringLiteral("年　　月　　日");
    // Lines of 49, 50 and 60 characters sit on both sides of a length of 50; each is gathered as
    // an ordinary line of the opinion.
    const QString a49(49, QLatin1Char('a')), a50(50, QLatin1Char('b')), a60(60, QLatin1Char('c'));
    // With the seal first the opinion is empty, and the walk resumes after seal, date and one
    // empty line.
    QTest::newRow("seal line first") << QStringList{seal, date, QString(), QStringLiteral("下一行")} << QString()
                                     << QStringLiteral("下一行");
    QTest::newRow("two lines and the seal")
        << QStringList{QStringLiteral("同意推荐。"), QStringLiteral("建议一等奖。"), seal, date, QString(),
                       QStringLiteral("下一行")}
        << QStringLiteral("同意推荐。\r\n建议一等奖。") << QStringLiteral("下一行");
    // However long a line, it is one of the opinion's lines: a long line never stands for the whole opinion.
    QTest::newRow("a line of 60 is gathered with the others")
        << QStringList{QStringLiteral("甲"), QStringLiteral("乙"), a60, QStringLiteral("丙"), seal, date,
                       QStringLiteral("戊")}
        << QStringLiteral("甲\r\n乙\r\n") + a60 + QStringLiteral("\r\n丙") << QStringLiteral("戊");
    QTest::newRow("49 characters are gathered")
        << QStringList{a49, QStringLiteral("乙"), seal, date, QString(), QString()} << a49 + QStringLiteral("\r\n乙")
        << QString();
    QTest::newRow("50 characters are gathered")
        << QStringList{QStringLiteral("甲"), a50, seal, date, QStringLiteral("下一行")}
        << QStringLiteral("甲\r\n") + a50 << QStringLiteral("下一行");
    // The line is "同意 " plus 20 x, 推荐单位公章 and 24 x: the text before the seal words is the
    // opinion's last text and the rest of that line is dropped; date and one empty line are then
    // skipped, leaving the last empty line as next.
    QTest::newRow("seal inside a long line")
        << QStringList{QStringLiteral("同意 ") +
                           QString(50, QLatin1Char('x')).replace(20, 6, QStringLiteral("推荐单位公章")),
                       date, QString(), QString()}
        << QStringLiteral("同意 ") + QString(20, QLatin1Char('x')) << QString();
    // A second limit hint after the opinion's lines ends the opinion too; the seal and date after
    // it are skipped as usual.
    QTest::newRow("limit hint ends it") << QStringList{QStringLiteral("同意。"), QStringLiteral("（不超过600个汉字）"),
                                                       seal, date, QStringLiteral("下一行")}
                                        << QStringLiteral("同意。") << QStringLiteral("下一行");
    // Section 十's heading ends the opinion whether it follows the text, the seal or the date, and
    // in each case it stays the walk's next line.
    QTest::newRow("heading of 十 right after: never passed over")
        << QStringList{QStringLiteral("同意。"), ListHeading, QStringLiteral("（列出）")} << QStringLiteral("同意。")
        << ListHeading;
    QTest::newRow("heading of 十 right after the seal")
        << QStringList{QStringLiteral("同意。"), seal, ListHeading, QStringLiteral("（列出）")}
        << QStringLiteral("同意。") << ListHeading;
    QTest::newRow("heading of 十 two lines after the seal")
        << QStringList{QStringLiteral("同意。"), seal, date, ListHeading, QStringLiteral("（列出）")}
        << QStringLiteral("同意。") << ListHeading;
    // An empty first line followed by the seal stores the empty text.
    QTest::newRow("empty opinion line stores the empty text")
        << QStringList{QString(), seal, date, QString(), QString()} << QString() << QString();
}

void TestImportLateSections::opinion()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, opinion);
    QFETCH(QString, next);
    TestProgramFolder folder;
    // The document is a title, the opinion heading, its hint and the row's lines; the hint line
    // under the heading is not part of the opinion.
    Document doc = readerkit::documentFrom(
        folder,
        paragraphs(QStringList{QStringLiteral("标题"), OpinionHeading, QStringLiteral("（不超过600个汉字）")} + lines));
    Reading r(folder, doc);
    QVERIFY(r.toHeading(OpinionHeading));
    r.read(ReadRecommendOpinion, 9);
    QCOMPARE(field(r.ctx.projectRow(), "推荐意见"), opinion);
    QCOMPARE(r.nextLine(), next);
    // No row raises a message: each one ends at a seal line or at section 十's heading.
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestImportLateSections::opinionDocumentEnds()
{
    // No seal line, no hint, no heading: the reading stops at the end of the document, keeps the lines it joined
    // and says so once; the walk goes on.
    TestProgramFolder folder;
    // Only two opinion lines follow the hint, so the reader runs off the document's end.
    Document doc = readerkit::documentFrom(
        folder, paragraphs({QStringLiteral("标题"), OpinionHeading, QStringLiteral("（不超过600个汉字）"),
                            QStringLiteral("同意"), QStringLiteral("推荐。")}));
    Reading r(folder, doc);
    QVERIFY(r.toHeading(OpinionHeading));
    r.read(ReadRecommendOpinion, 9);
    QCOMPARE(field(r.ctx.projectRow(), "推荐意见"), QStringLiteral("同意\r\n推荐。"));
    // Exactly one message, its title naming page 9.
    QCOMPARE(titlesOf(folder.dialogs), QStringList{QStringLiteral("Word—>数据库：Page9")});
    // Reaching the document's end is a warning: it adds no failure, unlike the refused unit in
    // certificateFromFiller.
    QCOMPARE(r.ctx.failureCount(), 0);
}

void TestImportLateSections::materialList_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("lines"); // after the heading and its hint line
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("next"); // the walk's next line
    QTest::addColumn<bool>("warned");
    // The second item's trailing blank is dropped and its leading blank kept, so " 2.应用证明。 " is
    // stored as " 2.应用证明。".
    QTest::newRow("two items and 十一") << ListHeading
                                        << QStringList{QStringLiteral("1.鉴定证书；"), QStringLiteral(" 2.应用证明。 "),
                                                       QStringLiteral("十一、附件")}
                                        << QStringLiteral("1.鉴定证书；\r\n 2.应用证明。")
                                        << QStringLiteral("十一、附件") << false;
    // The list heading may carry another section number; here section 七's heading ends the list
    // and is left as the walk's next line.
    QTest::newRow("older numbering, section 七 after")
        << QStringLiteral("六、资料目录")
        << QStringList{QStringLiteral("鉴定证书"), QStringLiteral("七、主要完成人情况表"), QStringLiteral("（按排名）")}
        << QStringLiteral("鉴定证书") << QStringLiteral("七、主要完成人情况表") << false;
    // A line that begins with the first item's text is an item like any other.
    QTest::newRow("a line that repeats the first one is kept")
        << ListHeading
        << QStringList{QStringLiteral("鉴定证书"), QStringLiteral("应用证明"), QStringLiteral("鉴定证书副本"),
                       QStringLiteral("十一、附件")}
        << QStringLiteral("鉴定证书\r\n应用证明\r\n鉴定证书副本") << QStringLiteral("十一、附件") << false;
    // An empty line inside the list is kept as an empty item between two CR LF pairs.
    QTest::newRow("an empty line between items")
        << ListHeading
        << QStringList{QStringLiteral("鉴定证书"), QString(), QStringLiteral("应用证明"), QStringLiteral("十一、附件")}
        << QStringLiteral("鉴定证书\r\n\r\n应用证明") << QStringLiteral("十一、附件") << false;
    // With no heading after it the list takes every line to the document's end, raises no message,
    // and the walk's next line is the document's last paragraph.
    QTest::newRow("the list ends with the document")
        << ListHeading
        << QStringList{QStringLiteral("鉴定证书"), QStringLiteral("应用证明"), QStringLiteral("鉴定证书")}
        << QStringLiteral("鉴定证书\r\n应用证明\r\n鉴定证书") << QStringLiteral("鉴定证书") << false;
}

void TestImportLateSections::materialList()
{
    QFETCH(QString, heading);
    QFETCH(QStringList, lines);
    QFETCH(QString, list);
    QFETCH(QString, next);
    QFETCH(bool, warned);
    TestProgramFolder folder;
    // Title, the row's heading, the list's hint line, then the row's lines.
    Document doc = readerkit::documentFrom(
        folder,
        paragraphs(QStringList{QStringLiteral("标题"), heading, QStringLiteral("（列出随推荐书报送的附件资料）")} +
                   lines));
    Reading r(folder, doc);
    QVERIFY(r.toHeading(heading));
    r.read(ReadMaterialList, 10);
    QCOMPARE(field(r.ctx.projectRow(), "资料目录"), list);
    QCOMPARE(r.nextLine(), next);
    // warned is false in every row: none of these lists raises a message.
    QCOMPARE(!folder.dialogs.messages().isEmpty(), warned);
}

// --- Application certificates ---------------------------------------------------------------------------------

void TestImportLateSections::certificatePeriods_data()
{
    // Each row gives a period text and the start and end readPeriod splits it into; an absent end
    // is compared as the empty text.
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("至") << QStringLiteral("2001.01至2003.12") << QStringLiteral("2001.01") << QStringLiteral("2003.12");
    QTest::newRow("tilde") << QStringLiteral("1999~2001") << QStringLiteral("1999") << QStringLiteral("2001");
    // The separator and the blanks around it are dropped, so "1999 — 2001" gives 1999 and 2001.
    QTest::newRow("em dash between blanks")
        << QStringLiteral("1999 — 2001") << QStringLiteral("1999") << QStringLiteral("2001");
    QTest::newRow("doubled em dash") << QStringLiteral("2001——2003") << QStringLiteral("2001")
                                     << QStringLiteral("2003");
    // Without a separator the whole text is the start and there is no end; a text opening with 至
    // has an empty start instead.
    QTest::newRow("no separator") << QStringLiteral("2001年") << QStringLiteral("2001年") << QString();
    QTest::newRow("only an end") << QStringLiteral("至2003年") << QString() << QStringLiteral("2003年");
    // With 至 present, the hyphens inside the dates do not split them.
    QTest::newRow("至 between dates written with -")
        << QStringLiteral("2001-01至2003-12") << QStringLiteral("2001-01") << QStringLiteral("2003-12");
    QTest::newRow("the export's form") << QStringLiteral("200501 - 200612") << QStringLiteral("200501")
                                       << QStringLiteral("200612");
}

void TestImportLateSections::certificatePeriods()
{
    QFETCH(QString, period);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const values::Period s = values::readPeriod(period);
    QCOMPARE(s.start, start);
    // end is optional; value_or turns its absence into the empty text, so one column covers both
    // cases.
    QCOMPARE(s.end.value_or(QString()), end);
}

void TestImportLateSections::certificateFromFiller()
{
    // The certificate page as the export's filler writes it, read back; the unit's name of 30 characters does not
    // fit its field: it is refused and named, never cut; the description (on the third line of its cell) is whole.
    TestProgramFolder folder;
    // Installs the certificate template and returns what openTemplate takes to open it.
    const QString sheet = exportkit::installCertificateSheet(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    // Thirty copies of one character: the filler writes it without a message, but the reader
    // refuses it as too long for its field.
    const QString longUnit = QString(30, QChar(0x5DE5));
    // 起始时间 and 截止时间 are stored in two different date forms, yet both come back as year and month:
    // 05-01-01 as 200501, 2006-12-01 as 200612.
    exportkit::insertRow(QStringLiteral("推广应用证明"),
                         {{QStringLiteral("项目编号"), Project},
                          {QStringLiteral("项目名称"), QStringLiteral("冻土监测")},
                          {QStringLiteral("推广单位"), longUnit},
                          {QStringLiteral("通讯地址"), QStringLiteral("西宁市某路1号")},
                          {QStringLiteral("起始时间"), QStringLiteral("05-01-01")},
                          {QStringLiteral("截止时间"), QStringLiteral("2006-12-01")},
                          {QStringLiteral("年度"), QStringLiteral("2006")},
                          {QStringLiteral("新增产值"), QStringLiteral("120万元")},
                          {QStringLiteral("新增利税"), QStringLiteral("12.5")},
                          {QStringLiteral("增收节支总额"), QStringLiteral("300")},
                          {QStringLiteral("推广应用情况"), QStringLiteral("在三条线路应用。")}});
    // The converter window raises its messages through folder.dialogs, where the test reads them.
    frmConvert w(folder.dialogs);
    {
        // The connection lives only for this block and is closed before Word is filled.
        db::Database db(MyGlobal::DatabasePath);
        // The project's first certificate row, as the export store returns it, is what the filler
        // writes.
        w.setExportRow(ExportStore::certificates(db, Project).first());
    }
    WordApplication word;
    Document doc = exportkit::openTemplate(word, sheet);
    w.FillAppCertificate(word);
    // The filler itself raised nothing, so every message below comes from reading.
    QVERIFY(folder.dialogs.messages().isEmpty());

    Reading r(folder, doc);
    QVERIFY(r.toHeading(QStringLiteral("推广应用证明")));
    r.read(ReadCertificate, 11);
    // The refused unit raises a critical message titled with page 11, names 推广单位 of 推广应用证明 in its
    // text, and counts as one failure.
    QCOMPARE(criticalTitles(folder.dialogs), QStringList{QStringLiteral("Word—>数据库：Page11")});
    QVERIFY(folder.dialogs.last().message.text.contains(QStringLiteral("推广应用证明的“推广单位”")));
    QCOMPARE(r.ctx.failureCount(), 1);
    // The row is still added, with every other field read.
    const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("推广应用证明"));
    QCOMPARE(rows.size(), 1);
    const ImportRow& row = rows[0];
    QCOMPARE(field(row, "项目名称"), QStringLiteral("冻土监测"));
    // The unit is left out, never cut to fit.
    QVERIFY(!row.has(QStringLiteral("推广单位")));
    QCOMPARE(field(row, "通讯地址"), QStringLiteral("西宁市某路1号"));
    QCOMPARE(field(row, "起始时间"), QStringLiteral("200501"));
    QCOMPARE(field(row, "截止时间"), QStringLiteral("200612"));
    QCOMPARE(field(row, "年度"), QStringLiteral("2006"));
    QCOMPARE(field(row, "新增产值"), QStringLiteral("120万元"));
    QCOMPARE(field(row, "新增利税"), QStringLiteral("12.5"));
    QCOMPARE(field(row, "增收节支总额"), QStringLiteral("300"));
    QCOMPARE(field(row, "推广应用情况"), QStringLiteral("在三条线路应用。"));
    // The row as read carries no 项目编号 field.
    QVERIFY(!row.has(QStringLiteral("项目编号")));
}

void TestImportLateSections::certificatesInOneDocument()
{
    // Three certificate pages, the second without a project name: two rows, in document order, no message.
    const auto page = [](const QString& name, const QString& unit) {
        // Each page: a 16-point bold title, the hint line, and a two-column table of label and
        // value in which the economic block's heading and the application text each fill a cell
        // spanning both columns; a page break follows.
        return QStringLiteral("p size=16 bold | 推广应用证明\np | （由应用单位填写）\ntable widths=4cm,12cm\n"
                              "  row\n    cell | 项目名称\n    cell | %1\n  row\n    cell | 推广单位\n    cell | %2\n"
                              "  row\n    cell | 通讯地址\n    cell | 某地\n  row\n    cell | 推广应用起止时间\n"
                              "    cell | 1999~2001\n  row\n    cell span=2 | 新增经济效益（万元）\n"
                              "  row\n    cell | 年度\n    cell | 2001\n  row\n    cell | 新增产值\n    cell | 1\n"
                              "  row\n    cell | 新增利税\n    cell | 2\n  row\n    cell | 增收节支总额\n    cell | 3\n"
                              "  row\n    cell span=2 | 应用情况。\nend\np break |\n")
            .arg(name, unit);
    };
    TestProgramFolder folder;
    Document doc = readerkit::documentFrom(folder, QStringLiteral("default font=宋体 size=10.5\n") +
                                                       page(QStringLiteral("甲项目"), QStringLiteral("甲单位")) +
                                                       page(QString(), QStringLiteral("乙单位")) +
                                                       page(QStringLiteral("丙项目"), QStringLiteral("丙单位")));
    Reading r(folder, doc);
    // Each of the three passes walks to the next title and reads one certificate.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(r.toHeading(QStringLiteral("推广应用证明")));
        r.read(ReadCertificate, 11);
    }
    // The page without a project name adds no row and raises no message.
    QVERIFY(folder.dialogs.messages().isEmpty());
    const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("推广应用证明"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(field(rows[0], "推广单位"), QStringLiteral("甲单位"));
    QCOMPARE(field(rows[1], "推广单位"), QStringLiteral("丙单位"));
    // The second row is the third page's: 1999~2001 is split at the tilde, and the spanning cell's
    // text is the application text.
    QCOMPARE(field(rows[1], "起始时间"), QStringLiteral("1999"));
    QCOMPARE(field(rows[1], "截止时间"), QStringLiteral("2001"));
    QCOMPARE(field(rows[1], "推广应用情况"), QStringLiteral("应用情况。"));
}

// --- Review sheets --------------------------------------------------------------------------------------------

void TestImportLateSections::fullFixtureReviewSheets()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    Document doc = exportkit::exportProject(folder, Project);
    Reading r(folder, doc);

    // Each reader leaves the selection inside its sheet: the walk meets every subtitle after it.
    QVERIFY(r.toHeading(Sheet1));
    bool firstSheet = true;
    // Two Sheet1 sheets, then two Sheet2 sheets: the subtitle picks the reader and its page
    // number, 12 or 13.
    for (const QString& subtitle : {Sheet1, Sheet1, Sheet2, Sheet2}) {
        if (!firstSheet)
            QVERIFY2(r.toHeading(subtitle, 40), qPrintable(subtitle));
        firstSheet = false;
        if (subtitle == Sheet1)
            r.read(ReadReviewSheet1, 12);
        else
            r.read(ReadReviewSheet2, 13);
    }
    // After the last sheet the walk still reaches section 八's heading, so no reader went past it.
    QVERIFY(r.toHeading(QStringLiteral("八、主要完成单位情况表"), 60));
    QVERIFY(folder.dialogs.messages().isEmpty());

    // Rows come in document order: row i holds the values written on the i-th sheet.
    const QList<ImportRow> first = r.ctx.childRows(QStringLiteral("审查表1"));
    QCOMPARE(first.size(), 2);
    for (int i = 1; i <= 2; ++i) {
        const ImportRow& row = first[i - 1];
        QCOMPARE(field(row, "姓名"), QStringLiteral("审查甲%1").arg(i));
        QCOMPARE(field(row, "职务"), QStringLiteral("处长"));
        QCOMPARE(field(row, "职称"), QStringLiteral("高级工程师"));
        QCOMPARE(field(row, "所属司室"), QStringLiteral("科技司"));
        QCOMPARE(field(row, "进入时间1"), QStringLiteral("1995.07"));
        QCOMPARE(field(row, "进入时间2"), QStringLiteral("2003.06"));
        QCOMPARE(field(row, "项目名称"), QStringLiteral("审查项目甲%1").arg(i));
        QCOMPARE(field(row, "起始时间"), QStringLiteral("2001.03")); // as written: no date conversion on this sheet
        QCOMPARE(field(row, "截止时间"), QStringLiteral("2004.12"));
        QCOMPARE(field(row, "主要贡献"), QStringLiteral("甲%1负责试验。").arg(i));
        QCOMPARE(field(row, "司室意见"), QStringLiteral("同意%1。").arg(i));
        QCOMPARE(field(row, "局长意见"), QStringLiteral("同意推荐%1。").arg(i));
        QCOMPARE(field(row, "成果类别"),
                 QStringLiteral("应用研究")); // the project's category the export writes on the sheet
    }
    const QList<ImportRow> second = r.ctx.childRows(QStringLiteral("审查表2"));
    QCOMPARE(second.size(), 2);
    for (int i = 1; i <= 2; ++i) {
        const ImportRow& row = second[i - 1];
        QCOMPARE(field(row, "姓名"), QStringLiteral("审查乙%1").arg(i));
        QCOMPARE(field(row, "职务"), QStringLiteral("局长"));
        QCOMPARE(field(row, "职称"), QStringLiteral("教授级高工"));
        QCOMPARE(field(row, "所在单位"), QStringLiteral("某某局%1").arg(i));
        QCOMPARE(field(row, "起始时间"), QStringLiteral("2001-03-01")); // "200103" read as year and month
        QCOMPARE(field(row, "截止时间"), QStringLiteral("2004-12-01"));
        QCOMPARE(field(row, "项目名称"), QStringLiteral("审查项目乙%1").arg(i));
        // The stored contribution is the signature label itself: the block ends before it.
        QCOMPARE(field(row, "主要贡献"), QString());
        QCOMPARE(field(row, "单位意见"), QStringLiteral("单位同意%1。").arg(i));
    }
}

void TestImportLateSections::sheet2PeriodInLabelCell()
{
    // A period typed into the label's cell after the label: the label goes, the dates are the cell's; the cell
    // after it is not read for them, and the project name is still the value after the label "项目名称".
    TestProgramFolder folder;
    // The four values fill the first four empty cells in template order: name, post, title and
    // unit.
    const QString script =
        sheetScript(exportkit::Sheet2Template,
                    {QStringLiteral("乙"), QStringLiteral("局长"), QStringLiteral("研究员"), QStringLiteral("某局")})
            .replace(QStringLiteral("| 参加项目起止时间"), QStringLiteral("| 参加项目起止时间 2001.03至2004.12"))
            .replace(QStringLiteral("cell span=8 |"), QStringLiteral("cell span=8 | 乙项目"));
    Document doc = readerkit::documentFrom(folder, script);
    Reading r(folder, doc);
    QVERIFY(r.toHeading(Sheet2));
    r.read(ReadReviewSheet2, 13);
    const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("审查表2"));
    QCOMPARE(rows.size(), 1);
    // "2001.03至2004.12" in the label cell gives both dates as year-month-day with day 01.
    QCOMPARE(field(rows[0], "起始时间"), QStringLiteral("2001-03-01"));
    QCOMPARE(field(rows[0], "截止时间"), QStringLiteral("2004-12-01"));
    QCOMPARE(field(rows[0], "项目名称"), QStringLiteral("乙项目"));
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestImportLateSections::sheetWithoutProjectName()
{
    TestProgramFolder folder;
    // Only three values are typed: the project name stays empty, so the sheet adds no row and
    // raises no message, as a certificate page without a project name does.
    const QString script =
        sheetScript(exportkit::Sheet1Template, {QStringLiteral("甲"), QStringLiteral("处长"), QStringLiteral("高工")});
    Document doc = readerkit::documentFrom(folder, script);
    Reading r(folder, doc);
    QVERIFY(r.toHeading(Sheet1));
    r.read(ReadReviewSheet1, 12);
    QVERIFY(r.ctx.childRows(QStringLiteral("审查表1")).isEmpty());
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestImportLateSections::sheetsEndingEarly()
{
    // Sheets cut off before their closing texts: each scan stops at the end of its table or of the document, keeps
    // what it read (the row is added) and says so once, as a warning under its own title.
    TestProgramFolder folder;
    // The same values fill the first empty cells of both templates; Sheet1 uses only as many as it
    // has empty cells before its cut.
    const QStringList values{QStringLiteral("某人"), QStringLiteral("处长"), QStringLiteral("高工"),
                             QStringLiteral("某司")};
    // Sheet1 is cut from its 所属司室意见： row to the table's end, so its 司室意见 is never reached.
    const QString one = sheetScript(exportkit::Sheet1Template, values, QStringLiteral("所属司室意见："))
                            .replace(QStringLiteral("cell span=8 |"), QStringLiteral("cell span=8 | 甲项目"));
    // Sheet2 is cut from its 所属单位意见： row to the table's end, so its 单位意见 is never reached.
    const QString two = sheetScript(exportkit::Sheet2Template, values, QStringLiteral("所属单位意见："))
                            .replace(QStringLiteral("cell span=8 |"), QStringLiteral("cell span=8 | 乙项目"));
    // Each document gets its own file name in the same folder.
    Document first = readerkit::documentFrom(folder, one, QStringLiteral("one.docx"));
    {
        Reading r(folder, first);
        QVERIFY(r.toHeading(Sheet1));
        r.read(ReadReviewSheet1, 12);
        const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("审查表1"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(field(rows[0], "项目名称"), QStringLiteral("甲项目"));
        QCOMPARE(field(rows[0], "姓名"), QStringLiteral("某人"));
        QVERIFY(!rows[0].has(QStringLiteral("司室意见")));
        // One warning titled with page 12 and no failure, though the row was still added.
        QCOMPARE(titlesOf(folder.dialogs), QStringList{QStringLiteral("Word—>数据库：Page12")});
        QCOMPARE(r.ctx.failureCount(), 0);
    }
    // Cleared so the second document's check sees only its own message.
    folder.dialogs.clear();
    Document second = readerkit::documentFrom(folder, two, QStringLiteral("two.docx"));
    {
        Reading r(folder, second);
        QVERIFY(r.toHeading(Sheet2));
        r.read(ReadReviewSheet2, 13);
        const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("审查表2"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(field(rows[0], "项目名称"), QStringLiteral("乙项目"));
        QVERIFY(!rows[0].has(QStringLiteral("单位意见")));
        // One warning titled with page 13 and no failure, again with the row kept.
        QCOMPARE(titlesOf(folder.dialogs), QStringList{QStringLiteral("Word—>数据库：Page13")});
        QCOMPARE(r.ctx.failureCount(), 0);
    }
}

// QTEST_MAIN gives the test binary its main, which runs the class's slots.
QTEST_MAIN(TestImportLateSections)
#include "tst_word_import_late_sections.moc"
