// The basic-information table and its investment block as a person edits them in the program's own export: a long
// investor that wraps in its cell or holds a second paragraph, investment rows deleted or added, an empty paragraph
// above the table or at the top of a cell, short texts that the form also prints ("2", "英文") typed as values, and
// the characters of a label typed below the table. The full fixture project exported, edited (python-docx),
// imported under a new number, and every field of the table read on a connection opened after the window closed.

#include "DocxEdits.h"
#include "TestPart.h"

#include <QtTest>

using namespace docengine;

namespace {

// Every field that the basic-information table gives, in the order of the form.
const QStringList Fields{
    QStringLiteral("成果类别"),     QStringLiteral("类别编号"),         QStringLiteral("中文名称"),
    QStringLiteral("英文名称"),     QStringLiteral("主要完成人"),       QStringLiteral("主要完成单位"),
    QStringLiteral("推荐单位"),     QStringLiteral("项目名称可否公布"), QStringLiteral("密级"),
    QStringLiteral("保密期限"),     QStringLiteral("推荐等级"),         QStringLiteral("审定等级"),
    QStringLiteral("基层奖励等级"), QStringLiteral("主题词"),           QStringLiteral("任务来源1"),
    QStringLiteral("任务来源2"),    QStringLiteral("任务来源3"),        QStringLiteral("计划名称"),
    QStringLiteral("投资单位1"),    QStringLiteral("投资额1"),          QStringLiteral("投资单位2"),
    QStringLiteral("投资额2"),      QStringLiteral("投资单位3"),        QStringLiteral("投资额3"),
    QStringLiteral("起始时间"),     QStringLiteral("截止时间"),
};

// The fields as the clean export imports them.
QHash<QString, QString> exported()
{
    return {
        {QStringLiteral("成果类别"), QStringLiteral("应用研究")},
        {QStringLiteral("类别编号"), QString()},
        {QStringLiteral("中文名称"), QStringLiteral("高原冻土路基稳定性监测技术研究")},
        {QStringLiteral("英文名称"), QStringLiteral("Permafrost Subgrade Stability Monitoring")},
        {QStringLiteral("主要完成人"), QStringLiteral("完成人01 完成人02 完成人03")},
        {QStringLiteral("主要完成单位"), QStringLiteral("完成单位01 完成单位02")},
        {QStringLiteral("推荐单位"), QStringLiteral("某某铁路局")},
        {QStringLiteral("项目名称可否公布"), QStringLiteral("1")},
        {QStringLiteral("密级"), QStringLiteral("秘密")},
        {QStringLiteral("保密期限"), QStringLiteral("五年")},
        {QStringLiteral("推荐等级"), QStringLiteral("1")},
        {QStringLiteral("审定等级"), QStringLiteral("2")},
        {QStringLiteral("基层奖励等级"), QStringLiteral("2")},
        {QStringLiteral("主题词"), QStringLiteral("冻土 路基 监测")},
        {QStringLiteral("任务来源1"), QStringLiteral("A.国家计划")},
        {QStringLiteral("任务来源2"), QStringLiteral("C.部门计划")},
        {QStringLiteral("任务来源3"), QStringLiteral("<null>")},
        {QStringLiteral("计划名称"), QStringLiteral("某某科技计划,N2020-01")},
        {QStringLiteral("投资单位1"), QStringLiteral("A.国家投资")},
        {QStringLiteral("投资额1"), QStringLiteral("10.0")},
        {QStringLiteral("投资单位2"), QString()},
        {QStringLiteral("投资额2"), QStringLiteral("0.0")},
        {QStringLiteral("投资单位3"), QStringLiteral("C.自筹")},
        {QStringLiteral("投资额3"), QStringLiteral("2.5")},
        {QStringLiteral("起始时间"), QStringLiteral("2004-03-01")},
        {QStringLiteral("截止时间"), QStringLiteral("2006-12-01")},
    };
}

// All fields of the imported project in one text, "<null>" for Null, a unit separator between them.
QString fieldsQuery()
{
    QStringList parts;
    for (const QString& f : Fields)
        parts.append(QStringLiteral("ifnull(CAST(\"%1\" AS TEXT), '<null>')").arg(f));
    return QStringLiteral("SELECT ") + parts.join(QStringLiteral(" || char(31) || ")) +
           QStringLiteral(" FROM \"申报书\" WHERE \"项目编号\" = ?1");
}

} // namespace

class TestImportBasicTable : public QObject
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

void TestImportBasicTable::edited_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<bool>("resave");          // saved by LibreOffice Writer before the import
    QTest::addColumn<QStringList>("changed");  // "field=value" where the import differs from the clean export's
    QTest::addColumn<QStringList>("listed");   // what the closing list names (empty: the plain success box)
    QTest::addColumn<QStringList>("unlisted"); // what no entry of the list may hold

    QTest::newRow("the clean export") << QStringLiteral("[]") << false << QStringList{} << QStringList{}
                                      << QStringList{};

    // The exported cells that hold the row labels: "1" and "2" are also the levels' values above them.
    const QString row1 = QStringLiteral(R"("1", 1)");
    const QString row2 = QStringLiteral(R"("2", 2)");
    const QString row3 = QStringLiteral(R"("3", 0)");
    const auto plan = [&](const QString& json) {
        return QString(json)
            .replace(QStringLiteral("ROW1"), row1)
            .replace(QStringLiteral("ROW2"), row2)
            .replace(QStringLiteral("ROW3"), row3);
    };
    // Texts of a label or a value that the list must not name: the list's entries end with their text.
    const auto bare = [](const char* text) { return QStringLiteral("：%1\n").arg(QString::fromUtf8(text)); };

    // The total the export wrote (12.50), named where the amounts read no longer add up to it.
    const QString Total58 = QStringLiteral("项目投资的“合计”“12.50”与各项投资额之和58.00不符");
    const QString Total10 = QStringLiteral("项目投资的“合计”“12.50”与各项投资额之和10.00不符");

    // Each investor and amount is its own cell whole, however its lines wrap.
    const QString long1 = QStringLiteral("A.中央财政（国家重点研发计划专项资金与配套资金）"); // 48 bytes of 50
    QTest::newRow("a long investor 1 wraps in its cell")
        << plan(QStringLiteral(R"([["after", ROW1, "%1"]])").arg(long1)) << false
        << QStringList{QStringLiteral("投资单位1=") + long1} << QStringList{} << QStringList{};
    const QString long2 = QStringLiteral("B.地方财政（省市两级科技计划专项资金配套）");
    QTest::newRow("a long investor 2 wraps in its cell")
        << plan(QStringLiteral(R"([["after", ROW2, "%1"], ["after", ROW2, "45.50", 2]])").arg(long2)) << false
        << QStringList{QStringLiteral("投资单位2=") + long2, QStringLiteral("投资额2=45.5")} << QStringList{Total58}
        << QStringList{};
    QTest::newRow("investor 2 in two paragraphs")
        << plan(QStringLiteral(R"([["cellparas", ROW2, ["B.地方财政", "（省级财政）"]], ["after", ROW2, "45.50", 2]])"))
        << false << QStringList{QStringLiteral("投资单位2=B.地方财政\r\n（省级财政）"), QStringLiteral("投资额2=45.5")}
        << QStringList{Total58} << QStringList{};

    // A row deleted or added changes that row only; the period below stays.
    QTest::newRow("rows 2 and 3 deleted") << plan(QStringLiteral(R"([["delrow", ROW3], ["delrow", ROW2]])")) << false
                                          << QStringList{QStringLiteral("投资单位3="), QStringLiteral("投资额3=0.0")}
                                          << QStringList{Total10} << QStringList{};
    QTest::newRow("the total's row deleted")
        << QStringLiteral(R"([["delrow", "合计", 0]])") << false << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("a fourth investor added")
        << plan(QStringLiteral(R"([["rowafter", ROW3, ["4", "D.其他", "8.00"]]])")) << false << QStringList{}
        << QStringList{QStringLiteral("D.其他"), QStringLiteral("8.00")} << QStringList{bare("12.50")};

    QTest::newRow("the table split by an empty paragraph above investor 1")
        << QStringLiteral(R"([["split", "项目投资", 12]])") << false << QStringList{} << QStringList{} << QStringList{};

    // An empty paragraph, above the table or at the top of a cell, moves no label into a value.
    QTest::newRow("an empty paragraph above the table")
        << QStringLiteral(R"([["paras", "（以下各栏按填写说明如实填写）", 0, [""]]])") << false << QStringList{}
        << QStringList{} << QStringList{};
    QTest::newRow("two empty paragraphs above the table")
        << QStringLiteral(R"([["paras", "（以下各栏按填写说明如实填写）", 0, ["", ""]]])") << false << QStringList{}
        << QStringList{} << QStringList{};
    QTest::newRow("the header row deleted")
        << QStringLiteral(R"([["delrow", "成果类别：应用研究", 0]])") << false
        << QStringList{QStringLiteral("成果类别=")} << QStringList{} << QStringList{};
    QTest::newRow("twenty empty paragraphs above the table")
        << QStringLiteral(
               R"([["paras", "（以下各栏按填写说明如实填写）", 0, ["", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""]]])")
        << false << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("an empty first paragraph in the English name's cell")
        << QStringLiteral(R"([["cellparas", "英文", 0, ["", "Permafrost Subgrade Stability Monitoring"]]])") << false
        << QStringList{} << QStringList{} << QStringList{};

    QTest::newRow("the start date typed on a paragraph below its label")
        << QStringLiteral(R"([["cellparas", "起始：200403", 0, ["起始：", "", "2004.05"], 0]])") << false
        << QStringList{QStringLiteral("起始时间=2004-05-01")} << QStringList{} << QStringList{};

    // What the form prints beside its values, typed as a value, is the value.
    QTest::newRow("a 2 typed under investor 1")
        << plan(QStringLiteral(R"([["cellparas", ROW1, ["A.国家投资", "2"]]])")) << false
        << QStringList{QStringLiteral("投资单位1=A.国家投资\r\n2")} << QStringList{} << QStringList{bare("2")};
    QTest::newRow("a 3 typed under amount 2")
        << plan(QStringLiteral(R"([["after", ROW2, "B.地方财政"], ["cellparas", ROW2, ["45.50", "3"], 2]])")) << false
        << QStringList{QStringLiteral("投资单位2=B.地方财政"), QStringLiteral("投资额2=<null>")}
        << QStringList{QStringLiteral("投资额2")} << QStringList{bare("3")};
    QTest::newRow("英文 as the Chinese name")
        << QStringLiteral(R"([["after", "中文", 0, "英文"]])") << false << QStringList{QStringLiteral("中文名称=英文")}
        << QStringList{} << QStringList{bare("英文")};
    QTest::newRow("推广应用证明 as the Chinese name")
        << QStringLiteral(R"([["after", "中文", 0, "推广应用证明"]])") << false
        << QStringList{QStringLiteral("中文名称=推广应用证明")} << QStringList{} << QStringList{bare("英文")};
    // The same edits saved again by LibreOffice Writer, which writes the table's rows and cells its own way.
    QTest::newRow("a long investor 1, saved by LibreOffice")
        << plan(QStringLiteral(R"([["after", ROW1, "%1"]])").arg(long1)) << true
        << QStringList{QStringLiteral("投资单位1=") + long1} << QStringList{} << QStringList{};
    QTest::newRow("rows 2 and 3 deleted, saved by LibreOffice")
        << plan(QStringLiteral(R"([["delrow", ROW3], ["delrow", ROW2]])")) << true
        << QStringList{QStringLiteral("投资单位3="), QStringLiteral("投资额3=0.0")} << QStringList{Total10}
        << QStringList{};
    QTest::newRow("an empty paragraph above the table, saved by LibreOffice")
        << QStringLiteral(R"([["paras", "（以下各栏按填写说明如实填写）", 0, [""]]])") << true << QStringList{}
        << QStringList{} << QStringList{};
    QTest::newRow("a 2 typed under investor 1, saved by LibreOffice")
        << plan(QStringLiteral(R"([["cellparas", ROW1, ["A.国家投资", "2"]]])")) << true
        << QStringList{QStringLiteral("投资单位1=A.国家投资\r\n2")} << QStringList{} << QStringList{bare("2")};
    QTest::newRow("主 要 贡 献 typed below the table")
        << QStringLiteral(R"([["below", "项目起止时间", ["主", "要", "贡", "献"]]])") << false << QStringList{}
        << QStringList{bare("主"), bare("要"), bare("贡"), bare("献")} << QStringList{};
}

void TestImportBasicTable::edited()
{
    QFETCH(QString, plan);
    QFETCH(bool, resave);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, unlisted);

    QHash<QString, QString> expected = exported();
    for (const QString& c : changed) {
        const qsizetype eq = c.indexOf(QLatin1Char('='));
        QVERIFY2(eq > 0 && expected.contains(c.left(eq)), qPrintable(c));
        expected[c.left(eq)] = c.mid(eq + 1);
    }
    const docxedits::Imported run =
        docxedits::importEdited(plan, fieldsQuery(), {docxedits::NewNumber}, importkit::SideFiles::None, resave);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    QVERIFY2(run.value, qPrintable(run.shown()));
    const QStringList values = run.value->split(QChar(31));
    QCOMPARE(values.size(), Fields.size());
    for (int i = 0; i < Fields.size(); ++i)
        QVERIFY2(values[i] == expected.value(Fields[i]),
                 qPrintable(QStringLiteral("%1: “%2”, expected “%3”\n%4")
                                .arg(Fields[i], values[i], expected.value(Fields[i]), run.shown())));
    docxedits::checkClosingList(run.texts, listed, unlisted);
}

QTEST_MAIN(TestImportBasicTable)
#include "tst_word_import_basic_table.moc"
