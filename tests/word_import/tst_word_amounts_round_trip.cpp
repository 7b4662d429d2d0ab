// Amounts typed in the editor leave through the Word export as the editor shows them (read back by python-docx),
// with the total the editor shows, and an export then import brings back the amounts typed: read from the
// database on a connection of its own, and shown again by the editor with the same total.

#include "../editor/EditorFixture.h"
#include "ImportTestKit.h"
#include "Python.h"

#include <QJsonArray>
#include <QtTest>

using namespace docengine;
using namespace editortest;

namespace {

const QString NewNumber = QStringLiteral("NEW2023");

QString shownTotal(TestProgramFolder& folder, const QString& projectNo)
{
    auto w = openEditor(folder, projectNo);
    return line(w.get(), QStringLiteral("txtInvestFee_3"))->text();
}

// The texts of every table cell of a document, as python-docx reads them.
QStringList cellTexts(const QString& path)
{
    QByteArray err;
    const QJsonArray cells = python::json(QStringLiteral("import sys, json, docx\n"
                                                         "d = docx.Document(sys.argv[1])\n"
                                                         "print(json.dumps([c.text for t in d.tables "
                                                         "for r in t.rows for c in r.cells]))"),
                                          {path}, &err)
                                 .array();
    QStringList texts;
    for (const auto& c : cells)
        texts.append(c.toString());
    if (texts.isEmpty())
        qWarning("%s", err.constData());
    return texts;
}

} // namespace

class TestWordAmountsRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    void cleanup()
    {
        WordApplication::quitAll();
        MyGlobal::reset();
    }
    void amountsAsTyped_data();
    void amountsAsTyped();
};

void TestWordAmountsRoundTrip::amountsAsTyped_data()
{
    QTest::addColumn<QStringList>("typed");  // the three amount boxes
    QTest::addColumn<QStringList>("cells");  // the document's amount cells
    QTest::addColumn<QString>("totalCell");  // the document's total
    QTest::addColumn<QString>("shownTotal"); // the editor's total
    QTest::newRow("beyond single precision")
        << QStringList{"1234567.89", "62.35", ""} << QStringList{"1234567.89", "62.35"} << " 1234630.24"
        << "1234630.24";
    QTest::newRow("eight integer digits, one decimal, a twentieth")
        << QStringList{"99999999.99", "62.3", "0.05"} << QStringList{"99999999.99", "62.30", "0.05"} << " 100000062.34"
        << "100000062.34";
}

void TestWordAmountsRoundTrip::amountsAsTyped()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, cells);
    QFETCH(QString, totalCell);
    QFETCH(QString, shownTotal);

    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    insertCompleteProject({{QStringLiteral("年度"), QStringLiteral("2023")}});
    QCOMPARE(typeAmounts(folder, typed), shownTotal);
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('|'))));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("投资额.docx"));
    QVERIFY(importkit::exportToFile(folder, ProjectNo, false, path));
    const QStringList texts = cellTexts(path);
    for (const QString& cell : cells)
        QVERIFY2(texts.contains(cell), qPrintable(cell + QStringLiteral(" in ") + texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.contains(totalCell), qPrintable(texts.join(QLatin1Char('|'))));

    // Imported under a new number (the project itself keeps its own), the amounts come back as typed.
    folder.dialogs.clear();
    folder.dialogs.answerInput(NewNumber);
    importkit::runImport(folder, path);
    const QVariantMap p = importkit::row(QStringLiteral("申报书"), NewNumber);
    QVERIFY2(!p.isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('|'))));
    for (int i = 0; i < 3; ++i) {
        const QVariant v = p.value(QStringLiteral("投资额%1").arg(i + 1));
        if (typed.at(i).isEmpty())
            QVERIFY(v.isNull() || v.toDouble() == 0);
        else
            QCOMPARE(v.toDouble(), typed.at(i).toDouble());
    }
    QCOMPARE(::shownTotal(folder, NewNumber), shownTotal);
}

QTEST_MAIN(TestWordAmountsRoundTrip)
#include "tst_word_amounts_round_trip.moc"
