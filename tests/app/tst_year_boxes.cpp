// Every window whose year box can be typed into keeps it to what 年度 holds (10 GBK bytes), typed or pasted: a paste
// of 19,260 characters keeps its beginning within that size, typing beyond it is refused, and a year typed whole is
// what the box holds.
#include "TestProgramFolder.h"
#include "catalogue/frmVELK.h"
#include "query/frmCheckOK.h"
#include "values/Gbk.h"
#include "word_export/frmPrtBrief.h"
#include "word_import/frmWordToDbs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace {

// Any name other than the first three, including "brief list", gives frmPrtBrief.
std::unique_ptr<QWidget> window(const QString& name, Dialogs& dialogs)
{
    if (name == QLatin1String("catalogue"))
        return std::make_unique<frmVELK>(dialogs);
    if (name == QLatin1String("formal review"))
        return std::make_unique<frmCheckOK>(dialogs);
    if (name == QLatin1String("Word import"))
        return std::make_unique<frmWordToDbs>(dialogs);
    return std::make_unique<frmPrtBrief>(dialogs);
}

} // namespace

class TestYearBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void yearBoxKeepsToItsField_data();
    void yearBoxKeepsToItsField();
};

void TestYearBoxes::yearBoxKeepsToItsField_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("pasted");
    // Each window is tried twice: with Chinese text and with digits.
    for (const char* name : {"catalogue", "formal review", "Word import", "brief list"}) {
        QTest::addRow("%s, Chinese", name)
            << QString::fromLatin1(name) << QStringLiteral("二〇二三年度").repeated(3210);
        QTest::addRow("%s, digits", name) << QString::fromLatin1(name) << QStringLiteral("2023").repeated(4815);
    }
}

void TestYearBoxes::yearBoxKeepsToItsField()
{
    QFETCH(QString, window);
    QFETCH(QString, pasted);
    // This guards the data, so every row pastes the same length.
    QCOMPARE(pasted.size(), 19260);
    TestProgramFolder folder;
    const std::unique_ptr<QWidget> w = ::window(window, folder.dialogs);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* year = w->findChild<QComboBox*>(QStringLiteral("cboYear"));
    // A QComboBox has a lineEdit only when it is editable, so this check must come before
    // lineEdit() is used.
    QVERIFY(year && year->isEditable());
    QLineEdit* line = year->lineEdit();

    QApplication::clipboard()->setText(pasted);
    line->setFocus();
    // Selecting everything first makes the paste replace the box's current text instead of adding
    // to it.
    line->selectAll();
    line->paste();
    const QString kept = year->currentText();
    // The kept text must be a non-empty prefix of the paste; with digits at one byte each, that is
    // at most 2023202320.
    QVERIFY2(!kept.isEmpty() && values::gbkSize(kept) <= 10 && pasted.startsWith(kept), qPrintable(kept.left(40)));
    // The box is already at or near its limit, so the extra 99 must be refused or kept within 10
    // bytes.
    QTest::keyClicks(line, QStringLiteral("99"));
    QVERIFY2(values::gbkSize(year->currentText()) <= 10, qPrintable(year->currentText().left(40)));

    line->selectAll();
    // Typing over a selection replaces it, so a four-digit year must come out exactly as typed.
    QTest::keyClicks(line, QStringLiteral("1999"));
    QCOMPARE(year->currentText(), QStringLiteral("1999"));
}

QTEST_MAIN(TestYearBoxes)
#include "tst_year_boxes.moc"
