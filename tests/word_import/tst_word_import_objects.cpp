// What an import of the program's own export stores and names when a person put into it what is no typed text: a
// picture, a chart, a shape or a text box in a text or a cell, a content control filled in or still showing its
// placeholder, a run whose ASCII font is a symbol font and whose other Latin font is a text font, and an address
// followed by a telephone number. The full fixture project exported, the document changed (python-docx, raw XML for
// the drawings and the controls), imported, and the values read on a connection opened after the window closed; the
// closing list is compared whole.

#include "DocxEdits.h"
#include "TestPart.h"

#include <QtTest>

using namespace docengine;

namespace {

const QString Project1 = QStringLiteral(" FROM \"申报书\" WHERE \"项目编号\" = ?1");

// The fields of one row joined by "|", as the query's one value (Null as the empty text).
QString joined(const QStringList& fields, const QString& from)
{
    QStringList quoted;
    for (const QString& f : fields)
        quoted << QStringLiteral("ifnull(\"%1\", '')").arg(f);
    return QStringLiteral("SELECT ") + quoted.join(QStringLiteral(" || '|' || ")) + from;
}

const QString FirstContributor = QStringLiteral(" FROM \"完成人员\" WHERE \"项目编号\" = ?1 AND \"名次\" = 1");

const QString Listed = QStringLiteral("\n\n以下内容没有存入，请在项目中补填：\n");

} // namespace

class TestImportObjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    void cleanup() { WordApplication::quitAll(); }

    void edited_data();
    void edited();
};

void TestImportObjects::edited_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("query");      // the fields of the edited row, joined by "|" (?1 the new number)
    QTest::addColumn<QString>("expected");   // as text
    QTest::addColumn<QStringList>("listed"); // the closing list, whole (empty: the plain success box)

    const QString summary = joined({QStringLiteral("项目简介"), QStringLiteral("主题词")}, Project1);
    const QString summaryText =
        QStringLiteral("简介第一段，说明项目所属领域。\r\n简介第二段，说明主要内容与特点。|冻土 路基 监测");
    const QString firstPara = QStringLiteral("简介第一段，说明项目所属领域。");
    const QString benefits = joined({QStringLiteral("应用效益"), QStringLiteral("保密要点")}, Project1);
    const QString person =
        joined({QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("家庭住址"), QStringLiteral("主要贡献")},
               FirstContributor);
    const QString personText =
        QStringLiteral("完成人01|男|北京市朝阳区01号|完成人01负责总体方案。\r\n并完成现场试验。");

    // A picture, chart or shape is named with its place; the text around it is stored.
    QTest::newRow("a picture in 项目简介")
        << QStringLiteral(R"([["drawing", "picture", "para", "简介第一段，说明项目所属领域。", 0, ""]])") << summary
        << summaryText << QStringList{QStringLiteral("项目简介中的1幅图片未能导入")};
    QTest::newRow("two pictures and a chart in 项目简介")
        << QStringLiteral(R"([["drawing", "picture", "para", "简介第一段，说明项目所属领域。", 0, ""],
                              ["drawing", "chart", "para", "简介第二段，说明主要内容与特点。", 0, ""],
                              ["drawing", "picture", "para", "简介第二段，说明主要内容与特点。", 0, ""]])")
        << summary << summaryText << QStringList{QStringLiteral("项目简介中的2幅图片、1个图表未能导入")};
    QTest::newRow("a picture in a paragraph of its own in 项目简介")
        << QStringLiteral(R"([["drawing", "picture", "below", "简介第一段，说明项目所属领域。", 0, ""]])") << summary
        << summaryText << QStringList{QStringLiteral("项目简介中的1幅图片未能导入")};
    QTest::newRow("a picture in a paragraph of its own in 推荐单位意见")
        << QStringLiteral(R"([["drawing", "picture", "below", "同意推荐。", 0, ""]])")
        << joined({QStringLiteral("推荐意见")}, Project1) << QStringLiteral("同意推荐。\r\n建议授予一等奖。")
        << QStringList{QStringLiteral("推荐单位意见中的1幅图片未能导入")};
    QTest::newRow("a shape in 应用效益")
        << QStringLiteral(R"([["drawing", "shape", "para", "已在三条线路推广应用。", 0, ""]])") << benefits
        << QStringLiteral("已在三条线路推广应用。\r\n节约维修费用。|监测算法的参数。")
        << QStringList{
               QStringLiteral("项目详细技术内容及推荐理由“推广应用及社会效益或经济效益情况”一栏中的1个图形未能导入")};
    QTest::newRow("a picture in the first contributor's 姓名")
        << QStringLiteral(R"([["drawing", "picture", "after", "姓名", 0, ""]])") << person << personText
        << QStringList{QStringLiteral("主要完成人情况表（第1个）“姓名”一栏中的1幅图片未能导入")};
    QTest::newRow("a picture in the first contributor's 主要贡献")
        << QStringLiteral(R"([["drawing", "picture", "after", "主要贡献", 0, ""]])") << person << personText
        << QStringList{QStringLiteral("主要完成人情况表（第1个）“主要贡献”一栏中的1幅图片未能导入")};
    // A text box's text is text of its place.
    QTest::newRow("a text box in 项目简介")
        << QStringLiteral(R"([["drawing", "textbox", "para", "简介第一段，说明项目所属领域。", 0, "图1 监测网络"]])")
        << summary << QStringLiteral("简介第一段，说明项目所属领域。图1 监测网络\r\n") + summaryText.mid(17)
        << QStringList{};
    QTest::newRow("a text box in the first contributor's 家庭住址")
        << QStringLiteral(R"([["drawing", "textbox", "after", "家庭住址", 0, "（老宅）"]])") << person
        << QStringLiteral("完成人01|男|北京市朝阳区01号（老宅）|完成人01负责总体方案。\r\n并完成现场试验。")
        << QStringList{};

    // A content control: its text when filled in, nothing while it shows its placeholder.
    const QString placeholder = QStringLiteral("单击或点击此处输入文字。");
    for (const char* level : {"run", "para", "cell"}) {
        const QString filled = QStringLiteral(R"([["sdt", "%1", "家庭住址", 0, "北京市东城区某路1号", false]])")
                                   .arg(QString::fromUtf8(level));
        const QString unfilled =
            QStringLiteral(R"([["sdt", "%1", "家庭住址", 0, "%2", true]])").arg(QString::fromUtf8(level), placeholder);
        QTest::addRow("a filled content control around a %s in 家庭住址", level)
            << filled << person
            << QStringLiteral("完成人01|男|北京市东城区某路1号|完成人01负责总体方案。\r\n并完成现场试验。")
            << QStringList{};
        QTest::addRow("an unfilled content control around a %s in 家庭住址", level)
            << unfilled << person << QStringLiteral("完成人01|男||完成人01负责总体方案。\r\n并完成现场试验。")
            << QStringList{};
    }

    // A symbol font's codes only in the range the font is given for.
    QTest::newRow("Symbol for ASCII, Times New Roman for the other Latin characters")
        << QStringLiteral(R"([["fonts", "主题词", 0, "InSAR", "Symbol", "Times New Roman", "a×µé", "指数"]])")
        << joined({QStringLiteral("主题词")}, Project1) << QStringLiteral("InSARα×µé指数") << QStringList{};

    // The digits after 电话 are no post code.
    QTest::newRow("a telephone number after the address")
        << QStringLiteral(R"([["after", "通讯地址", 0, "北京市海淀区某路8号 电话555010"]])")
        << joined({QStringLiteral("通讯地址"), QStringLiteral("邮政编码")}, FirstContributor)
        << QStringLiteral("北京市海淀区某路8号 电话555010|") << QStringList{};
}

void TestImportObjects::edited()
{
    QFETCH(QString, plan);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(QStringList, listed);
    static int row = 0; // the rows come in order: this process runs its part of them
    if (!rowInTestPart(row++))
        QSKIP("a row of another part");

    const docxedits::Imported run = docxedits::importEdited(plan, query);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    QVERIFY2(run.value, qPrintable(run.shown()));
    QCOMPARE(*run.value, expected);
    QVERIFY(!run.texts.isEmpty());
    QCOMPARE(run.texts.last(), listed.isEmpty() ? docxedits::Done : docxedits::Done + Listed + listed.join(u'\n'));
}

QTEST_MAIN(TestImportObjects)
#include "tst_word_import_objects.moc"
