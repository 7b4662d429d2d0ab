// The round trip: a project exported by the Word export, saved (and re-saved by LibreOffice Writer, as users'
// documents are), and imported under a new number comes back field by field, narrowed as the readers narrow.

#include "ImportTestKit.h"
#include "TestPart.h"

#include "word_export/ExportStore.h"

#include <QProcess>
#include <QtTest>

using namespace docengine;

namespace {

const QString Project = QStringLiteral("202311001");
const QString NewNumber = QStringLiteral("NEW2023");

// The free texts of a project that the export writes and the import reads back: the project's own, a
// contributor's and a unit's.
const QStringList ProjectTexts{QStringLiteral("项目简介"), QStringLiteral("立项背景"), QStringLiteral("发现发明"),
                               QStringLiteral("保密要点"), QStringLiteral("综合比较"), QStringLiteral("应用效益"),
                               QStringLiteral("推荐意见"), QStringLiteral("资料目录")};

// What an export → import of a project with every table filled does not bring back as stored, by design: per
// table, the field and the value it comes back with (Null: not in the document, or not read from it).
struct Apart
{
    const char* table;
    const char* field;
    QVariant back;
};

// Every field of a table as text, Null told apart from the empty text.
QString shown(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// The rows of a table for a project: the ranked tables by rank, the others in the order stored.
QList<QVariantMap> tableRows(const QString& table, const QString& projectNo)
{
    QList<QVariantMap> rows = importkit::rows(table, projectNo);
    if (table == QStringLiteral("完成人员") || table == QStringLiteral("完成单位"))
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap& a, const QVariantMap& b) {
            return a.value(QStringLiteral("名次")).toInt() < b.value(QStringLiteral("名次")).toInt();
        });
    return rows;
}

// The 申报书 fields that no page of the recommendation document holds: the export never writes them, so they
// come back empty. 详细内容 travels as the detailed-content side file, the others are the review's and the
// grassroots application's.
const QStringList ProjectFieldsNotWritten{
    QStringLiteral("基层申报等级"), QStringLiteral("详细内容"), QStringLiteral("评审意见"),
    QStringLiteral("用于生产时间"), QStringLiteral("成果进度"), QStringLiteral("论著公布时间"),
    QStringLiteral("公布方式"),     QStringLiteral("鉴定单位"), QStringLiteral("鉴定时间"),
    QStringLiteral("推荐日期"),     QStringLiteral("项目水平"), QStringLiteral("评审时间"),
    QStringLiteral("专家评审意见"), QStringLiteral("主审1"),    QStringLiteral("主审等级1"),
    QStringLiteral("主审评分1"),    QStringLiteral("主审2"),    QStringLiteral("主审等级2"),
    QStringLiteral("主审评分2"),    QStringLiteral("主审3"),    QStringLiteral("主审等级3"),
    QStringLiteral("主审评分3"),    QStringLiteral("副审"),     QStringLiteral("副审等级"),
    QStringLiteral("副审评分")};

// The project with every table filled, its values in the forms the document carries them in: dates of a month
// as its first day, contributors' birth and graduation months as year and month.
void insertEveryTable(const QString& projectNo)
{
    QVariantMap project = exportkit::fullProjectFields();
    project.insert(QStringLiteral("成果类别"), QStringLiteral("理论与方法研究"));
    project.insert(QStringLiteral("类别编号"), QStringLiteral("11"));
    project.insert(QStringLiteral("任务来源2"), QStringLiteral("B.省部计划"));
    project.insert(QStringLiteral("投资单位2"), QStringLiteral("B.部门投资"));
    project.insert(QStringLiteral("投资额2"), 62.3);
    project.insert(QStringLiteral("起始时间"), QStringLiteral("2004-03-01"));
    for (const QString& f : ProjectFieldsNotWritten)
        project.insert(f, f.contains(QStringLiteral("评分")) || f == QStringLiteral("基层申报等级")
                              ? QVariant(2.5)
                              : QVariant(f + QStringLiteral("值")));
    insertProject(projectNo, project);

    for (int n : {2, 1, 3, 5, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        QVariantMap c = exportkit::contributorFields(projectNo, n, true);
        c.insert(QStringLiteral("出生年月"), QStringLiteral("1965-") + exportkit::two(n % 12 + 1));
        c.insert(QStringLiteral("职称"), QStringLiteral("研究员"));
        c.insert(QStringLiteral("毕业时间"), n % 2 ? QStringLiteral("1985") : QStringLiteral("1985-07"));
        c.insert(QStringLiteral("起始时间"), QStringLiteral("2001-03-01"));
        c.insert(QStringLiteral("截止时间"), QStringLiteral("2004-12-01"));
        exportkit::insertRow(QStringLiteral("完成人员"), c);
    }
    for (int n : {3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        exportkit::insertRow(QStringLiteral("完成单位"), exportkit::unitFields(projectNo, n));
    for (int i = 1; i <= 4; ++i) {
        // Every award named, each time a year.
        QVariantMap award = exportkit::awardFields(projectNo, i);
        award.insert(QStringLiteral("获奖时间"), QStringLiteral("200%1").arg(i));
        award.insert(QStringLiteral("奖励名称"), QStringLiteral("科技进步奖"));
        exportkit::insertRow(QStringLiteral("曾获奖励情况"), award);
        exportkit::insertRow(QStringLiteral("项目评价情况"), exportkit::evaluationFields(projectNo, i));
        exportkit::insertRow(QStringLiteral("申请获得专利情况"), exportkit::patentFields(projectNo, i));
    }
    for (int i = 1; i <= 3; ++i) {
        QVariantMap sheet1 = exportkit::reviewSheet1Fields(projectNo, i);
        sheet1.insert(QStringLiteral("进入时间1"), QStringLiteral("1995-07-01"));
        // The first sheet carries the project's 成果类别, whatever the row holds: the row holds the same.
        sheet1.insert(QStringLiteral("成果类别"), QStringLiteral("理论与方法研究"));
        sheet1.insert(QStringLiteral("起始时间"), QStringLiteral("2001-03-01"));
        sheet1.insert(QStringLiteral("截止时间"), QStringLiteral("2004-12-01"));
        exportkit::insertRow(QStringLiteral("审查表1"), sheet1);
        QVariantMap sheet2 = exportkit::reviewSheet2Fields(projectNo, i);
        sheet2.insert(QStringLiteral("起始时间"), QStringLiteral("2001-03-01"));
        sheet2.insert(QStringLiteral("截止时间"), QStringLiteral("2004-12-01"));
        sheet2.insert(QStringLiteral("主要贡献"), QStringLiteral("乙%1主持鉴定。").arg(i));
        exportkit::insertRow(QStringLiteral("审查表2"), sheet2);
    }
    for (int i = 1; i <= 2; ++i)
        exportkit::insertRow(
            QStringLiteral("推广应用证明"),
            {{QStringLiteral("项目编号"), projectNo},
             {QStringLiteral("项目名称"), QStringLiteral("高原冻土路基稳定性监测技术研究")},
             {QStringLiteral("推广单位"), QStringLiteral("应用单位%1").arg(i)},
             {QStringLiteral("通讯地址"), QStringLiteral("西宁市某路%1号").arg(i)},
             {QStringLiteral("起始时间"), QStringLiteral("2005-0%1-01").arg(i)},
             {QStringLiteral("截止时间"), QStringLiteral("2006-12-01")},
             {QStringLiteral("年度"), QStringLiteral("2006")},
             {QStringLiteral("新增产值"), QStringLiteral("12%1").arg(i)},
             {QStringLiteral("新增利税"), QStringLiteral("12.5")},
             {QStringLiteral("增收节支总额"), QStringLiteral("300")},
             {QStringLiteral("推广应用情况"), QStringLiteral("在%1条线路应用。\r\n节约维修费用。").arg(i)}});
}

// The project exported as a document of that name, taken out of the database and imported from the document with
// the year given: the texts of the boxes shown.
QStringList reimported(TestProgramFolder& folder, const QString& name, const QString& year = QStringLiteral("2023"))
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!importkit::exportToFile(folder, Project, false, path))
        return {QStringLiteral("the export failed")};
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    folder.dialogs.clear();
    importkit::runImport(folder, path, year);
    return folder.dialogs.texts();
}

} // namespace

class TestImportRoundTrip : public QObject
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

    void fullProject_data();
    void fullProject();
    void projectWithoutChildRows();
    void amountsStoredAsWritten();
    void detailTableBecomesSideFile();
    void textsComeBackAsStored_data();
    void textsComeBackAsStored();
    void everyTableFilled_data();
    void everyTableFilled();
    void blankFormWithItsSheets_data();
    void blankFormWithItsSheets();

private:
    QString makeDocument(TestProgramFolder& folder, const QTemporaryDir& dir, bool grassroots, bool writer);
};

QString TestImportRoundTrip::makeDocument(TestProgramFolder& folder, const QTemporaryDir& dir, bool grassroots,
                                          bool writer)
{
    const QString ours = dir.filePath(QStringLiteral("ours/推荐书.docx"));
    QDir().mkpath(QFileInfo(ours).absolutePath());
    if (!importkit::exportToFile(folder, Project, grassroots, ours))
        return {};
    if (!writer)
        return ours;
    return importkit::resaveWithWriter(ours, dir.filePath(QStringLiteral("writer")));
}

void TestImportRoundTrip::fullProject_data()
{
    QTest::addColumn<bool>("grassroots");
    QTest::addColumn<bool>("writer");
    QTest::newRow("局奖, as exported") << false << false;
    QTest::newRow("基层奖, as exported") << true << false;
    QTest::newRow("局奖, re-saved by Writer") << false << true;
    QTest::newRow("基层奖, re-saved by Writer") << true << true;
}

void TestImportRoundTrip::fullProject()
{
    QFETCH(bool, grassroots);
    QFETCH(bool, writer);
    if (writer && soffice::path().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: scripts/deps.sh installs libreoffice-writer-nogui");

    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(Project);
    exportkit::writeSideFiles(folder, Project);
    QTemporaryDir dir;
    const QString path = makeDocument(folder, dir, grassroots, writer);
    QVERIFY2(!path.isEmpty(), "the document could not be made (or LibreOffice could not start)");
    // Both side files beside the document, under the number the import will settle on.
    for (const char* suffix : {"_详细科学技术内容.wrd", "_附件内容.wrd"})
        QVERIFY(QFile::copy(folder.filePath(QStringLiteral("work/") + Project + QString::fromUtf8(suffix)),
                            QFileInfo(path).absoluteDir().filePath(NewNumber + QString::fromUtf8(suffix))));
    folder.dialogs.clear();

    // The document's number is taken (the fixture project itself): the user gives a new one.
    folder.dialogs.answerInput(NewNumber);
    importkit::runImport(folder, path);

    const QStringList texts = folder.dialogs.texts();
    QVERIFY2(texts.size() >= 2, qPrintable(texts.join(QLatin1Char('\n'))));
    QCOMPARE(texts.at(0), QStringLiteral("项目编号为‘202311001’的记录已经存在，请另外输入一个项目编号！"));
    QVERIFY2(texts.contains(QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + NewNumber),
             qPrintable(texts.join(QLatin1Char('\n'))));

    const QVariantMap p = importkit::row(QStringLiteral("申报书"), NewNumber);
    QVERIFY(!p.isEmpty());
    const auto text = [&](const char* f) { return p.value(QString::fromUtf8(f)).toString(); };
    QCOMPARE(text("年度"), QStringLiteral("2023"));
    QCOMPARE(text("成果类别"), QStringLiteral("应用研究"));
    QCOMPARE(text("类别编号"), QString()); // no category of that name in the reference table
    QVERIFY(p.value(QStringLiteral("评审组")).isNull());
    QCOMPARE(text("中文名称"), QStringLiteral("高原冻土路基稳定性监测技术研究"));
    QCOMPARE(text("英文名称"), QStringLiteral("Permafrost Subgrade Stability Monitoring"));
    QCOMPARE(text("主要完成人"), QStringLiteral("完成人01 完成人02 完成人03"));
    QCOMPARE(text("主要完成单位"), QStringLiteral("完成单位01 完成单位02"));
    QCOMPARE(text("推荐单位"), QStringLiteral("某某铁路局"));
    QCOMPARE(p.value(QStringLiteral("项目名称可否公布")).toInt(), 1);
    // The cell that the export writes both into comes back as both.
    QCOMPARE(text("密级"), QStringLiteral("秘密"));
    QCOMPARE(text("保密期限"), QStringLiteral("五年"));
    QCOMPARE(text("推荐等级"), QStringLiteral("1"));
    QCOMPARE(text("审定等级"), QStringLiteral("2"));
    if (grassroots)
        QCOMPARE(p.value(QStringLiteral("基层奖励等级")).toInt(), 2);
    QCOMPARE(text("主题词"), QStringLiteral("冻土 路基 监测"));
    // The sources as the document lists them; the plan cell whole.
    QCOMPARE(text("任务来源1"), QStringLiteral("A.国家计划"));
    QCOMPARE(text("任务来源2"), QStringLiteral("C.部门计划"));
    QVERIFY(p.value(QStringLiteral("任务来源3")).isNull());
    QCOMPARE(text("计划名称"), QStringLiteral("某某科技计划,N2020-01"));
    QVERIFY(p.value(QStringLiteral("计划编号")).isNull());
    QCOMPARE(text("投资单位1"), QStringLiteral("A.国家投资"));
    QCOMPARE(p.value(QStringLiteral("投资额1")).toDouble(), 10.0);
    QCOMPARE(text("投资单位2"), QString());
    QCOMPARE(p.value(QStringLiteral("投资额2")).toDouble(), 0.0);
    QCOMPARE(text("投资单位3"), QStringLiteral("C.自筹"));
    QCOMPARE(p.value(QStringLiteral("投资额3")).toDouble(), 2.5);
    QCOMPARE(text("起始时间"), QStringLiteral("2004-03-01")); // the document holds year and month
    QCOMPARE(text("截止时间"), QStringLiteral("2006-12-01"));
    // The texts: as stored, their paragraphs joined by CR LF.
    QCOMPARE(text("项目简介"), QStringLiteral("简介第一段，说明项目所属领域。\r\n简介第二段，说明主要内容与特点。"));
    QCOMPARE(text("立项背景"), QStringLiteral("背景第一段。\r\n背景第二段，说明存在的问题。"));
    QCOMPARE(text("发现发明"), QStringLiteral("创新点一：监测方法。\r\n创新点二：预警模型。"));
    QCOMPARE(text("保密要点"), QStringLiteral("监测算法的参数。"));
    QCOMPARE(text("综合比较"), QStringLiteral("与国外同类技术相比，精度更高。\r\n成本更低。"));
    QCOMPARE(text("应用效益"), QStringLiteral("已在三条线路推广应用。\r\n节约维修费用。"));

    // The list tables: four rows each, dates narrowed.
    const auto awards = importkit::rows(QStringLiteral("曾获奖励情况"), NewNumber);
    QCOMPARE(awards.size(), 4);
    for (int i = 1; i <= 4; ++i) {
        const QVariantMap& a = awards[i - 1];
        QCOMPARE(a.value(QStringLiteral("获奖时间")).toString(),
                 i == 1 ? QStringLiteral("2003") : QStringLiteral("200%1").arg(i));
        QCOMPARE(a.value(QStringLiteral("获奖项目名称")).toString(), QStringLiteral("获奖项目%1").arg(i));
        QCOMPARE(a.value(QStringLiteral("奖励名称")).toString(), i == 2 ? QString() : QStringLiteral("科技进步奖"));
        QCOMPARE(a.value(QStringLiteral("奖励等级")).toString(), QString::number(i));
        QCOMPARE(a.value(QStringLiteral("授奖部门")).toString(), QStringLiteral("授奖部门%1").arg(i));
    }
    const auto evaluations = importkit::rows(QStringLiteral("项目评价情况"), NewNumber);
    QCOMPARE(evaluations.size(), 4);
    for (int i = 1; i <= 4; ++i) {
        const QVariantMap& e = evaluations[i - 1];
        QCOMPARE(e.value(QStringLiteral("评价时间")).toString(), QStringLiteral("200%1-05-01").arg(i));
        QCOMPARE(e.value(QStringLiteral("项目名称")).toString(), QStringLiteral("评价项目%1").arg(i));
        QCOMPARE(e.value(QStringLiteral("评价形式")).toString(), QStringLiteral("鉴定"));
        QCOMPARE(e.value(QStringLiteral("评价水平")).toString(), QStringLiteral("国际先进"));
        QCOMPARE(e.value(QStringLiteral("组织评价单位")).toString(), QStringLiteral("评价单位%1").arg(i));
    }
    const auto patents = importkit::rows(QStringLiteral("申请获得专利情况"), NewNumber);
    QCOMPARE(patents.size(), 4);
    for (int i = 1; i <= 4; ++i) {
        const QVariantMap& t = patents[i - 1];
        QCOMPARE(t.value(QStringLiteral("国别")).toString(), QStringLiteral("中国"));
        QCOMPARE(t.value(QStringLiteral("申请号")).toString(), QStringLiteral("20041000%1").arg(i));
        QCOMPARE(t.value(QStringLiteral("专利号")).toString(), QStringLiteral("ZL20041000%1").arg(i));
        QCOMPARE(t.value(QStringLiteral("项目名称")).toString(), QStringLiteral("专利项目%1").arg(i));
    }

    // The fixture project itself is untouched, and the side files beside the document were copied.
    QCOMPARE(importkit::rows(QStringLiteral("曾获奖励情况"), Project).size(), 4);
    for (const char* suffix : {"_详细科学技术内容.wrd", "_附件内容.wrd"})
        QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("work/") + NewNumber + QString::fromUtf8(suffix))));
    // The document file was only read.
    QVERIFY(WordApplication::instances().isEmpty());
}

void TestImportRoundTrip::projectWithoutChildRows()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")},
                            {QStringLiteral("中文名称"), QStringLiteral("无子表的项目")}});
    const QStringList texts = reimported(folder, QStringLiteral("无子表.docx"), QStringLiteral("2021"));
    QVERIFY2(texts.contains(QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + Project +
                            QStringLiteral("\n\n项目的“推荐等级”一栏是空的，存入了“一等”。")),
             qPrintable(texts.join(QLatin1Char('\n'))));
    const QVariantMap p = importkit::row(QStringLiteral("申报书"), Project);
    QCOMPARE(p.value(QStringLiteral("年度")).toString(), QStringLiteral("2021"));
    QCOMPARE(p.value(QStringLiteral("中文名称")).toString(), QStringLiteral("无子表的项目"));
    QVERIFY(p.value(QStringLiteral("起始时间")).isNull()); // an empty date stays empty
    QCOMPARE(p.value(QStringLiteral("推荐等级")).toString(), QStringLiteral("1"));
    for (const QString& t : importkit::Tables.mid(1))
        QVERIFY2(importkit::rows(t, Project).isEmpty(), qPrintable(t));
    // The placeholder table of the detailed content became the project's side file.
    QVERIFY(QFileInfo::exists(
        folder.filePath(QStringLiteral("work/") + Project + QStringLiteral("_详细科学技术内容.wrd"))));
}

// The amounts of a document are stored as the decimals written in it, so that an equality query on the amount
// shown finds the project: never through single precision (62.3 as 62.2999992370605).
void TestImportRoundTrip::amountsStoredAsWritten()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")},
                            {QStringLiteral("中文名称"), QStringLiteral("投资额的项目")},
                            {QStringLiteral("投资单位1"), QStringLiteral("A.国家投资")},
                            {QStringLiteral("投资额1"), 253.5},
                            {QStringLiteral("投资单位2"), QStringLiteral("B.部门投资")},
                            {QStringLiteral("投资额2"), 62.3},
                            {QStringLiteral("投资单位3"), QStringLiteral("C.自筹")},
                            {QStringLiteral("投资额3"), 0.07}});
    const QStringList texts = reimported(folder, QStringLiteral("投资额.docx"));
    QVERIFY2(texts.contains(QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + Project +
                            QStringLiteral("\n\n项目的“推荐等级”一栏是空的，存入了“一等”。")),
             qPrintable(texts.join(QLatin1Char('\n'))));
    const QVariantMap p = importkit::row(QStringLiteral("申报书"), Project);
    QCOMPARE(p.value(QStringLiteral("投资额1")).toDouble(), 253.5);
    QCOMPARE(p.value(QStringLiteral("投资额2")).toDouble(), 62.3);
    QCOMPARE(p.value(QStringLiteral("投资额3")).toDouble(), 0.07);
    QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"投资额1\" = ? AND \"投资额2\" = ? AND "
                                     "\"投资额3\" = ?"),
                      {253.5, 62.3, 0.07})
                 .toInt(),
             1);
}

void TestImportRoundTrip::detailTableBecomesSideFile()
{
    // Without a file beside the document, the table of the detailed content is saved as the side file; one
    // already in the work folder is replaced only when the user says so.
    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("推荐书.docx"));
    QVERIFY(importkit::exportFullProject(folder, Project, path, importkit::SideFiles::Detail));
    const QString target =
        folder.filePath(QStringLiteral("work/") + NewNumber + QStringLiteral("_详细科学技术内容.wrd"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    for (const auto answer : {ScriptedDialogs::Button::No, ScriptedDialogs::Button::Yes}) {
        execSql(QStringLiteral("DELETE FROM \"申报书\" WHERE \"项目编号\" = ?"), {NewNumber});
        folder.dialogs.clear();
        folder.dialogs.answerInput(NewNumber);
        folder.dialogs.answer(ScriptedDialogs::Button::Ok); // the number is taken
        folder.dialogs.answer(ScriptedDialogs::Button::Ok); // the closing message
        folder.dialogs.answer(answer);
        importkit::runImport(folder, path);
        const QStringList texts = folder.dialogs.texts();
        QVERIFY2(texts.contains(QStringLiteral("项目 ") + NewNumber +
                                QStringLiteral(" 的详细科学技术内容文件已经存在，是否覆盖?")),
                 qPrintable(texts.join(QLatin1Char('\n'))));
        // The table was saved beside its place under a hidden name; put in place or not, that name is gone.
        // (The record of the projects whose side files were moved in stays until the next complete checkpoint.)
        QStringList hidden =
            QDir(folder.filePath(QStringLiteral("work"))).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        hidden.removeAll(QStringLiteral(".附属文件放入记录"));
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QLatin1Char(' '))));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        if (answer == ScriptedDialogs::Button::No) {
            QCOMPARE(f.readAll(), QByteArray("old"));
        } else {
            f.close();
            WordApplication word;
            const Document d = word.documents().open(target);
            QVERIFY(d.text().contains(QStringLiteral("详细科学技术内容（总体思路、技术方案、实施效果）")));
            QVERIFY(d.text().contains(QStringLiteral("技术方案：布设传感器网络。")));
            word.quit();
            // An independent reader finds the table in the side file.
            const QString copy = dir.filePath(QStringLiteral("side.docx"));
            QFile::remove(copy);
            QVERIFY(QFile::copy(target, copy));
            QProcess py;
            py.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import docx,sys\nd=docx.Document(sys.argv[1])\n"
                                     "print(len(d.tables));print(d.tables[0].cell(1,0).text)"),
                      copy});
            QVERIFY(py.waitForFinished(60000));
            const QString out = QString::fromUtf8(py.readAllStandardOutput());
            QVERIFY2(out.startsWith(QStringLiteral("1\n")) &&
                         out.contains(QStringLiteral("技术方案：布设传感器网络。")),
                     qPrintable(out + QString::fromUtf8(py.readAllStandardError())));
        }
    }
}

void TestImportRoundTrip::textsComeBackAsStored_data()
{
    // Every free text of the project holds the same number of paragraphs.
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<QString>("secret"); // 保密要点 of its own
    QTest::newRow("one paragraph") << 1 << QString();
    QTest::newRow("two paragraphs") << 2 << QString();
    QTest::newRow("three paragraphs") << 3 << QString();
    QTest::newRow("保密要点 naming itself")
        << 2 << QStringLiteral("本项目的保密要点是监测算法的参数。\r\nThe 保密要点 are the model's parameters.");
}

void TestImportRoundTrip::textsComeBackAsStored()
{
    // Exported and imported back, each text is the stored value: blanks at the wraps kept, paragraphs joined by
    // CR LF, nothing before or after them.
    QFETCH(int, paragraphs);
    QFETCH(QString, secret);
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    QVariantMap fields = exportkit::fullProjectFields();
    for (const QString& f : ProjectTexts)
        fields.insert(f, importkit::mixedText(f, paragraphs));
    if (!secret.isEmpty())
        fields.insert(QStringLiteral("保密要点"), secret);
    insertProject(Project, fields);
    QVariantMap contributor = exportkit::contributorFields(Project, 1);
    contributor.insert(QStringLiteral("主要贡献"), importkit::mixedText(QStringLiteral("完成人"), paragraphs));
    exportkit::insertRow(QStringLiteral("完成人员"), contributor);
    QVariantMap unit = exportkit::unitFields(Project, 1);
    unit.insert(QStringLiteral("主要贡献"), importkit::mixedText(QStringLiteral("单位"), paragraphs));
    exportkit::insertRow(QStringLiteral("完成单位"), unit);
    const QStringList texts = reimported(folder, QStringLiteral("推荐书.docx"));
    QVERIFY2(texts.contains(QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + Project),
             qPrintable(texts.join(QLatin1Char('\n'))));
    const QVariantMap p = importkit::row(QStringLiteral("申报书"), Project);
    for (const QString& f : ProjectTexts)
        QCOMPARE(p.value(f).toString(), fields.value(f).toString());
    const auto people = importkit::rows(QStringLiteral("完成人员"), Project);
    QCOMPARE(people.size(), 1);
    QCOMPARE(people[0].value(QStringLiteral("主要贡献")).toString(), contributor.value(QStringLiteral("主要贡献")));
    const auto units = importkit::rows(QStringLiteral("完成单位"), Project);
    QCOMPARE(units.size(), 1);
    QCOMPARE(units[0].value(QStringLiteral("主要贡献")).toString(), unit.value(QStringLiteral("主要贡献")));
}

void TestImportRoundTrip::everyTableFilled_data()
{
    fullProject_data(); // both kinds, as exported and re-saved
}

void TestImportRoundTrip::everyTableFilled()
{
    // A project with every table filled, exported in either kind with its review sheets and certificates (and
    // re-saved by LibreOffice Writer), and imported into an empty program folder: every field of every row comes
    // back as stored, but for those below, and the closing message names nothing.
    QFETCH(bool, grassroots);
    QFETCH(bool, writer);
    if (writer && soffice::path().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: scripts/deps.sh installs libreoffice-writer-nogui");
    const QList<Apart> apart{
        // 评审组 is not written: its cell keeps the form's label.
        {"申报书", "评审组", QVariant()},
        // The plan's name and number share one cell, read whole into 计划名称.
        {"申报书", "计划名称", QStringLiteral("某某科技计划,N2020-01")},
        {"申报书", "计划编号", QVariant()},
        // The first review sheet's dates are stored as the sheet shows them, without a date reading: the export
        // writes them as year and month ("2001.03").
        {"审查表1", "进入时间1", QStringLiteral("1995.07")},
        {"审查表1", "进入时间2", QStringLiteral("2003.06")},
        {"审查表1", "起始时间", QStringLiteral("2001.03")},
        {"审查表1", "截止时间", QStringLiteral("2004.12")},
        // A certificate's period is one cell of two months ("200501 - 200612"), each half stored as written (the
        // start, different in each row, below).
        {"推广应用证明", "截止时间", QStringLiteral("200612")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("推荐书.docx"));
    QMap<QString, QList<QVariantMap>> stored;
    {
        TestProgramFolder folder;
        exportkit::installTemplates(folder);
        insertEveryTable(Project);
        exportkit::writeSideFiles(folder, Project, true, false);
        QVERIFY(importkit::writeCertificateAttachment(folder, Project, dir.path()));
        QVERIFY(importkit::exportToFile(folder, Project, grassroots, path));
        QVERIFY2(folder.dialogs.messages().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
        for (const QString& t : importkit::Tables)
            stored.insert(t, tableRows(t, Project));
    }
    QCOMPARE(stored.value(QStringLiteral("完成人员")).size(), 15);
    QCOMPARE(stored.value(QStringLiteral("完成单位")).size(), 15);
    QCOMPARE(stored.value(QStringLiteral("推广应用证明")).size(), 2);

    QString imported = path;
    if (writer) {
        imported = importkit::resaveWithWriter(path, dir.filePath(QStringLiteral("writer")));
        QVERIFY2(!imported.isEmpty(), "LibreOffice could not re-save the document");
    }
    TestProgramFolder empty;
    importkit::runImport(empty, imported);
    QCOMPARE(empty.dialogs.texts(), QStringList{QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + Project});

    QStringList differences;
    for (const QString& t : importkit::Tables) {
        const QList<QVariantMap> back = tableRows(t, Project);
        const QList<QVariantMap>& before = stored.value(t);
        if (back.size() != before.size()) {
            differences.append(QStringLiteral("%1: %2 rows, %3 stored").arg(t).arg(back.size()).arg(before.size()));
            continue;
        }
        for (qsizetype r = 0; r < before.size(); ++r) {
            for (auto it = before[r].begin(); it != before[r].end(); ++it) {
                if (it.key() == QStringLiteral("ID"))
                    continue; // a row's number of the database it was added to
                QVariant expected = it.value();
                for (const Apart& a : apart)
                    if (t == QString::fromUtf8(a.table) && it.key() == QString::fromUtf8(a.field))
                        expected = a.back;
                if (t == QStringLiteral("推广应用证明") && it.key() == QStringLiteral("起始时间"))
                    expected = QStringLiteral("20050%1").arg(r + 1);
                if (t == QStringLiteral("申报书") && ProjectFieldsNotWritten.contains(it.key()))
                    expected = QVariant();
                const QVariant got = back[r].value(it.key());
                if (shown(got) != shown(expected))
                    differences.append(QStringLiteral("%1 row %2 %3: %4, expected %5")
                                           .arg(t)
                                           .arg(r + 1)
                                           .arg(it.key(), shown(got), shown(expected)));
            }
        }
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

void TestImportRoundTrip::blankFormWithItsSheets_data()
{
    QTest::addColumn<bool>("writer");
    QTest::newRow("as built") << false;
    QTest::newRow("re-saved by Writer") << true;
}

void TestImportRoundTrip::blankFormWithItsSheets()
{
    // The blank form with its supplementary sheets (the review sheets and the certificate) added at its end, as a
    // person sends it unfilled: the import asks for the number the form does not hold, stores an empty project and
    // lists nothing that was not read: every text of the form and the sheets is the form's own.
    QFETCH(bool, writer);
    if (writer && soffice::path().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: scripts/deps.sh installs libreoffice-writer-nogui");
    TestProgramFolder folder;
    const QString form = QStringLiteral("Halvor成果奖励推荐书.doc");
    const QString sheets = QStringLiteral("Halvor成果奖励推荐书附表.doc");
    exportkit::installForm(folder, form);
    exportkit::installForm(folder, sheets);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("空表.docx"));
    {
        WordApplication word;
        Document doc = word.documents().add(folder.filePath(QStringLiteral("doc/") + form));
        Selection s = word.selection();
        s.endKey(Unit::Story);
        s.insertBreak(BreakType::Page);
        s.insertFile(folder.filePath(QStringLiteral("doc/") + sheets));
        doc.saveAs(path);
        word.quit();
    }
    if (writer) {
        path = importkit::resaveWithWriter(path, dir.filePath(QStringLiteral("writer")));
        QVERIFY2(!path.isEmpty(), "LibreOffice could not re-save the document");
    }
    folder.dialogs.answerInput(NewNumber);
    importkit::runImport(folder, path);
    const QStringList texts = folder.dialogs.texts();
    QVERIFY2(!texts.isEmpty(), "no message");
    // Only the value stored in place of the empty 推荐等级, as for any document that leaves it empty.
    QVERIFY2(texts.last() == QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + NewNumber +
                                 QStringLiteral("\n\n项目的“推荐等级”一栏是空的，存入了“一等”。"),
             qPrintable(texts.join(QLatin1Char('\n'))));
    QCOMPARE(importkit::rows(QStringLiteral("申报书"), NewNumber).size(), 1);
    for (const QString& t : importkit::Tables.mid(1))
        QVERIFY2(importkit::rows(t, NewNumber).isEmpty(), qPrintable(t));
}

QTEST_MAIN(TestImportRoundTrip)
#include "tst_word_import_round_trip.moc"
