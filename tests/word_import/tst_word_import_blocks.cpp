// The contributor and unit readers on documents that the export wrote: every field read back, the walk meeting
// the next heading after each block, and the cases of the cells' texts that the readers turn into values.

#include "ReaderTestKit.h"

#include "values/PeriodText.h"
#include "word_import/BlockTexts.h"
#include "word_import/LabelledTable.h"
#include "word_import/ReadingRules.h"

#include <QtTest>

using namespace docengine;
using readerkit::criticalTitles;
using readerkit::field;
using readerkit::Reading;

namespace {

// The number the exporting tests give their project; rowsWrittenAtTheEnd reads blocks exported
// under it and then commits them under another number, so the two must differ.
const QString Project = QStringLiteral("202311001");
// Both headings are the texts that toHeading looks for and that nextLine is compared with;
// overwrite also matches a line against them after trimming its blanks.
const QString ContributorHeading = QStringLiteral("七、主要完成人情况表");
const QString UnitHeading = QStringLiteral("八、主要完成单位情况表");

// A project of the year 2023 with the given contributors and units, exported; the document the run left open.
Document exportWith(TestProgramFolder& folder, const QList<QVariantMap>& contributors,
                    const QList<QVariantMap>& units = {})
{
    // The templates go in before the project row, and the project row before its contributor and
    // unit rows, which are inserted in the order of the lists given.
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    for (const QVariantMap& c : contributors)
        exportkit::insertRow(QStringLiteral("完成人员"), c);
    for (const QVariantMap& u : units)
        exportkit::insertRow(QStringLiteral("完成单位"), u);
    return exportkit::exportProject(folder, Project);
}

// Types text over a cell of the first block under heading: the cell reached from the block's first cell (the
// cell after the note line) by the given cell moves.
void overwrite(Document doc, const QString& heading, int cells, const QString& text)
{
    // The search starts at the top of the story, and every step selects one whole line so that its
    // text can be compared with the heading.
    Selection s = doc.selection();
    s.homeKey(Unit::Story);
    // The guard stops the search after 5000 lines if the heading is never met; the cell moves
    // below then start from wherever the selection stopped.
    for (int guard = 0; guard < 5000; ++guard) {
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        s.endKey(Unit::Line, Movement::Extend);
        if (ImportContext::trimBlanks(s.text()) == heading)
            break;
    }
    // From the heading: one line down to the note line, to its end, then one character right into
    // the block's first cell.
    s.moveDown(Unit::Line, 1);
    s.endKey(Unit::Line);
    s.moveRight(Unit::Character, 1);
    // A positive count moves that many cells right from the first cell: contributorRankCell moves
    // 40 to reach the period cell, and unitCells moves 2 to reach the unit's rank cell.
    if (cells > 0)
        s.moveRight(Unit::Cell, cells);
    else
        s.moveDown(Unit::Paragraph, 1, Movement::Extend);
    // Typing over the selection replaces the cell's text; unitContactTooLong types an empty text
    // here to leave the unit's rank cell empty.
    s.typeText(text);
}

} // namespace

// The first group of slots calls BlockTexts, readPeriod and LabelledTable on plain strings; the
// second exports a project through the headless Word, reads its blocks back with Reading, and
// checks the held rows and the dialogs shown.
class TestImportBlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    // Each test function ends by quitting Word, so no exported document stays open into the next
    // function.
    void cleanup() { WordApplication::quitAll(); }

    void rankTexts_data();
    void rankTexts();
    void rankNotes_data();
    void rankNotes();
    void postCodes_data();
    void postCodes();
    void addresses_data();
    void addresses();
    void splits();
    void titleParagraph_data();
    void titleParagraph();
    void gatheredText();
    void labels_data();
    void labels();

    void fullFixtureContributors();
    void fullFixtureUnits();
    void contributorCells_data();
    void contributorCells();
    void contributorRankCell_data();
    void contributorRankCell();
    void contributorWithoutTable_data();
    void contributorWithoutTable();
    void blankFormBlocks();
    void unitCells_data();
    void unitCells();
    void unitContactTooLong();
    void rowsWrittenAtTheEnd();
};

// --- The texts of the cells ---------------------------------------------------------------------------------

void TestImportBlocks::rankTexts_data()
{
    QTest::addColumn<QString>("text");
    // -1 means the reader threw; 0 means the text was read but holds no single rank, as with a
    // blank rank, two ranks, or a word between number and 完.
    QTest::addColumn<int>("contributor"); // -1: unreadable
    QTest::addColumn<int>("unit");
    QTest::newRow("export's form") << QStringLiteral("第1 完成人") << 1 << 1;
    QTest::newRow("blanks around") << QStringLiteral("第 1 完成人") << 1 << 1;
    QTest::newRow("two digits") << QStringLiteral("第10完成人") << 10 << 10;
    QTest::newRow("Chinese numeral") << QStringLiteral("第一完成人") << 1 << 1;
    QTest::newRow("Chinese numeral fifteen") << QStringLiteral("第十五完成单位") << 15 << 15;
    QTest::newRow("full-width digits") << QStringLiteral("第２完成人") << 2 << 2;
    QTest::newRow("blank rank") << QStringLiteral("第 完成人") << 0 << 0;
    QTest::newRow("two ranks in digits") << QStringLiteral("第1、2完成人") << 0 << 0;
    QTest::newRow("two ranks in numerals") << QStringLiteral("第一、二完成单位") << 0 << 0;
    QTest::newRow("a number and a word") << QStringLiteral("第1名完成人") << 0 << 0;
    // Without 完 after the rank, the contributor reader throws but the unit reader still reads the
    // digit after 第, or the one before 完.
    QTest::newRow("完 before 第") << QStringLiteral("完成人第1") << -1 << 1;
    QTest::newRow("no 完") << QStringLiteral("第3") << -1 << 3;
    // Without 完, the unit reader takes one digit only: "第12" reads as 1, not 12; unitCells checks
    // the same on an exported cell.
    QTest::newRow("no 完, two digits") << QStringLiteral("第12") << -1 << 1;
    QTest::newRow("no 第") << QStringLiteral("2完成单位") << -1 << 2;
    QTest::newRow("neither") << QString() << -1 << -1;
}

void TestImportBlocks::rankTexts()
{
    QFETCH(QString, text);
    QFETCH(int, contributor);
    QFETCH(int, unit);
    QString failure;
    // Both readers go through this wrapper: a runtime_error becomes -1 and its message is kept in
    // failure for the check below.
    const auto read = [&](int (*rank)(const QString&)) {
        try {
            return rank(text);
        } catch (const std::runtime_error& e) {
            failure = QString::fromUtf8(e.what());
            return -1;
        }
    };
    QCOMPARE(read(BlockTexts::contributorRank), contributor);
    QCOMPARE(read(BlockTexts::unitRank), unit);
    // The unit reader runs second, so where both throw, as in "neither", the message checked here
    // is the unit reader's, not the contributor reader's.
    if (contributor < 0)
        QVERIFY2(failure.contains(QStringLiteral("名次")), qPrintable(failure));
}

void TestImportBlocks::rankNotes_data()
{
    // beyondRank strips the rank and the form word from the cell and gives back what remains, with
    // the blanks at its ends trimmed.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formWord");
    QTest::addColumn<QString>("rest"); // what the cell holds beside its rank
    const QString person = QStringLiteral("完成人");
    const QString unit = QStringLiteral("完成单位");
    QTest::newRow("export's form") << QStringLiteral("第1 完成人") << person << QString();
    QTest::newRow("two digits, blanks") << QStringLiteral("第 10 完成人") << person << QString();
    QTest::newRow("Chinese numeral") << QStringLiteral("第十五完成单位") << unit << QString();
    QTest::newRow("no 第") << QStringLiteral("2完成单位") << unit << QString();
    QTest::newRow("a note after a contributor's rank")
        << QStringLiteral("第2完成人（项目联系人）") << person << QStringLiteral("（项目联系人）");
    QTest::newRow("a note after a unit's rank")
        << QStringLiteral("第1完成单位（牵头单位）") << unit << QStringLiteral("（牵头单位）");
    // A note typed before the rank is kept as well, and a full-width digit does not stop the rank
    // from being found and removed.
    QTest::newRow("a note before the rank")
        << QStringLiteral("联系人 第２完成人") << person << QStringLiteral("联系人");
}

void TestImportBlocks::rankNotes()
{
    QFETCH(QString, text);
    QFETCH(QString, formWord);
    QFETCH(QString, rest);
    QCOMPARE(BlockTexts::beyondRank(text, formWord), rest);
}

void TestImportBlocks::postCodes_data()
{
    // postCodeOf takes six digits at the end only when a blank or 邮编 or 邮政编码 (a colon allowed)
    // stands before them; full-width digits come back as ASCII.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("code"); // "-" for none
    QTest::newRow("with code") << QStringLiteral("北京市海淀区01号  100001") << QStringLiteral("100001");
    QTest::newRow("leading zero kept") << QStringLiteral("某县某路1号 010010") << QStringLiteral("010010");
    // Six digits with no address before them are not taken as a code.
    QTest::newRow("six characters") << QStringLiteral("100001") << QStringLiteral("-");
    QTest::newRow("short") << QStringLiteral("北京") << QStringLiteral("-");
    QTest::newRow("empty") << QString() << QStringLiteral("-");
    QTest::newRow("no number at the end") << QStringLiteral("北京市海淀区中关村大街") << QStringLiteral("-");
    QTest::newRow("five digits") << QStringLiteral("某地某路 12345") << QStringLiteral("-");
    QTest::newRow("house number") << QStringLiteral("北京市西城区某路2号") << QStringLiteral("-");
    QTest::newRow("seven digits") << QStringLiteral("某地某路 1000011") << QStringLiteral("-");
    QTest::newRow("after 邮编") << QStringLiteral("某地某路1号邮编100001") << QStringLiteral("100001");
    QTest::newRow("after 邮政编码 and a colon")
        << QStringLiteral("某地某路1号 邮政编码：１０００８１") << QStringLiteral("100081");
    // Six digits after 电话, 手机 or 传真, glued to the house number, or ending a longer number with a
    // hyphen are left in the address.
    QTest::newRow("after 电话") << QStringLiteral("某地某路8号 电话555010") << QStringLiteral("-");
    QTest::newRow("after 电话 and blanks") << QStringLiteral("某地某路8号 电话：  555010") << QStringLiteral("-");
    QTest::newRow("after 手机") << QStringLiteral("某地某路8号 手机 555010") << QStringLiteral("-");
    QTest::newRow("after 传真") << QStringLiteral("某地某路8号传真555010") << QStringLiteral("-");
    QTest::newRow("the end of a longer number") << QStringLiteral("某地某路8号 010-555010") << QStringLiteral("-");
    QTest::newRow("right after the address") << QStringLiteral("某地某路8号555010") << QStringLiteral("-");
}

void TestImportBlocks::postCodes()
{
    QFETCH(QString, address);
    QFETCH(QString, code);
    const std::optional<QString> got = BlockTexts::postCodeOf(address);
    QCOMPARE(got.value_or(QStringLiteral("-")), code);
}

void TestImportBlocks::addresses_data()
{
    // splitAddress takes the code and the label in front of it off the cell; without a code the
    // whole cell, line breaks included, stays as the address.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("code"); // "-" for none
    QTest::newRow("the export's join") << QStringLiteral("北京市海淀区01号  100001")
                                       << QStringLiteral("北京市海淀区01号") << QStringLiteral("100001");
    QTest::newRow("a telephone after the address")
        << QStringLiteral("北京市海淀区某路8号 电话555010") << QStringLiteral("北京市海淀区某路8号 电话555010")
        << QStringLiteral("-");
    QTest::newRow("a telephone on a second line")
        << QStringLiteral("北京市海淀区某路8号\r\n电话：555010")
        << QStringLiteral("北京市海淀区某路8号\r\n电话：555010") << QStringLiteral("-");
    QTest::newRow("the post code on a second line, after 邮编")
        << QStringLiteral("北京市海淀区某路8号\r\n邮编：100081") << QStringLiteral("北京市海淀区某路8号")
        << QStringLiteral("100081");
    // The code is taken off the first line and its blank with it, while the telephone line below
    // is kept, joined again with CR LF.
    QTest::newRow("the post code alone, a telephone below")
        << QStringLiteral("北京市海淀区某路8号 100081\r\n电话 555010")
        << QStringLiteral("北京市海淀区某路8号\r\n电话 555010") << QStringLiteral("100081");
}

void TestImportBlocks::addresses()
{
    QFETCH(QString, cell);
    QFETCH(QString, address);
    QFETCH(QString, code);
    const BlockTexts::Address a = BlockTexts::splitAddress(cell);
    QCOMPARE(a.address, address);
    QCOMPARE(a.postCode.value_or(QStringLiteral("-")), code);
}

void TestImportBlocks::splits()
{
    using BlockTexts::Split;
    const auto pair = [](const Split& s) { return QStringList{s.first, s.second.value_or(QStringLiteral("<none>"))}; };
    // splitDuty cuts at the first separator only, a run of blanks, 、, a comma, or a dash with
    // blanks around it: in "所长,高工 研究员" the blank after the comma stays inside the title.
    QCOMPARE(pair(BlockTexts::splitDuty(QStringLiteral("所长  研究员"))), (QStringList{"所长", "研究员"}));
    QCOMPARE(pair(BlockTexts::splitDuty(QStringLiteral("研究员"))), (QStringList{"研究员", "<none>"}));
    QCOMPARE(pair(BlockTexts::splitDuty(QStringLiteral("所长、研究员"))), (QStringList{"所长", "研究员"}));
    QCOMPARE(pair(BlockTexts::splitDuty(QStringLiteral("所长,高工 研究员"))), (QStringList{"所长", "高工 研究员"}));
    QCOMPARE(pair(BlockTexts::splitDuty(QStringLiteral("讲师 - 高级工程师"))), (QStringList{"讲师", "高级工程师"}));
    QCOMPARE(pair(BlockTexts::splitDuty(QStringLiteral("讲师 —— 高级工程师"))), (QStringList{"讲师", "高级工程师"}));
    const auto period = [](const values::Period& p) {
        return QStringList{p.start, p.end.value_or(QStringLiteral("<none>"))};
    };
    // readPeriod splits at 至; a single date gives a start and no end.
    QCOMPARE(period(values::readPeriod(QStringLiteral("2001.03 至 2004.12"))), (QStringList{"2001.03", "2004.12"}));
    QCOMPARE(period(values::readPeriod(QStringLiteral("2001.03"))), (QStringList{"2001.03", "<none>"}));
    // Word's cell text ends with CR and BEL; storedCellText drops that end mark and turns each CR
    // or vertical tab left inside into CR LF.
    QCOMPARE(BlockTexts::storedCellText(QStringLiteral("甲\r乙\v丙\r\a")), QStringLiteral("甲\r\n乙\r\n丙"));
    // Empty lines at both ends go, and the blanks around the text that remains go too.
    QCOMPARE(BlockTexts::trimLines(QStringLiteral("\r\n\r\n 意见 \r\n")), QStringLiteral("意见"));
}

void TestImportBlocks::titleParagraph_data()
{
    // withoutTitleParagraph drops the first paragraph only when it is the title alone or the title
    // after a section number ending in a half- or full-width stop; a sentence that names the title
    // or the title followed by a colon and text stays.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const QString secret = QStringLiteral("保密要点");
    QTest::newRow("a text that names the title stays")
        << secret << QStringLiteral("本项目的保密要点是参数。\r\n第二段。")
        << QStringLiteral("本项目的保密要点是参数。\r\n第二段。");
    QTest::newRow("the title after a colon stays")
        << secret << QStringLiteral("保密要点：参数。") << QStringLiteral("保密要点：参数。");
    QTest::newRow("the numbered title goes")
        << secret << QStringLiteral("4.保密要点\r\n参数。") << QStringLiteral("参数。");
    QTest::newRow("full-width full stop")
        << QStringLiteral("发现、发明及创新点") << QStringLiteral("3．发现、发明及创新点\r\n创新点一。")
        << QStringLiteral("创新点一。");
    // The title with nothing after it leaves an empty text, not the title.
    QTest::newRow("the title alone") << secret << secret << QString();
}

void TestImportBlocks::titleParagraph()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(BlockTexts::withoutTitleParagraph(text, title), kept);
}

void TestImportBlocks::gatheredText()
{
    // A soft wrap joins its lines as they stand; a paragraph's end is CR LF; empty paragraphs at the ends go.
    BlockTexts::GatheredText t;
    // An empty line that ends a paragraph before any text leaves the gathered text empty.
    t.addLine(QString(), true);
    QVERIFY(t.isEmpty());
    // The second argument says whether the line ends its paragraph: "processing in " with false
    // runs on into "several units" with no break, the paragraph of two blanks is kept, and the
    // empty last paragraph is dropped.
    t.addLine(QStringLiteral("processing in "), false);
    t.addLine(QStringLiteral("several units"), true);
    t.addLine(QStringLiteral("  "), true);
    t.addLine(QStringLiteral("乙 "), true);
    t.addLine(QString(), true);
    QVERIFY(!t.isEmpty());
    QCOMPARE(t.text(), QStringLiteral("processing in several units\r\n  \r\n乙 "));
    // Only empty paragraphs at the ends go; the blank before 甲 stays, as it is part of its
    // paragraph.
    QCOMPARE(BlockTexts::trimEmptyParagraphs(QStringLiteral("\r\n 甲\r\n\r\n")), QStringLiteral(" 甲"));
}

void TestImportBlocks::labels_data()
{
    QTest::addColumn<QString>("cell");
    // The index of the matching label in Labels below, in its order; -1 when the cell is read as
    // typed text.
    QTest::addColumn<int>("label"); // in the labels below; -1: typed text
    QTest::addColumn<QString>("after");

    QTest::newRow("as printed") << QStringLiteral("推广应用起止时间") << 0 << QString();
    QTest::newRow("the distinctive words") << QStringLiteral("起止时间") << 0 << QString();
    QTest::newRow("blanks and a colon") << QStringLiteral(" 起 止 时 间： ") << 0 << QString();
    QTest::newRow("a full-width unit") << QStringLiteral("经济效益（万元）") << 1 << QString();
    QTest::newRow("an ASCII unit") << QStringLiteral("新增经济效益(万元)") << 1 << QString();
    QTest::newRow("without its unit") << QStringLiteral("新增经济效益") << 1 << QString();
    // The label's words inside a longer sentence do not make it a label; the cell is then a value.
    QTest::newRow("a sentence with the words") << QStringLiteral("经济效益显著") << -1 << QString();
    QTest::newRow("a value") << QStringLiteral("2005.01-2006.12") << -1 << QString();
    // A label written one character a paragraph still matches, and a character typed below it
    // comes back from after.
    QTest::newRow("written a character a line") << QStringLiteral("联\r系\r人") << 2 << QString();
    QTest::newRow("a stray character below it") << QStringLiteral("联\r系\r人\r甲") << 2 << QStringLiteral("甲");
    // 起始 is marked true, and a cell that starts with it and a colon gives the text after the colon
    // as the value, without its blanks.
    QTest::newRow("an in-cell label and its value")
        << QStringLiteral("起始： 2004.03") << 3 << QStringLiteral("2004.03");
    QTest::newRow("an in-cell label alone") << QStringLiteral("起始:") << 3 << QString();
}

void TestImportBlocks::labels()
{
    QFETCH(QString, cell);
    QFETCH(int, label);
    QFETCH(QString, after);
    // Square brackets mark the parts of a label that a cell may leave out, as the cases above
    // show: 起止时间 alone and 新增经济效益 without its unit both match.
    static const LabelledTable::Labels Labels{
        {u"[推广应用]起止时间"}, {u"[新增]经济效益[（万元）]"}, {u"联系人"}, {u"起始", true}};
    QCOMPARE(Labels.of(cell), label);
    if (label >= 0)
        QCOMPARE(Labels.after(label, cell), after);
}

// --- Contributor blocks ---------------------------------------------------------------------------------------

void TestImportBlocks::fullFixtureContributors()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    Document doc = exportkit::exportProject(folder, Project);
    QVERIFY(!doc.isNull());
    Reading r(folder, doc);

    // The full fixture has 15 contributors; each read takes exactly one block, and the next line
    // after it shows where the read stopped.
    QVERIFY(r.toHeading(ContributorHeading));
    for (int n = 1; n <= 15; ++n) {
        r.read(ReadContributor, 7);
        // The block ends where its table ends: the next line is the next block's heading, or after the last block
        // the first review sheet's title.
        QCOMPARE(r.nextLine(), n < 15 ? ContributorHeading : QStringLiteral("Halvor成果奖励主要完成人审查表"));
    }
    QVERIFY(folder.dialogs.messages().isEmpty());
    const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("完成人员"));
    QCOMPARE(rows.size(), 15);
    // Only the first 14 carry fields; the 15th is checked on its own below.
    for (int n = 1; n <= 14; ++n) {
        const ImportRow& row = rows[n - 1];
        const QString k = exportkit::two(n);
        QCOMPARE(row.value(QStringLiteral("名次")).toInt(), n);
        QCOMPARE(field(row, "姓名"), QStringLiteral("完成人") + k);
        QCOMPARE(field(row, "性别"), n % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        QCOMPARE(field(row, "民族"), QStringLiteral("汉族"));
        QCOMPARE(field(row, "籍贯"), QStringLiteral("籍贯") + k);
        // The birth month is n % 12 + 1, so contributor 12 comes back with month 1 and contributor
        // 3 with month 4.
        QCOMPARE(field(row, "出生年月"), QStringLiteral("1965-") + exportkit::two(n % 12 + 1));
        QCOMPARE(field(row, "政治面貌"), QStringLiteral("中共党员"));
        QCOMPARE(field(row, "工作单位"), QStringLiteral("某某研究院") + k);
        QCOMPARE(field(row, "联系电话"), QStringLiteral("010-600000") + k);
        // The export writes the post code after the address; the import takes it back off the address.
        QCOMPARE(field(row, "通讯地址"), QStringLiteral("北京市海淀区%1号").arg(k));
        QCOMPARE(field(row, "邮政编码"), QStringLiteral("1000") + k);
        QCOMPARE(field(row, "家庭住址"), QStringLiteral("北京市朝阳区%1号").arg(k));
        QCOMPARE(field(row, "住宅电话"), QStringLiteral("010-500000") + k);
        QCOMPARE(field(row, "电子信箱"), QStringLiteral("p%1@example.cn").arg(k));
        QCOMPARE(field(row, "毕业学校"), QStringLiteral("某某大学") + k);
        QCOMPARE(field(row, "文化程度"), QStringLiteral("研究生"));
        QCOMPARE(field(row, "学位"), QStringLiteral("博士"));
        QCOMPARE(field(row, "职务"), QStringLiteral("所长") + k);
        // Contributor 3 is exported with no title: the row holds no 职称 at all rather than an empty
        // one.
        QCOMPARE(row.has(QStringLiteral("职称")), n != 3);
        if (n != 3)
            QCOMPARE(field(row, "职称"), QStringLiteral("研究员"));
        QCOMPARE(field(row, "专业专长"), QStringLiteral("冻土工程"));
        // Odd contributors graduated in a year alone and come back as the year; even ones come
        // back as year and month.
        QCOMPARE(field(row, "毕业时间"), n % 2 ? QStringLiteral("1985") : QStringLiteral("1985-07"));
        QCOMPARE(field(row, "奖励荣誉"), QStringLiteral("省部级奖励") + k);
        QCOMPARE(field(row, "起始时间"), QStringLiteral("2001-03-01"));
        QCOMPARE(field(row, "截止时间"), QStringLiteral("2004-12-01"));
        QCOMPARE(field(row, "主要贡献"), QStringLiteral("完成人%1负责总体方案。\r\n并完成现场试验。").arg(k));
        QVERIFY(!row.has(QStringLiteral("项目编号"))); // the import sets it when it writes the rows
    }
    // Rank 15 has nothing but its rank: empty texts, no invented dates, no post code, no title.
    const ImportRow& empty = rows.last();
    QCOMPARE(empty.value(QStringLiteral("名次")).toInt(), 15);
    for (const char* f :
         {"姓名", "性别", "出生年月", "通讯地址", "职务", "毕业时间", "起始时间", "截止时间", "主要贡献"})
        QVERIFY2(empty.has(QString::fromUtf8(f)) && field(empty, f).isEmpty(), f);
    QVERIFY(!empty.has(QStringLiteral("邮政编码")));
    QVERIFY(!empty.has(QStringLiteral("职称")));
}

void TestImportBlocks::contributorCells_data()
{
    QTest::addColumn<QVariantMap>("stored");   // fields of the contributor of rank 1 as stored before the export
    // Each case overrides fields of contributor 1 and names only the fields it checks; the other
    // fields are not compared.
    QTest::addColumn<QVariantMap>("expected"); // fields read back; "<unset>" for a field the reader leaves out
    const QString unset = QStringLiteral("<unset>");
    QTest::newRow("texts that fit their fields kept whole")
        << QVariantMap{{"姓名", QString(10, QChar(0x5F20))}, {"民族", QString(26, QLatin1Char('a'))}}
        << QVariantMap{{"姓名", QString(10, QChar(0x5F20))}, {"民族", QString(26, QLatin1Char('a'))}};
    QTest::newRow("telephones whole up to the size")
        << QVariantMap{{"联系电话", QStringLiteral("010-12345678-12")}, {"住宅电话", QString(20, QLatin1Char('9'))}}
        << QVariantMap{{"联系电话", QStringLiteral("010-12345678-12")}, {"住宅电话", QString(20, QLatin1Char('9'))}};
    // One duty cell holding both texts is split: the duty goes to 职务 and the rest to 职称.
    QTest::newRow("duty with an enumeration comma")
        << QVariantMap{{"职务", QStringLiteral("所长、研究员")}} << QVariantMap{{"职务", "所长"}, {"职称", "研究员"}};
    QTest::newRow("address without post code, short")
        << QVariantMap{{"通讯地址", QStringLiteral("北京")}} << QVariantMap{{"通讯地址", "北京"}, {"邮政编码", unset}};
    QTest::newRow("address ending in text") << QVariantMap{{"通讯地址", QStringLiteral("北京市海淀区中关村大街")}}
                                            << QVariantMap{{"通讯地址", "北京市海淀区中关村大街"}, {"邮政编码", unset}};
    // Full dates stored for birth and graduation come back with their day dropped.
    QTest::newRow("birth and graduation as year and month")
        << QVariantMap{{"出生年月", QStringLiteral("1960-05-01")}, {"毕业时间", QStringLiteral("1982-07-01")}}
        << QVariantMap{{"出生年月", "1960-05"}, {"毕业时间", "1982-07"}};
    // Null dates come back as empty texts, not as dates the reader makes up.
    QTest::newRow("empty dates stay empty")
        << QVariantMap{{"出生年月", QVariant()},
                       {"毕业时间", QVariant()},
                       {"起始时间", QVariant()},
                       {"截止时间", QVariant()}}
        << QVariantMap{{"出生年月", ""}, {"毕业时间", ""}, {"起始时间", ""}, {"截止时间", ""}};
    QTest::newRow("a contribution of several lines")
        << QVariantMap{{"主要贡献", QStringLiteral("一、方案。\r\n二、试验。\r\n\r\n三、推广。")}}
        << QVariantMap{{"主要贡献", "一、方案。\r\n二、试验。\r\n\r\n三、推广。"}};
}

void TestImportBlocks::contributorCells()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, expected);
    TestProgramFolder folder;
    QVariantMap c = exportkit::contributorFields(Project, 1);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        c.insert(it.key(), it.value());
    // The stored title is cleared so that the 职称 read back can only come from splitting the duty
    // cell.
    if (stored.contains(QStringLiteral("职务")))
        c.insert(QStringLiteral("职称"), QVariant());
    // The stored post code is cleared so that the exported address cell holds the address alone.
    if (stored.contains(QStringLiteral("通讯地址")))
        c.insert(QStringLiteral("邮政编码"), QVariant());
    Document doc = exportWith(folder, {c});
    Reading r(folder, doc);
    QVERIFY(r.toHeading(ContributorHeading));
    r.read(ReadContributor, 7);
    QVERIFY(folder.dialogs.messages().isEmpty());
    const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("完成人员"));
    QCOMPARE(rows.size(), 1);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // "<unset>" asks that the row hold no such field; any other value is compared as text.
        if (it.value().toString() == QStringLiteral("<unset>"))
            QVERIFY2(!rows[0].has(it.key()), qPrintable(it.key()));
        else
            QCOMPARE(rows[0].text(it.key()), it.value().toString());
    }
}

void TestImportBlocks::contributorRankCell_data()
{
    QTest::addColumn<QString>("rankCell");
    QTest::addColumn<QString>("periodCell"); // empty: as exported
    // A rank of -1 asks that the row hold no rank and that a single critical dialog titled with
    // Page7 name the typed cell.
    QTest::addColumn<int>("rank");           // -1: unset, with a failure under Page7
    QTest::newRow("Chinese numeral") << QStringLiteral("第一完成人") << QString() << 1;
    QTest::newRow("完 before 第") << QStringLiteral("完成人第1") << QString() << -1;
    // A period typed without 至 has no end date, and the checks below expect both dates then to be
    // left out.
    QTest::newRow("period without 至") << QStringLiteral("第2 完成人") << QStringLiteral("2001.03") << 2;
}

void TestImportBlocks::contributorRankCell()
{
    QFETCH(QString, rankCell);
    QFETCH(QString, periodCell);
    QFETCH(int, rank);
    TestProgramFolder folder;
    Document doc = exportWith(folder, {exportkit::contributorFields(Project, 1)});
    // The rank cell is the first cell of the block, so it is overwritten with no cell move.
    overwrite(doc, ContributorHeading, 0, rankCell);
    if (!periodCell.isEmpty())
        overwrite(doc, ContributorHeading, 40, periodCell);
    Reading r(folder, doc);
    QVERIFY(r.toHeading(ContributorHeading));
    r.read(ReadContributor, 7);

    // The block is read on whatever its rank: the row is added with the values after it.
    const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("完成人员"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(field(rows[0], "姓名"), QStringLiteral("完成人01"));
    QCOMPARE(field(rows[0], "主要贡献"), QStringLiteral("完成人01负责总体方案。\r\n并完成现场试验。"));
    if (rank < 0) {
        QVERIFY(!rows[0].has(QStringLiteral("名次")));
        QCOMPARE(criticalTitles(folder.dialogs), QStringList{QStringLiteral("Word—>数据库：Page7")});
        // The dialog's text quotes the cell as typed, so a user can find it in the document.
        QVERIFY(folder.dialogs.last().message.text.contains(rankCell));
    } else {
        QCOMPARE(rows[0].value(QStringLiteral("名次")).toInt(), rank);
        QVERIFY(folder.dialogs.messages().isEmpty());
    }
    // The exported period gives both dates; a period typed over it in this form gives neither.
    QCOMPARE(rows[0].has(QStringLiteral("起始时间")), periodCell.isEmpty());
    QCOMPARE(rows[0].has(QStringLiteral("截止时间")), periodCell.isEmpty());
    // The block ends where its table ends.
    QCOMPARE(r.nextLine(), UnitHeading);
}

void TestImportBlocks::contributorWithoutTable_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("page");
    QTest::newRow("contributor") << ContributorHeading << 7;
    QTest::newRow("unit") << UnitHeading << 8;
}

void TestImportBlocks::contributorWithoutTable()
{
    // A heading with no block after it, at the end of the document: the reader finds no table (the contributor's
    // search for the rank cell stops), says so once, and adds no row; the walk goes on.
    QFETCH(QString, heading);
    QFETCH(int, page);
    TestProgramFolder folder;
    Document doc =
        readerkit::documentFrom(folder, QStringLiteral("p | 标题\np | %1\np | 第1完成人的说明\n").arg(heading));
    Reading r(folder, doc);
    QVERIFY(r.toHeading(heading));
    r.read(page == 7 ? ReadContributor : ReadUnit, page);
    QVERIFY(r.ctx.allChildRows().isEmpty());
    // Exactly one message, and none of it counts as a failure of the import.
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("Word—>数据库：Page%1").arg(page));
    QCOMPARE(r.ctx.failureCount(), 0);
}

void TestImportBlocks::blankFormBlocks()
{
    // A project without contributors and units is exported with the form's blank blocks: they add no rows, and
    // the walk goes on to the next sections.
    TestProgramFolder folder;
    // Both lists empty: only the project row is inserted, and the export writes the form's blank
    // blocks.
    Document doc = exportWith(folder, {}, {});
    Reading r(folder, doc);
    QVERIFY(r.toHeading(ContributorHeading));
    r.read(ReadContributor, 7);
    // After the blank contributor block the walk must still reach the unit heading, and after the
    // unit block the heading of section 九.
    QVERIFY(r.toHeading(UnitHeading, 30));
    r.read(ReadUnit, 8);
    QVERIFY(r.toHeading(QStringLiteral("九、推荐单位意见"), 30));
    QVERIFY(r.ctx.allChildRows().isEmpty());
    QVERIFY(folder.dialogs.messages().isEmpty());
}

// --- Unit blocks ----------------------------------------------------------------------------------------------

void TestImportBlocks::fullFixtureUnits()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    Document doc = exportkit::exportProject(folder, Project);
    Reading r(folder, doc);

    // The full fixture has 10 units, read one block at a time as with the contributors.
    QVERIFY(r.toHeading(UnitHeading));
    for (int n = 1; n <= 10; ++n) {
        r.read(ReadUnit, 8);
        if (n < 10) {
            QCOMPARE(r.nextLine(), UnitHeading); // the block's last line is the table's: no line passed over
        } else {
            // Unlike the contributors', the last unit block is followed by an empty line before
            // the next section's heading.
            QCOMPARE(r.nextLine(), QString());
            QCOMPARE(r.nextLine(), QStringLiteral("九、推荐单位意见"));
        }
    }
    QVERIFY(folder.dialogs.messages().isEmpty());
    const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("完成单位"));
    QCOMPARE(rows.size(), 10);
    for (int n = 1; n <= 10; ++n) {
        const ImportRow& row = rows[n - 1];
        const QString k = exportkit::two(n);
        QCOMPARE(field(row, "完成单位"), QStringLiteral("完成单位") + k);
        QCOMPARE(row.value(QStringLiteral("名次")).toInt(), n);
        QCOMPARE(field(row, "单位性质"), QStringLiteral("1.科研院所"));
        QCOMPARE(field(row, "联系人"), QStringLiteral("联系人") + k);
        QCOMPARE(field(row, "联系电话"), QStringLiteral("010-700000") + k);
        QCOMPARE(field(row, "传真"), QStringLiteral("010-800000") + k);
        QCOMPARE(field(row, "电子信箱"), QStringLiteral("u%1@example.cn").arg(k));
        QCOMPARE(field(row, "通讯地址"), QStringLiteral("北京市西城区%1号").arg(k));
        QCOMPARE(field(row, "邮政编码"), QStringLiteral("1000") + k);
        QCOMPARE(field(row, "主要贡献"), QStringLiteral("单位%1承担试验。\r\n提供场地。").arg(k));
    }
}

void TestImportBlocks::unitCells_data()
{
    QTest::addColumn<QString>("rankCell");
    QTest::addColumn<QVariantMap>("stored");
    // A rank of -1 means the row holds no 名次; these cases expect no dialog at all.
    QTest::addColumn<QVariantMap>("expected"); // "<unset>" for a field left out; 名次 -1 for unset
    QTest::newRow("rank with blanks, kind cut at its blank")
        << QStringLiteral("第 1 完成单位") << QVariantMap{{"单位性质", QStringLiteral("1.科研 院所")}}
        << QVariantMap{{"名次", 1}, {"单位性质", "1.科研"}};
    QTest::newRow("rank without 完") << QStringLiteral("第3") << QVariantMap{} << QVariantMap{{"名次", 3}};
    QTest::newRow("two digits without 完") << QStringLiteral("第12") << QVariantMap{} << QVariantMap{{"名次", 1}};
    QTest::newRow("two digits") << QStringLiteral("第12完成单位") << QVariantMap{} << QVariantMap{{"名次", 12}};
    QTest::newRow("short address, empty name")
        << QString()
        << QVariantMap{{"完成单位", QVariant()}, {"通讯地址", QStringLiteral("北京")}, {"邮政编码", QVariant()}}
        << QVariantMap{{"完成单位", ""}, {"通讯地址", "北京"}, {"邮政编码", "<unset>"}};
    QTest::newRow("long address with post code")
        << QString()
        << QVariantMap{{"通讯地址", QStringLiteral("北京市西城区某某大街某某胡同甲一号院")},
                       {"邮政编码", QStringLiteral("100032")}}
        << QVariantMap{{"通讯地址", "北京市西城区某某大街某某胡同甲一号院"}, {"邮政编码", "100032"}};
}

void TestImportBlocks::unitCells()
{
    QFETCH(QString, rankCell);
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, expected);
    TestProgramFolder folder;
    QVariantMap u = exportkit::unitFields(Project, 1);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        u.insert(it.key(), it.value());
    Document doc = exportWith(folder, {}, {u});
    // An empty rankCell keeps the exported rank cell; otherwise the cell two moves on is typed
    // over.
    if (!rankCell.isEmpty())
        overwrite(doc, UnitHeading, 2, rankCell);
    Reading r(folder, doc);
    QVERIFY(r.toHeading(UnitHeading));
    r.read(ReadUnit, 8);
    QVERIFY(folder.dialogs.messages().isEmpty());
    const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("完成单位"));
    QCOMPARE(rows.size(), 1);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (it.value().toString() == QStringLiteral("<unset>"))
            QVERIFY2(!rows[0].has(it.key()), qPrintable(it.key()));
        else
            QCOMPARE(rows[0].text(it.key()), it.value().toString());
    }
    // Whatever the case changes, the contribution of unit 1 must come back whole.
    QCOMPARE(field(rows[0], "主要贡献"), QStringLiteral("单位01承担试验。\r\n提供场地。"));
}

void TestImportBlocks::unitContactTooLong()
{
    // Nothing of a unit is shortened: a contact longer than its field is refused and reported, the field stays
    // unset, and the rest of the block is still read; an empty rank cell is reported the same way.
    TestProgramFolder folder;
    QVariantMap u = exportkit::unitFields(Project, 1);
    // The contact is kept at its full length here, so the export writes more than the field holds.
    u.insert(QStringLiteral("联系人"), QString(15, QChar(0x674E))); // 30 bytes for a field of 20
    Document doc = exportWith(folder, {}, {u});
    // An empty text typed over the rank cell empties it, giving the second reported problem.
    overwrite(doc, UnitHeading, 2, QString());
    Reading r(folder, doc);
    QVERIFY(r.toHeading(UnitHeading));
    r.read(ReadUnit, 8);
    // One critical dialog for the contact that is too long and one for the empty rank, both titled
    // with Page8.
    QCOMPARE(criticalTitles(folder.dialogs),
             (QStringList{QStringLiteral("Word—>数据库：Page8"), QStringLiteral("Word—>数据库：Page8")}));
    const QList<ImportRow> rows = r.ctx.childRows(QStringLiteral("完成单位"));
    QCOMPARE(rows.size(), 1);
    QVERIFY(!rows[0].has(QStringLiteral("名次")));
    QVERIFY(!rows[0].has(QStringLiteral("联系人")));
    QCOMPARE(field(rows[0], "联系电话"), QStringLiteral("010-70000001"));
    QCOMPARE(field(rows[0], "主要贡献"), QStringLiteral("单位01承担试验。\r\n提供场地。"));
}

void TestImportBlocks::rowsWrittenAtTheEnd()
{
    // The readers only hold rows: nothing reaches the database until the import writes them, under the number
    // it has settled on, whatever number was current when the blocks were read.
    TestProgramFolder folder;
    Document doc =
        exportWith(folder, {exportkit::contributorFields(Project, 1), exportkit::contributorFields(Project, 2)},
                   {exportkit::unitFields(Project, 1)});
    // The export's setup rows are deleted, so a count of zero after reading shows that the readers
    // wrote nothing.
    execSql(QStringLiteral("DELETE FROM \"完成人员\""));
    execSql(QStringLiteral("DELETE FROM \"完成单位\""));
    Reading r(folder, doc);
    QVERIFY(r.toHeading(ContributorHeading));
    // Two contributor blocks are read, one after the other, before the single unit block.
    r.read(ReadContributor, 7);
    QVERIFY(r.toHeading(ContributorHeading));
    r.read(ReadContributor, 7);
    QVERIFY(r.toHeading(UnitHeading));
    r.read(ReadUnit, 8);
    QCOMPARE(querySql(QStringLiteral("SELECT COUNT(*) FROM \"完成人员\"")).toInt(), 0);

    // The number set here, not the exported one, is the number commit gives every held row.
    r.ctx.setProjectNo(QStringLiteral("202399001"));
    QString why;
    QVERIFY2(r.ctx.commit(&why), qPrintable(why));
    QCOMPARE(
        querySql(QStringLiteral("SELECT COUNT(*) FROM \"完成人员\" WHERE \"项目编号\" = ?"), {"202399001"}).toInt(), 2);
    QCOMPARE(querySql(QStringLiteral("SELECT \"姓名\" FROM \"完成人员\" WHERE \"名次\" = 2")).toString(),
             QStringLiteral("完成人02"));
    // The unit's post code 100001 was split off its exported address and written under the new
    // number.
    QCOMPARE(querySql(QStringLiteral("SELECT \"邮政编码\" FROM \"完成单位\" WHERE \"项目编号\" = ?"), {"202399001"})
                 .toString(),
             QStringLiteral("100001"));
}

QTEST_MAIN(TestImportBlocks)
#include "tst_word_import_blocks.moc"
