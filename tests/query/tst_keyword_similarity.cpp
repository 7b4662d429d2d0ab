// The keyword rules of the formal review: splitting at the five separators, the half-found threshold and the
// written percentage.

#include "query/KeywordSimilarity.h"

#include <QtTest>

using namespace KeywordSimilarity;

// Each *_data slot adds named columns and rows, and the slot of the same name without _data reads
// one row at a time through QFETCH. The test body therefore runs once per row, and a failure is
// reported under that row's name.
class TestKeywordSimilarity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows for splitKeywords: the raw text and the exact list of items it must give. The rows
    // cover each separator, runs of separators, blanks at the ends, and empty text.
    void split_data();
    void split();
    void threshold_data();
    void threshold();
    void percent_data();
    void percent();
};

void TestKeywordSimilarity::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("full-width semicolon, then comma and blank")
        << QStringLiteral("气象；雷达, 预报") << QStringList{"气象", "雷达", "预报"};
    // Where two separators meet there is no item: the blank before ";" does not make an empty keyword.
    QTest::newRow("blank and semicolon") << QStringLiteral("气象 ;雷达") << QStringList{"气象", "雷达"};
    // All five separators appear in one text, each between two single letters: ";", ",", blank,
    // full-width "；" and full-width "，".
    QTest::newRow("each separator") << QStringLiteral("a;b,c d；e，f") << QStringList{"a", "b", "c", "d", "e", "f"};
    QTest::newRow("blanks around the text and after separators")
        << QStringLiteral("  气象 ,   雷达  ") << QStringList{"气象", "雷达"};
    QTest::newRow("separators at both ends") << QStringLiteral(";气象,") << QStringList{"气象"};
    QTest::newRow("one keyword") << QStringLiteral("数值预报") << QStringList{"数值预报"};
    // Separators alone, or no text at all, give an empty list rather than a list holding one empty
    // item.
    QTest::newRow("separators only") << QStringLiteral(";") << QStringList{};
    QTest::newRow("many separators only") << QStringLiteral(" ; ，；, ") << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
    // Other punctuation belongs to the keyword.
    QTest::newRow("other punctuation") << QStringLiteral("GPS/MET、探空") << QStringList{"GPS/MET、探空"};
}

void TestKeywordSimilarity::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(splitKeywords(text), items);
}

// Each row gives the keyword text, the text searched, how many keyword items are found in it, and
// whether that count passes the half-found threshold.
void TestKeywordSimilarity::threshold_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("found");
    QTest::addColumn<bool>("similar");
    QTest::newRow("two of four") << QStringLiteral("a;b;c;d") << QStringLiteral("xx a yy c") << 2 << true;
    // 1 of 4 is 25%, so it is not similar. 2 of 4 in the row above passes, so exactly half is
    // enough.
    QTest::newRow("one of four") << QStringLiteral("a;b;c;d") << QStringLiteral("a") << 1 << false;
    QTest::newRow("two of three") << QStringLiteral("气象,雷达,预报") << QStringLiteral("雷达气象") << 2 << true;
    QTest::newRow("one of three") << QStringLiteral("气象,雷达,预报") << QStringLiteral("气象学") << 1 << false;
    // 1 of 2 is 50% and passes, which confirms the threshold includes half. 1 of 3 (33%) fails and
    // 2 of 3 (67%) passes.
    QTest::newRow("one of two") << QStringLiteral("气象 雷达") << QStringLiteral("天气雷达") << 1 << true;
    QTest::newRow("substring counts") << QStringLiteral("雷达") << QStringLiteral("多普勒雷达站") << 1 << true;
    // The search is case-sensitive: "GPS" is not found in "gps".
    QTest::newRow("letter case counts") << QStringLiteral("GPS") << QStringLiteral("gps") << 0 << false;
    QTest::newRow("no keywords of its own") << QStringLiteral("气象") << QString() << 0 << false;
    // Duplicate items are not merged. "a;a;b" splits into three items, and "a" is counted once for
    // each copy, giving 2 of 3.
    QTest::newRow("duplicate item counts twice") << QStringLiteral("a;a;b") << QStringLiteral("a") << 2 << true;
}

void TestKeywordSimilarity::threshold()
{
    QFETCH(QString, keywords);
    QFETCH(QString, other);
    QFETCH(int, found);
    QFETCH(bool, similar);
    // The list is split once, and the same list feeds both countFound and the size passed to
    // isSimilar. The threshold is therefore judged against the split item count, duplicates
    // included.
    const QStringList items = splitKeywords(keywords);
    QCOMPARE(countFound(items, other), found);
    // isSimilar is given the expected found column, not the computed count. A wrong count and a
    // wrong threshold therefore fail on separate checks.
    QCOMPARE(isSimilar(found, int(items.size())), similar);
}

// Expected text keeps at least one decimal and at most two. 1/2 gives "50.0", not "50" or "50.00".
// 2/3 = 66.666… rounds to "66.67".
void TestKeywordSimilarity::percent_data()
{
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("text");
    QTest::newRow("1/2") << 1 << 2 << QStringLiteral("50.0");
    QTest::newRow("2/3") << 2 << 3 << QStringLiteral("66.67");
    QTest::newRow("5/8") << 5 << 8 << QStringLiteral("62.5");
    QTest::newRow("all") << 4 << 4 << QStringLiteral("100.0");
    QTest::newRow("4/7") << 4 << 7 << QStringLiteral("57.14");
    QTest::newRow("5/6") << 5 << 6 << QStringLiteral("83.33");
    // A tie in the third decimal goes up, as a written decimal does.
    QTest::newRow("17/32 is 53.125") << 17 << 32 << QStringLiteral("53.13");
    QTest::newRow("none") << 0 << 5 << QStringLiteral("0.0");
}

void TestKeywordSimilarity::percent()
{
    QFETCH(int, found);
    QFETCH(int, items);
    QFETCH(QString, text);
    QCOMPARE(percentText(found, items), text);
}

QTEST_MAIN(TestKeywordSimilarity)
#include "tst_keyword_similarity.moc"
