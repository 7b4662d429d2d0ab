// What an import of the program's own export stores and names after a person edited it in a word processor: a
// symbol inserted from a symbol font (or saved as its private-use character), a cell cleared with blanks of any kind,
// a date written as a year alone or with its time of day, an amount with a blank inside its digits, a footnote or an
// endnote. The full fixture project exported, the document changed (python-docx, raw XML for the symbols and the
// notes, a save by LibreOffice where the row says so), imported, and the rows read on a connection opened after the
// window closed.

#include "DocxEdits.h"
#include "TestPart.h"

#include <QtTest>

using namespace docengine;

namespace {

const QString Project1 = QStringLiteral(" FROM \"申报书\" WHERE \"项目编号\" = ?1");
const QString First = QStringLiteral(" FROM \"完成人员\" WHERE \"项目编号\" = ?1 AND \"名次\" = 1");

QString projectValue(const char* field)
{
    return QStringLiteral("SELECT \"%1\"").arg(QString::fromUtf8(field)) + Project1;
}

QString firstContributorValue(const char* field)
{
    return QStringLiteral("SELECT \"%1\"").arg(QString::fromUtf8(field)) + First;
}

} // namespace

class TestImportAsEdited : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void cleanup() { WordApplication::quitAll(); }

    void edited_data();
    void edited();
};

void TestImportAsEdited::edited_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<bool>("resave");        // saved by LibreOffice Writer before the import
    QTest::addColumn<QString>("query");      // an SQL value of the imported project (?1 its number)
    QTest::addColumn<QString>("expected");   // as text; "<null>" for Null
    QTest::addColumn<QStringList>("listed"); // what the closing list names (empty: the plain success box)

    // A symbol of a symbol font is the character it shows, never another letter or a private-use character.
    const QString keywords = projectValue("主题词");
    QTest::newRow("α inserted as a symbol")
        << QStringLiteral(R"([["sym", "主题词", 0, "InSAR", "Symbol", "F061", "指数"]])") << false << keywords
        << QStringLiteral("InSARα指数") << QStringList{};
    QTest::newRow("α inserted as a symbol, saved by LibreOffice")
        << QStringLiteral(R"([["sym", "主题词", 0, "InSAR", "Symbol", "F061", "指数"]])") << true << keywords
        << QStringLiteral("InSARα指数") << QStringList{};
    QTest::newRow("α as a private-use character in a Symbol run")
        << QStringLiteral(R"([["pua", "主题词", 0, "InSAR", "Symbol", "F061", "指数"]])") << false << keywords
        << QStringLiteral("InSARα指数") << QStringList{};
    QTest::newRow("a Wingdings check mark")
        << QStringLiteral(R"([["sym", "主题词", 0, "InSAR", "Wingdings", "F0FC", "指数"]])") << false << keywords
        << QStringLiteral("InSAR✔指数") << QStringList{};
    QTest::newRow("a symbol of a font without a known table is named")
        << QStringLiteral(R"([["sym", "主题词", 0, "InSAR", "Wingdings 2", "F050", "指数"]])") << false << keywords
        << QStringLiteral("InSAR指数") << QStringList{QStringLiteral("主题词"), QStringLiteral("U+F050")};

    // A cell of blanks alone, an ideographic space among them, is an empty cell.
    for (const auto& [name, text] : {std::pair{"empty", ""}, std::pair{"an ideographic space", "\u3000"},
                                     std::pair{"blanks of three kinds", " \u3000\u00A0"}}) {
        const QString t = QString::fromUtf8(text);
        const auto json = [&](const char* op, const char* match, int k = 1) {
            return QStringLiteral(R"([["%1", "%2", 0, "%3", %4]])")
                .arg(QString::fromUtf8(op), QString::fromUtf8(match), t)
                .arg(k);
        };
        QTest::newRow(qPrintable(QStringLiteral("审定等级: ") + name))
            << json("after", "审定等级") << false << projectValue("审定等级") << QString() << QStringList{};
        QTest::newRow(qPrintable(QStringLiteral("基层获奖等级: ") + name))
            << json("after", "基层获奖等级") << false << projectValue("基层奖励等级") << QStringLiteral("<null>")
            << QStringList{};
        QTest::newRow(qPrintable(QStringLiteral("项目名称可否公布: ") + name))
            << json("after", "项目名称可否公布") << false << projectValue("项目名称可否公布")
            << QStringLiteral("<null>") << QStringList{};
        QTest::newRow(qPrintable(QStringLiteral("出生年月: ") + name))
            << json("after", "出生年月") << false << firstContributorValue("出生年月") << QString() << QStringList{};
        QTest::newRow(qPrintable(QStringLiteral("毕业时间: ") + name))
            << json("after", "毕业时间") << false << firstContributorValue("毕业时间") << QString() << QStringList{};
        QTest::newRow(qPrintable(QStringLiteral("投资额3: ") + name))
            << json("after", "3", 2) << false << projectValue("投资额3") << QStringLiteral("0.0")
            << QStringList{QStringLiteral("项目投资的“合计”“12.50”与各项投资额之和10.00不符")}; // the export's total
    }

    // No month or day invented from a year: a date field names a year alone, a text field keeps it as written.
    QTest::newRow("起始 a year alone") << QStringLiteral(R"([["cell", "起始：.*", 0, "起始：2001"]])") << false
                                       << projectValue("起始时间") << QStringLiteral("<null>")
                                       << QStringList{QStringLiteral("起始时间"), QStringLiteral("2001")};
    // The date cells hold days: a time of day written after the date is named, never left out without a word.
    QTest::newRow("起始 with its time of day")
        << QStringLiteral(R"([["cell", "起始：.*", 0, "起始：2001-05-03 10:30:15"]])") << false
        << projectValue("起始时间") << QStringLiteral("2001-05-03")
        << QStringList{QStringLiteral("起始时间"), QStringLiteral("2001-05-03 10:30:15"), QStringLiteral("时刻未存入")};
    QTest::newRow("起始 with hours and minutes")
        << QStringLiteral(R"([["cell", "起始：.*", 0, "起始：2001-05-03 10:30"]])") << false << projectValue("起始时间")
        << QStringLiteral("2001-05-03")
        << QStringList{QStringLiteral("起始时间"), QStringLiteral("2001-05-03 10:30"), QStringLiteral("时刻未存入")};
    QTest::newRow("起始 at midnight written out")
        << QStringLiteral(R"([["cell", "起始：.*", 0, "起始：2001-05-03 00:00"]])") << false << projectValue("起始时间")
        << QStringLiteral("2001-05-03") << QStringList{};
    QTest::newRow("出生年月 a year and 年")
        << QStringLiteral(R"([["after", "出生年月", 0, "1975年"]])") << false << firstContributorValue("出生年月")
        << QStringLiteral("1975") << QStringList{};
    QTest::newRow("毕业时间 a year and 年")
        << QStringLiteral(R"([["after", "毕业时间", 0, "2008年"]])") << false << firstContributorValue("毕业时间")
        << QStringLiteral("2008") << QStringList{};
    QTest::newRow("a contributor's period in years")
        << QStringLiteral(R"([["after", "起止时间", 0, "2001 至 2003"]])") << false
        << QStringLiteral("SELECT \"起始时间\" || '|' || \"截止时间\"") + First << QStringLiteral("2001|2003")
        << QStringList{};
    // An amount with a blank inside its digits holds no number.
    QTest::newRow("投资额1 with a blank inside")
        << QStringLiteral(R"([["after", "A.国家投资", 0, "12 34"]])") << false << projectValue("投资额1")
        << QStringLiteral("<null>") << QStringList{QStringLiteral("12 34")};

    // A note is stored with the long text of its paragraph, or named.
    QTest::newRow("a footnote in 项目简介")
        << QStringLiteral(R"([["note", "footnote", "para", "简介第一段，说明项目所属领域。", 0, "见附件三"]])") << false
        << QStringLiteral("SELECT \"项目简介\"") + Project1
        << QStringLiteral("简介第一段，说明项目所属领域。\r\n简介第二段，说明主要内容与特点。\r\n脚注：见附件三")
        << QStringList{};
    QTest::newRow("a footnote in a contributor's 主要贡献")
        << QStringLiteral(R"([["note", "footnote", "after", "主要贡献", 0, "另见附件"]])") << false
        << QStringLiteral("SELECT instr(\"主要贡献\", '脚注：另见附件') > 0") + First << QStringLiteral("1")
        << QStringList{};
    QTest::newRow("an endnote on a contributor's name")
        << QStringLiteral(R"([["note", "endnote", "after", "姓名", 0, "曾用名张山"]])") << false
        << firstContributorValue("姓名") << QStringLiteral("完成人01")
        << QStringList{QStringLiteral("尾注"), QStringLiteral("曾用名张山")};
    QTest::newRow("a footnote in 推荐意见")
        << QStringLiteral(R"([["note", "footnote", "para", "同意推荐。", 0, "经会议讨论"]])") << false
        << QStringLiteral("SELECT instr(\"推荐意见\", '脚注：经会议讨论') > 0") + Project1 << QStringLiteral("1")
        << QStringList{};
}

void TestImportAsEdited::edited()
{
    QFETCH(QString, plan);
    QFETCH(bool, resave);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(QStringList, listed);
    if (resave && soffice::path().isEmpty())
        QSKIP("no LibreOffice");

    const docxedits::Imported run =
        docxedits::importEdited(plan, query, {docxedits::NewNumber}, importkit::SideFiles::None, resave);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    QVERIFY2(run.value, qPrintable(run.shown()));
    QCOMPARE(*run.value, expected);
    docxedits::checkClosingList(run.texts, listed);
}

QTEST_MAIN(TestImportAsEdited)
#include "tst_word_import_as_edited.moc"
