// The value rules each by itself: blanks, numbers in text, dates, GBK sizes and the stored single-precision texts.

#include "values/Blanks.h"
#include "values/DateText.h"
#include "values/Gbk.h"
#include "values/NumberText.h"
#include "values/PeriodText.h"
#include "values/QuotedText.h"
#include "values/SingleText.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blanks_data();
    void blanks();
    void numbers_data();
    void numbers();
    void amounts_data();
    void amounts();
    void wholeNumbers_data();
    void wholeNumbers();
    void dates_data();
    void dates();
    void moments_data();
    void moments();
    void storedDateTexts_data();
    void storedDateTexts();
    void storedMomentTexts_data();
    void storedMomentTexts();
    void months_data();
    void months();
    void monthPolicy();
    void storedDate();
    void gbk_data();
    void gbk();
    void gbkLeft_data();
    void gbkLeft();
    void gbkRoundTrip();
    void gbkHolds_data();
    void gbkHolds();
    void singleTexts_data();
    void singleTexts();
    void periods_data();
    void periods();
    void visibleQuotes_data();
    void visibleQuotes();
};

void TestValues::blanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<QString>("without");

    QTest::newRow("ascii") << u" a b "_s << u"a b"_s << u"ab"_s;
    QTest::newRow("tab cr lf vt ff") << u"\t\r\n\v\fa\tb\f"_s << u"a\tb"_s << u"ab"_s;
    QTest::newRow("no-break space") << u"\u00A0中 文\u00A0"_s << u"中 文"_s << u"中文"_s;
    QTest::newRow("ideographic space") << u"\u3000理论\u3000"_s << u"理论"_s << u"理论"_s;
    QTest::newRow("en space, thin space") << u"\u2002x\u2009y\u2009"_s << u"x\u2009y"_s << u"xy"_s;
    QTest::newRow("zero width") << u"\u200Bx\uFEFF"_s << u"x"_s << u"x"_s;
    QTest::newRow("line separator") << u"\u2028x\u2029"_s << u"x"_s << u"x"_s;
    QTest::newRow("only blanks") << u" \u3000\t"_s << QString() << QString();
    QTest::newRow("no blank") << u"abc"_s << u"abc"_s << u"abc"_s;
}

void TestValues::blanks()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QFETCH(QString, without);
    QCOMPARE(values::trimBlanks(text), trimmed);
    QCOMPARE(values::withoutBlanks(text), without);
    QVERIFY(!values::isBlank(QLatin1Char('x')));
    QVERIFY(!values::isBlank(QChar(u'中')));
}

void TestValues::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << u"62.3"_s << true << 62.3;
    QTest::newRow("full width") << u"１２"_s << true << 12.0;
    QTest::newRow("full width point") << u"６２．３"_s << true << 62.3;
    QTest::newRow("mixed width") << u"６2.３"_s << true << 62.3;
    QTest::newRow("tab before") << u"\t12"_s << true << 12.0;
    QTest::newRow("ideographic space after") << u"12\u3000"_s << true << 12.0;
    QTest::newRow("no-break space around") << u"\u00A012\u00A0"_s << true << 12.0;
    QTest::newRow("exponent") << u"1e3"_s << true << 1000.0;
    QTest::newRow("exponent with sign") << u"6.23E+1"_s << true << 62.3;
    QTest::newRow("negative exponent") << u"5e-2"_s << true << 0.05;
    QTest::newRow("sign") << u"-12.5"_s << true << -12.5;
    QTest::newRow("plus") << u"+7"_s << true << 7.0;
    QTest::newRow("full-width minus") << u"－7"_s << true << -7.0;
    QTest::newRow("leading point") << u".5"_s << true << 0.5;
    QTest::newRow("trailing point") << u"5."_s << true << 5.0;
    QTest::newRow("trailing letters") << u"12abc"_s << false << 0.0;
    QTest::newRow("two points") << u"1.2.3"_s << false << 0.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("blanks only") << u" \u3000"_s << false << 0.0;
    QTest::newRow("sign only") << u"-"_s << false << 0.0;
    QTest::newRow("point only") << u"."_s << false << 0.0;
    QTest::newRow("exponent without digits") << u"1e"_s << false << 0.0;
    QTest::newRow("blank inside") << u"1 2"_s << false << 0.0;
    QTest::newRow("thousands separator") << u"1,234"_s << false << 0.0;
    QTest::newRow("letters") << u"abc"_s << false << 0.0;
    QTest::newRow("too large") << u"1e999"_s << false << 0.0;
    QTest::newRow("arabic-indic digits") << u"\u0661\u0662"_s << false << 0.0;
}

void TestValues::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const auto n = values::numberInText(text);
    QCOMPARE(n.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*n, value);
}

void TestValues::amounts_data()
{
    using values::AmountUnit;
    QTest::addColumn<QString>("text");
    QTest::addColumn<AmountUnit>("unit");
    QTest::addColumn<AmountUnit>("bare");
    QTest::addColumn<bool>("isAmount");
    QTest::addColumn<double>("value");

    const AmountUnit wan = AmountUnit::TenThousandYuan, yuan = AmountUnit::Yuan;
    QTest::newRow("bare in 万元") << u"12.5"_s << wan << wan << true << 12.5;
    QTest::newRow("万元 written") << u"12.5万元"_s << wan << wan << true << 12.5;
    QTest::newRow("万 written, blank before") << u"12.5 万"_s << wan << wan << true << 12.5;
    QTest::newRow("grouped") << u"1,234.5"_s << wan << wan << true << 1234.5;
    QTest::newRow("元 in 万元") << u"5000元"_s << wan << wan << true << 0.5;
    QTest::newRow("亿 in 万元") << u"1.2亿元"_s << wan << wan << true << 12000.0;
    QTest::newRow("full width with unit") << u"１２．５万元"_s << wan << wan << true << 12.5;
    QTest::newRow("bare 元 to 万元") << u"250000"_s << wan << yuan << true << 25.0;
    QTest::newRow("元 to 万元") << u"250000元"_s << wan << yuan << true << 25.0;
    QTest::newRow("fraction of 元 to 万元") << u"3000.5元"_s << wan << yuan << true << 0.30005;
    QTest::newRow("万元 to 万元, bare 元") << u"8万元"_s << wan << yuan << true << 8.0;
    QTest::newRow("元 kept") << u"80000元"_s << yuan << yuan << true << 80000.0;
    QTest::newRow("万元 in 元") << u"1.5万"_s << yuan << yuan << true << 15000.0;
    QTest::newRow("blanks around") << u"　 80000元 "_s << yuan << yuan << true << 80000.0;
    QTest::newRow("word before") << u"约5000元"_s << wan << wan << false << 0.0;
    QTest::newRow("word after") << u"5000元整"_s << wan << wan << false << 0.0;
    QTest::newRow("unit alone") << u"万元"_s << wan << wan << false << 0.0;
    QTest::newRow("blank inside the number") << u"12 34元"_s << wan << wan << false << 0.0;
    QTest::newRow("two units") << u"5万元元"_s << wan << wan << false << 0.0;
    QTest::newRow("empty") << QString() << wan << wan << false << 0.0;
}

void TestValues::amounts()
{
    QFETCH(QString, text);
    QFETCH(values::AmountUnit, unit);
    QFETCH(values::AmountUnit, bare);
    QFETCH(bool, isAmount);
    QFETCH(double, value);
    const auto a = values::amountInText(text, unit, bare);
    QCOMPARE(a.has_value(), isAmount);
    if (isAmount)
        QCOMPARE(*a, value);
}

void TestValues::wholeNumbers_data()
{
    using values::WholeFault;
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<WholeFault>("fault");

    QTest::newRow("whole") << u"62"_s << 62 << WholeFault::None;
    QTest::newRow("full width") << u"６２"_s << 62 << WholeFault::None;
    QTest::newRow("point zero") << u"62.0"_s << 62 << WholeFault::None;
    QTest::newRow("exponent") << u"6.2e1"_s << 62 << WholeFault::None;
    QTest::newRow("negative") << u"-3"_s << -3 << WholeFault::None;
    QTest::newRow("lowest") << u"-32768"_s << -32768 << WholeFault::None;
    QTest::newRow("fraction") << u"62.3"_s << 0 << WholeFault::Fraction;
    QTest::newRow("half") << u".5"_s << 0 << WholeFault::Fraction;
    QTest::newRow("negative fraction") << u"-3.25"_s << 0 << WholeFault::Fraction;
    QTest::newRow("small exponent") << u"1e-3"_s << 0 << WholeFault::Fraction;
    QTest::newRow("out of range with fraction") << u"99999999.99"_s << 0 << WholeFault::OutOfRange;
    QTest::newRow("one above") << u"32768"_s << 0 << WholeFault::OutOfRange;
    QTest::newRow("far below") << u"-1e300"_s << 0 << WholeFault::OutOfRange;
    QTest::newRow("no number") << u"第三"_s << 0 << WholeFault::NoNumber;
    QTest::newRow("number and text") << u"3（第三）"_s << 0 << WholeFault::NoNumber;
}

void TestValues::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(values::WholeFault, fault);
    const values::WholeReading n = values::wholeNumberInText(text, -32768, 32767);
    QCOMPARE(n.fault, fault);
    QCOMPARE(n.value.has_value(), fault == values::WholeFault::None);
    if (n.value)
        QCOMPARE(*n.value, qint64(value));
}

void TestValues::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    const QDate may3(2001, 5, 3);
    QTest::newRow("stored form") << u"2001-05-03"_s << may3;
    QTest::newRow("dashes unpadded") << u"2001-5-3"_s << may3;
    QTest::newRow("slashes") << u"2001/5/3"_s << may3;
    QTest::newRow("points") << u"2001.5.3"_s << may3;
    QTest::newRow("in words") << u"2001年5月3日"_s << may3;
    QTest::newRow("in words padded") << u"2001年05月03日"_s << may3;
    QTest::newRow("in words without 日") << u"2001年5月3"_s << may3;
    QTest::newRow("in words with blanks") << u"2001 年 5 月 3 日"_s << may3;
    QTest::newRow("eight digits") << u"20010503"_s << may3;
    QTest::newRow("full width") << u"２００１－０５－０３"_s << may3;
    QTest::newRow("full width in words") << u"２００１年５月３日"_s << may3;
    QTest::newRow("blanks around") << u"\t2001-05-03\u3000"_s << may3;
    QTest::newRow("date and time") << u"2022-01-01 9:05"_s << QDate(2022, 1, 1);
    QTest::newRow("date and time with seconds") << u"2022-01-01 09:05:30"_s << QDate(2022, 1, 1);
    QTest::newRow("time of one-digit minutes and seconds") << u"2001-5-3 9:5:7"_s << may3;
    QTest::newRow("time after a T") << u"2001-05-03T09:05"_s << may3;
    QTest::newRow("time with a fraction") << u"2001-05-03 09:05:07.25"_s << may3;
    QTest::newRow("time after words") << u"2001年5月3日 9:05"_s << may3;
    QTest::newRow("leap day") << u"2000/2/29"_s << QDate(2000, 2, 29);
    QTest::newRow("dash, then slash") << u"2001-05/03"_s << QDate();
    QTest::newRow("日 after dashes") << u"2001-5-3日"_s << QDate();
    QTest::newRow("T without a time") << u"2001-05-03T"_s << QDate();
    QTest::newRow("three-digit minute") << u"2001-05-03 9:005"_s << QDate();
    QTest::newRow("a time zone") << u"2001-05-03 09:05Z"_s << QDate();
    QTest::newRow("impossible minute") << u"2022-01-01 9:60"_s << QDate();
    QTest::newRow("hour 24") << u"2022-01-01 24:00"_s << QDate();
    QTest::newRow("time without minutes") << u"2022-01-01 9"_s << QDate();
    QTest::newRow("february 30") << u"2001/2/30"_s << QDate();
    QTest::newRow("not a leap year") << u"2001-02-29"_s << QDate();
    QTest::newRow("month 13") << u"2001年13月1日"_s << QDate();
    QTest::newRow("month 13 alone") << u"2001年13月"_s << QDate();
    QTest::newRow("month only, digits") << u"200105"_s << QDate();
    QTest::newRow("month only, words") << u"2001年5月"_s << QDate();
    QTest::newRow("month only, dash") << u"2001-05"_s << QDate();
    QTest::newRow("mixed separators") << u"2001-5/3"_s << QDate();
    QTest::newRow("day zero") << u"2001-05-00"_s << QDate();
    QTest::newRow("two-digit year") << u"01-05-03"_s << QDate();
    QTest::newRow("year zero") << u"0000-05-03"_s << QDate();
    QTest::newRow("trailing text") << u"2001-05-03到2009年12月"_s << QDate();
    QTest::newRow("three-digit day") << u"2001-05-003"_s << QDate();
    QTest::newRow("empty") << QString() << QDate();
    QTest::newRow("words") << u"不详"_s << QDate();
}

void TestValues::dates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const auto read = values::readDate(text);
    QCOMPARE(read.has_value(), date.isValid());
    if (date.isValid()) {
        QCOMPARE(*read, date);
        // A whole date is also its month.
        const auto month = values::readYearMonth(text);
        QVERIFY(month.has_value());
        QCOMPARE(month->year, date.year());
        QCOMPARE(month->month, date.month());
    }
}

void TestValues::moments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("moment"); // its one text; empty: no date

    QTest::newRow("a day is its midnight") << u"2001-5-3"_s << u"2001-05-03"_s;
    QTest::newRow("midnight written") << u"2001-05-03 00:00:00"_s << u"2001-05-03"_s;
    QTest::newRow("in words") << u"2001年5月3日"_s << u"2001-05-03"_s;
    QTest::newRow("minutes") << u"2022-1-1 9:05"_s << u"2022-01-01 09:05:00"_s;
    QTest::newRow("one-digit parts") << u"2022-1-1 9:5:7"_s << u"2022-01-01 09:05:07"_s;
    QTest::newRow("slashes and seconds") << u"2001/05/02 10:00:00"_s << u"2001-05-02 10:00:00"_s;
    QTest::newRow("after a T") << u"2022-01-01T09:05"_s << u"2022-01-01 09:05:00"_s;
    QTest::newRow("words and a time") << u"２０２２年１月１日 ９：０５"_s << u"2022-01-01 09:05:00"_s;
    QTest::newRow("a fraction to the millisecond") << u"2022-01-01 09:05:07.2506"_s << u"2022-01-01 09:05:07.250"_s;
    QTest::newRow("a fraction of zero") << u"2022-01-01 09:05:07.000"_s << u"2022-01-01 09:05:07"_s;
    QTest::newRow("the last moment of a day") << u"2022-01-01 23:59:59"_s << u"2022-01-01 23:59:59"_s;
    QTest::newRow("hour 24") << u"2022-01-01 24:00"_s << QString();
    QTest::newRow("minute 60") << u"2022-01-01 9:60"_s << QString();
    QTest::newRow("no such day") << u"2022-02-30 9:00"_s << QString();
}

// A moment's text sorts as the moments do, and the stored form of a day is its own text.
void TestValues::moments()
{
    QFETCH(QString, text);
    QFETCH(QString, moment);
    const auto read = values::readMoment(text);
    QCOMPARE(read ? values::storedMomentText(*read) : QString(), moment);
    QCOMPARE(read.has_value(), values::readDate(text).has_value());
    if (read)
        QCOMPARE(read->date, *values::readDate(text));
}

void TestValues::storedDateTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("stored");
    QTest::newRow("a day") << QByteArray("2001-05-03") << true;
    QTest::newRow("leap day") << QByteArray("2000-02-29") << true;
    QTest::newRow("not a leap year") << QByteArray("2001-02-29") << false;
    QTest::newRow("month 13") << QByteArray("2001-13-01") << false;
    QTest::newRow("day zero") << QByteArray("2001-05-00") << false;
    QTest::newRow("year zero") << QByteArray("0000-05-03") << false;
    QTest::newRow("one-digit month") << QByteArray("2001-5-03") << false;
    QTest::newRow("a sign") << QByteArray("2001-+5-03") << false;
    QTest::newRow("a blank") << QByteArray("2001- 5-03") << false;
    QTest::newRow("with a time") << QByteArray("2001-05-03 09:05") << false;
    QTest::newRow("slashes") << QByteArray("2001/05/03") << false;
}

// The quick test agrees with the whole reading on every text it takes.
void TestValues::storedDateTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, stored);
    QCOMPARE(values::isStoredDateText(text), stored);
    if (stored)
        QCOMPARE(values::storedDateText(*values::readDate(QString::fromLatin1(text))), QString::fromLatin1(text));
}

void TestValues::storedMomentTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("stored");
    QTest::newRow("a day") << QByteArray("2001-05-03") << true;
    QTest::newRow("a time of day") << QByteArray("2001-05-03 10:30:00") << true;
    QTest::newRow("a fraction of a second") << QByteArray("2001-05-03 10:30:00.250") << true;
    QTest::newRow("before 1900") << QByteArray("1899-12-31 23:59:59") << true;
    QTest::newRow("midnight is the day alone") << QByteArray("2001-05-03 00:00:00") << false;
    QTest::newRow("no fraction is written as none") << QByteArray("2001-05-03 10:30:00.000") << false;
    QTest::newRow("hour 24") << QByteArray("2001-05-03 24:00:00") << false;
    QTest::newRow("minute 60") << QByteArray("2001-05-03 10:60:00") << false;
    QTest::newRow("no seconds") << QByteArray("2001-05-03 10:30") << false;
    QTest::newRow("one-digit hour") << QByteArray("2001-05-03 9:30:00") << false;
    QTest::newRow("a T") << QByteArray("2001-05-03T10:30:00") << false;
    QTest::newRow("no such day") << QByteArray("2001-02-29 10:30:00") << false;
    QTest::newRow("two fraction digits") << QByteArray("2001-05-03 10:30:00.25") << false;
}

// The quick test of a moment's text agrees with the whole reading on every text it takes.
void TestValues::storedMomentTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, stored);
    QCOMPARE(values::isStoredMomentText(text), stored);
    if (stored)
        QCOMPARE(values::storedMomentText(*values::readMoment(QString::fromLatin1(text))), QString::fromLatin1(text));
}

void TestValues::months_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month"); // 0: no month

    QTest::newRow("six digits") << u"200105"_s << 2001 << 5;
    QTest::newRow("in words") << u"2001年5月"_s << 2001 << 5;
    QTest::newRow("dash") << u"2001-05"_s << 2001 << 5;
    QTest::newRow("dash unpadded") << u"2001-5"_s << 2001 << 5;
    QTest::newRow("point") << u"2001.5"_s << 2001 << 5;
    QTest::newRow("slash") << u"2001/5"_s << 2001 << 5;
    QTest::newRow("full width") << u"２００１年１２月"_s << 2001 << 12;
    QTest::newRow("whole date") << u"2001/5/3"_s << 2001 << 5;
    QTest::newRow("month 13") << u"2001年13月"_s << 0 << 0;
    QTest::newRow("month 0") << u"200100"_s << 0 << 0;
    QTest::newRow("invalid whole date") << u"2001/2/30"_s << 0 << 0;
    QTest::newRow("year alone") << u"2001"_s << 0 << 0;
    QTest::newRow("year in words") << u"2001年"_s << 0 << 0;
    QTest::newRow("trailing text") << u"2001年5月底"_s << 0 << 0;
}

void TestValues::months()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(int, month);
    const auto read = values::readYearMonth(text);
    QCOMPARE(read.has_value(), month != 0);
    if (month != 0)
        QCOMPARE(*read, (values::YearMonth{year, month}));
}

void TestValues::monthPolicy()
{
    bool added = true;
    QVERIFY(!values::readDateOrMonth(u"2001年5月", values::MonthOnly::Refuse, &added));
    QVERIFY(!added);
    QCOMPARE(values::readDateOrMonth(u"2001年5月", values::MonthOnly::FirstDay, &added), QDate(2001, 5, 1));
    QVERIFY(added);
    QCOMPARE(values::readDateOrMonth(u"2001/5/3", values::MonthOnly::FirstDay, &added), QDate(2001, 5, 3));
    QVERIFY(!added);
    QVERIFY(!values::readDateOrMonth(u"2001年13月", values::MonthOnly::FirstDay, &added));
}

void TestValues::storedDate()
{
    QCOMPARE(values::storedDateText(QDate(2001, 5, 3)), u"2001-05-03"_s);
    QCOMPARE(values::storedDateText(QDate(1975, 6, 1)), u"1975-06-01"_s);
    QCOMPARE(values::storedMonthText(values::YearMonth{2001, 5}), u"2001-05"_s);
}

void TestValues::gbk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");

    QTest::newRow("ascii") << u"abc 12"_s << 6;
    QTest::newRow("chinese") << u"理论与方法研"_s << 12;
    QTest::newRow("euro") << u"€"_s << 1;
    QTest::newRow("euro in text") << u"100€元"_s << 6;
    QTest::newRow("hangul") << u"한"_s << 1;
    QTest::newRow("hangul word") << u"한국"_s << 2;
    QTest::newRow("emoji") << u"\U0001F600"_s << 1;
    QTest::newRow("rare character outside the plane") << u"\U00020000"_s << 1;
    QTest::newRow("full-width digits") << u"１２"_s << 4;
    QTest::newRow("ideographic space") << u"\u3000"_s << 2;
    QTest::newRow("empty") << QString() << 0;
    // Characters that the codec would write nothing for are stored as "?" as well.
    QTest::newRow("zero-width space") << u"\u200B"_s << 1;
    QTest::newRow("byte order mark") << u"\uFEFF"_s << 1;
    QTest::newRow("name with 3,000 zero-width spaces") << u"张三"_s + QString(3000, QChar(0x200B)) + u"丰"_s << 3006;
    QTest::newRow("lone surrogate") << u"a"_s + QChar(0xD800) + u"b"_s << 3;
}

void TestValues::gbk()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QCOMPARE(values::gbkSize(text), size);
    QCOMPARE(values::gbkSize(text), int(values::toGbk(text).size()));
    QVERIFY(values::fitsGbk(text, size));
    if (size > 0)
        QVERIFY(!values::fitsGbk(text, size - 1));
}

void TestValues::gbkLeft_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("left");

    QTest::newRow("fits") << u"理论"_s << 4 << u"理论"_s;
    QTest::newRow("cut before a chinese character") << u"理论与"_s << 5 << u"理论"_s;
    QTest::newRow("ascii then chinese") << u"a理论"_s << 4 << u"a理"_s;
    QTest::newRow("euro counts one") << u"€€€理"_s << 4 << u"€€€"_s;
    QTest::newRow("emoji whole") << u"a\U0001F600b"_s << 2 << u"a\U0001F600"_s;
    QTest::newRow("emoji never halved") << u"理\U0001F600"_s << 2 << u"理"_s;
    QTest::newRow("nothing") << u"理"_s << 1 << QString();
    QTest::newRow("zero-width spaces take a byte each") << u"张三\u200B\u200B\u200B丰"_s << 6 << u"张三\u200B\u200B"_s;
    QTest::newRow("40,000 characters") << QString(40000, QChar(0x5730)) << 200 << QString(100, QChar(0x5730));
}

void TestValues::gbkLeft()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, left);
    QCOMPARE(values::gbkLeft(text, maxBytes), left);
}

void TestValues::gbkRoundTrip()
{
    const QString text = u"推荐书 理论与方法 €100"_s;
    QCOMPARE(values::fromGbk(values::toGbk(text)), text);
    QCOMPARE(values::toGbk(u"한"), QByteArray("?"));
    QCOMPARE(values::toGbk(u"张\u200B三\uFEFF"), values::toGbk(u"张?三?"));
}

void TestValues::gbkHolds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    QTest::newRow("ascii") << u"20061019a"_s << true;
    QTest::newRow("chinese") << u"甲乙丙"_s << true;
    QTest::newRow("question mark") << u"a?b"_s << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("emoji") << u"12😀"_s << false;
    QTest::newRow("zero-width space") << u"12​3"_s << false;
    QTest::newRow("byte order mark") << u"﻿123"_s << false;
    QTest::newRow("hangul") << u"한"_s << false;
    QTest::newRow("lone surrogate") << u"a"_s + QChar(0xD800) << false;
}

void TestValues::gbkHolds()
{
    QFETCH(QString, text);
    QFETCH(bool, holds);
    QCOMPARE(values::gbkHolds(text), holds);
}

void TestValues::singleTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("score") << u"主审评分1"_s << 85.5 << u"85.5"_s;
    QTest::newRow("large score") << u"主审评分2"_s << 12345678.0 << u"12345678"_s;
    QTest::newRow("score of seven digits") << u"主审评分3"_s << 1234567.0 << u"1234567"_s;
    QTest::newRow("small score") << u"副审评分"_s << 0.0000123 << u"0.0000123"_s;
    QTest::newRow("single-precision score") << u"基层申报等级"_s << double(0.1f) << u"0.1"_s;
    QTest::newRow("amount") << u"投资额1"_s << 62.3 << u"62.30"_s;
    QTest::newRow("single-precision amount") << u"投资额2"_s << double(62.3f) << u"62.30"_s;
    QTest::newRow("negative amount") << u"投资额3"_s << -1234567.89 << u"-1234567.89"_s;
    QTest::newRow("amount rounding to nothing") << u"投资额1"_s << -0.001 << u"0.00"_s;
}

void TestValues::singleTexts()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(values::storedSingleText(field, value), text);
    QVERIFY(!text.contains(QLatin1Char('e')));
}

void TestValues::periods_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end"); // "<none>": no separator
    QTest::addColumn<QString>("leftover");
    const QString none = QStringLiteral("<none>");
    QTest::newRow("至") << QStringLiteral("2001.03 至 2004.12") << QStringLiteral("2001.03")
                        << QStringLiteral("2004.12") << QString();
    QTest::newRow("-") << QStringLiteral("2018.01-2020.06") << QStringLiteral("2018.01") << QStringLiteral("2020.06")
                       << QString();
    QTest::newRow("— with blanks") << QStringLiteral("2018.01 — 2020.06") << QStringLiteral("2018.01")
                                   << QStringLiteral("2020.06") << QString();
    QTest::newRow("full-width ～") << QStringLiteral("2018年1月～2020年6月") << QStringLiteral("2018年1月")
                                   << QStringLiteral("2020年6月") << QString();
    QTest::newRow("dates written with -")
        << QStringLiteral("2018-01-2020-06") << QStringLiteral("2018-01") << QStringLiteral("2020-06") << QString();
    QTest::newRow("one date") << QStringLiteral("2018.01") << QStringLiteral("2018.01") << none << QString();
    // An end left open after the dash is the empty text.
    QTest::newRow("one date and -") << QStringLiteral("2018.01-") << QStringLiteral("2018.01") << QString()
                                    << QString();
    // Whatever a period cell holds on either side of its dash is its start and its end (each stored, or named).
    QTest::newRow("no dates") << QStringLiteral("一期-二期") << QStringLiteral("一期") << QStringLiteral("二期")
                              << QString();
    QTest::newRow("one date written with -")
        << QStringLiteral("2018-01") << QStringLiteral("2018-01") << none << QString();
    QTest::newRow("dates written with -, the dash between blanks")
        << QStringLiteral("2018-01-05 - 2020-06-30") << QStringLiteral("2018-01-05") << QStringLiteral("2020-06-30")
        << QString();
    QTest::newRow("dates written with -, a tilde between")
        << QStringLiteral("2018-01~2020-06") << QStringLiteral("2018-01") << QStringLiteral("2020-06") << QString();
    QTest::newRow("en dash") << QStringLiteral("2018.01–2020.06") << QStringLiteral("2018.01")
                             << QStringLiteral("2020.06") << QString();
    QTest::newRow("doubled em dash") << QStringLiteral("2018.01——2020.06") << QStringLiteral("2018.01")
                                     << QStringLiteral("2020.06") << QString();
    QTest::newRow("minus sign") << QStringLiteral("2018.01−2020.06") << QStringLiteral("2018.01")
                                << QStringLiteral("2020.06") << QString();
    QTest::newRow("full-width hyphen") << QStringLiteral("2018.01－2020.06") << QStringLiteral("2018.01")
                                       << QStringLiteral("2020.06") << QString();
    QTest::newRow("an open end after a dash")
        << QStringLiteral("2018年1月-至今") << QStringLiteral("2018年1月") << QStringLiteral("至今") << QString();
    QTest::newRow("an open end") << QStringLiteral("2018.01 至今") << QStringLiteral("2018.01")
                                 << QStringLiteral("至今") << QString();
    QTest::newRow("至 between dates written with -")
        << QStringLiteral("2001-01至2003-12") << QStringLiteral("2001-01") << QStringLiteral("2003-12") << QString();
    QTest::newRow("到, as 至 is") << QStringLiteral("2001.03到2004.12") << QStringLiteral("2001.03")
                                  << QStringLiteral("2004.12") << QString();
    QTest::newRow("到 between blanks") << QStringLiteral("2001年3月 到 2004年12月") << QStringLiteral("2001年3月")
                                       << QStringLiteral("2004年12月") << QString();
    // GBK's "—" (A1AA) twice, as people type the Chinese dash.
    QTest::newRow("the Chinese dash") << QStringLiteral("2001.03\u2014\u20142004.12") << QStringLiteral("2001.03")
                                      << QStringLiteral("2004.12") << QString();
    QTest::newRow("wave dash") << QStringLiteral("2001.03\u301C2004.12") << QStringLiteral("2001.03")
                               << QStringLiteral("2004.12") << QString();
    QTest::newRow("一 typed for a dash") << QStringLiteral("1990年3月一1992年4月") << QStringLiteral("1990年3月")
                                         << QStringLiteral("1992年4月") << QString();
    QTest::newRow("一 between slashed dates") << QStringLiteral("2001/5/3一2002/6/4") << QStringLiteral("2001/5/3")
                                              << QStringLiteral("2002/6/4") << QString();
    QTest::newRow("一 in a word is no dash") << QStringLiteral("一期") << QStringLiteral("一期") << none << QString();
    QTest::newRow("hyphens inside the dates")
        << QStringLiteral("1990-01-1995-12") << QStringLiteral("1990-01") << QStringLiteral("1995-12") << QString();
    // What a period cell holds beyond its two dates is its leftover, never a part of a date or dropped.
    QTest::newRow("a note after the end") << QStringLiteral("2018.01-2020.06（在岗）") << QStringLiteral("2018.01")
                                          << QStringLiteral("2020.06") << QStringLiteral("（在岗）");
    QTest::newRow("a note after the end, 至")
        << QStringLiteral("2018.01 至 2020.06 （在岗）") << QStringLiteral("2018.01") << QStringLiteral("2020.06")
        << QStringLiteral("（在岗）");
    QTest::newRow("a note after an open end") << QStringLiteral("2018.01至今（在岗）") << QStringLiteral("2018.01")
                                              << QStringLiteral("至今") << QStringLiteral("（在岗）");
    QTest::newRow("a note before the start") << QStringLiteral("借调2018.01-2020.06") << QStringLiteral("2018.01")
                                             << QStringLiteral("2020.06") << QStringLiteral("借调");
    QTest::newRow("notes on both sides") << QStringLiteral("2018.01（兼）-2020.06（在岗）") << QStringLiteral("2018.01")
                                         << QStringLiteral("2020.06") << QStringLiteral("（兼） （在岗）");
    QTest::newRow("a note with a hyphen") << QStringLiteral("2018-01-2020-06（在岗-兼职）") << QStringLiteral("2018-01")
                                          << QStringLiteral("2020-06") << QStringLiteral("（在岗-兼职）");
    QTest::newRow("one date and a note") << QStringLiteral("2018.01（在岗）") << QStringLiteral("2018.01") << none
                                         << QStringLiteral("（在岗）");
    // A side without a date is kept whole: the door names it as a text that is no date.
    QTest::newRow("an end in words") << QStringLiteral("1990.1—待定") << QStringLiteral("1990.1")
                                     << QStringLiteral("待定") << QString();
}

void TestValues::periods()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, leftover);
    const values::Period period = values::readPeriod(text);
    QCOMPARE(period.start, start);
    QCOMPARE(period.end.value_or(QStringLiteral("<none>")), end);
    QCOMPARE(period.leftover, leftover);
}

void TestValues::visibleQuotes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("a zero-width space") << QStringLiteral("1234\u200B567") << QStringLiteral("1234<U+200B>567");
    QTest::newRow("a byte order mark") << QStringLiteral("\uFEFF2023") << QStringLiteral("<U+FEFF>2023");
    QTest::newRow("a soft hyphen") << QStringLiteral("20\u00AD23") << QStringLiteral("20<U+00AD>23");
    QTest::newRow("a bidirectional mark") << QStringLiteral("20\u200E23") << QStringLiteral("20<U+200E>23");
    QTest::newRow("half a character") << QString(QChar(0xD800)) + QStringLiteral("1") << QStringLiteral("<U+D800>1");
    QTest::newRow("a noncharacter") << QStringLiteral("1\uFFFF2") << QStringLiteral("1<U+FFFF>2");
    QTest::newRow("a character of another plane stays")
        << QStringLiteral("2023\U0001F600") << QStringLiteral("2023\U0001F600");
    QTest::newRow("Chinese and blanks stay") << QStringLiteral("甲 乙\u3000丙") << QStringLiteral("甲 乙\u3000丙");
    QTest::newRow("line breaks are blanks") << QStringLiteral("甲\r\n乙\t丙") << QStringLiteral("甲 乙 丙");
}

// Every box quotes a value so that what it holds is seen: an invisible or unprintable character by its code.
void TestValues::visibleQuotes()
{
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QCOMPARE(quotedValue(value), quoted);
}

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
