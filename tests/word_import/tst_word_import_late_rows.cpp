// The whole import of the full fixture project, as exported and after LibreOffice Writer re-saved it: the rows
// that the contributor, unit and review-sheet readers hold reach their tables under the number the run settled
// on, and the opinion and the material list reach the new project row.

#include "ImportTestKit.h"
#include "TestPart.h"

#include <QtTest>

using namespace docengine;

namespace {

// Exports the full fixture project to a document, which Writer optionally re-saves, and imports it
// under a new number given in the input dialog. It then checks that every contributor, unit and
// review-sheet row, the opinion and the material list reach their tables under that number.
// ordered reads one table's rows for the new number, sorted by a field. The test runs only in its
// own test part and skips the Writer row when soffice is missing.
const QString Project = QStringLiteral("202311001");
// This is the answer to the import's number prompt. The exported document carries Project's
// number, and the fixture already holds that number.
const QString NewNumber = QStringLiteral("NEW2023");

// Sorts by the field's text rather than numerically, so rows come out in the lexical order of that
// field.
QList<QVariantMap> ordered(const QString& table, const QString& order)
{
    QList<QVariantMap> rows = importkit::rows(table, NewNumber);
    std::sort(rows.begin(), rows.end(), [&](const QVariantMap& a, const QVariantMap& b) {
        return a.value(order).toString() < b.value(order).toString();
    });
    return rows;
}

} // namespace

class TestImportLateRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        // Checked before every row, so in other test parts each row is skipped before any export
        // runs.
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void cleanup() { WordApplication::quitAll(); }

    void fullProject_data();
    void fullProject();
};

void TestImportLateRows::fullProject_data()
{
    QTest::addColumn<bool>("writer");
    QTest::newRow("as exported") << false;
    QTest::newRow("re-saved by Writer") << true;
}

void TestImportLateRows::fullProject()
{
    QFETCH(bool, writer);
    // Only the Writer row needs soffice, so the as-exported row still runs without it.
    if (writer && soffice::path().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: scripts/deps.sh installs libreoffice-writer-nogui");
    TestProgramFolder folder;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("推荐书.docx"));
    QVERIFY(importkit::exportFullProject(folder, Project, path));
    if (writer) {
        // resaveWithWriter returns an empty path when the re-save fails, and the test stops there.
        path = importkit::resaveWithWriter(path, dir.filePath(QStringLiteral("writer")));
        QVERIFY(!path.isEmpty());
    }
    // Clears the dialogs recorded during the export and queues the number answer before the import
    // starts, so the closing-message check sees only the import's dialogs.
    folder.dialogs.clear();
    folder.dialogs.answerInput(NewNumber); // the document's number is the fixture project's
    importkit::runImport(folder, path);
    QVERIFY2(folder.dialogs.texts().contains(QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + NewNumber),
             qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));

    const QVariantMap p = importkit::row(QStringLiteral("申报书"), NewNumber);
    QCOMPARE(p.value(QStringLiteral("推荐意见")).toString(), QStringLiteral("同意推荐。\r\n建议授予一等奖。"));
    QCOMPARE(p.value(QStringLiteral("资料目录")).toString(), QStringLiteral("1.鉴定证书；2.应用证明。"));

    QList<QVariantMap> people = importkit::rows(QStringLiteral("完成人员"), NewNumber);
    // Sorts by 名次 as a number, so that rank 10 follows 9.
    std::sort(people.begin(), people.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return a.value(QStringLiteral("名次")).toInt() < b.value(QStringLiteral("名次")).toInt();
    });
    // There are 15 rows, but only 14 are filled in the fixture. The 15th is checked below: it has
    // rank 15 and an empty name.
    QCOMPARE(people.size(), 15);
    for (int n = 1; n <= 14; ++n) {
        const QVariantMap& c = people[n - 1];
        const QString k = exportkit::two(n);
        QCOMPARE(c.value(QStringLiteral("名次")).toInt(), n);
        QCOMPARE(c.value(QStringLiteral("姓名")).toString(), QStringLiteral("完成人") + k);
        // n % 12 + 1 keeps the month between 1 and 12. For example, n = 11 gives 12, and n = 12
        // gives 1.
        QCOMPARE(c.value(QStringLiteral("出生年月")).toString(), QStringLiteral("1965-") + exportkit::two(n % 12 + 1));
        QCOMPARE(c.value(QStringLiteral("邮政编码")).toString(), QStringLiteral("1000") + k);
        QCOMPARE(c.value(QStringLiteral("职务")).toString(), QStringLiteral("所长") + k);
        QCOMPARE(c.value(QStringLiteral("截止时间")).toString(), QStringLiteral("2004-12-01"));
        QCOMPARE(c.value(QStringLiteral("主要贡献")).toString(),
                 QStringLiteral("完成人%1负责总体方案。\r\n并完成现场试验。").arg(k));
    }
    QCOMPARE(people.last().value(QStringLiteral("名次")).toInt(), 15);
    QCOMPARE(people.last().value(QStringLiteral("姓名")).toString(), QString());

    const QList<QVariantMap> units = ordered(QStringLiteral("完成单位"), QStringLiteral("完成单位"));
    // Units are sorted by name, and that order must match their ranks 1 to 10 for the loop below.
    QCOMPARE(units.size(), 10);
    for (int n = 1; n <= 10; ++n) {
        QCOMPARE(units[n - 1].value(QStringLiteral("完成单位")).toString(),
                 QStringLiteral("完成单位") + exportkit::two(n));
        QCOMPARE(units[n - 1].value(QStringLiteral("名次")).toInt(), n);
        QCOMPARE(units[n - 1].value(QStringLiteral("传真")).toString(),
                 QStringLiteral("010-800000") + exportkit::two(n));
        QCOMPARE(units[n - 1].value(QStringLiteral("主要贡献")).toString(),
                 QStringLiteral("单位%1承担试验。\r\n提供场地。").arg(exportkit::two(n)));
    }

    const QList<QVariantMap> first = ordered(QStringLiteral("审查表1"), QStringLiteral("姓名"));
    const QList<QVariantMap> second = ordered(QStringLiteral("审查表2"), QStringLiteral("姓名"));
    // Each review table gets two rows, sorted by 姓名, so index i - 1 lines up with suffix i.
    QCOMPARE(first.size(), 2);
    QCOMPARE(second.size(), 2);
    for (int i = 1; i <= 2; ++i) {
        QCOMPARE(first[i - 1].value(QStringLiteral("项目名称")).toString(), QStringLiteral("审查项目甲%1").arg(i));
        QCOMPARE(first[i - 1].value(QStringLiteral("主要贡献")).toString(), QStringLiteral("甲%1负责试验。").arg(i));
        QCOMPARE(first[i - 1].value(QStringLiteral("局长意见")).toString(), QStringLiteral("同意推荐%1。").arg(i));
        QCOMPARE(second[i - 1].value(QStringLiteral("起始时间")).toString(), QStringLiteral("2001-03-01"));
        QCOMPARE(second[i - 1].value(QStringLiteral("单位意见")).toString(), QStringLiteral("单位同意%1。").arg(i));
    }
    // The fixture project's own rows are untouched.
    QCOMPARE(importkit::rows(QStringLiteral("完成人员"), Project).size(), 15);
    // Importing under the new number added rows without moving or removing the fixture project's
    // review-sheet rows.
    QCOMPARE(importkit::rows(QStringLiteral("审查表1"), Project).size(), 2);
}

QTEST_MAIN(TestImportLateRows)
#include "tst_word_import_late_rows.moc"
