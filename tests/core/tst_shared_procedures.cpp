/*
 * Checks the shared helpers in MyGlobal: the date reader in its two forms, the trailing separator
 * of a folder path, the lookup of a category code and the counted delete. NormalizeDate and
 * FreeDate get the same texts, so the tests show that NormalizeDate gives FreeDate's result and
 * falls back to today's date where FreeDate gives nothing. Each database test opens a
 * TestProgramFolder first and fills tables with execSql or insertProject while it lives.
 * GetKindCode also writes the global MyGlobal::CurrentCategory, so its test sets that value before
 * every call.
 */
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "db/Database.h"

#include <QDate>
#include <QtTest>

class TestSharedProcedures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizeDate_data();
    void normalizeDate();
    void normalizeDateFallsBackToToday_data();
    void normalizeDateFallsBackToToday();
    void addBackslash();
    void getKindCode_data();
    void getKindCode();
    void getKindCodeReportsNull();
    void deleteAllRecords();
};

void TestSharedProcedures::normalizeDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Every written form through the one date reader, in the stored form; a month alone stays a month.
    QTest::newRow("full chinese date") << QStringLiteral("2001年5月3日") << QStringLiteral("2001-05-03");
    QTest::newRow("year and month") << QStringLiteral("2001年12月") << QStringLiteral("2001-12");
    QTest::newRow("zero month") << QStringLiteral("2001年05月") << QStringLiteral("2001-05");
    QTest::newRow("no separator") << QStringLiteral("200105") << QStringLiteral("2001-05");
    QTest::newRow("eight digits") << QStringLiteral("20010503") << QStringLiteral("2001-05-03");
    QTest::newRow("slashes") << QStringLiteral("2001/5/3") << QStringLiteral("2001-05-03");
    QTest::newRow("points") << QStringLiteral("2001.5.3") << QStringLiteral("2001-05-03");
    QTest::newRow("dotted") << QStringLiteral("1965.03") << QStringLiteral("1965-03");
    QTest::newRow("dashed day kept") << QStringLiteral("2001-05-03") << QStringLiteral("2001-05-03");
    QTest::newRow("full-width stop") << QStringLiteral("2001．05") << QStringLiteral("2001-05");
    QTest::newRow("cong with blank") << QStringLiteral("从 1998年10月") << QStringLiteral("1998-10");
    QTest::newRow("zi") << QStringLiteral("自2001年5月") << QStringLiteral("2001-05");
}

void TestSharedProcedures::normalizeDate()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(MyGlobal::NormalizeDate(text), expected);
    // value_or puts in a marker that no row expects, so a missing reading fails the comparison
    // instead of passing as some default.
    QCOMPARE(MyGlobal::FreeDate(text).value_or(QStringLiteral("(none)")), expected);
}

void TestSharedProcedures::normalizeDateFallsBackToToday_data()
{
    QTest::addColumn<QString>("text");
    // A day that the month lacks reads as no date, rather than rolling into March.
    QTest::newRow("30 February") << QStringLiteral("2001年2月30日");
    QTest::newRow("empty") << QString();
    QTest::newRow("short") << QStringLiteral("01年");
    QTest::newRow("words") << QStringLiteral("不详日期");
    // These were read with a month or day that nobody wrote (2001-01-01, 2001-05-01): they give no date.
    QTest::newRow("month 13") << QStringLiteral("2001年13月");
    QTest::newRow("day 40") << QStringLiteral("2001年5月40日");
    QTest::newRow("year only") << QStringLiteral("2001");
    // Two dates in one text give none, not the first of them; text before the digits, on the next
    // row, does the same.
    QTest::newRow("a period") << QStringLiteral("自2001年5月至2003年6月");
    QTest::newRow("text before") << QStringLiteral("x1998.07");
}

void TestSharedProcedures::normalizeDateFallsBackToToday()
{
    QFETCH(QString, text);
    QCOMPARE(MyGlobal::NormalizeDate(text), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The same reading without the fallback gives nothing.
    QVERIFY(!MyGlobal::FreeDate(text));
}

void TestSharedProcedures::addBackslash()
{
    // A missing '/' is added, a path already ending in '/' or in a backslash comes back unchanged,
    // and an empty path becomes "/".
    QCOMPARE(MyGlobal::AddBackslash(QStringLiteral("/old")), QStringLiteral("/old/"));
    QCOMPARE(MyGlobal::AddBackslash(QStringLiteral("/old/")), QStringLiteral("/old/"));
    QCOMPARE(MyGlobal::AddBackslash(QStringLiteral("D:\\old\\")), QStringLiteral("D:\\old\\"));
    QCOMPARE(MyGlobal::AddBackslash(QString()), QStringLiteral("/"));
}

void TestSharedProcedures::getKindCode_data()
{
    QTest::addColumn<QStringList>("rows"); // name/code pairs in table order
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("category"); // CurrentCategory afterwards (it starts as "旧")
    // The same two names in opposite orders: 应用研究成果 holds both, so the row found first decides,
    // not the longer name.
    const QStringList longFirst{QStringLiteral("应用研究"), QStringLiteral("11"), QStringLiteral("应用"),
                                QStringLiteral("10")};
    const QStringList shortFirst{QStringLiteral("应用"), QStringLiteral("10"), QStringLiteral("应用研究"),
                                 QStringLiteral("11")};
    QTest::newRow("first in table order")
        << longFirst << QStringLiteral("应用研究成果") << QStringLiteral("11") << QStringLiteral("应用研究");
    QTest::newRow("shorter name first") << shortFirst << QStringLiteral("应用研究成果") << QStringLiteral("10")
                                        << QStringLiteral("应用");
    QTest::newRow("no match") << longFirst << QStringLiteral("基础") << QString() << QStringLiteral("旧");
    // A name of blanks trims to empty and is found in any text, so its code wins and
    // CurrentCategory becomes the empty trimmed name.
    QTest::newRow("blank name matches anything")
        << QStringList{QStringLiteral("  "), QStringLiteral("90"), QStringLiteral("应用"), QStringLiteral("10")}
        << QStringLiteral("应用") << QStringLiteral("90") << QString();
    // The stored name is trimmed before the search, and CurrentCategory takes the trimmed form.
    QTest::newRow("trimmed name") << QStringList{QStringLiteral(" 应用 "), QStringLiteral("10")}
                                  << QStringLiteral("应用类") << QStringLiteral("10") << QStringLiteral("应用");
}

void TestSharedProcedures::getKindCode()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, text);
    QFETCH(QString, code);
    QFETCH(QString, category);
    TestProgramFolder folder;
    // Emptying the table leaves only this row's pairs, inserted in the order the rows list gives
    // them.
    execSql(QStringLiteral("DELETE FROM \"成果类别\""));
    for (int i = 0; i < rows.size(); i += 2)
        execSql(QStringLiteral("INSERT INTO \"成果类别\" (\"成果类别\", \"类别编号\") VALUES (?, ?)"),
                {rows[i], rows[i + 1]});
    // The value before the call, so a row with no match can show that CurrentCategory is left as
    // it was.
    MyGlobal::CurrentCategory = QStringLiteral("旧");
    QString failure;
    QCOMPARE(MyGlobal::GetKindCode(text, &failure), code);
    QCOMPARE(MyGlobal::CurrentCategory, category);
    // Neither a match nor a miss writes a failure; only an unreadable row does, as the next test
    // shows.
    QVERIFY(failure.isEmpty());
}

void TestSharedProcedures::getKindCodeReportsNull()
{
    TestProgramFolder folder;
    execSql(QStringLiteral("DELETE FROM \"成果类别\""));
    // A NULL name makes the lookup return an empty code and write a failure message starting with
    // "94".
    execSql(QStringLiteral("INSERT INTO \"成果类别\" (\"成果类别\", \"类别编号\") VALUES (NULL, '10')"));
    QString failure;
    QCOMPARE(MyGlobal::GetKindCode(QStringLiteral("应用"), &failure), QString());
    QVERIFY(failure.startsWith(QStringLiteral("94")));
}

void TestSharedProcedures::deleteAllRecords()
{
    TestProgramFolder folder;
    for (const char* no : {"1", "2", "3"})
        insertProject(QString::fromLatin1(no));
    db::Database db(MyGlobal::DatabasePath);
    // With a condition and its bound value, one of the three rows goes and the count is 1; without
    // one, the other two go; on the empty table the count is 0.
    QCOMPARE(MyGlobal::DeleteAllRecords(db, QStringLiteral("申报书"), QStringLiteral("\"项目编号\"=?"),
                                        {QStringLiteral("2")}),
             1);
    QCOMPARE(MyGlobal::DeleteAllRecords(db, QStringLiteral("申报书")), 2);
    QCOMPARE(MyGlobal::DeleteAllRecords(db, QStringLiteral("申报书")), 0);
}

QTEST_GUILESS_MAIN(TestSharedProcedures)
#include "tst_shared_procedures.moc"
