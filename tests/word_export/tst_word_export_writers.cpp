// The section writers one at a time: the value forms of section 一, the review-sheet and certificate fillers,
// and how each writer reports its failures (or, for the heading searches, stops at the end of the document).

#include "ExportTestKit.h"

#include "db/Database.h"
#include "word_export/ExportStore.h"

#include <QtTest>

using namespace docengine;

namespace {

const QString Project = QStringLiteral("202311001");

QString mainScript()
{
    QFile f(exportkit::templateSource(exportkit::MainTemplate));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// A blank document for the fillers' failure cases: no table anywhere.
Document blankDocument(WordApplication& word, TestProgramFolder& folder)
{
    exportkit::buildFromScript(QStringLiteral("p | 空白文档\n"), folder.filePath(QStringLiteral("doc/blank.doc")));
    return exportkit::openTemplate(word, folder.filePath(QStringLiteral("doc/blank.doc")));
}

} // namespace

class TestExportWriters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    void cleanup() { WordApplication::quitAll(); }

    void basicInformation_data();
    void basicInformation();
    void detailFileWithoutTable();
    void missingListHeadingEndsThatWriterOnly();
    void missingContributorHeadingIsReportedOnce();
    void unitBlockFailure();
    void reviewSheet1Values();
    void reviewSheetFailuresGoOn();
    void certificateValues_data();
    void certificateValues();
    void certificateFailuresGoOn();
};

void TestExportWriters::basicInformation_data()
{
    // Fields of the project row; cells to check as "row,column=text" (grid columns of the table).
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("review group never written") << QVariantMap{{"评审组", 3}, {"项目编号", Project}}
                                                << QStringList{"1,3=评审组：", "1,5=项目编号：202311001", "2,3="};
    QTest::newRow("publishable false, secret without term")
        << QVariantMap{{"项目名称可否公布", 0}, {"密级", "秘密"}} << QStringList{"6,6=否", "7,3=秘密 "};
    QTest::newRow("publishable Null, term without secret")
        << QVariantMap{{"保密期限", "五年"}} << QStringList{"6,6=否", "7,3= 五年"};
    QTest::newRow("neither secret nor term") << QVariantMap{} << QStringList{"7,3= ", "8,6=", "16,5="};
    QTest::newRow("grass-roots level 0") << QVariantMap{{"基层奖励等级", 0}} << QStringList{"8,6="};
    QTest::newRow("grass-roots level 2") << QVariantMap{{"基层奖励等级", 2}, {"推荐等级", "3"}}
                                         << QStringList{"8,6=2", "8,2=3"};
    QTest::newRow("task sources with a gap")
        << QVariantMap{{"任务来源1", "A.甲"}, {"任务来源3", "C.丙"}} << QStringList{"10,2=A.甲,C.丙"};
    QTest::newRow("task sources, first empty")
        << QVariantMap{{"任务来源2", "B.乙"}, {"任务来源3", ""}} << QStringList{"10,2=,B.乙"};
    QTest::newRow("plan without number") << QVariantMap{{"计划名称", "某计划"}, {"计划编号", ""}}
                                         << QStringList{"11,2=某计划"};
    QTest::newRow("empty investing units get a blank")
        << QVariantMap{{"投资单位1", "A.甲"}, {"投资单位2", ""}} << QStringList{"13,2=A.甲", "14,2= ", "15,2= "};
    QTest::newRow("amounts 10, -4, 0") << QVariantMap{{"投资额1", 10.0}, {"投资额2", -4.0}, {"投资额3", 0.0}}
                                       << QStringList{"13,5=10.00", "14,5=-4.00", "15,5=", "16,5= 6.00"};
    QTest::newRow("amount 0.5 alone") << QVariantMap{{"投资额1", 0.5}} << QStringList{"13,5=0.50", "16,5= .50"};
    QTest::newRow("amounts beyond single precision")
        << QVariantMap{{"投资额1", 1234567.89}, {"投资额2", 62.35}}
        << QStringList{"13,5=1234567.89", "14,5=62.35", "15,5=", "16,5= 1234630.24"};
    QTest::newRow("period") << QVariantMap{{"起始时间", "2004-03-15"}}
                            << QStringList{"17,2=起始：200403", "17,5=截止："};
}

void TestExportWriters::basicInformation()
{
    QFETCH(QVariantMap, fields);
    QFETCH(QStringList, cells);
    TestProgramFolder folder;
    exportkit::installTemplates(folder, {exportkit::MainTemplate});
    fields.remove(QStringLiteral("项目编号"));
    insertProject(Project, fields);
    frmConvert w(folder.dialogs);
    QVERIFY(w.openProject(Project));
    WordApplication word;
    Document doc = exportkit::openTemplate(word, folder.filePath(QStringLiteral("doc/") + exportkit::MainTemplate));
    w.OptKind[0]->setChecked(true);
    w.Page1(word);
    for (const QString& c : cells) {
        const int comma = c.indexOf(QLatin1Char(',')), eq = c.indexOf(QLatin1Char('='));
        QCOMPARE(doc.cellText(1, c.left(comma).toInt(), c.mid(comma + 1, eq - comma - 1).toInt()), c.mid(eq + 1));
    }
    // Page1 leaves the selection at the end of the end date, in the table's last cell.
    QVERIFY(word.selection().inTable());
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestExportWriters::detailFileWithoutTable()
{
    // A detailed-content file of plain paragraphs replaces the placeholder all the same, and the discovery
    // text is counted from the end of what was inserted.
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    exportkit::buildFromScript(
        QStringLiteral("p | 第一段内容\np | 第二段内容\n"),
        folder.filePath(QStringLiteral("work/") + Project + QStringLiteral("_详细科学技术内容.wrd")));
    Document doc = exportkit::exportProject(folder, Project);
    QVERIFY(folder.dialogs.messages().isEmpty());
    const QStringList lines = doc.lines();
    QCOMPARE(exportkit::lineIndex(lines, QStringLiteral("2．详细科学技术内容（总体思路、技术方案、实施效果）")), -1);
    const int inserted = exportkit::lineIndex(lines, QStringLiteral("第二段内容"));
    QVERIFY(inserted > 0);
    QCOMPARE(lines.at(inserted + 1 + 4), QStringLiteral("创新点一：监测方法。"));
}

void TestExportWriters::missingListHeadingEndsThatWriterOnly()
{
    // A template without the evaluation heading: the search stops at the end of the document, Page8 reports it
    // once under its own title and ends; the selection goes back to where the search began, so that the
    // contributor blocks and everything after them are still written.
    TestProgramFolder folder;
    exportkit::installTemplates(folder, {exportkit::Sheet1Template, exportkit::Sheet2Template});
    QString script = mainScript();
    script.replace(QStringLiteral("五、本项目评价情况"), QStringLiteral("五、本项目其他情况"));
    exportkit::buildFromScript(script, folder.filePath(QStringLiteral("doc/") + exportkit::MainTemplate));
    exportkit::insertFullProject(Project);
    Document doc = exportkit::exportProject(folder, Project);

    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto& m = folder.dialogs.last().message;
    QCOMPARE(m.text, QStringLiteral("文档中未找到“项目评价情况”，该部分未能转换。"));
    QCOMPARE(m.title, QStringLiteral("数据转换错误在第8页 ！"));
    QCOMPARE(m.icon, Dialogs::Icon::Critical);
    QCOMPARE(doc.cellText(3, 5, 5), QStringLiteral("授奖部门4")); // the awards before it are written
    QCOMPARE(doc.cellText(5, 2, 1), QString());                   // the patents after it are not
    const QStringList paragraphs = doc.paragraphs();
    QCOMPARE(int(paragraphs.count(QStringLiteral("七、主要完成人情况表"))), 15);
    QCOMPARE(int(paragraphs.count(QStringLiteral("八、主要完成单位情况表"))), 10);
    QVERIFY(paragraphs.contains(QStringLiteral("建议授予一等奖。")));
}

void TestExportWriters::missingContributorHeadingIsReportedOnce()
{
    // A template without the contributor heading: the search reports it once under the run's title, and the
    // run goes on to its end (the writers after it work from where the search began; on such a template they
    // may report failures of their own).
    TestProgramFolder folder;
    exportkit::installTemplates(folder, {exportkit::Sheet1Template, exportkit::Sheet2Template});
    QString script = mainScript();
    script.replace(QStringLiteral("七、主要完成人情况表"), QStringLiteral("七、完成人"));
    exportkit::buildFromScript(script, folder.filePath(QStringLiteral("doc/") + exportkit::MainTemplate));
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    exportkit::insertRow(QStringLiteral("完成人员"), exportkit::contributorFields(Project, 1));
    exportkit::writeSideFiles(folder, Project, false, true);
    Document doc = exportkit::exportProject(folder, Project);

    QVERIFY(!folder.dialogs.messages().isEmpty());
    QCOMPARE(folder.dialogs.messages().first().message.text,
             QStringLiteral(" 1004:文档中未找到“主要完成人情况表”，该部分未能转换。"));
    QCOMPARE(folder.dialogs.messages().first().message.title, QStringLiteral("文件转换"));
    QCOMPARE(folder.dialogs.messages().first().message.icon, Dialogs::Icon::Critical);
    const QStringList paragraphs = doc.paragraphs();
    QVERIFY(!paragraphs.contains(QStringLiteral("完成人01")));
    QVERIFY(paragraphs.contains(QStringLiteral("附件二：应用证明"))); // the last writer ran
}

void TestExportWriters::unitBlockFailure()
{
    TestProgramFolder folder;
    exportkit::insertFullProject(Project);
    frmConvert w(folder.dialogs);
    db::Database db(MyGlobal::DatabasePath);
    WordApplication word;
    Document doc = blankDocument(word, folder);
    w.FillUnitBlock(word, ExportStore::units(db, Project).first());
    // One box with the failure's description, OK only, no icon, the program's title; the rest of the block is
    // not attempted.
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto& m = folder.dialogs.last().message;
    QCOMPARE(m.title, QStringLiteral("VELK"));
    QCOMPARE(m.icon, Dialogs::Icon::None);
    QCOMPARE(m.buttons, Dialogs::Buttons::Ok);
    QVERIFY(!m.text.isEmpty());
    QVERIFY(!doc.text().contains(QStringLiteral("完成单位")));
}

void TestExportWriters::reviewSheet1Values()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder, {exportkit::Sheet1Template});
    insertProject(Project, {{QStringLiteral("成果类别"), QStringLiteral("应用研究")}});
    const auto fill = [&](const QVariantMap& fields) {
        execSql(QStringLiteral("DELETE FROM \"审查表1\""));
        QVariantMap f = fields;
        f.insert(QStringLiteral("项目编号"), Project);
        exportkit::insertRow(QStringLiteral("审查表1"), f);
        frmConvert w(folder.dialogs);
        w.openProject(Project);
        db::Database db(MyGlobal::DatabasePath);
        WordApplication word;
        Document doc =
            exportkit::openTemplate(word, folder.filePath(QStringLiteral("doc/") + exportkit::Sheet1Template));
        w.FillReviewSheet1(word, ExportStore::reviewSheets1(db, Project).first());
        const QStringList cells{doc.cellText(1, 3, 8), doc.cellText(1, 5, 3), doc.cellText(1, 5, 6),
                                doc.cellText(1, 6, 1)};
        word.quit();
        return cells;
    };
    // A contribution of exactly "本人签字：" is not typed; anything longer is typed whole.
    QCOMPARE(fill({{QStringLiteral("主要贡献"), QStringLiteral("本人签字：")}}).at(3),
             QStringLiteral("对项目的主要贡献：\v\v本人签字："));
    QCOMPARE(fill({{QStringLiteral("主要贡献"), QStringLiteral("本人签字：张三")}}).at(3),
             QStringLiteral("对项目的主要贡献：\v本人签字：张三\v本人签字："));
    // Missing dates leave the pair cells' "至" alone; the category is the project's, typed even into an
    // otherwise empty sheet.
    const QStringList empty = fill({{QStringLiteral("成果类别"), QStringLiteral("别的类别")}});
    QCOMPARE(empty.at(0), QStringLiteral("至"));
    QCOMPARE(empty.at(1), QStringLiteral("至"));
    QCOMPARE(empty.at(2), QStringLiteral("应用研究"));
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestExportWriters::reviewSheetFailuresGoOn()
{
    // On a page without the sheet's table every cell move fails: one box per failing step, and the values
    // are still typed wherever the selection stands.
    TestProgramFolder folder;
    exportkit::insertFullProject(Project);
    frmConvert w(folder.dialogs);
    w.openProject(Project);
    db::Database db(MyGlobal::DatabasePath);
    WordApplication word;
    Document doc = blankDocument(word, folder);
    w.FillReviewSheet1(word, ExportStore::reviewSheets1(db, Project).first());
    QCOMPARE(folder.dialogs.messages().size(), 8); // the eight cell moves
    for (const auto& s : folder.dialogs.messages()) {
        QCOMPARE(s.message.title, QStringLiteral("完成人审查表1"));
        QCOMPARE(s.message.icon, Dialogs::Icon::Critical);
    }
    QVERIFY(doc.text().contains(QStringLiteral("审查甲1")));
    QVERIFY(doc.text().contains(QStringLiteral("同意推荐1。")));

    folder.dialogs.clear();
    w.FillReviewSheet2(word, ExportStore::reviewSheets2(db, Project).first());
    QCOMPARE(folder.dialogs.messages().size(), 6);
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("完成人审查表2"));
    QVERIFY(doc.text().contains(QStringLiteral("单位同意1。")));
}

void TestExportWriters::certificateValues_data()
{
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QStringList>("cells"); // value cells of rows 1 to 4 and 6 to 9
    QTest::newRow("all Null") << QVariantMap{} << QStringList{"", "", "", " - ", "", "", "", ""};
    QTest::newRow("end date only") << QVariantMap{{"截止时间", "04-12-01"}}
                                   << QStringList{"", "", "", " - 200412", "", "", "", ""};
    QTest::newRow("start date only") << QVariantMap{{"起始时间", "2001-03-01"}}
                                     << QStringList{"", "", "", "200103 - ", "", "", "", ""};
    QTest::newRow("figures as stored") << QVariantMap{{"项目名称", "甲"},
                                                      {"新增产值", "1000"},
                                                      {"新增利税", "12.5"},
                                                      {"增收节支总额", ""}}
                                       << QStringList{"甲", "", "", " - ", "", "1000", "12.5", ""};
}

void TestExportWriters::certificateValues()
{
    QFETCH(QVariantMap, fields);
    QFETCH(QStringList, cells);
    TestProgramFolder folder;
    const QString sheet = exportkit::installCertificateSheet(folder);
    fields.insert(QStringLiteral("项目编号"), Project);
    exportkit::insertRow(QStringLiteral("推广应用证明"), fields);
    frmConvert w(folder.dialogs);
    db::Database db(MyGlobal::DatabasePath);
    w.setExportRow(ExportStore::certificates(db, Project).first());
    WordApplication word;
    Document doc = exportkit::openTemplate(word, sheet);
    w.FillAppCertificate(word);
    QStringList got;
    for (int row : {1, 2, 3, 4, 6, 7, 8, 9})
        got.append(doc.cellText(1, row, 2));
    QCOMPARE(got, cells);
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestExportWriters::certificateFailuresGoOn()
{
    TestProgramFolder folder;
    exportkit::insertRow(QStringLiteral("推广应用证明"),
                         {{QStringLiteral("项目编号"), Project},
                          {QStringLiteral("项目名称"), QStringLiteral("甲")},
                          {QStringLiteral("推广应用情况"), QStringLiteral("应用情况乙")}});
    frmConvert w(folder.dialogs);
    db::Database db(MyGlobal::DatabasePath);
    w.setExportRow(ExportStore::certificates(db, Project).first());
    WordApplication word;
    Document doc = blankDocument(word, folder);
    w.FillAppCertificate(word);
    QCOMPARE(folder.dialogs.messages().size(), 1); // the cell move
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("Error"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(doc.text().contains(QStringLiteral("应用情况乙")));

    // A row of another table lacks the certificate's fields: each reading fails on its own and the steps go on.
    folder.dialogs.clear();
    exportkit::insertFullProject(Project);
    w.setExportRow(ExportStore::awards(db, Project).first());
    w.FillAppCertificate(word);
    QVERIFY(folder.dialogs.messages().size() >= 8);
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("Error"));
}

QTEST_MAIN(TestExportWriters)
#include "tst_word_export_writers.moc"
