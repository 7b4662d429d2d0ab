// The review sheets, the certificate and the unit blocks are found by their labels and read cell by cell, whatever
// lines a person adds around them: the full fixture project exported with a certificate in its attachment, edited
// as a person would (python-docx), imported, and every field of the row read on a connection opened after the
// window closed. Also the one reading of a period (every dash people and word processors write, an open end), an
// address with its post code on any line of its cell, a label cell with a stray character, a table split by more
// than one empty paragraph and a table nested in a contribution.

#include "DocxEdits.h"
#include "ImportTestKit.h"
#include "TestPart.h"

#include <QtTest>

using namespace docengine;

namespace {

using docxedits::everyField;

// Query reading every listed field of the first review sheet's row; `check` compares its text with
// `Sheet1Values`. Each expected string below has one more value than the query names fields: a
// leading value comes first, such as the 2 ahead of the thirteen sheet fields.
const QString Sheet1 = everyField(
    "审查表1", {QStringLiteral("姓名"), QStringLiteral("职务"), QStringLiteral("职称"), QStringLiteral("所属司室"),
                QStringLiteral("进入时间1"), QStringLiteral("进入时间2"), QStringLiteral("项目名称"),
                QStringLiteral("起始时间"), QStringLiteral("截止时间"), QStringLiteral("成果类别"),
                QStringLiteral("主要贡献"), QStringLiteral("司室意见"), QStringLiteral("局长意见")});
const QString Sheet2 =
    everyField("审查表2", {QStringLiteral("姓名"), QStringLiteral("职务"), QStringLiteral("职称"),
                           QStringLiteral("所在单位"), QStringLiteral("起始时间"), QStringLiteral("截止时间"),
                           QStringLiteral("项目名称"), QStringLiteral("主要贡献"), QStringLiteral("单位意见")});
const QString Certificate =
    everyField("推广应用证明", {QStringLiteral("项目名称"), QStringLiteral("推广单位"), QStringLiteral("通讯地址"),
                                QStringLiteral("起始时间"), QStringLiteral("截止时间"), QStringLiteral("年度"),
                                QStringLiteral("新增产值"), QStringLiteral("新增利税"), QStringLiteral("增收节支总额"),
                                QStringLiteral("推广应用情况")});
// The extra condition appended after the fields keeps the read to the unit ranked 1, so
// `Unit1Values` holds only that unit's fields after its leading 10.
const QString Unit1 = everyField("完成单位",
                                 {QStringLiteral("完成单位"), QStringLiteral("名次"), QStringLiteral("单位性质"),
                                  QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("传真"),
                                  QStringLiteral("电子信箱"), QStringLiteral("通讯地址"), QStringLiteral("邮政编码"),
                                  QStringLiteral("主要贡献")},
                                 QStringLiteral(" AND \"名次\" = 1"));
// Same rank-1 condition as the unit, so only the first contributor's row is compared, after its
// leading 15.
const QString Contributor1 =
    everyField("完成人员",
               {QStringLiteral("名次"), QStringLiteral("姓名"), QStringLiteral("工作单位"), QStringLiteral("通讯地址"),
                QStringLiteral("邮政编码"), QStringLiteral("家庭住址"), QStringLiteral("职务"), QStringLiteral("职称"),
                QStringLiteral("起始时间"), QStringLiteral("截止时间"), QStringLiteral("主要贡献")},
               QStringLiteral(" AND \"名次\" = 1"));

// What the import stores of the export as it stands.
const QString Sheet1Values = QStringLiteral(
    "2|审查甲1|处长|高级工程师|科技司|1995.07|2003.06|审查项目甲1|2001.03|2004.12|应用研究|甲1负责试验。|"
    "同意1。|同意推荐1。");
// The empty value between 审查项目乙1 and 单位同意1。 is 主要贡献 stored empty. Sheet 2's dates come back as
// full dates (2001-03-01), while sheet 1 keeps them as typed (2001.03).
const QString Sheet2Values =
    QStringLiteral("2|审查乙1|局长|教授级高工|某某局1|2001-03-01|2004-12-01|审查项目乙1||单位同意1。");
// The certificate row is inserted with 2005-01-01 and 2006-12-01, but its period is expected as
// 200501 and 200612. Paragraphs of one cell are joined by \r\n.
const QString CertificateValues = QStringLiteral(
    "1|冻土监测技术|应用单位甲|西宁市某路1号|200501|200612|2006|121|12.5|300|在1条线路应用。\r\n节约维修费用。");
const QString Unit1Values = QStringLiteral(
    "10|完成单位01|1|1.科研院所|联系人01|010-70000001|010-80000001|u01@example.cn|北京市西城区01号|100001|"
    "单位01承担试验。\r\n提供场地。");
const QString Contributor1Values =
    QStringLiteral("15|1|完成人01|某某研究院01|北京市海淀区01号|100001|北京市朝阳区01号|所长01|研究员|2001-03-01|"
                   "2004-12-01|完成人01负责总体方案。\r\n并完成现场试验。");

// Sheet 1 with its period, sheet 2 with its dates as stored, the certificate with its period.
QString sheet1WithPeriod(const QString& start, const QString& end)
{
    // Fills the ninth and tenth values (起始时间, 截止时间) with the period as typed. Every other value
    // stays as in `Sheet1Values`.
    return QStringLiteral("2|审查甲1|处长|高级工程师|科技司|1995.07|2003.06|审查项目甲1|%1|%2|应用研究|甲1负责试验。|"
                          "同意1。|同意推荐1。")
        .arg(start, end);
}

QString sheet2WithPeriod(const QString& start, const QString& end)
{
    // `start` and `end` fill 起始时间 and 截止时间. A null `end` leaves nothing between the two pipes,
    // which is how an unstored open end reads.
    return QStringLiteral("2|审查乙1|局长|教授级高工|某某局1|%1|%2|审查项目乙1||单位同意1。").arg(start, end);
}

QString certificateWithPeriod(const QString& start, const QString& end)
{
    // Same text as `CertificateValues`, with the period's two values replaced.
    return QStringLiteral("1|冻土监测技术|应用单位甲|西宁市某路1号|%1|%2|2006|121|12.5|300|在1条线路应用。\r\n"
                          "节约维修费用。")
        .arg(start, end);
}

QString contributorWith(const QString& address, const QString& code, const QString& start, const QString& end)
{
    // Only 通讯地址, 邮政编码 and the period vary; the rest is the first contributor as exported.
    return QStringLiteral("15|1|完成人01|某某研究院01|%1|%2|北京市朝阳区01号|所长01|研究员|%3|%4|"
                          "完成人01负责总体方案。\r\n并完成现场试验。")
        .arg(address, code, start, end);
}

QString unitWith(const QString& address, const QString& code, const QString& contribution)
{
    // Varies 通讯地址, 邮政编码 and 主要贡献 of unit 1, the three fields the address and nested-table rows
    // touch.
    return QStringLiteral("10|完成单位01|1|1.科研院所|联系人01|010-70000001|010-80000001|u01@example.cn|%1|%2|%3")
        .arg(address, code, contribution);
}

// The full fixture project with one certificate, exported with the certificate's page as its attachment, edited by
// plan (and, with resave, saved again by LibreOffice Writer), imported under a new number; query's value read after
// the window closed.
docxedits::Imported importEdited(const QString& plan, const QString& query, bool resave = false)
{
    // `error` is set on each early return while `value` stays unset, so `check` fails on the error
    // message first.
    docxedits::Imported imported;
    TestProgramFolder folder;
    QTemporaryDir dir;
    // The templates go into the test's program folder before the project and the certificate row
    // are inserted, and the export later reads from them.
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(docxedits::Project);
    // The certificate row is keyed by the fixture project's number, so the export picks it up for
    // that project.
    exportkit::insertRow(QStringLiteral("推广应用证明"),
                         {{QStringLiteral("项目编号"), docxedits::Project},
                          {QStringLiteral("项目名称"), QStringLiteral("冻土监测技术")},
                          {QStringLiteral("推广单位"), QStringLiteral("应用单位甲")},
                          {QStringLiteral("通讯地址"), QStringLiteral("西宁市某路1号")},
                          {QStringLiteral("起始时间"), QStringLiteral("2005-01-01")},
                          {QStringLiteral("截止时间"), QStringLiteral("2006-12-01")},
                          {QStringLiteral("年度"), QStringLiteral("2006")},
                          {QStringLiteral("新增产值"), QStringLiteral("121")},
                          {QStringLiteral("新增利税"), QStringLiteral("12.5")},
                          {QStringLiteral("增收节支总额"), QStringLiteral("300")},
                          {QStringLiteral("推广应用情况"), QStringLiteral("在1条线路应用。\r\n节约维修费用。")}});
    exportkit::writeSideFiles(folder, docxedits::Project, true, false);
    const QString exported = dir.filePath(QStringLiteral("导出.docx"));
    // The attachment is written into the temporary folder before the export runs. `||`
    // short-circuits, so a failed attachment skips the export, and both failures give the same
    // error.
    if (!importkit::writeCertificateAttachment(folder, docxedits::Project, dir.path()) ||
        !importkit::exportToFile(folder, docxedits::Project, false, exported)) {
        imported.error = QStringLiteral("the export failed");
        return imported;
    }
    // The edited copy is written to a separate file, so the export itself stays as it was made.
    QString path = dir.filePath(QStringLiteral("推荐书.docx"));
    // `plan` is a JSON array of steps; "[]" leaves the export unchanged apart from the copy. On
    // failure `err` holds UTF-8 bytes.
    const python::Result made = docxedits::edit(exported, path, plan);
    if (!made.ok) {
        imported.error = QString::fromUtf8(made.err);
        return imported;
    }
    if (resave) {
        // The resaved document lives in its own subfolder, and its new path replaces the edited
        // one. An empty path is read as a failed save.
        path = importkit::resaveWithWriter(path, dir.filePath(QStringLiteral("writer")));
        if (path.isEmpty()) {
            imported.error = QStringLiteral("LibreOffice could not re-save the document");
            return imported;
        }
    }
    // The import's question is answered with a new number. The query's `?1` stands for that number
    // when the value is read.
    imported.texts = docxedits::importAnswering(folder, path, {docxedits::NewNumber});
    // Read only after the import returns its texts, on the connection the file comment names.
    imported.value = docxedits::storedValue(query);
    return imported;
}

// The columns of every test's rows.
void addColumns()
{
    // Each row's `plan` is handed unchanged to `docxedits::edit`.
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("query");        // every field of a row (?1 the project's new number)
    QTest::addColumn<QString>("expected");     // as text; "<null>" for Null
    QTest::addColumn<QStringList>("listed");   // what the closing list names (empty: the plain success box)
    QTest::addColumn<QStringList>("unlisted"); // what no entry of the list may hold
}

// The row's edit imported (with resave, after a save by LibreOffice Writer): the value stored and the closing list.
void check(bool resave)
{
    QFETCH(QString, plan);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, unlisted);

    // Each row builds its own folder, database and documents, so rows share no state.
    const docxedits::Imported run = importEdited(plan, query, resave);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    // `run.value` is tested as a boolean and dereferenced. When no value was read, the row fails
    // here with `run.shown()` as its message instead of crashing in `QCOMPARE`.
    QVERIFY2(run.value, qPrintable(run.shown()));
    QCOMPARE(*run.value, expected);
    // Checks `listed` and `unlisted` against the import's texts. An empty `listed` means the plain
    // success box is expected.
    docxedits::checkClosingList(run.texts, listed, unlisted);
}

} // namespace

// QtTest runs the private slots in declaration order. Each `*_data` slot fills the rows its test
// function reads through `check`.
class TestImportFoundByLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once before any test function, so every import in this binary runs headless.
    void initTestCase() { WordApplication::setHeadless(true); }
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        // `init` runs before every row, so in a part that does not own this test each row is
        // skipped before any export starts.
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    // Runs after every row, so no instance from one row's import stays running into the next.
    void cleanup() { WordApplication::quitAll(); }

    // Edited documents imported as they are.
    void edited_data();
    void edited();
    // The same kind of edits, with the document saved again by LibreOffice Writer before import.
    void resaved_data();
    void resaved();
    // Periods typed in every common separator, with open ends and trailing notes.
    void periods_data();
    void periods();
    // Addresses whose post code sits on various lines of the cell.
    void addresses_data();
    void addresses();
};

void TestImportFoundByLabel::edited_data()
{
    addColumns();

    // Match strings are regular expressions. The parentheses are escaped twice: once for the JSON
    // text and once for the pattern.
    const QString subtitle1 = QStringLiteral(R"(\\(该表适用于Ostrel机关工作人员\\))");
    const QString subtitle2 = QStringLiteral(R"(\\(该表适用于Ostrel基层单位司局级领导干部\\))");
    // Builds one "paras" step. For example, `emptyBelow(subtitle1, 0, 3)` gives `[["paras",
    // "<pattern>", 0, ["","",""]]]`: three empty paragraphs under the matched line.
    const auto emptyBelow = [](const QString& match, int n, int count) {
        QStringList empties;
        for (int i = 0; i < count; ++i)
            empties.append(QStringLiteral("\"\""));
        // The `arg` calls substitute in turn, so `match` must hold no %-markers; none of the
        // patterns used here have any.
        return QStringLiteral(R"([["paras", "%1", %2, [%3]]])").arg(match).arg(n).arg(empties.join(QLatin1Char(',')));
    };
    // No label is stored as a value, and no label named.
    const QStringList labels{QStringLiteral("姓名"), QStringLiteral("所属司室"), QStringLiteral("项目名称"),
                             QStringLiteral("单位名称"), QStringLiteral("推广单位")};

    // The unedited baseline for each table. `labels` as `unlisted` also checks that no
    // closing-list entry names a label.
    QTest::newRow("sheet 1 as exported") << QStringLiteral("[]") << Sheet1 << Sheet1Values << QStringList{} << labels;
    QTest::newRow("sheet 2 as exported") << QStringLiteral("[]") << Sheet2 << Sheet2Values << QStringList{} << labels;
    QTest::newRow("certificate as exported")
        << QStringLiteral("[]") << Certificate << CertificateValues << QStringList{} << labels;
    QTest::newRow("unit as exported") << QStringLiteral("[]") << Unit1 << Unit1Values << QStringList{} << labels;

    // The one-empty-paragraph rows and the three-paragraph row expect the same values. Extra blank
    // lines between a heading and its table do not shift which cells are read.
    QTest::newRow("an empty paragraph under sheet 1's subtitle")
        << emptyBelow(subtitle1, 0, 1) << Sheet1 << Sheet1Values << QStringList{} << labels;
    QTest::newRow("three empty paragraphs under sheet 1's subtitle")
        << emptyBelow(subtitle1, 0, 3) << Sheet1 << Sheet1Values << QStringList{} << labels;
    QTest::newRow("an empty paragraph under sheet 2's subtitle")
        << emptyBelow(subtitle2, 0, 1) << Sheet2 << Sheet2Values << QStringList{} << labels;
    QTest::newRow("an empty paragraph under the certificate's note")
        << emptyBelow(QStringLiteral("（由应用单位填写）"), 0, 1) << Certificate << CertificateValues << QStringList{}
        << labels;
    QTest::newRow("two empty paragraphs under the certificate's note")
        << emptyBelow(QStringLiteral("（由应用单位填写）"), 0, 2) << Certificate << CertificateValues << QStringList{}
        << labels;
    QTest::newRow("an empty paragraph under a unit's note")
        << emptyBelow(QStringLiteral("（每个单位填写一张）"), 0, 1) << Unit1 << Unit1Values << QStringList{} << labels;

    QTest::newRow("two empty paragraphs under a contributor's note")
        << emptyBelow(QStringLiteral("（按排名每人填写一张）"), 0, 2) << Contributor1 << Contributor1Values
        << QStringList{} << labels;

    // A certificate's labels worded otherwise than on the blank form: its values read by them.
    QTest::newRow("the certificate's labels worded otherwise")
        << QStringLiteral(R"([["cell", "推广应用起止时间", 0, "起止时间"], ["cell", "新增经济效益（万元）", 0, )"
                          R"("经济效益（万元）"], ["cell", "新增产值", 0, "产值"]])")
        << Certificate << CertificateValues << QStringList{} << labels;

    // A value typed on two lines of its cell is the cell whole.
    QTest::newRow("sheet 1's name on two lines")
        << QStringLiteral(R"([["after", "姓名", 15, "审查甲1"], ["paras", "审查甲1", 0, ["（曾用名）"]]])") << Sheet1
        << QStringLiteral("2|审查甲1\r\n（曾用名）|处长|高级工程师|科技司|1995.07|2003.06|审查项目甲1|2001.03|2004.12|"
                          "应用研究|甲1负责试验。|同意1。|同意推荐1。")
        << QStringList{} << labels;

    // The added paragraph stays part of the 推广单位 value, joined by \r\n, and 通讯地址 after it is
    // unchanged.
    QTest::newRow("the certificate's unit on two lines")
        << QStringLiteral(R"([["after", "推广单位", 0, "应用单位甲"], ["paras", "应用单位甲", 0, ["（第二分公司）"]]])")
        << Certificate
        << QStringLiteral("1|冻土监测技术|应用单位甲\r\n（第二分公司）|西宁市某路1号|200501|200612|2006|121|12.5|300|"
                          "在1条线路应用。\r\n节约维修费用。")
        << QStringList{} << labels;
    // The second line is kept inside 完成单位 and not taken as the next label, so 名次 still reads 1.
    QTest::newRow("a unit's name on two lines")
        << QStringLiteral(R"([["after", "单位名称", 0, "完成单位01"], ["paras", "完成单位01", 0, ["（牵头）"]]])")
        << Unit1
        << QStringLiteral("10|完成单位01\r\n（牵头）|1|1.科研院所|联系人01|010-70000001|010-80000001|u01@example.cn|"
                          "北京市西城区01号|100001|单位01承担试验。\r\n提供场地。")
        << QStringList{} << labels;

    // A stray character under the unit's label written a character a line: the label is still the label, and the
    // character typed is named.
    QTest::newRow("a stray 献 under a unit's 主要贡献")
        << QStringLiteral(R"([["paras", "献", 0, ["献"]]])") << Unit1 << Unit1Values
        << QStringList{QStringLiteral("“主要贡献”一栏之后：献\n")} << QStringList{QStringLiteral("单位01承担试验")};

    // A table split by more than one empty paragraph is one table.
    QTest::newRow("a unit's table split by two empty paragraphs")
        << QStringLiteral(R"([["split", "第0?1完成单位", 2], ["below", "第0?1完成单位", [""]]])") << Unit1
        << Unit1Values << QStringList{} << QStringList{};
    // Same two steps as the row above, with a larger split argument and a second empty paragraph
    // below, giving three blank paragraphs between the halves. The values are unchanged, so the
    // halves still read as one table.
    QTest::newRow("a unit's table split by three empty paragraphs")
        << QStringLiteral(R"([["split", "第0?1完成单位", 4], ["below", "第0?1完成单位", ["", ""]]])") << Unit1
        << Unit1Values << QStringList{} << QStringList{};
    // The contributor's halves are rejoined as well: every field from 名次 to 主要贡献 matches the
    // export.
    QTest::newRow("a contributor's table split by two empty paragraphs")
        << QStringLiteral(R"([["split", "第0?1完成人", 5], ["below", "第0?1完成人", [""]]])") << Contributor1
        << Contributor1Values << QStringList{} << QStringList{};

    // A table nested in a contribution: its cells one line each, no empty line after its rows.
    QTest::newRow("a table in a unit's contribution")
        << QStringLiteral(R"([["nest", "主要贡献", 15, [["年份", "工作"], ["2019", "现场试验"]]]])") << Unit1
        << unitWith(QStringLiteral("北京市西城区01号"), QStringLiteral("100001"),
                    QStringLiteral("单位01承担试验。\r\n提供场地。\r\n年份\r\n工作\r\n2019\r\n现场试验"))
        << QStringList{} << QStringList{};
    // Each nested cell becomes its own line after the existing contribution, row by row (年份, 工作,
    // 2019, 现场试验), with no \r\n after the last.
    QTest::newRow("a table in a contributor's contribution")
        << QStringLiteral(R"([["nest", "主要贡献", 0, [["年份", "工作"], ["2019", "现场试验"]]]])") << Contributor1
        << QStringLiteral("15|1|完成人01|某某研究院01|北京市海淀区01号|100001|北京市朝阳区01号|所长01|研究员|"
                          "2001-03-01|2004-12-01|完成人01负责总体方案。\r\n并完成现场试验。\r\n年份\r\n工作\r\n2019\r\n"
                          "现场试验")
        << QStringList{} << QStringList{};
}

void TestImportFoundByLabel::edited()
{
    // No resave: the edited document is imported directly.
    check(false);
}

void TestImportFoundByLabel::resaved_data()
{
    // The same edits, the document saved again by LibreOffice Writer.
    addColumns();

    // The raw string uses an x delimiter because the pattern contains `)"`, which would end a
    // plain `R"(` literal early. Unlike `edited`, these rows require no closing-list entries to be
    // absent.
    QTest::newRow("an empty paragraph under sheet 1's subtitle")
        << QStringLiteral(R"x([["paras", "\\(该表适用于Ostrel机关工作人员\\)", 0, [""]]])x") << Sheet1 << Sheet1Values
        << QStringList{} << QStringList{};
    QTest::newRow("an empty paragraph under sheet 2's subtitle")
        << QStringLiteral(R"x([["paras", "\\(该表适用于Ostrel基层单位司局级领导干部\\)", 0, [""]]])x") << Sheet2
        << Sheet2Values << QStringList{} << QStringList{};
    QTest::newRow("an empty paragraph under the certificate's note")
        << QStringLiteral(R"([["paras", "（由应用单位填写）", 0, [""]]])") << Certificate << CertificateValues
        << QStringList{} << QStringList{};
    QTest::newRow("an empty paragraph under a unit's note")
        << QStringLiteral(R"([["paras", "（每个单位填写一张）", 0, [""]]])") << Unit1 << Unit1Values << QStringList{}
        << QStringList{};
    QTest::newRow("a unit's table split by two empty paragraphs")
        << QStringLiteral(R"([["split", "第0?1完成单位", 2], ["below", "第0?1完成单位", [""]]])") << Unit1
        << Unit1Values << QStringList{} << QStringList{};
}

void TestImportFoundByLabel::resaved()
{
    // Without a LibreOffice executable these rows cannot be resaved, so the whole function is
    // skipped rather than failed.
    if (soffice::path().isEmpty())
        QSKIP("no LibreOffice");
    check(true);
}

void TestImportFoundByLabel::periods_data()
{
    addColumns();

    // Typed into sheet 1's period cell (stored as typed), the certificate's (stored as typed), sheet 2's and the
    // contributor's (stored as dates).
    struct Typed
    {
        const char* name;
        const char* text;
        const char* start;
        const char* end;
        const char* startDate;
        const char* endDate;
    };
    // Each entry gives the typed text and both readings. For example, "2001.07—2020.06" is stored
    // as 2001.07 and 2020.06 on sheet 1, and as 2001-07-01 and 2020-06-01 on sheet 2; a month
    // becomes its first day.
    const Typed typed[] = {
        {"an em dash", "2001.07—2020.06", "2001.07", "2020.06", "2001-07-01", "2020-06-01"},
        {"a tilde", "2016.07~2021.12", "2016.07", "2021.12", "2016-07-01", "2021-12-01"},
        {"a full-width tilde", "2019.01～2021.10", "2019.01", "2021.10", "2019-01-01", "2021-10-01"},
        {"an en dash", "2018.01–2020.06", "2018.01", "2020.06", "2018-01-01", "2020-06-01"},
        {"a doubled em dash", "2018.01——2020.06", "2018.01", "2020.06", "2018-01-01", "2020-06-01"},
        {"a minus sign", "2018.01−2020.06", "2018.01", "2020.06", "2018-01-01", "2020-06-01"},
        {"a full-width hyphen", "2018.01－2020.06", "2018.01", "2020.06", "2018-01-01", "2020-06-01"},
        {"dates written with hyphens", "2018-01 至 2020-06", "2018-01", "2020-06", "2018-01-01", "2020-06-01"},
        {"到", "2001.03到2004.12", "2001.03", "2004.12", "2001-03-01", "2004-12-01"},
    };
    // Four rows per entry, so the nine entries give thirty-six rows. The table name is prefixed to
    // each row name to keep the names unique.
    for (const Typed& t : typed) {
        // The `char*` fields are decoded as UTF-8, which the non-ASCII dashes and 至/到 need.
        const QString text = QString::fromUtf8(t.text);
        const QString start = QString::fromUtf8(t.start);
        const QString end = QString::fromUtf8(t.end);
        const QString startDate = QString::fromUtf8(t.startDate);
        const QString endDate = QString::fromUtf8(t.endDate);
        const QString name = QString::fromUtf8(t.name);
        QTest::newRow(qPrintable(QStringLiteral("sheet 1: ") + name))
            << QStringLiteral(R"([["after", "参加项目起止时间", 0, "%1"]])").arg(text) << Sheet1
            << sheet1WithPeriod(start, end) << QStringList{} << QStringList{};
        QTest::newRow(qPrintable(QStringLiteral("certificate: ") + name))
            << QStringLiteral(R"([["after", "推广应用起止时间", 0, "%1"]])").arg(text) << Certificate
            << certificateWithPeriod(start, end) << QStringList{} << QStringList{};
        // Same label as sheet 1, but the step's index is 2 instead of 0, and the dates are
        // expected in their stored form.
        QTest::newRow(qPrintable(QStringLiteral("sheet 2: ") + name))
            << QStringLiteral(R"([["after", "参加项目起止时间", 2, "%1"]])").arg(text) << Sheet2
            << sheet2WithPeriod(startDate, endDate) << QStringList{} << QStringList{};
        // The contributor's period cell is labeled 起止时间 alone. Address and post code are passed as
        // exported, so only the period differs.
        QTest::newRow(qPrintable(QStringLiteral("contributor: ") + name))
            << QStringLiteral(R"([["after", "起止时间", 0, "%1"]])").arg(text) << Contributor1
            << contributorWith(QStringLiteral("北京市海淀区01号"), QStringLiteral("100001"), startDate, endDate)
            << QStringList{} << QStringList{};
    }
    // Sheet 1's entry and leave.
    QTest::newRow("sheet 1's entry and leave with an en dash")
        << QStringLiteral(R"([["after", "进入、离开局机关时间", 0, "1996.07–2004.06"]])") << Sheet1
        << QStringLiteral("2|审查甲1|处长|高级工程师|科技司|1996.07|2004.06|审查项目甲1|2001.03|2004.12|应用研究|"
                          "甲1负责试验。|同意1。|同意推荐1。")
        << QStringList{} << QStringList{};
    // An open end: the texts keep it as written, a date field names it.
    QTest::newRow("sheet 1: an open end after a dash")
        << QStringLiteral(R"([["after", "参加项目起止时间", 0, "2018年1月-至今"]])") << Sheet1
        << sheet1WithPeriod(QStringLiteral("2018年1月"), QStringLiteral("至今")) << QStringList{} << QStringList{};
    // Sheet 2 stores dates, so 至今 cannot be kept. The end is left empty and the closing list names
    // the text that was not stored; the start 2018年1月 becomes 2018-01-01.
    QTest::newRow("sheet 2: an open end after a dash")
        << QStringLiteral(R"([["after", "参加项目起止时间", 2, "2018年1月-至今"]])") << Sheet2
        << sheet2WithPeriod(QStringLiteral("2018-01-01"), QString())
        << QStringList{QStringLiteral("“参加项目起止时间”“至今”不是日期，未存入")} << QStringList{};
    // Same outcome as sheet 2, with the message prefixed by the contributor's rank (第1完成人的).
    QTest::newRow("contributor: an open end after a dash")
        << QStringLiteral(R"([["after", "起止时间", 0, "2018年1月-至今"]])") << Contributor1
        << contributorWith(QStringLiteral("北京市海淀区01号"), QStringLiteral("100001"), QStringLiteral("2018-01-01"),
                           QString())
        << QStringList{QStringLiteral("第1完成人的“起止时间”“至今”不是日期，未存入")} << QStringList{};
    // There is no dash here, yet the text still splits before 至今. The certificate keeps texts, so
    // both parts are stored and nothing is listed.
    QTest::newRow("certificate: an open end")
        << QStringLiteral(R"([["after", "推广应用起止时间", 0, "2018.01至今"]])") << Certificate
        << certificateWithPeriod(QStringLiteral("2018.01"), QStringLiteral("至今")) << QStringList{} << QStringList{};
    // A note beyond the two dates: the dates stored, the note named where the period is.
    const QString note = QStringLiteral("“2018.01-2020.06（在岗）”中的“（在岗）”不是日期，未存入");
    // `note` is the shared tail of the message. Each table prefixes it with where the period is,
    // and the dates before the note are stored as in a plain period.
    QTest::newRow("sheet 1: a note after the end")
        << QStringLiteral(R"([["after", "参加项目起止时间", 0, "2018.01-2020.06（在岗）"]])") << Sheet1
        << sheet1WithPeriod(QStringLiteral("2018.01"), QStringLiteral("2020.06"))
        << QStringList{QStringLiteral("主要完成人审查表的“参加项目起止时间”") + note} << QStringList{};
    // As on sheet 1, but the dates are stored in full and the message uses the same 主要完成人审查表
    // prefix.
    QTest::newRow("sheet 2: a note after the end")
        << QStringLiteral(R"([["after", "参加项目起止时间", 2, "2018.01-2020.06（在岗）"]])") << Sheet2
        << sheet2WithPeriod(QStringLiteral("2018-01-01"), QStringLiteral("2020-06-01"))
        << QStringList{QStringLiteral("主要完成人审查表的“参加项目起止时间”") + note} << QStringList{};
    QTest::newRow("contributor: a note after the end")
        << QStringLiteral(R"([["after", "起止时间", 0, "2018.01-2020.06（在岗）"]])") << Contributor1
        << contributorWith(QStringLiteral("北京市海淀区01号"), QStringLiteral("100001"), QStringLiteral("2018-01-01"),
                           QStringLiteral("2020-06-01"))
        << QStringList{QStringLiteral("第1完成人的“起止时间”") + note} << QStringList{};
    // The certificate keeps its dates as typed and names the note under its own 推广应用证明 prefix.
    QTest::newRow("certificate: a note after the end")
        << QStringLiteral(R"([["after", "推广应用起止时间", 0, "2018.01-2020.06（在岗）"]])") << Certificate
        << certificateWithPeriod(QStringLiteral("2018.01"), QStringLiteral("2020.06"))
        << QStringList{QStringLiteral("推广应用证明的“推广应用起止时间”") + note} << QStringList{};
}

void TestImportFoundByLabel::periods()
{
    check(false);
}

void TestImportFoundByLabel::addresses_data()
{
    addColumns();

    // The contributor's period as exported; address rows leave it unchanged.
    const QString start = QStringLiteral("2001-03-01");
    const QString end = QStringLiteral("2004-12-01");
    // The post code is taken from the end of the second line, and its blanks are dropped. The two
    // remaining lines stay the address, joined by \r\n.
    QTest::newRow("a contributor's address on two lines, the code after the second")
        << QStringLiteral(
               R"([["after", "通讯地址", 0, "北京市海淀区"], ["paras", "北京市海淀区", 0, ["01号  100001"]]])")
        << Contributor1 << contributorWith(QStringLiteral("北京市海淀区\r\n01号"), QStringLiteral("100001"), start, end)
        << QStringList{} << QStringList{};
    // The code is lifted off the first line and the line typed after it stays in the address.
    QTest::newRow("a contributor's address with a line after the code")
        << QStringLiteral(
               R"([["after", "通讯地址", 0, "北京市海淀区01号  100001"], ["paras", "北京市海淀区01号100001", 0, ["（科研楼）"]]])")
        << Contributor1
        << contributorWith(QStringLiteral("北京市海淀区01号\r\n（科研楼）"), QStringLiteral("100001"), start, end)
        << QStringList{} << QStringList{};
    // A line holding only the code is removed from the address completely, so the address stays on
    // one line.
    QTest::newRow("a contributor's post code on a line of its own")
        << QStringLiteral(
               R"([["after", "通讯地址", 0, "北京市海淀区01号"], ["paras", "北京市海淀区01号", 0, ["100001"]]])")
        << Contributor1 << contributorWith(QStringLiteral("北京市海淀区01号"), QStringLiteral("100001"), start, end)
        << QStringList{} << QStringList{};
    // Unit 1's contribution as exported; the address rows do not touch it.
    const QString contribution = QStringLiteral("单位01承担试验。\r\n提供场地。");
    // The unit version of the contributor rows, with the step index 15 in place of 0.
    QTest::newRow("a unit's address on two lines, the code after the second")
        << QStringLiteral(
               R"([["after", "通讯地址", 15, "北京市西城区"], ["paras", "北京市西城区", 0, ["01号  100001"]]])")
        << Unit1 << unitWith(QStringLiteral("北京市西城区\r\n01号"), QStringLiteral("100001"), contribution)
        << QStringList{} << QStringList{};
    QTest::newRow("a unit's address with a line after the code")
        << QStringLiteral(
               R"([["after", "通讯地址", 15, "北京市西城区01号  100001"], ["paras", "北京市西城区01号100001", 0, ["（东门）"]]])")
        << Unit1 << unitWith(QStringLiteral("北京市西城区01号\r\n（东门）"), QStringLiteral("100001"), contribution)
        << QStringList{} << QStringList{};
}

void TestImportFoundByLabel::addresses()
{
    check(false);
}

// Generates `main` for this test object. The moc include that follows is needed because `Q_OBJECT`
// is declared in this .cpp.
QTEST_MAIN(TestImportFoundByLabel)
#include "tst_word_import_found_by_label.moc"
