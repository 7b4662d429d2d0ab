/*
 * Checks rules the program applies to typed and imported text, through free functions and the
 * SideFiles and ProgramFolder helpers. GBK sizing and cutting, the halved import limit, reading a
 * number from the start of a text, rounding single-precision fields to their stored decimal, and
 * reading and writing child dates are each table-driven, one row per form of input. The side-file
 * rows check that SideFiles::refusal and SideFiles::path agree. The last test checks that folder
 * names already on disk are used whatever their letter case.
 */
#include "core/ChildDates.h"
#include "core/ProgramFolder.h"
#include "core/SideFiles.h"
#include "core/TextRules.h"
#include "values/Gbk.h"
#include "values/SingleText.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestTextRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gbk_data();
    void gbk();
    void importCharLimit();
    void textNumber_data();
    void textNumber();
    void numberForms();
    void storedDecimals_data();
    void storedDecimals();
    void childDates_data();
    void childDates();
    void twoDigitYearWindow();
    void sideFileRefusals_data();
    void sideFileRefusals();
    void pathsIgnoreCase();
};

// Rows give the GBK byte size of the whole text and the longest prefix within the limit; a
// character is never split, so 张三丰 with a limit of 5 keeps 张三 (4 bytes), because the third
// character would make 6.
void TestTextRules::gbk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("cut");
    QTest::newRow("ascii") << QStringLiteral("abc") << 3 << 2 << QStringLiteral("ab");
    QTest::newRow("chinese") << QStringLiteral("张三丰") << 6 << 5 << QStringLiteral("张三");
    QTest::newRow("mixed") << QStringLiteral("a张b") << 4 << 2 << QStringLiteral("a");
    QTest::newRow("exact") << QStringLiteral("张三") << 4 << 4 << QStringLiteral("张三");
    QTest::newRow("full-width stop") << QStringLiteral("．") << 2 << 1 << QString();
    // The character beyond the basic plane counts as one byte here: a, it and b make 3, and a
    // limit of 2 keeps a together with both halves of its surrogate pair.
    QTest::newRow("outside the plane") << QStringLiteral("a\U0001F600b") << 3 << 2 << QStringLiteral("a\U0001F600");
    QTest::newRow("empty") << QString() << 0 << 0 << QString();
}

void TestTextRules::gbk()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(int, limit);
    QFETCH(QString, cut);
    QCOMPARE(values::gbkSize(text), bytes);
    QCOMPARE(values::gbkLeft(text, limit), cut);
    QVERIFY(values::gbkSize(values::gbkLeft(text, limit)) <= limit);
}

void TestTextRules::importCharLimit()
{
    // The limit is half the byte count, rounded half to even: 150 gives 75, and 1 gives 0.5 and so
    // 0.
    QCOMPARE(::importCharLimit(150), 75);
    QCOMPARE(::importCharLimit(9), 4);  // 4.5 to even
    QCOMPARE(::importCharLimit(11), 6); // 5.5 to even
    QCOMPARE(::importCharLimit(1), 0);
    QCOMPARE(::importCharLimit(0), 0);
}

void TestTextRules::textNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << QStringLiteral("12") << 12.0;
    // The number is read from the start of the text and stops at the first character that cannot
    // continue it, so the trailing unit is ignored.
    QTest::newRow("decimal") << QStringLiteral("12.5万元") << 12.5;
    QTest::newRow("blanks inside") << QStringLiteral(" 1 2 .5") << 12.5;
    // Text before the digits gives 0, not the number that follows it.
    QTest::newRow("leading text") << QStringLiteral("约12") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("negative") << QStringLiteral("-3") << -3.0;
    QTest::newRow("second point stops") << QStringLiteral("1.2.3") << 1.2;
    // An exponent is read; one without digits, as on the next row, is left off, so 2e gives 2.
    QTest::newRow("exponent") << QStringLiteral("1e3") << 1000.0;
    QTest::newRow("dangling exponent") << QStringLiteral("2e") << 2.0;
    QTest::newRow("point only") << QStringLiteral(".") << 0.0;
    // Digits of either width, as an input method types them: the values library's reading.
    QTest::newRow("full-width digits") << QStringLiteral("１２") << 12.0;
    QTest::newRow("full-width year") << QStringLiteral("２００６") << 2006.0;
    QTest::newRow("full-width point") << QStringLiteral("８５．５") << 85.5;
    QTest::newRow("full-width after ASCII") << QStringLiteral("1９") << 19.0;
    // Blanks of every kind, as values::isBlank counts them.
    QTest::newRow("ideographic blank before") << QStringLiteral("\u300012.5") << 12.5;
    QTest::newRow("no-break blank inside") << QStringLiteral("1\u00A02") << 12.0;
    QTest::newRow("zero-width blank before") << QStringLiteral("\u200B-3") << -3.0;
}

void TestTextRules::textNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(::textNumber(text), value);
}

void TestTextRules::numberForms()
{
    QVERIFY(isDigitsOnly(QStringLiteral("0123")));
    QVERIFY(!isDigitsOnly(QStringLiteral("12a")));
    QVERIFY(!isDigitsOnly(QString()));
}

// A number of a single-precision field as stored: the decimal typed, within the decimals of its field, compared
// to the last bit (the nearest double of that decimal, never a neighbour that an equality query would miss).
void TestTextRules::storedDecimals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("text"); // the text in which the files the program writes give the stored value
    // Two field names with different rules: the amount field rounds to two decimals and is written
    // with two, while the score field keeps seven significant digits.
    const QString amount = QStringLiteral("投资额2");
    const QString score = QStringLiteral("主审评分1");
    QTest::newRow("amount typed with one decimal") << amount << 62.3 << 62.3 << QStringLiteral("62.30");
    QTest::newRow("amount typed with two decimals") << amount << 253.45 << 253.45 << QStringLiteral("253.45");
    // 62.3f widens to a double a little off 62.3; storing gives back the double nearest to 62.3
    // itself, the value an equality query on 62.3 looks for.
    QTest::newRow("amount rounded through single precision")
        << amount << double(62.3f) << 62.3 << QStringLiteral("62.30");
    QTest::newRow("amount with two decimals through single precision")
        << amount << double(0.07f) << 0.07 << QStringLiteral("0.07");
    QTest::newRow("third decimal rounds half up as typed") << amount << 12.345 << 12.35 << QStringLiteral("12.35");
    QTest::newRow("negative rounds away from zero") << amount << -12.345 << -12.35 << QStringLiteral("-12.35");
    // The double for 1.005 lies just below 1.005, yet it rounds up to 1.01 because rounding
    // follows the decimal as typed.
    QTest::newRow("1.005 as typed, not as its binary value") << amount << 1.005 << 1.01 << QStringLiteral("1.01");
    QTest::newRow("carry into a new digit") << amount << 99.995 << 100.0 << QStringLiteral("100.00");
    QTest::newRow("below half a cent") << amount << 0.004 << 0.0 << QStringLiteral("0.00");
    QTest::newRow("half a cent") << amount << 0.005 << 0.01 << QStringLiteral("0.01");
    QTest::newRow("far below") << amount << 1e-9 << 0.0 << QStringLiteral("0.00");
    QTest::newRow("beyond single precision kept") << amount << 1234567.89 << 1234567.89 << QStringLiteral("1234567.89");
    QTest::newRow("whole amount") << amount << 25000.0 << 25000.0 << QStringLiteral("25000.00");
    QTest::newRow("zero") << amount << 0.0 << 0.0 << QStringLiteral("0.00");
    QTest::newRow("very large kept") << amount << 1e300 << 1e300 << QString::number(1e300, 'f', 2);
    QTest::newRow("score with one decimal") << score << 85.5 << 85.5 << QStringLiteral("85.5");
    QTest::newRow("score through single precision") << score << double(0.1f) << 0.1 << QStringLiteral("0.1");
    // Seven significant digits: 85.123456789 becomes 85.12346, and 123456789 on the next row
    // becomes 123456800.
    QTest::newRow("score kept to seven digits") << score << 85.123456789 << 85.12346 << QStringLiteral("85.12346");
    QTest::newRow("score seven digits of a large number")
        << score << 123456789.0 << 123456800.0 << QStringLiteral("123456800");
    QTest::newRow("small score, no exponent")
        << score << 0.0001234567 << 0.0001234567 << QStringLiteral("0.0001234567");
    QTest::newRow("grass-roots level") << QStringLiteral("基层申报等级") << 2.0 << 2.0 << QStringLiteral("2");
}

void TestTextRules::storedDecimals()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(double, stored);
    QFETCH(QString, text);
    // Seventeen significant digits tell any two doubles apart, so comparing these strings checks
    // equality to the last bit and prints the digits when it fails.
    const auto bits = [](double v) { return QString::number(v, 'g', 17); };
    QCOMPARE(bits(values::storedSingle(field, value)), bits(stored));
    // Storing again changes nothing.
    QCOMPARE(bits(values::storedSingle(field, values::storedSingle(field, value))), bits(stored));
    QCOMPARE(values::storedSingleText(field, value), text);
}

void TestTextRules::childDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // Each row is a text that readChildDate turns into a date or into none; where a text gives no
    // day, the 1st is taken.
    QTest::newRow("two-digit form") << QStringLiteral("05-06-01") << QDate(2005, 6, 1);
    QTest::newRow("four-digit form") << QStringLiteral("2005-06-01") << QDate(2005, 6, 1);
    QTest::newRow("year and month") << QStringLiteral("1965-03") << QDate(1965, 3, 1);
    QTest::newRow("short parts") << QStringLiteral("2001-5-3") << QDate(2001, 5, 3);
    QTest::newRow("bare year is no date") << QStringLiteral("1998") << QDate();
    QTest::newRow("invalid day") << QStringLiteral("2001-02-30") << QDate();
    QTest::newRow("words") << QStringLiteral("不详") << QDate();
    QTest::newRow("empty") << QString() << QDate();
    QTest::newRow("two-digit month alone") << QStringLiteral("05-06") << QDate(2005, 6, 1);
    QTest::newRow("two-digit year in words") << QStringLiteral("05年6月1日") << QDate(2005, 6, 1);
    QTest::newRow("slashes") << QStringLiteral("2001/5/3") << QDate(2001, 5, 3);
    QTest::newRow("points") << QStringLiteral("2001.5.3") << QDate(2001, 5, 3);
    QTest::newRow("in words") << QStringLiteral("2001年5月3日") << QDate(2001, 5, 3);
    QTest::newRow("month in words") << QStringLiteral("2001年5月") << QDate(2001, 5, 1);
    QTest::newRow("eight digits") << QStringLiteral("20010503") << QDate(2001, 5, 3);
    QTest::newRow("full-width digits") << QStringLiteral("２００１-０５-０３") << QDate(2001, 5, 3);
    QTest::newRow("ideographic blanks around") << QStringLiteral("\u30002001-05-03\u3000") << QDate(2001, 5, 3);
    // A time after the date is allowed only if it is a real time: 9:60 makes the whole text no
    // date.
    QTest::newRow("a date field with its time") << QStringLiteral("2004-11-30 00:00:00") << QDate(2004, 11, 30);
    QTest::newRow("a time that does not exist") << QStringLiteral("2022-01-01 9:60") << QDate();
    QTest::newRow("month 13") << QStringLiteral("2001年13月") << QDate();
    QTest::newRow("two-digit year, no such day") << QStringLiteral("01-02-30") << QDate();
}

void TestTextRules::childDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const auto got = readChildDate(text);
    // An invalid QDate in a row stands for no date, so presence and validity must agree before the
    // dates are compared.
    QCOMPARE(got.has_value(), date.isValid());
    if (got)
        QCOMPARE(*got, date);
}

void TestTextRules::twoDigitYearWindow()
{
    // A two-digit year goes into the current year's century if that does not pass the current
    // year, otherwise into the century before: with 2026, 26 gives 2026 and 27 gives 1927.
    QCOMPARE(expandTwoDigitYear(5, 2026), 2005);
    QCOMPARE(expandTwoDigitYear(26, 2026), 2026);
    QCOMPARE(expandTwoDigitYear(27, 2026), 1927); // never a year in the future
    QCOMPARE(expandTwoDigitYear(65, 2026), 1965);
    // The written form is the two-digit one, which the first row of childDates reads back to the
    // same date.
    QCOMPARE(writeChildDate(QDate(2005, 6, 1)), QStringLiteral("05-06-01"));
}

void TestTextRules::sideFileRefusals_data()
{
    QTest::addColumn<QString>("projectNo");
    QTest::addColumn<bool>("accepted");
    // Accepted numbers run from 1 to 9 characters; the other rows refuse separators, ".."
    // anywhere, control characters, blanks of any kind at either end and a dot at the end.
    QTest::newRow("nine digits") << QStringLiteral("200110101") << true;
    QTest::newRow("one char") << QStringLiteral("7") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("ten chars") << QStringLiteral("2001101011") << false;
    QTest::newRow("slash") << QStringLiteral("a/b") << false;
    QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
    QTest::newRow("dot dot") << QStringLiteral("..") << false;
    QTest::newRow("dot dot inside") << QStringLiteral("1..2") << false;
    QTest::newRow("control") << QStringLiteral("12\t3") << false;
    QTest::newRow("leading blank") << QStringLiteral(" 123") << false;
    QTest::newRow("trailing dot") << QStringLiteral("123.") << false;
    QTest::newRow("ideographic blank at the end") << QStringLiteral("123\u3000") << false;
    QTest::newRow("zero-width blank at the start") << QStringLiteral("\u200B123") << false;
    QTest::newRow("no-break blank at the end") << QStringLiteral("123\u00A0") << false;
}

void TestTextRules::sideFileRefusals()
{
    QFETCH(QString, projectNo);
    QFETCH(bool, accepted);
    QCOMPARE(SideFiles::refusal(projectNo).isEmpty(), accepted);
    // The path is the folder, "/work/", the number and a fixed ending for the kind, and it is
    // empty exactly where refusal gives a reason.
    const auto p = SideFiles::path(QStringLiteral("/prog"), projectNo, SideFiles::Kind::Attachment);
    QCOMPARE(p.has_value(), accepted);
    if (p)
        QCOMPARE(*p, QStringLiteral("/prog/work/") + projectNo + QStringLiteral("_附件内容.wrd"));
}

void TestTextRules::pathsIgnoreCase()
{
    QTemporaryDir dir;
    // The folders are made as data and Work, so the expected paths use the spelling already on
    // disk, not the Data or work used on other rows.
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    QDir(dir.path()).mkpath(QStringLiteral("Work"));
    QCOMPARE(ProgramFolder::databasePath(dir.path()), dir.path() + QStringLiteral("/data/dbMORB.Mdb"));
    QCOMPARE(*SideFiles::path(dir.path(), QStringLiteral("1"), SideFiles::Kind::DetailContent),
             dir.path() + QStringLiteral("/Work/1_详细科学技术内容.wrd"));
    // Under the root, the expected spelling is Data, unlike the data found in the temporary
    // folder.
    QCOMPARE(ProgramFolder::databasePath(QStringLiteral("/")), QStringLiteral("/Data/dbMORB.Mdb"));
}

QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_text_rules.moc"
