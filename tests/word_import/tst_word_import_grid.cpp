// Every table read as the form's grid of labels and values, on the program's own export edited the way people edit
// forms in a word processor: a block's last row deleted or a column inserted (the block ends where its table ends,
// the next one is read), a value cell deleted so that a label follows a label (an empty value, never the label), a
// duty cell with a dash, labels retyped, and each list table below two empty paragraphs. The full fixture project
// exported, edited (python-docx), imported under a new number, and every field of the row read on a connection
// opened after the window closed, with the whole closing list.

#include "DocxEdits.h"
#include "TestPart.h"

#include <QtTest>

using namespace docengine;

namespace {

using docxedits::everyField;

const QStringList ContributorFields{
    QStringLiteral("名次"),     QStringLiteral("姓名"),     QStringLiteral("性别"),     QStringLiteral("民族"),
    QStringLiteral("籍贯"),     QStringLiteral("出生年月"), QStringLiteral("政治面貌"), QStringLiteral("工作单位"),
    QStringLiteral("联系电话"), QStringLiteral("通讯地址"), QStringLiteral("邮政编码"), QStringLiteral("家庭住址"),
    QStringLiteral("住宅电话"), QStringLiteral("电子信箱"), QStringLiteral("毕业学校"), QStringLiteral("文化程度"),
    QStringLiteral("学位"),     QStringLiteral("职务"),     QStringLiteral("职称"),     QStringLiteral("专业专长"),
    QStringLiteral("毕业时间"), QStringLiteral("奖励荣誉"), QStringLiteral("起始时间"), QStringLiteral("截止时间"),
    QStringLiteral("主要贡献"),
};

QString contributor(int rank)
{
    return everyField("完成人员", ContributorFields, QStringLiteral(" AND \"名次\" = %1").arg(rank));
}

// A contributor of the fixture as the import stores it (15 rows), with duty and title as given.
QString contributorValues(int n, const QString& duty = QString(), const QString& title = QStringLiteral("研究员"))
{
    const QString k = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    const QStringList v{
        QStringLiteral("15"),
        QString::number(n),
        QStringLiteral("完成人") + k,
        n % 2 ? QStringLiteral("男") : QStringLiteral("女"),
        QStringLiteral("汉族"),
        QStringLiteral("籍贯") + k,
        QStringLiteral("1965-%1").arg(n % 12 + 1, 2, 10, QLatin1Char('0')),
        QStringLiteral("中共党员"),
        QStringLiteral("某某研究院") + k,
        QStringLiteral("010-600000") + k,
        QStringLiteral("北京市海淀区") + k + QStringLiteral("号"),
        QStringLiteral("1000") + k,
        QStringLiteral("北京市朝阳区") + k + QStringLiteral("号"),
        QStringLiteral("010-500000") + k,
        QStringLiteral("p") + k + QStringLiteral("@example.cn"),
        QStringLiteral("某某大学") + k,
        QStringLiteral("研究生"),
        QStringLiteral("博士"),
        duty.isNull() ? QStringLiteral("所长") + k : duty,
        title,
        QStringLiteral("冻土工程"),
        n % 2 ? QStringLiteral("1985") : QStringLiteral("1985-07"),
        QStringLiteral("省部级奖励") + k,
        QStringLiteral("2001-03-01"),
        QStringLiteral("2004-12-01"),
        QStringLiteral("完成人%1负责总体方案。\r\n并完成现场试验。").arg(k),
    };
    return v.join(QLatin1Char('|'));
}

const QString Unit1 = everyField("完成单位",
                                 {QStringLiteral("完成单位"), QStringLiteral("名次"), QStringLiteral("单位性质"),
                                  QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("传真"),
                                  QStringLiteral("电子信箱"), QStringLiteral("通讯地址"), QStringLiteral("邮政编码"),
                                  QStringLiteral("主要贡献")},
                                 QStringLiteral(" AND \"名次\" = 1"));
const QString Unit1Values = QStringLiteral(
    "10|完成单位01|1|1.科研院所|联系人01|010-70000001|010-80000001|u01@example.cn|北京市西城区01号|100001|"
    "单位01承担试验。\r\n提供场地。");

const QString Sheet1 = everyField(
    "审查表1", {QStringLiteral("姓名"), QStringLiteral("职务"), QStringLiteral("职称"), QStringLiteral("所属司室"),
                QStringLiteral("进入时间1"), QStringLiteral("进入时间2"), QStringLiteral("项目名称"),
                QStringLiteral("起始时间"), QStringLiteral("截止时间"), QStringLiteral("成果类别"),
                QStringLiteral("主要贡献"), QStringLiteral("司室意见"), QStringLiteral("局长意见")});
QString sheet1Values(const QString& duty)
{
    return QStringLiteral("2|审查甲1|%1|高级工程师|科技司|1995.07|2003.06|审查项目甲1|2001.03|2004.12|应用研究|"
                          "甲1负责试验。|同意1。|同意推荐1。")
        .arg(duty);
}
const QString Sheet2 =
    everyField("审查表2", {QStringLiteral("姓名"), QStringLiteral("职务"), QStringLiteral("职称"),
                           QStringLiteral("所在单位"), QStringLiteral("起始时间"), QStringLiteral("截止时间"),
                           QStringLiteral("项目名称"), QStringLiteral("主要贡献"), QStringLiteral("单位意见")});
QString sheet2Values(const QString& unit)
{
    return QStringLiteral("2|审查乙1|局长|教授级高工|%1|2001-03-01|2004-12-01|审查项目乙1||单位同意1。").arg(unit);
}

const QString Award1 =
    everyField("曾获奖励情况", {QStringLiteral("获奖时间"), QStringLiteral("获奖项目名称"), QStringLiteral("奖励名称"),
                                QStringLiteral("奖励等级"), QStringLiteral("授奖部门")});
const QString Evaluation1 =
    everyField("项目评价情况", {QStringLiteral("评价时间"), QStringLiteral("项目名称"), QStringLiteral("评价形式"),
                                QStringLiteral("评价水平"), QStringLiteral("组织评价单位")});
const QString Patent1 = everyField("申请获得专利情况", {QStringLiteral("国别"), QStringLiteral("申请号"),
                                                        QStringLiteral("专利号"), QStringLiteral("项目名称")});

// The fields of the basic-information table, and what the import stores of the export as it stands.
const QStringList BasicFields{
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
const QString Basic = everyField("申报书", BasicFields);
// The basic values with some replaced ("field=value").
QString basicValues(const QStringList& changed = {})
{
    QStringList v{
        QStringLiteral("1"),
        QStringLiteral("应用研究"),
        QString(),
        QStringLiteral("高原冻土路基稳定性监测技术研究"),
        QStringLiteral("Permafrost Subgrade Stability Monitoring"),
        QStringLiteral("完成人01 完成人02 完成人03"),
        QStringLiteral("完成单位01 完成单位02"),
        QStringLiteral("某某铁路局"),
        QStringLiteral("1"),
        QStringLiteral("秘密"),
        QStringLiteral("五年"),
        QStringLiteral("1"),
        QStringLiteral("2"),
        QStringLiteral("2"),
        QStringLiteral("冻土 路基 监测"),
        QStringLiteral("A.国家计划"),
        QStringLiteral("C.部门计划"),
        QStringLiteral("<null>"),
        QStringLiteral("某某科技计划,N2020-01"),
        QStringLiteral("A.国家投资"),
        QStringLiteral("10.0"),
        QString(),
        QStringLiteral("0.0"),
        QStringLiteral("C.自筹"),
        QStringLiteral("2.5"),
        QStringLiteral("2004-03-01"),
        QStringLiteral("2006-12-01"),
    };
    for (const QString& c : changed) {
        const qsizetype eq = c.indexOf(QLatin1Char('='));
        v[BasicFields.indexOf(c.left(eq)) + 1] = c.mid(eq + 1);
    }
    return v.join(QLatin1Char('|'));
}

} // namespace

class TestImportGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    void cleanup() { WordApplication::quitAll(); }

    void edited_data();
    void edited();
};

void TestImportGrid::edited_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("query");        // every field of a row (?1 the project's new number)
    QTest::addColumn<QString>("expected");     // as text; "<null>" for Null
    QTest::addColumn<QStringList>("listed");   // what the closing list names (empty: the plain success box)
    QTest::addColumn<QStringList>("unlisted"); // what no entry of the list may hold

    // The rows of this process's part (TestPart.h): each row imports a document of its own.
    int row = 0;
    const auto newRow = [&row](const char* name) -> QTestData& {
        static const QByteArray skipped("-");
        return QTest::newRow(rowInTestPart(row++) ? name : (skipped + QByteArray::number(row)).constData());
    };

    // The investment rows: each found by its row label however written and in whatever order, a merged cell's first
    // paragraph the investor's, the total checked against the amounts. The exported cells of the row labels ("1" and
    // "2" are also levels above them).
    const QString row1 = QStringLiteral(R"("1", 1)");
    const QString row2 = QStringLiteral(R"("2", 2)");
    const QString row3 = QStringLiteral(R"("3", 0)");
    const auto plan = [&](const QString& json) {
        return QString(json)
            .replace(QStringLiteral("ROW1"), row1)
            .replace(QStringLiteral("ROW2"), row2)
            .replace(QStringLiteral("ROW3"), row3);
    };
    const QString investor2 = QStringLiteral(R"(["after", ROW2, "B.地方财政"], ["after", ROW2, "45.50", 2])");
    const QString total58 = QStringLiteral(R"(["after", "合计", 0, "58.00"])");
    const QStringList typed2{QStringLiteral("投资单位2=B.地方财政"), QStringLiteral("投资额2=45.5")};
    newRow("investor 2 and amount 2 merged")
        << plan(QStringLiteral(R"([%1, %2, ["merge", ROW2, 1]])").arg(investor2, total58)) << Basic
        << basicValues({QStringLiteral("投资单位2=B.地方财政")})
        << QStringList{QStringLiteral("：45.50\n"), QStringLiteral("项目投资的“合计”“58.00”与各项投资额之和12.50不符")}
        << QStringList{QStringLiteral("C.自筹"), QStringLiteral("：3\n")};
    newRow("row labels １, (2) and 三")
        << plan(QStringLiteral(R"x([%1, %2, ["cell", ROW1, "１"], ["cell", ROW2, "(2)"], ["cell", ROW3, "三"]])x")
                    .arg(investor2, total58))
        << Basic << basicValues(typed2) << QStringList{} << QStringList{};
    newRow("row labels 1., 二 and （3）")
        << plan(QStringLiteral(R"([%1, %2, ["cell", ROW1, "1."], ["cell", ROW2, "二"], ["cell", ROW3, "（3）"]])")
                    .arg(investor2, total58))
        << Basic << basicValues(typed2) << QStringList{} << QStringList{};
    newRow("investment rows in the order 1, 3, 2")
        << plan(QStringLiteral(R"([["delrow", ROW2], ["rowafter", ROW3, ["2", "B.地方财政", "45.50"]], %1])")
                    .arg(total58))
        << Basic << basicValues(typed2) << QStringList{} << QStringList{};
    newRow("a total that is not the amounts' sum")
        << QStringLiteral(R"([["after", "合计", 0, "200.00"]])") << Basic << basicValues()
        << QStringList{QStringLiteral("项目投资的“合计”“200.00”与各项投资额之和12.50不符")} << QStringList{};
    // A label followed directly by a label has an empty value, never the label's text.
    newRow("the recommending unit's cell deleted")
        << QStringLiteral(R"([["delcell", "推荐单位", 0, 1]])") << Basic << basicValues({QStringLiteral("推荐单位=")})
        << QStringList{} << QStringList{QStringLiteral("项目名称可否公布"), QStringLiteral("：可\n")};
    // Labels retyped with a colon or blanks are the form's: read, never named.
    newRow("the basic table's labels retyped")
        << QStringLiteral(R"([["cell", "推荐单位", 0, "推荐单位："], ["cell", "主要完成单位", 0, "主要完成单位："], )"
                          R"(["cell", "主题词", 0, "主 题 词"]])")
        << Basic << basicValues() << QStringList{} << QStringList{};

    // A block ends where its table ends, whatever rows it still has: the next block is read.
    const QString signature = QStringLiteral(R"(本人签字：(年月日)?)");
    newRow("contributor 1's signature row deleted: contributor 2")
        << QStringLiteral(R"([["delrow", "%1", 0]])").arg(signature) << contributor(2) << contributorValues(2)
        << QStringList{} << QStringList{};
    newRow("the last contributor's signature row deleted: the first review sheet")
        << QStringLiteral(R"([["delrow", "%1", 14]])").arg(signature) << Sheet1 << sheet1Values(QStringLiteral("处长"))
        << QStringList{} << QStringList{};
    newRow("a column inserted right of contributor 1's labels: contributor 1")
        << QStringLiteral(R"([["inscol", "第0?1完成人"]])") << contributor(1) << contributorValues(1) << QStringList{}
        << QStringList{};
    newRow("a column inserted right of contributor 1's labels: contributor 2")
        << QStringLiteral(R"([["inscol", "第0?1完成人"]])") << contributor(2) << contributorValues(2) << QStringList{}
        << QStringList{};
    newRow("the last unit's contribution row deleted: every unit")
        << QStringLiteral(R"([["delrow", "单位10承担试验。提供场地。", 0]])") << Unit1 << Unit1Values
        << QStringList{QStringLiteral("第10完成单位：表中没有“主要贡献”一栏")} << QStringList{};

    // A label followed directly by a label has an empty value, never the label's text.
    newRow("sheet 1's duty cell deleted")
        << QStringLiteral(R"([["delcell", "职务", 0, 1]])") << Sheet1 << sheet1Values(QString()) << QStringList{}
        << QStringList{QStringLiteral("职称")};
    newRow("sheet 2's unit cell deleted")
        << QStringLiteral(R"([["delcell", "所在单位", 0, 1]])") << Sheet2 << sheet2Values(QString()) << QStringList{}
        << QStringList{QStringLiteral("参加项目起止时间")};

    // The duty and the title apart at a dash between blanks.
    newRow("a duty and a title with a dash between them")
        << QStringLiteral(R"([["after", "职务、职称", 0, "讲师 - 高级工程师"]])") << contributor(1)
        << contributorValues(1, QStringLiteral("讲师"), QStringLiteral("高级工程师")) << QStringList{} << QStringList{};

    // Labels retyped with a colon or blanks are the form's: read, never named.
    newRow("a unit's labels retyped")
        << QStringLiteral(R"([["cell", "联系人", 0, "联 系 人："], ["cell", "单位名称", 0, "单位名称："]])") << Unit1
        << Unit1Values << QStringList{} << QStringList{QStringLiteral("联 系 人"), QStringLiteral("单位名称")};

    // Each list table below two empty paragraphs under its note line.
    const QString twoEmpty = QStringLiteral(R"([["paras", "（限填四项）", %1, ["", ""]]])");
    newRow("the awards below two empty paragraphs")
        << twoEmpty.arg(0) << Award1 << QStringLiteral("4|2003|获奖项目1|科技进步奖|1|授奖部门1") << QStringList{}
        << QStringList{};
    newRow("the evaluations below two empty paragraphs")
        << twoEmpty.arg(1) << Evaluation1 << QStringLiteral("4|2001-05-01|评价项目1|鉴定|国际先进|评价单位1")
        << QStringList{} << QStringList{};
    newRow("the patents below two empty paragraphs")
        << twoEmpty.arg(2) << Patent1 << QStringLiteral("4|中国|200410001|ZL200410001|专利项目1") << QStringList{}
        << QStringList{};
}

void TestImportGrid::edited()
{
    QFETCH(QString, plan);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, unlisted);
    if (QByteArray(QTest::currentDataTag()).startsWith('-'))
        QSKIP("a row of another part");

    const docxedits::Imported run = docxedits::importEdited(plan, query);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    QVERIFY2(run.value, qPrintable(run.shown()));
    QVERIFY2(*run.value == expected, qPrintable(*run.value + QStringLiteral("\n----\n") + run.shown()));
    docxedits::checkClosingList(run.texts, listed, unlisted);
}

QTEST_MAIN(TestImportGrid)
#include "tst_word_import_grid.moc"
