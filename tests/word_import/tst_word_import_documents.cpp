// Hand-made documents: an exported document changed the way users change theirs (lines added above the title,
// tabs around a heading, the number removed or taken), documents that are no recommendation document, and
// files that are no document at all. Each gives its outcome, and after every failure each table holds what it
// held before.

#include "ImportTestKit.h"
#include "TestPart.h"
#include "values/QuotedText.h"

#include <QtTest>

#include <sys/stat.h>

using namespace docengine;

namespace {

// The number the fixture project is exported under; the cases that keep the exported number expect
// the 申报书 row to be written back under this key.
const QString Project = QStringLiteral("202311001");
// A marker for an inputs list: documents() queues std::nullopt in its place, which is the answer
// the "cancelled" rows rely on.
const QString Cancel = QStringLiteral("<cancel>");

// documents_data stores the edit in an int column and documents() turns it back with Edit(edit); a
// new value needs its own branch in makeCase, or it falls to the default branch and yields the
// unchanged export.
enum class Edit {
    None,
    TitleOnLine5,
    TitleOnLine6,
    HeadingWithTabs,
    HeadingWithTwoTabs,
    NoNumber,
    UnusableNumber,
    LongNumber,
    NoHeadings,
    Truncated,
    BinaryDoc,
};

// The document of the case, made from the exported fixture document at source.
QString makeCase(Edit edit, const QString& source, const QTemporaryDir& dir)
{
    // Only BinaryDoc is saved under the .doc suffix; every other case, Truncated included, keeps
    // the .docx name.
    const QString out =
        dir.filePath(edit == Edit::BinaryDoc ? QStringLiteral("case.doc") : QStringLiteral("case.docx"));
    // This case ignores source and writes a fresh document that has a number line but no section
    // heading, so the run must fail for lack of "一、项目基本情况" although a number text is there.
    if (edit == Edit::NoHeadings) {
        importkit::writeDocument(QStringLiteral("default font=宋体 size=10.5\n"
                                                "p | 某某单位\n"
                                                "p | Halvor成果奖励推荐书\n"
                                                "p | 这份文档没有任何一节的标题。\n"
                                                "p | 项目编号：202399999\n"),
                                 out);
        return out;
    }
    // Both byte-level cases bypass the document application: Truncated keeps the first half of the
    // exported bytes (a 10000-byte file keeps 5000), while BinaryDoc drops them for a fixed header
    // followed by 4096 zero bytes.
    if (edit == Edit::Truncated || edit == Edit::BinaryDoc) {
        QFile f(source);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        if (edit == Edit::Truncated)
            bytes.truncate(bytes.size() / 2);
        else // the old binary format: a compound file
            bytes = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(4096, '\0');
        // The bytes go to an ordinary file under the case's name, so the run gets past the file
        // checks, and the data table expects a message containing " 5792: " with no table changed.
        QFile o(out);
        o.open(QIODevice::WriteOnly);
        o.write(bytes);
        return out;
    }
    // Other edits use a separate application instance, quit before returning, so the import later
    // starts with no instance open; documents() checks instances() is empty at the end.
    WordApplication word;
    Document doc = word.documents().open(source);
    Selection s = word.selection();
    // Every edit is made relative to the start of the story, so the line and cell counts below
    // count from the document's top.
    s.homeKey(Unit::Story);
    switch (edit) {
    case Edit::TitleOnLine5:
        s.typeText(QStringLiteral("\r\r"));
        break;
    case Edit::TitleOnLine6:
        s.typeText(QStringLiteral("\r\r\r"));
        break;
    case Edit::HeadingWithTabs:
    case Edit::HeadingWithTwoTabs:
        // Three lines down is the heading line: one or two tabs go before it, then one tab after
        // its end.
        s.moveDown(Unit::Line, 3);
        s.typeText(edit == Edit::HeadingWithTabs ? QStringLiteral("\t") : QStringLiteral("\t\t"));
        s.endKey(Unit::Line);
        s.typeText(QStringLiteral("\t"));
        break;
    case Edit::NoNumber:
    case Edit::UnusableNumber:
    case Edit::LongNumber:
        // Five lines down and two cells right is where the case types its number text: nothing
        // after the colon, ten digits, or a value with a path separator.
        s.moveDown(Unit::Line, 5);
        s.moveRight(Unit::Cell, 2);
        s.typeText(edit == Edit::NoNumber     ? QStringLiteral("项目编号：")
                   : edit == Edit::LongNumber ? QStringLiteral("项目编号：1234567890")
                                              : QStringLiteral("项目编号：../x"));
        break;
    // Edit::None lands here, and so does any value without a branch: the document is saved as it
    // was, under the new name.
    default:
        break;
    }
    doc.saveAs(out);
    word.quit();
    return out;
}

} // namespace

class TestImportDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        // init runs before each test function, so a part for which runInTestPart() is false skips
        // every case of this test.
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    // Quits any application a failed check left open, so the next case starts with none.
    void cleanup() { WordApplication::quitAll(); }

    void documents_data();
    void documents();
    void fileChecks();
    void sectionsBeforeTheNumberFollowIt();
};

void TestImportDocuments::documents_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("projectRowStays"); // the fixture's own 申报书 row is kept, so its number is taken
    QTest::addColumn<QStringList>("inputs");   // answers to the number prompt
    QTest::addColumn<QString>("imported");     // the number written, or "" when nothing may be written
    QTest::addColumn<QString>("message");      // a text the run must show

    const QString done = QStringLiteral("祝贺你，转换工作顺利完成 ！");
    const QString notDone = QStringLiteral("转换没有完成，数据库中的记录未作任何改动。");
    QTest::newRow("as exported, title on line 3") << int(Edit::None) << false << QStringList() << Project << done;
    QTest::newRow("title on line 5") << int(Edit::TitleOnLine5) << false << QStringList() << Project << done;
    // One line further down than the case above, the title is no longer accepted, and nothing may
    // be written.
    QTest::newRow("title on line 6") << int(Edit::TitleOnLine6) << false << QStringList() << QString()
                                     << QStringLiteral("所选文件正确吗？请检查！");
    QTest::newRow("one tab before and after the heading")
        << int(Edit::HeadingWithTabs) << false << QStringList() << Project << done;
    QTest::newRow("two tabs before the heading")
        << int(Edit::HeadingWithTwoTabs) << false << QStringList() << Project << done;
    QTest::newRow("missing number, typed")
        << int(Edit::NoNumber) << false << QStringList{QStringLiteral("M1")} << QStringLiteral("M1")
        << QStringLiteral("你未填写项目编号，请按‘确定’按钮后输入项目编号！");
    // The first answer has ten characters, which the number rule refuses (see the ten-character
    // row), so the prompt asks again and M2 is written; pendingAnswers() then shows both answers
    // were used.
    QTest::newRow("missing number, too long then typed")
        << int(Edit::NoNumber) << false << QStringList{QStringLiteral("1234567890"), QStringLiteral("M2")}
        << QStringLiteral("M2") << done;
    QTest::newRow("missing number, cancelled") << int(Edit::NoNumber) << false << QStringList{Cancel} << QString()
                                               << QStringLiteral("没有输入项目编号，转换已取消。");
    // projectRowStays keeps the fixture's own row, so 202311001 is taken and the run must ask for
    // another number.
    QTest::newRow("duplicate number") << int(Edit::None) << true << QStringList{QStringLiteral("D1")}
                                      << QStringLiteral("D1")
                                      << QStringLiteral(
                                             "项目编号为‘202311001’的记录已经存在，请另外输入一个项目编号！");
    QTest::newRow("duplicate number, cancelled") << int(Edit::None) << true << QStringList{Cancel} << QString()
                                                 << QStringLiteral("没有输入项目编号，转换已取消。");
    QTest::newRow("number unusable as a file name")
        << int(Edit::UnusableNumber) << false << QStringList{QStringLiteral("U1")} << QStringLiteral("U1")
        << QStringLiteral("项目编号“../x”不能使用：项目编号含有路径分隔符。请另外输入一个项目编号！");
    QTest::newRow("number of ten characters")
        << int(Edit::LongNumber) << false << QStringList{QStringLiteral("L1")} << QStringLiteral("L1")
        << QStringLiteral("项目编号“1234567890”不能使用：项目编号超过9个字符。请另外输入一个项目编号！");
    QTest::newRow("no headings") << int(Edit::NoHeadings) << false << QStringList() << QString()
                                 << QStringLiteral("文档中没有读到项目编号（未找到“一、项目基本情况”）。");
    // Both broken files expect the same " 5792: " fragment in a shown text and an unchanged
    // snapshot.
    QTest::newRow("truncated .docx") << int(Edit::Truncated) << false << QStringList() << QString()
                                     << QStringLiteral(" 5792: ");
    QTest::newRow("old binary .doc") << int(Edit::BinaryDoc) << false << QStringList() << QString()
                                     << QStringLiteral(" 5792: ");
}

void TestImportDocuments::documents()
{
    QFETCH(int, edit);
    QFETCH(bool, projectRowStays);
    QFETCH(QStringList, inputs);
    QFETCH(QString, imported);
    QFETCH(QString, message);

    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.docx"));
    // The export leaves the fixture's child rows in the database, so the import runs against
    // tables that already hold rows.
    QVERIFY(importkit::exportFullProject(folder, Project, source));
    // The project's child rows stay; its own row stays only where the case needs its number taken.
    if (!projectRowStays)
        execSql(QStringLiteral("DELETE FROM \"申报书\""));
    const QString path = makeCase(Edit(edit), source, dir);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray fileBefore = file.readAll();
    file.close();
    // Taken after the DELETE and after makeCase, so a failure case compares against exactly the
    // database the import started from.
    const QStringList before = importkit::snapshot();
    // Drops the export's messages, so texts() below holds only what the import showed.
    folder.dialogs.clear();
    // Answers are queued in order and each prompt takes the next one.
    for (const QString& answer : inputs)
        folder.dialogs.answerInput(answer == Cancel ? std::nullopt : std::optional<QString>(answer));

    importkit::runImport(folder, path);

    const QStringList texts = folder.dialogs.texts();
    const QString shown = texts.join(QStringLiteral("\n---\n"));
    // The expected text need only appear in one of the shown texts; all of them are printed if
    // none matches.
    QVERIFY2(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(message); }),
             qPrintable(shown));
    // A leftover answer means the run asked fewer times than the case assumes.
    QCOMPARE(folder.dialogs.pendingAnswers(), 0);
    // An empty imported marks a run that must change nothing and must show no congratulation.
    if (imported.isEmpty()) {
        QVERIFY2(importkit::snapshot() == before, qPrintable(shown));
        for (const QString& t : texts)
            QVERIFY2(!t.contains(QStringLiteral("祝贺你")), qPrintable(shown));
    } else {
        // On success the project row is found under the number written, typed or exported, and
        // carries the fixture's Chinese name.
        const QVariantMap row = importkit::row(QStringLiteral("申报书"), imported);
        QCOMPARE(row.value(QStringLiteral("中文名称")).toString(), QStringLiteral("高原冻土路基稳定性监测技术研究"));
        QCOMPARE(importkit::rows(QStringLiteral("曾获奖励情况"), imported).size(), 4);
        // The last text shown must name the number written, e.g. "项目编号：M1".
        QVERIFY2(texts.last().contains(QStringLiteral("项目编号：") + imported), qPrintable(shown));
    }
    // The document on disk is never changed, and no document application is left behind.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so the import may only read the file.
    QCOMPARE(file.readAll(), fileBefore);
    QVERIFY(WordApplication::instances().isEmpty());
}

void TestImportDocuments::fileChecks()
{
    TestProgramFolder folder;
    const QStringList before = importkit::snapshot();
    // A name of blanks only is refused first, under the title "提示".
    importkit::runImport(folder, QStringLiteral("   "));
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("对不起，请先输入Word文档文件名！"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("提示"));
    const QString missing = folder.filePath(QStringLiteral("没有这个文件.docx"));
    importkit::runImport(folder, missing);
    QCOMPARE(folder.dialogs.last().message.text,
             QStringLiteral("对不起，文件 '") + quotedValue(missing) + QStringLiteral("' 未找到，不能进行转换！"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    // A named pipe is there, but no ordinary file: said so, and nothing waits for a writer to the pipe.
    const QString pipe = folder.filePath(QStringLiteral("管道.docx"));
    // mkfifo creates a named pipe; the run must name it as no ordinary file rather than open it,
    // since opening a pipe for reading waits for a writer.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    importkit::runImport(folder, pipe);
    QCOMPARE(folder.dialogs.last().message.text,
             QStringLiteral("对不起，“") + quotedValue(pipe) + QStringLiteral("”不是普通文件，不能进行转换！"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    // Word cannot start: the run says so and writes nothing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.docx"));
    importkit::writeDocument(QStringLiteral("p | x\np | Halvor成果奖励推荐书\n"), path);
    // Blocking creation makes the application fail to start; it is lifted straight after the run
    // so later code can start instances again.
    WordApplication::setCreationBlocked(true);
    importkit::runImport(folder, path);
    WordApplication::setCreationBlocked(false);
    QVERIFY(folder.dialogs.last().message.text.endsWith(QStringLiteral("\r\n系统不能文件进行转换 ！")));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("警告"));
    // Across all four refused runs, the database stays unchanged.
    QCOMPARE(importkit::snapshot(), before);
}

void TestImportDocuments::sectionsBeforeTheNumberFollowIt()
{
    // A list table that comes before section 一 is held until the number is known and written under it,
    // never under the number of an earlier operation.
    TestProgramFolder folder;
    // A number left from an earlier operation; the award rows read before section 一 must not be
    // stored under it.
    MyGlobal::CurrentItemId = QStringLiteral("EARLIER");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.docx"));
    // The award heading and table come before "一、项目基本情况" and the document carries no number, so
    // the number must come from the prompt.
    importkit::writeDocument(QStringLiteral("default font=宋体 size=10.5\n"
                                            "p |\n"
                                            "p | Halvor成果奖励推荐书\n"
                                            "p | 四、本项目曾获奖励情况\n"
                                            "p |\n"
                                            "table widths=3cm,3cm,3cm,3cm,3cm\n"
                                            "  row\n"
                                            "    cell | 获奖时间\n    cell | 项目名称\n    cell | 奖励名称\n"
                                            "    cell | 等级\n    cell | 授奖部门\n"
                                            "  row\n"
                                            "    cell | 2003.05\n    cell | 甲\n    cell | 乙\n    cell | 一等\n"
                                            "    cell | 丙\n"
                                            "  row\n    cell |\n    cell |\n    cell |\n    cell |\n    cell |\n"
                                            "  row\n    cell |\n    cell |\n    cell |\n    cell |\n    cell |\n"
                                            "  row\n    cell |\n    cell |\n    cell |\n    cell |\n    cell |\n"
                                            "end\n"
                                            "p |\n"
                                            "p |\n"
                                            "p | 一、项目基本情况\n"
                                            "p |\n"),
                             path);
    execSql(QStringLiteral("INSERT INTO \"曾获奖励情况\" (\"项目编号\", \"获奖项目名称\") VALUES ('EARLIER', '旧')"));
    // The single answer the number prompt takes.
    folder.dialogs.answerInput(QStringLiteral("N7"));
    importkit::runImport(folder, path);

    const auto awards = importkit::rows(QStringLiteral("曾获奖励情况"), QStringLiteral("N7"));
    // Only the first data row has text, so the three empty rows must not become award rows.
    QVERIFY2(awards.size() == 1, qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
    // The date cell "2003.05" is stored as "2003" in 获奖时间.
    QCOMPARE(awards[0].value(QStringLiteral("获奖时间")).toString(), QStringLiteral("2003"));
    // The level written in words is stored as its number, as the export writes it.
    QCOMPARE(awards[0].value(QStringLiteral("奖励等级")).toString(), QStringLiteral("1"));
    // The earlier operation's award row is still the only one under EARLIER.
    QCOMPARE(importkit::rows(QStringLiteral("曾获奖励情况"), QStringLiteral("EARLIER")).size(), 1);
}

QTEST_MAIN(TestImportDocuments)
#include "tst_word_import_documents.moc"
