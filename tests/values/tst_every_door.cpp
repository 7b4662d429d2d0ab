#include "EveryDoorWindows.h"
#include "TestPart.h"
#include "TestProgramFolder.h"

#include "catalogue/QueryConditionCompiler.h"
#include "core/FieldFit.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "exchange/LegacyConversion.h"
#include "values/Blanks.h"
#include "values/DateText.h"
#include "values/Gbk.h"
#include "values/NumberText.h"
#include "values/SingleText.h"
#include "word_import/ImportContext.h"
#include "word_import/ReadingRules.h"

#include <QtTest>

#include <optional>

// The same texts through every door that reads them without a window: the values library itself, the Word
// import's cell readers, the legacy import's date reading, the condition compiler's quoted literals and the field
// sizes of the stores. Each door agrees with the one rule; where a door's own policy differs on purpose, the row
// says so in its expectation for that door.
class TestEveryDoor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void dates_data();
    void dates();
    void numbers_data();
    void numbers();
    void scores_data();
    void scores();
    void blanks_data();
    void blanks();
    void gbkSizes_data();
    void wordImportYears_data();
    void wordImportYears();
    void wordImportBlankCells_data();
    void wordImportBlankCells();
    void gbkSizes();
    // The doors that are windows or whole runs (EveryDoorWindows.cpp).
    void editorAmounts_data() { doors::editorAmountsData(); }
    void editorAmounts() { doors::editorAmounts(); }
    void legacyNumbers_data() { doors::legacyNumbersData(); }
    void legacyNumbers() { doors::legacyNumbers(); }
    void exchangeNumbers_data() { doors::exchangeNumbersData(); }
    void exchangeNumbers() { doors::exchangeNumbers(); }
    void exchangeDates_data() { doors::exchangeDatesData(); }
    void exchangeDates() { doors::exchangeDates(); }
    void exchangeProjectNumbers_data() { doors::exchangeProjectNumbersData(); }
    void exchangeProjectNumbers() { doors::exchangeProjectNumbers(); }
    void legacyProjectNumbers_data() { doors::legacyProjectNumbersData(); }
    void legacyProjectNumbers() { doors::legacyProjectNumbers(); }
    void legacyProjectNumbersInTheFile_data() { doors::legacyProjectNumbersInTheFileData(); }
    void legacyProjectNumbersInTheFile() { doors::legacyProjectNumbersInTheFile(); }
    void storedDates_data() { doors::storedDatesData(); }
    void storedDates() { doors::storedDates(); }

private:
    QStringList select(const QString& condition);

    std::unique_ptr<TestProgramFolder> m_folder;
};

namespace {

const QString NoValue = QStringLiteral("-");

QString shown(const std::optional<QString>& text)
{
    return text ? *text : NoValue;
}

QString shown(const std::optional<double>& number)
{
    return number ? QString::number(*number, 'g', 15) : NoValue;
}

} // namespace

void TestEveryDoor::init()
{
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    if (!runInTestPart())
        QSKIP("run by another part of this test");
    m_folder = std::make_unique<TestProgramFolder>();
}

void TestEveryDoor::cleanup()
{
    m_folder.reset();
}

QStringList TestEveryDoor::select(const QString& condition)
{
    db::Database db(MyGlobal::DatabasePath);
    QueryConditionCompiler compiler(db);
    QString error;
    const auto compiled = compiler.compile(condition, &error);
    if (!compiled)
        return {QStringLiteral("<refused: %1>").arg(error)};
    db::Statement q(db,
                    QStringLiteral("SELECT \"项目编号\" FROM \"申报书\"") +
                        QueryConditionCompiler::whereClause(*compiled) + QStringLiteral(" ORDER BY \"项目编号\""),
                    compiled->params);
    QStringList numbers;
    while (q.next())
        numbers.append(q.text(0));
    return numbers;
}

// --- Dates ------------------------------------------------------------------------------------------------------

void TestEveryDoor::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");       // values::readDate, stored form; "-" for none
    QTest::addColumn<QString>("month");      // values::readYearMonth; "-" for none
    QTest::addColumn<QString>("wordImport"); // ImportContext::importDate; "" for none
    QTest::addColumn<QString>("legacy");     // MyGlobal::FreeDate (the legacy import's free dates); "-" for none

    const auto row = [](const char* name, const QString& text, const char* date, const char* month) {
        // By the one rule: a whole date is stored as it is, a month alone by the door's policy (the Word import's
        // date fields take its first day, the legacy import's text fields keep the month).
        const QString d = QString::fromLatin1(date);
        const QString m = QString::fromLatin1(month);
        const QString word = d != NoValue ? d : m != NoValue ? m + QStringLiteral("-01") : QString();
        const QString legacy = d != NoValue ? d : m;
        QTest::newRow(name) << text << d << m << word << legacy;
    };
    row("dashes", "2001-05-03", "2001-05-03", "2001-05");
    row("one-digit parts", "2001-5-3", "2001-05-03", "2001-05");
    row("slashes", "2001/5/3", "2001-05-03", "2001-05");
    row("points", "2001.5.3", "2001-05-03", "2001-05");
    row("年月日", QStringLiteral("2001年5月3日"), "2001-05-03", "2001-05");
    row("年月 and a day without 日", QStringLiteral("2001年5月3"), "2001-05-03", "2001-05");
    row("eight digits", "20010503", "2001-05-03", "2001-05");
    row("full-width digits", QStringLiteral("２００１－０５－０３"), "2001-05-03", "2001-05");
    row("full-width point", QStringLiteral("２００１．５．３"), "2001-05-03", "2001-05");
    row("blanks around", QStringLiteral("\t 2001-05-03\u3000\u00A0"), "2001-05-03", "2001-05");
    row("leap day", "2004-02-29", "2004-02-29", "2004-02");
    row("six digits: a month", "200105", "-", "2001-05");
    row("年月: a month", QStringLiteral("2001年5月"), "-", "2001-05");
    row("dash month", "2001-05", "-", "2001-05");
    row("point month", "2001.5", "-", "2001-05");
    row("slash month", "2001/5", "-", "2001-05");
    row("no such day", "2001/2/30", "-", "-");
    row("no such month", QStringLiteral("2001年13月"), "-", "-");
    row("no such month, eight digits", "20011301", "-", "-");
    row("six digits, month 13", "200113", "-", "-");
    row("mixed separators", "2001.5-3", "-", "-");
    row("a word", QStringLiteral("待定"), "-", "-");
    row("digits and words", QStringLiteral("2001年5月3日前后"), "-", "-");
    row("seven digits", "2001053", "-", "-");
    row("empty", "", "-", "-");
    row("blanks only", QStringLiteral(" \u3000\t"), "-", "-");

    // A time after the date: the stored form of a date-time. A date with a time of day reads as its day, in the
    // Word import's cells too.
    QTest::newRow("a time that exists") << QStringLiteral("2001-05-03 9:05") << QStringLiteral("2001-05-03")
                                        << QStringLiteral("2001-05") << QStringLiteral("2001-05-03")
                                        << QStringLiteral("2001-05-03");
    QTest::newRow("minute 60") << QStringLiteral("2001-05-03 9:60") << NoValue << NoValue << QString() << NoValue;
    QTest::newRow("hour 24") << QStringLiteral("2001-05-03 24:00") << NoValue << NoValue << QString() << NoValue;
    // Blanks beside the words of a date written in words are the writer's; blanks inside the digits leave no date.
    // A year alone is no date in any door (the Word import's text fields keep it as a year: wordImportYears).
    QTest::newRow("Word import: blanks inside")
        << QStringLiteral("2001 年 5 月 3 日") << QStringLiteral("2001-05-03") << QStringLiteral("2001-05")
        << QStringLiteral("2001-05-03") << QStringLiteral("2001-05-03");
    QTest::newRow("Word import: blanks inside the digits")
        << QStringLiteral("2001 - 05 - 03") << NoValue << NoValue << QString() << NoValue;
    QTest::newRow("Word import: a year alone") << QStringLiteral("2001") << NoValue << NoValue << QString() << NoValue;
    QTest::newRow("Word import: a year and 年")
        << QStringLiteral("2001年") << NoValue << NoValue << QString() << NoValue;
    // A 自 or 从 before a date says that it starts something (both imports pass over it).
    // (The library reads the date alone; the doors pass the word over before they hand the rest on.)
    QTest::newRow("自 before a month") << QStringLiteral("自1998年10月") << NoValue << NoValue
                                       << QStringLiteral("1998-10-01") << QStringLiteral("1998-10");
}

void TestEveryDoor::dates()
{
    QFETCH(QString, text);
    QFETCH(QString, date);
    QFETCH(QString, month);
    QFETCH(QString, wordImport);
    QFETCH(QString, legacy);

    // The one rule.
    const auto read = values::readDate(text);
    QCOMPARE(read ? values::storedDateText(*read) : NoValue, date);
    const auto readMonth = values::readYearMonth(text);
    QCOMPARE(readMonth ? values::storedMonthText(*readMonth) : NoValue, month);
    bool dayAdded = false;
    const auto dateOrMonth = values::readDateOrMonth(text, values::MonthOnly::FirstDay, &dayAdded);
    QCOMPARE(dateOrMonth ? values::storedDateText(*dateOrMonth) : NoValue, date != NoValue ? date
                                                                           : month != NoValue
                                                                               ? month + QStringLiteral("-01")
                                                                               : NoValue);
    QCOMPARE(dayAdded, date == NoValue && month != NoValue);
    QVERIFY(!values::readDateOrMonth(text, values::MonthOnly::Refuse) == (date == NoValue));

    // The Word import's date cells, and a period of the date twice, split at the en dash Word's AutoFormat writes.
    QCOMPARE(ImportContext::importDate(text), wordImport);
    if (!wordImport.isEmpty() && wordImport != NoValue) {
        const ReadingRules::Period period = ReadingRules::period(text + QStringLiteral(" – ") + text);
        QCOMPARE(ImportContext::importDate(period.start), wordImport);
        QCOMPARE(ImportContext::importDate(period.end.value_or(QString())), wordImport);
    }

    // The legacy import's free dates, and a contributor's period split only between its two dates.
    QCOMPARE(shown(MyGlobal::FreeDate(text)), legacy);
    if (legacy != NoValue && !text.contains(QLatin1Char('-'))) {
        const QString period = text + QStringLiteral("到") + text;
        const auto [start, end] = LegacyConversion::splitPeriod(period);
        QCOMPARE(shown(MyGlobal::FreeDate(start)), legacy);
        QCOMPARE(shown(MyGlobal::FreeDate(end)), legacy);
    }

    // The condition compiler: a quoted text that the date reader reads, set against a date field, is that date;
    // any other quoted text is compared as a text and finds no stored date.
    insertProject(QStringLiteral("P1"), {{QStringLiteral("起始时间"), QStringLiteral("2001-05-03")}});
    insertProject(QStringLiteral("P2"), {{QStringLiteral("起始时间"), QStringLiteral("2001-05-01")}});
    insertProject(QStringLiteral("P3"), {{QStringLiteral("起始时间"), QStringLiteral("2004-02-29")}});
    insertProject(QStringLiteral("P4"), {{QStringLiteral("起始时间"), QStringLiteral("2001-05-03 09:05:00")}});
    const QString quoted = QueryConditionCompiler::textLiteral(text);
    if (text.contains(QLatin1Char(':'))) {
        // A quoted date and its time: that moment (the stored date-time of that morning, not the day's start), its
        // day through DateValue, and nothing when the time does not exist.
        QCOMPARE(select(QStringLiteral("起始时间 = ") + quoted),
                 date == NoValue ? QStringList{} : QStringList{QStringLiteral("P4")});
        QCOMPARE(select(QStringLiteral("DateValue(起始时间) = ") + quoted), QStringList{});
        QCOMPARE(select(QStringLiteral("DateValue(起始时间) = DateValue(%1)").arg(quoted)),
                 date == NoValue ? QStringList{} : (QStringList{QStringLiteral("P1"), QStringLiteral("P4")}));
        return;
    }
    QStringList same;
    if (date == QStringLiteral("2001-05-03"))
        same = QStringList{QStringLiteral("P1"), QStringLiteral("P4")};
    else if (date == QStringLiteral("2004-02-29"))
        same = QStringList{QStringLiteral("P3")};
    QCOMPARE(select(QStringLiteral("DateValue(起始时间) = ") + quoted), same);
    if (date == QStringLiteral("2001-05-03")) {
        QCOMPARE(select(QStringLiteral("起始时间 < ") + quoted), QStringList{QStringLiteral("P2")});
        // The stored date-time of that day's morning comes after the day's start.
        QCOMPARE(select(QStringLiteral("起始时间 > ") + quoted),
                 (QStringList{QStringLiteral("P3"), QStringLiteral("P4")}));
    }
}

// --- Numbers ----------------------------------------------------------------------------------------------------

void TestEveryDoor::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number"); // values::numberInText; "-" for none
    QTest::addColumn<QString>("amount"); // the Word import's amount cells (ReadingRules::amount); "-" for none

    const auto row = [](const char* name, const QString& text, const char* number) {
        QTest::newRow(name) << text << QString::fromLatin1(number) << QString::fromLatin1(number);
    };
    row("plain", "62.3", "62.3");
    row("whole", "12", "12");
    row("full width", QStringLiteral("１２"), "12");
    row("full-width point", QStringLiteral("６２．３"), "62.3");
    row("tab before", "\t12", "12");
    row("ideographic space after", QStringLiteral("12\u3000"), "12");
    row("no-break space around", QStringLiteral("\u00A062.3\u00A0"), "62.3");
    row("zero-width space", QStringLiteral("\u200B12"), "12");
    row("exponent", "1e3", "1000");
    row("exponent with sign", "6.23E+1", "62.3");
    row("full-width exponent", QStringLiteral("１ｅ３"), "1000");
    row("negative", "-12.5", "-12.5");
    row("full-width minus", QStringLiteral("－12.5"), "-12.5");
    row("plus", "+5", "5");
    row("point first", ".5", "0.5");
    row("point last", "12.", "12");
    row("letters after", "12abc", "-");
    row("two points", "1.2.3", "-");
    row("a word", "abc", "-");
    row("empty", "", "-");
    row("blanks only", QStringLiteral(" \u3000"), "-");
    row("a lone sign", "-", "-");
    row("a lone point", ".", "-");
    row("exponent without digits", "1e", "-");
    row("too large", "1e400", "-");
    // What the Word import's amount cells take besides: thousands separators, unit words, blanks anywhere.
    QTest::newRow("amount: thousands") << QStringLiteral("1,234.56") << NoValue << QStringLiteral("1234.56");
    QTest::newRow("amount: full-width thousands") << QStringLiteral("１，２３４") << NoValue << QStringLiteral("1234");
    QTest::newRow("amount: misplaced separator") << QStringLiteral("12,34") << NoValue << NoValue;
    QTest::newRow("amount: 万元") << QStringLiteral("62.3万元") << NoValue << QStringLiteral("62.3");
    QTest::newRow("amount: 元") << QStringLiteral("5000元") << NoValue << QStringLiteral("0.5");
    QTest::newRow("amount: 亿元") << QStringLiteral("1.5亿元") << NoValue << QStringLiteral("15000");
    QTest::newRow("amount: blanks inside") << QStringLiteral("1 234") << NoValue << NoValue;
    QTest::newRow("amount: a word and a unit") << QStringLiteral("若干万元") << NoValue << NoValue;
}

void TestEveryDoor::numbers()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(QString, amount);

    // The one rule, and its reading with thousands separators, which agrees where the text has none.
    QCOMPARE(shown(values::numberInText(text)), number);
    if (!text.contains(QLatin1Char(',')) && !text.contains(QChar(u'，')))
        QCOMPARE(shown(values::groupedNumberInText(text)), number);

    // The Word import's amount cells.
    QCOMPARE(shown(ReadingRules::amount(text)), amount);

    // The condition compiler: a quoted literal beside an amount field, and a stored text beside a number.
    insertProject(QStringLiteral("P1"),
                  {{QStringLiteral("投资额1"), 62.3}, {QStringLiteral("主题词"), QStringLiteral("x")}});
    insertProject(QStringLiteral("P2"), {{QStringLiteral("投资额1"), 12.0}, {QStringLiteral("主题词"), text}});
    const QStringList found = select(QStringLiteral("投资额1 = ") + QueryConditionCompiler::textLiteral(text));
    if (number == QStringLiteral("62.3"))
        QCOMPARE(found, QStringList{QStringLiteral("P1")});
    else if (number == QStringLiteral("12"))
        QCOMPARE(found, QStringList{QStringLiteral("P2")});
    else
        QCOMPARE(found, QStringList{});
    const QString literal = number == NoValue ? QStringLiteral("12") : number;
    QCOMPARE(select(QStringLiteral("主题词 = ") + literal),
             number == NoValue ? QStringList{} : QStringList{QStringLiteral("P2")});
}

// --- Scores -----------------------------------------------------------------------------------------------------

void TestEveryDoor::scores_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("score");  // the one text of a review score (no exponent)
    QTest::addColumn<QString>("amount"); // the one text of an amount
    QTest::newRow("85.5") << 85.5 << QStringLiteral("85.5") << QStringLiteral("85.50");
    QTest::newRow("through single precision")
        << double(float(62.3)) << QStringLiteral("62.3") << QStringLiteral("62.30");
    QTest::newRow("eight digits") << 12345678.0 << QStringLiteral("12345678") << QStringLiteral("12345678.00");
    QTest::newRow("small") << 0.0000123 << QStringLiteral("0.0000123") << QStringLiteral("0.00");
    QTest::newRow("negative amount") << -1234567.89 << QStringLiteral("-1234568") << QStringLiteral("-1234567.89");
}

void TestEveryDoor::scores()
{
    QFETCH(double, value);
    QFETCH(QString, score);
    QFETCH(QString, amount);
    QCOMPARE(values::storedScoreText(value), score);
    QCOMPARE(values::storedAmountText(value), amount);
    QCOMPARE(values::storedSingleText(QStringLiteral("主审评分1"), value), score);
    QCOMPARE(values::storedSingleText(QStringLiteral("投资额1"), value), amount);
    // Read back by the one number rule, the text gives the stored value.
    QCOMPARE(values::numberInText(score), std::optional<double>(values::singleDecimal(value)));
}

// --- Blanks -----------------------------------------------------------------------------------------------------

void TestEveryDoor::blanks_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("blank");
    // Whether the Word import's trimming of a copied value keeps it at the value's ends: the tab (the walk's
    // one-tab rule reads it), the line ends (the lines of a text) and the ideographic space (a paragraph's
    // indentation) are layout.
    QTest::addColumn<bool>("layout");
    QTest::newRow("space") << QChar(u' ') << true << false;
    QTest::newRow("tab") << QChar(u'\t') << true << true;
    QTest::newRow("line feed") << QChar(u'\n') << true << true;
    QTest::newRow("carriage return") << QChar(u'\r') << true << true;
    QTest::newRow("vertical tab") << QChar(u'\v') << true << true;
    QTest::newRow("form feed") << QChar(u'\f') << true << true;
    QTest::newRow("no-break space") << QChar(0x00A0) << true << false;
    QTest::newRow("ideographic space") << QChar(0x3000) << true << true;
    QTest::newRow("en space") << QChar(0x2002) << true << false;
    QTest::newRow("narrow no-break space") << QChar(0x202F) << true << false;
    QTest::newRow("zero-width space") << QChar(0x200B) << true << false;
    QTest::newRow("zero-width no-break space") << QChar(0xFEFF) << true << false;
    QTest::newRow("line separator") << QChar(0x2028) << true << false;
    QTest::newRow("letter") << QChar(u'a') << false << false;
    QTest::newRow("underscore") << QChar(u'_') << false << false;
    QTest::newRow("full-width letter") << QChar(0xFF41) << false << false;
    QTest::newRow("middle dot") << QChar(0x00B7) << false << false;
}

void TestEveryDoor::blanks()
{
    QFETCH(QChar, c);
    QFETCH(bool, blank);
    QFETCH(bool, layout);
    const QString around = c + QStringLiteral("张三") + c + c;
    const QString inside = QStringLiteral("张") + c + QStringLiteral("三");

    // The one rule.
    QCOMPARE(values::isBlank(c), blank);
    QCOMPARE(values::trimBlanks(around), blank ? QStringLiteral("张三") : around);
    QCOMPARE(values::withoutBlanks(inside), blank ? QStringLiteral("张三") : inside);

    // The Word import: headings and labels are known without any blank; a copied value loses its blanks at both
    // ends but for the layout blanks.
    QCOMPARE(ReadingRules::squeezed(inside), blank ? QStringLiteral("张三") : inside);
    QCOMPARE(ReadingRules::isLayoutBlank(c), layout);
    QCOMPARE(ReadingRules::trimBlanks(around), blank && !layout ? QStringLiteral("张三") : around);
    QCOMPARE(ImportContext::trimBlanks(around), ReadingRules::trimBlanks(around));
    QCOMPARE(ReadingRules::isFormLine(c + QStringLiteral("推荐单位意见") + c, QStringLiteral("推荐单位意见")), blank);

    // Numbers and dates with the blank around them, by every door that reads them.
    const QString number = c + QStringLiteral("12") + c;
    QCOMPARE(shown(values::numberInText(number)), blank ? QStringLiteral("12") : NoValue);
    QCOMPARE(shown(ReadingRules::amount(number)), blank ? QStringLiteral("12") : NoValue);
    const QString date = c + QStringLiteral("2001-05-03") + c;
    QCOMPARE(values::readDate(date).has_value(), blank);
    QCOMPARE(ImportContext::importDate(date), blank ? QStringLiteral("2001-05-03") : QString());
    QCOMPARE(shown(MyGlobal::FreeDate(date)), blank ? QStringLiteral("2001-05-03") : NoValue);
    insertProject(QStringLiteral("P1"), {{QStringLiteral("起始时间"), QStringLiteral("2001-05-03")}});
    QCOMPARE(select(QStringLiteral("起始时间 = ") + QueryConditionCompiler::textLiteral(date)),
             blank ? QStringList{QStringLiteral("P1")} : QStringList{});
}

// --- GBK sizes --------------------------------------------------------------------------------------------------

void TestEveryDoor::gbkSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::newRow("ASCII") << QStringLiteral("100081") << 6;
    QTest::newRow("Chinese") << QStringLiteral("理论") << 4;
    QTest::newRow("Chinese, one too many") << QStringLiteral("理论与方法研") << 12;
    QTest::newRow("euro sign") << QStringLiteral("€100") << 4;
    QTest::newRow("Hangul") << QStringLiteral("한국") << 2;
    QTest::newRow("outside the plane") << QStringLiteral("𠀀𠀀") << 2;
    QTest::newRow("emoji") << QStringLiteral("a😀") << 2;
    QTest::newRow("full-width digits") << QStringLiteral("１２") << 4;
    QTest::newRow("ideographic space") << QStringLiteral("\u3000") << 2;
    QTest::newRow("empty") << QString() << 0;
}

void TestEveryDoor::gbkSizes()
{
    QFETCH(QString, text);
    QFETCH(int, size);

    // The codec itself.
    QCOMPARE(values::gbkSize(text), size);
    QCOMPARE(int(values::toGbk(text).size()), size);
    QCOMPARE(values::fitsGbk(text, size), true);
    if (size > 0)
        QVERIFY(!values::fitsGbk(text, size - 1));

    // The stores: a field's size (完成单位.邮政编码, 6 bytes) is counted by the codec; a text is cut to whole
    // characters.
    db::Database db(MyGlobal::DatabasePath);
    const int fieldSize = db.declaredSize(QStringLiteral("完成单位"), QStringLiteral("邮政编码"));
    QCOMPARE(fieldSize, 6);
    bool refused = false;
    try {
        checkFieldFits(db, QStringLiteral("完成单位"), QStringLiteral("邮政编码"), text);
    } catch (const std::exception&) {
        refused = true;
    }
    QCOMPARE(refused, size > fieldSize);
    const QString cut = cutToField(db, QStringLiteral("完成单位"), QStringLiteral("邮政编码"), text);
    QVERIFY(values::gbkSize(cut) <= fieldSize);
    QVERIFY(text.startsWith(cut));
    QVERIFY(cut.isEmpty() || !cut.back().isHighSurrogate());
    if (size <= fieldSize)
        QCOMPARE(cut, text);
}

// --- The Word import's years and blank cells ----------------------------------------------------------------------

void TestEveryDoor::wordImportYears_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date"); // ImportContext::importDate (the date fields); "" for none
    QTest::addColumn<QString>("year"); // ImportContext::importYear (what a text field keeps of a year alone)

    // A year alone is never a date: no month or day is made up for it. A text field keeps it as a year.
    QTest::newRow("a year") << QStringLiteral("2001") << QString() << QStringLiteral("2001");
    QTest::newRow("a year and 年") << QStringLiteral("2001年") << QString() << QStringLiteral("2001");
    QTest::newRow("full-width year") << QStringLiteral("２００１年") << QString() << QStringLiteral("2001");
    QTest::newRow("blanks around") << QStringLiteral("\u3000 1975 年\t") << QString() << QStringLiteral("1975");
    QTest::newRow("自 before a year") << QStringLiteral("自2001年") << QString() << QStringLiteral("2001");
    QTest::newRow("year 0") << QStringLiteral("0000") << QString() << QString();
    QTest::newRow("five digits") << QStringLiteral("20011") << QString() << QString();
    QTest::newRow("a blank inside the year") << QStringLiteral("20 01") << QString() << QString();
    QTest::newRow("a month") << QStringLiteral("1975年5月") << QStringLiteral("1975-05-01") << QString();
    QTest::newRow("a date") << QStringLiteral("2001-05-03") << QStringLiteral("2001-05-03") << QString();
    // A date with its time of day is its day; blanks inside the digits leave no date.
    QTest::newRow("a time of day with seconds")
        << QStringLiteral("2001-05-03 10:30:15") << QStringLiteral("2001-05-03") << QString();
    QTest::newRow("a date with blanks inside") << QStringLiteral("2001-05 -03") << QString() << QString();
}

void TestEveryDoor::wordImportYears()
{
    QFETCH(QString, text);
    QFETCH(QString, date);
    QFETCH(QString, year);
    QCOMPARE(ImportContext::importDate(text), date);
    QCOMPARE(ImportContext::importYear(text), year);
    // The legacy import's free dates agree: a year alone is no date.
    if (date.isEmpty())
        QCOMPARE(shown(MyGlobal::FreeDate(text)), NoValue);
}

void TestEveryDoor::wordImportBlankCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::newRow("ideographic space") << QStringLiteral("\u3000");
    QTest::newRow("two ideographic spaces") << QStringLiteral("\u3000\u3000");
    QTest::newRow("tab and line end") << QStringLiteral("\t\r\n");
    QTest::newRow("no-break and zero-width") << QStringLiteral("\u00A0\u200B\uFEFF");
    QTest::newRow("blanks of every kind") << QStringLiteral(" \u3000\t\u00A0\u2002\u2028\v");
}

void TestEveryDoor::wordImportBlankCells()
{
    QFETCH(QString, cell);
    // A cell of blanks alone, whatever their kind, is empty by the one rule and by the Word import's trimming,
    // which then stores what an empty cell stores.
    QVERIFY(values::trimBlanks(cell).isEmpty());
    QCOMPARE(ReadingRules::trimBlanks(cell), QString());
    QCOMPARE(ImportContext::trimBlanks(cell), QString());
    QCOMPARE(shown(ReadingRules::amount(cell)), NoValue);
    QCOMPARE(ImportContext::importDate(cell), QString());
    QCOMPARE(ImportContext::importYear(cell), QString());
    // Beside a value, the layout blanks stay at its ends.
    QCOMPARE(ReadingRules::trimBlanks(QStringLiteral("\u3000张三")), QStringLiteral("\u3000张三"));
}

QTEST_MAIN(TestEveryDoor)
#include "tst_every_door.moc"
