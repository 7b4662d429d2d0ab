// The value forms of the export's writers.

#include "word_export/ValueForms.h"

#include <QtTest>

class TestExportValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void months_data();
    void months();
    void amounts_data();
    void amounts();
    void joined();
};

// Each row pairs a stored date text with its two expected month forms; a text that does not read
// as a real year and month comes back unchanged in both forms, as the "stays" rows show.
void TestExportValues::months_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("dotted");
    QTest::addColumn<QString>("compact");
    // A two-digit year is read as 20YY: "03-05-12" becomes 2003.05 and 200305, and the day is
    // dropped.
    QTest::newRow("editor YY-MM-DD") << "03-05-12"
                                     << "2003.05"
                                     << "200305";
    QTest::newRow("import yyyy-mm-dd") << "2003-05-01"
                                       << "2003.05"
                                       << "200305";
    QTest::newRow("year and month") << "1960-05"
                                    << "1960.05"
                                    << "196005";
    // A time part after the date is ignored once it reads as a valid time, so "2004-03-15
    // 00:00:00" still gives 2004.03.
    QTest::newRow("date field with time") << "2004-03-15 00:00:00"
                                          << "2004.03"
                                          << "200403";
    QTest::newRow("Chinese date") << "2001年3月"
                                  << "2001.03"
                                  << "200103";
    // A bare year has no month to add, so it is kept as typed rather than padded.
    QTest::newRow("bare year stays") << "2003"
                                     << "2003"
                                     << "2003";
    QTest::newRow("free text stays") << "至今"
                                     << "至今"
                                     << "至今";
    // Month 13 fails the date reading, so the text is returned whole instead of being cut to
    // "2003.13".
    QTest::newRow("no such date stays") << "2003-13-01"
                                        << "2003-13-01"
                                        << "2003-13-01";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // The stored forms through the one date reading: a time that does not exist makes the text no date.
    QTest::newRow("date field with a time that does not exist") << "2022-01-01 9:60"
                                                                << "2022-01-01 9:60"
                                                                << "2022-01-01 9:60";
    // The hour 24 counts as a time that does not exist, so the text stays as stored, like the 9:60
    // row.
    QTest::newRow("date field at 24:00") << "2022-01-01 24:00"
                                         << "2022-01-01 24:00"
                                         << "2022-01-01 24:00";
    // A one-digit hour is accepted, so this row does convert.
    QTest::newRow("date field with a short time") << "2022-01-01 9:05"
                                                  << "2022.01"
                                                  << "202201";
    QTest::newRow("slashes") << "2001/5/3"
                             << "2001.05"
                             << "200105";
    QTest::newRow("eight digits") << "20010503"
                                  << "2001.05"
                                  << "200105";
    // Full-width digits are read like ASCII ones and come out as ASCII in both forms.
    QTest::newRow("full-width digits") << "２００１年５月"
                                       << "2001.05"
                                       << "200105";
    // February 30 is rejected even though year and month alone would be valid.
    QTest::newRow("no such day stays") << "2001-02-30"
                                       << "2001-02-30"
                                       << "2001-02-30";
}

void TestExportValues::months()
{
    QFETCH(QString, stored);
    QFETCH(QString, dotted);
    QFETCH(QString, compact);
    // Both forms are checked on the same stored text, so they must agree on which texts count as
    // dates.
    QCOMPARE(ValueForms::dottedMonth(stored), dotted);
    QCOMPARE(ValueForms::compactMonth(stored), compact);
}

// Each row gives the three stored amount fields, the three cells expected from them, and the
// expected total cell.
void TestExportValues::amounts_data()
{
    QTest::addColumn<QVariantList>("stored"); // the three amount fields
    QTest::addColumn<QStringList>("cells");   // the three amount cells
    QTest::addColumn<QString>("total");
    // A Null or zero amount gives an empty cell; a non-negative total starts with a space where a
    // negative one has its minus sign.
    QTest::newRow("10, Null, 2.5") << QVariantList{10.0, QVariant(), 2.5} << QStringList{"10.00", "", "2.50"}
                                   << " 12.50";
    // A negative amount is written as stored, so that the cells add up to the total.
    QTest::newRow("10, -4, 0") << QVariantList{10.0, -4.0, 0.0} << QStringList{"10.00", "-4.00", ""} << " 6.00";
    QTest::newRow("all Null") << QVariantList{QVariant(), QVariant(), QVariant()} << QStringList{"", "", ""} << "";
    QTest::newRow("all 0") << QVariantList{0.0, 0.0, 0.0} << QStringList{"", "", ""} << "";
    // The total drops the leading zero (" .50") while the cell keeps it ("0.50").
    QTest::newRow("0.5 alone") << QVariantList{0.5, QVariant(), QVariant()} << QStringList{"0.50", "", ""} << " .50";
    QTest::newRow("negative total") << QVariantList{QVariant(), -4.0, QVariant()} << QStringList{"", "-4.00", ""}
                                    << "-4.00";
    // The sum must be exact to the cent beyond single precision: -1234567.89 + 0.10 + 0.20 =
    // -1234567.59.
    QTest::newRow("below zero beyond single precision")
        << QVariantList{-1234567.89, 0.1, 0.2} << QStringList{"-1234567.89", "0.10", "0.20"} << "-1234567.59";
    QTest::newRow("100 and 35.5") << QVariantList{100.0, 35.5, QVariant()} << QStringList{"100.00", "35.50", ""}
                                  << " 135.50";
    QTest::newRow("0.1 and 0.2") << QVariantList{0.1, 0.2, QVariant()} << QStringList{"0.10", "0.20", ""} << " .30";
    QTest::newRow("beyond single precision")
        << QVariantList{1234567.89, 62.35, QVariant()} << QStringList{"1234567.89", "62.35", ""} << " 1234630.24";
    QTest::newRow("eight integer digits")
        << QVariantList{99999999.99, 62.3, 0.05} << QStringList{"99999999.99", "62.30", "0.05"} << " 100000062.34";
    // A value that went through single precision still rounds to two places, 62.30.
    QTest::newRow("stored through single precision")
        << QVariantList{62.2999992370605, QVariant(), QVariant()} << QStringList{"62.30", "", ""} << " 62.30";
    // A text that does not parse as a number gives an empty cell and adds nothing to the total.
    QTest::newRow("a text that is no number")
        << QVariantList{QStringLiteral("约10"), QVariant(), QVariant()} << QStringList{"", "", ""} << "";
}

void TestExportValues::amounts()
{
    QFETCH(QVariantList, stored);
    QFETCH(QStringList, cells);
    QFETCH(QString, total);
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        // The total is summed from these texts, not from the stored values, so it matches the
        // cells as shown.
        texts.append(ValueForms::amountText(stored[i]));
        QCOMPARE(ValueForms::amountCell(texts.last()), cells[i]);
    }
    QCOMPARE(ValueForms::totalCell(ValueForms::amountTotal(texts)), total);
}

void TestExportValues::joined()
{
    // An empty middle source leaves no doubled comma, and a trailing empty one leaves no comma at
    // its end.
    QCOMPARE(ValueForms::taskSources("A.甲", "", "C.丙"), QStringLiteral("A.甲,C.丙"));
    // A leading empty source still leaves its comma before the next one.
    QCOMPARE(ValueForms::taskSources("", "B.乙", ""), QStringLiteral(",B.乙"));
    QCOMPARE(ValueForms::plan("某计划", ""), QStringLiteral("某计划"));
    QCOMPARE(ValueForms::plan("某计划", "N1"), QStringLiteral("某计划,N1"));
    // The two parts are always joined by two spaces, even when both are empty.
    QCOMPARE(ValueForms::pair("所长", ""), QStringLiteral("所长  "));
    QCOMPARE(ValueForms::pair("", ""), QStringLiteral("  "));
    // The contributor period uses dotted months around " 至 ", and the certificate period uses
    // compact months around " - "; empty ends are kept as empty.
    QCOMPARE(ValueForms::contributorPeriod("2001-03-01", "2004-12-01"), QStringLiteral("2001.03 至 2004.12"));
    QCOMPARE(ValueForms::contributorPeriod("", ""), QStringLiteral(" 至 "));
    QCOMPARE(ValueForms::certificatePeriod("", ""), QStringLiteral(" - "));
    QCOMPARE(ValueForms::certificatePeriod("", "2004-12-01"), QStringLiteral(" - 200412"));
    QCOMPARE(ValueForms::certificatePeriod("2001-03-01", ""), QStringLiteral("200103 - "));
}

QTEST_MAIN(TestExportValues)
#include "tst_word_export_values.moc"
