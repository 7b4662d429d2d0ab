// The reading conventions and the walk on small documents: the rules of texts, the half-size rule against the
// declared sizes, import dates, empty reads, the failure titles, heading recognition, the pending rows and the
// one transaction at the end.

#include "ImportTestKit.h"

#include "core/MyGlobal.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include <QProgressBar>
#include <QtTest>

using namespace docengine;

namespace {

// A list table of the awards' shape (header row and four data rows) with the given first rows.
QString awardTable(const QList<QStringList>& rows)
{
    QString s = QStringLiteral("table widths=3cm,3cm,3cm,3cm,3cm\n  row\n");
    for (const char* h : {"获奖时间", "项目名称", "奖励名称", "等级", "授奖部门"})
        s += QStringLiteral("    cell | ") + QString::fromUtf8(h) + QLatin1Char('\n');
    for (int r = 0; r < 4; ++r) {
        s += QStringLiteral("  row\n");
        for (int c = 0; c < 5; ++c)
            s += QStringLiteral("    cell | ") + rows.value(r).value(c) + QLatin1Char('\n');
    }
    return s + QStringLiteral("end\n");
}

struct Opened
{
    WordApplication word;
    Document doc;
    db::Database db{MyGlobal::DatabasePath};
    std::unique_ptr<ImportContext> ctx;
    Opened(const QString& script, Dialogs& dialogs, const QTemporaryDir& dir)
    {
        const QString path = dir.filePath(QStringLiteral("doc.docx"));
        importkit::writeDocument(QStringLiteral("default font=宋体 size=10.5\n") + script, path);
        doc = word.documents().open(path);
        ctx = std::make_unique<ImportContext>(word, db, dialogs);
    }
    ~Opened() { word.quit(); }
};

} // namespace

class TestImportConventions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    void cleanup() { WordApplication::quitAll(); }

    void oneTabRule_data();
    void oneTabRule();
    void taskSources_data();
    void taskSources();
    void importDate_data();
    void importDate();
    void fieldSizes_data();
    void fieldSizes();
    void emptyReadsNeverCarryAnEarlierCopy();
    void cellReadTakesTheFirstParagraphWhole();
    void failureTitlesAndSilent4605();
    void headings_data();
    void headings();
    void walkEndsAfterQuietLines();
    void commitIsOneTransaction();
    void loopGuardStopsWhereTheSelectionStops();
    void loopGuardCutIsAFailure();
};

void TestImportConventions::oneTabRule_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tab before") << "\t二、项目简介"
                                << "二、项目简介";
    QTest::newRow("tab after") << "二、项目简介\t"
                               << "二、项目简介";
    QTest::newRow("tab both sides, blanks") << "\t 二、项目简介 \t"
                                            << "二、项目简介";
    QTest::newRow("two tabs before") << "\t\t二、项目简介"
                                     << "\t二、项目简介";
    QTest::newRow("only a tab") << "\t"
                                << "";
    QTest::newRow("tab and blanks") << "\t   "
                                    << "";
}

void TestImportConventions::oneTabRule()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(ReadingRules::dropOneTab(line), expected);
}

void TestImportConventions::taskSources_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("comma, as the export writes") << "A.国家计划,C.部门计划" << QStringList{"A.国家计划", "C.部门计划"};
    QTest::newRow("full-width comma") << "A.国家计划，B.省部计划" << QStringList{"A.国家计划", "B.省部计划"};
    QTest::newRow("enumeration comma") << "A.国家计划、B.省部计划" << QStringList{"A.国家计划", "B.省部计划"};
    QTest::newRow("blanks") << "A.国家计划  B.省部计划 L.其他" << QStringList{"A.国家计划", "B.省部计划", "L.其他"};
    QTest::newRow("one, no separator") << "A.国家计划" << QStringList{"A.国家计划"};
    QTest::newRow("lower-case code") << "b.省部计划" << QStringList{"b.省部计划"};
    QTest::newRow("more than three") << "A.一,B.二,C.三,D.四" << QStringList{"A.一", "B.二", "C.三"};
    QTest::newRow("no code") << "国家计划" << QStringList{};
    QTest::newRow("code past L") << "M.其他" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestImportConventions::taskSources()
{
    QFETCH(QString, cell);
    QFETCH(QStringList, expected);
    QCOMPARE(ReadingRules::taskSources(cell), expected);
}

void TestImportConventions::importDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("blanks stay empty") << "   "
                                       << "";
    QTest::newRow("YYYYMM") << "200403"
                            << "2004-03-01";
    QTest::newRow("YYYY.MM") << "2003.05"
                             << "2003-05-01";
    QTest::newRow("年月") << "2003年5月"
                          << "2003-05-01";
    QTest::newRow("自 prefix") << "自2001年3月"
                               << "2001-03-01";
    QTest::newRow("six digits, no month") << "200413"
                                          << "";
    QTest::newRow("one-digit month") << "2017.3"
                                     << "2017-03-01";
    QTest::newRow("one-digit parts with -") << "2017-3-1"
                                            << "2017-03-01";
    QTest::newRow("slashes keep the day") << "2020/6/30"
                                          << "2020-06-30";
    QTest::newRow("年月日 with one-digit parts") << "2018年1月1日"
                                                 << "2018-01-01";
    QTest::newRow("full-width digits") << "２０１９．１２"
                                       << "2019-12-01";
    QTest::newRow("day out of range") << "2019.2.30"
                                      << "";
    QTest::newRow("no date") << "待定"
                             << "";
}

void TestImportConventions::importDate()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ImportContext::importDate(text), expected);
}

void TestImportConventions::fieldSizes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    // 推荐单位 is 50 bytes: 50 letters or 25 Chinese characters; a text is stored whole or refused, never cut.
    QTest::newRow("26 letters of 50") << "推荐单位" << QString(26, QLatin1Char('a')) << true;
    QTest::newRow("25 characters of 50") << "推荐单位" << QString(25, QChar(0x674E)) << true;
    QTest::newRow("26 characters of 50") << "推荐单位" << QString(26, QChar(0x674E)) << false;
    QTest::newRow("200 letters of 255") << "英文名称" << QString(200, QLatin1Char('a')) << true;
    QTest::newRow("memo field") << "项目简介" << QString(5000, QChar(0x674E)) << true;
}

void TestImportConventions::fieldSizes()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, stored);
    TestProgramFolder folder;
    QTemporaryDir dir;
    Opened o(QStringLiteral("p | x\n"), folder.dialogs, dir);
    ImportRow row(QStringLiteral("申报书"));
    bool refused = false;
    try {
        o.ctx->setText(row, field, text, QStringLiteral("项目的“%1”").arg(field));
    } catch (const db::DbError& e) {
        refused = true;
        QVERIFY2(e.message().contains(QStringLiteral("项目的“%1”").arg(field)), qPrintable(e.message()));
    }
    QCOMPARE(refused, !stored);
    QCOMPARE(row.has(field), stored);
    if (stored)
        QCOMPARE(row.text(field), text);
}

void TestImportConventions::emptyReadsNeverCarryAnEarlierCopy()
{
    TestProgramFolder folder;
    QTemporaryDir dir;
    Opened o(QStringLiteral("p | 第一行\np |\np | \t \np |   \n") + awardTable({{QStringLiteral("2003"), QString()}}),
             folder.dialogs, dir);
    QCOMPARE(o.ctx->lineText(), QStringLiteral("第一行"));
    QCOMPARE(o.ctx->ReadLineText(), QString()); // an empty line
    QCOMPARE(o.ctx->ReadLineText(), QString()); // blanks alone, a tab among them, are no text
    QCOMPARE(o.ctx->ReadLineText(), QString()); // blanks only
    o.ctx->selection().moveDown(Unit::Line, 2); // into the first data row
    o.ctx->selection().homeKey(Unit::Line);
    QCOMPARE(o.ctx->paragraphRead(), QStringLiteral("2003"));
    QCOMPARE(o.ctx->cellRead(), QString()); // an empty cell
    QCOMPARE(o.ctx->failureCount(), 0);
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestImportConventions::cellReadTakesTheFirstParagraphWhole()
{
    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString longName = QString(60, QChar(0x6D4B)); // wraps over two lines of the cell
    Opened o(QStringLiteral("table widths=3cm,6cm\n  row\n    cell | 名称\n    cell | ") + longName +
                 QStringLiteral("\n      p | 第二段\nend\n"),
             folder.dialogs, dir);
    QVERIFY(o.doc.lines().size() > 3);
    QCOMPARE(o.ctx->cellRead(), longName);
}

void TestImportConventions::failureTitlesAndSilent4605()
{
    TestProgramFolder folder;
    QTemporaryDir dir;
    Opened o(QStringLiteral("p | x\n"), folder.dialogs, dir);
    o.ctx->setPage(6);
    // A cell move outside a table is error 4605: silent, the step skipped.
    QVERIFY(!o.ctx->step([&] { o.ctx->selection().moveRight(Unit::Cell, 1); }));
    QVERIFY(folder.dialogs.messages().isEmpty());
    QCOMPARE(o.ctx->failureCount(), 0);
    // A text too long for a field without a size rule: reported under the reader's title, the field unset.
    ImportRow row(QStringLiteral("申报书"));
    QVERIFY(!o.ctx->step([&] { o.ctx->setText(row, QStringLiteral("主题词"), QString(51, QChar(0x8BCD))); }));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("Word—>数据库：Page6"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(!row.has(QStringLiteral("主题词")));
    QCOMPARE(o.ctx->failureCount(), 1);
    // The walk's own failures carry the walk's title; a failure keeps the import from writing.
    o.ctx->setPage(0);
    QCOMPARE(o.ctx->failureTitle(), QStringLiteral("文件转换：Word-->数据库"));
    o.ctx->setProjectNo(QStringLiteral("P1"));
    QString why;
    QVERIFY(!o.ctx->commit(&why));
    QVERIFY(why.contains(QStringLiteral("1 处错误")));
}

void TestImportConventions::headings_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("rows");     // award or evaluation rows read
    QTest::addColumn<int>("progress"); // the progress bar after the walk
    QTest::newRow("awards") << "四、本项目曾获奖励情况" << 1 << 4;
    QTest::newRow("awards, one tab before") << "\t四、本项目曾获奖励情况" << 1 << 4;
    QTest::newRow("awards, one tab after") << "四、本项目曾获奖励情况\t" << 1 << 4;
    QTest::newRow("awards, two tabs before") << "\t\t四、本项目曾获奖励情况" << 1 << 4;
    QTest::newRow("awards, full-width blank before") << "\u3000四、本项目曾获奖励情况" << 1 << 4;
    QTest::newRow("awards, blank inside") << "四、 本项目曾获奖励情况" << 1 << 4;
    QTest::newRow("awards, text after") << "四、本项目曾获奖励情况：" << 0 << 0;
    QTest::newRow("evaluations, older numbering") << "四、本项目评价情况" << 1 << 5;
}

void TestImportConventions::headings()
{
    QFETCH(QString, heading);
    QFETCH(int, rows);
    QFETCH(int, progress);
    TestProgramFolder folder;
    QTemporaryDir dir;
    Opened o(QStringLiteral("p | 成果奖励推荐书\np | ") + heading + QStringLiteral("\np |\n") +
                 awardTable({{QStringLiteral("2003.05"), QStringLiteral("甲"), QStringLiteral("乙"),
                              QStringLiteral("丙"), QStringLiteral("丁")}}) +
                 QStringLiteral("p |\np | 结尾\n"),
             folder.dialogs, dir);
    QProgressBar bar;
    o.ctx->progressBar = &bar;
    QVERIFY(ReadDocument(*o.ctx));
    QVERIFY(bar.isHidden());
    QCOMPARE(bar.value(), progress);
    const QString table = progress == 5 ? QStringLiteral("项目评价情况") : QStringLiteral("曾获奖励情况");
    const QList<ImportRow> read = o.ctx->childRows(table);
    QCOMPARE(read.size(), rows);
    if (rows && progress == 5)
        QCOMPARE(read[0].text(QStringLiteral("评价时间")), QStringLiteral("2003-05-01"));
    if (rows && progress == 4)
        QCOMPARE(read[0].text(QStringLiteral("获奖时间")), QStringLiteral("2003"));
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestImportConventions::walkEndsAfterQuietLines()
{
    // Without headings the walk re-reads the last line until 201 reads met no heading, and ends.
    TestProgramFolder folder;
    QTemporaryDir dir;
    Opened o(QStringLiteral("p | 成果奖励推荐书\np | 正文\np |\n"), folder.dialogs, dir);
    QVERIFY(ReadDocument(*o.ctx));
    QVERIFY(o.ctx->projectNo().isEmpty());
    QVERIFY(folder.dialogs.messages().isEmpty());
    QString why;
    QVERIFY(!o.ctx->commit(&why));
}

void TestImportConventions::commitIsOneTransaction()
{
    TestProgramFolder folder;
    QTemporaryDir dir;
    Opened o(QStringLiteral("p | x\n"), folder.dialogs, dir);
    execSql(QStringLiteral("INSERT INTO \"曾获奖励情况\" (\"项目编号\", \"获奖项目名称\") VALUES ('P1', '旧')"));
    execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"姓名\") VALUES ('P1', '旧人')"));
    // Rows added before the number is known follow the number settled later.
    o.ctx->replaceProjectRows(QStringLiteral("曾获奖励情况"));
    ImportRow award(QStringLiteral("曾获奖励情况"));
    award.set(QStringLiteral("获奖项目名称"), QStringLiteral("新"));
    o.ctx->addChildRow(award);
    // A row that the database refuses makes the whole import fail and leaves everything as it was.
    ImportRow bad(QStringLiteral("没有这个表"));
    o.ctx->addChildRow(bad);
    o.ctx->setProjectNo(QStringLiteral("P1"));
    const QStringList before = importkit::snapshot();
    QString why;
    QVERIFY(!o.ctx->commit(&why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(importkit::snapshot(), before);

    // Without the bad row everything is written at once; rows of tables not replaced stay.
    Opened o2(QStringLiteral("p | x\n"), folder.dialogs, dir);
    o2.ctx->replaceProjectRows(QStringLiteral("曾获奖励情况"));
    o2.ctx->addChildRow(award);
    o2.ctx->setProjectNo(QStringLiteral("P1"));
    o2.ctx->projectRow().set(QStringLiteral("中文名称"), QStringLiteral("名称"));
    QVERIFY2(o2.ctx->commit(&why), qPrintable(why));
    QCOMPARE(querySql(QStringLiteral("SELECT \"中文名称\" FROM \"申报书\" WHERE \"项目编号\" = 'P1'")).toString(),
             QStringLiteral("名称"));
    const auto awards = importkit::rows(QStringLiteral("曾获奖励情况"), QStringLiteral("P1"));
    QCOMPARE(awards.size(), 1);
    QCOMPARE(awards[0].value(QStringLiteral("获奖项目名称")).toString(), QStringLiteral("新"));
    QCOMPARE(importkit::rows(QStringLiteral("完成人员"), QStringLiteral("P1")).size(), 1);
    // The number is now taken: a second commit under it is refused.
    QVERIFY(!o2.ctx->commit(&why));
}

void TestImportConventions::loopGuardStopsWhereTheSelectionStops()
{
    TestProgramFolder folder;
    QTemporaryDir dir;
    Opened o(QStringLiteral("p | 一\np | 二\n"), folder.dialogs, dir);
    o.ctx->setPage(2);
    LoopGuard guard(*o.ctx, QStringLiteral("二、项目简介"));
    int rounds = 0;
    while (rounds < 50) {
        o.ctx->ReadLineText();
        if (!guard.next())
            break;
        ++rounds;
    }
    QCOMPARE(rounds, 1); // the second read stays on the last line
    QCOMPARE(folder.dialogs.messages().size(), 1);
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("Word—>数据库：Page2"));
    QCOMPARE(o.ctx->failureCount(), 0); // a warning: what was gathered is kept
}

void TestImportConventions::loopGuardCutIsAFailure()
{
    // A loop that goes round more often than its bound has not read its part to the end: that is a failure, and
    // the import stores nothing, however much it had gathered.
    TestProgramFolder folder;
    QTemporaryDir dir;
    Opened o(QStringLiteral("p | 一\np | 二\np | 三\np | 四\n"), folder.dialogs, dir);
    o.ctx->setPage(9);
    LoopGuard guard(*o.ctx, QStringLiteral("九、推荐单位意见"), 2);
    int rounds = 0;
    while (rounds < 50) {
        o.ctx->ReadLineText();
        if (!guard.next())
            break;
        ++rounds;
    }
    QCOMPARE(rounds, 2);
    QCOMPARE(o.ctx->failureCount(), 1);
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("Word—>数据库：Page9"));
    QVERIFY(folder.dialogs.last().message.text.contains(QStringLiteral("九、推荐单位意见")));
    o.ctx->setProjectNo(QStringLiteral("P1"));
    QString why;
    QVERIFY(!o.ctx->commit(&why));
    // The document's own bound is more rounds than the document has characters.
    QVERIFY(o.ctx->documentBound() > 8);
}

QTEST_MAIN(TestImportConventions)
#include "tst_word_import_conventions.moc"
