// Documents that a person wrote naturally, tidied or wrote a lot into: the blank form changed by a script as a
// person would change it in a word processor (sentences that mention a heading or a hint, hint lines deleted or
// typed over, very long texts, free text in date cells, table rows added or removed), imported, and every field
// read back from the database by a connection of its own. Each document imports as typed, or stores nothing and
// says why.

#include "ImportTestKit.h"
#include "Python.h"
#include "TestPart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <algorithm>

using namespace docengine;

namespace {

const QString MainForm = QStringLiteral("Halvor成果奖励推荐书.doc");
const QString Supplement = QStringLiteral("Halvor成果奖励推荐书附表.doc");
const QString Number = QStringLiteral("202399036");
const QString Done = QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + Number;
// The closing message of a document whose 推荐等级 cell was left empty, as the blank form has it: 一等 stored, and
// said.
const QString DoneEmptyLevel = Done + QStringLiteral("\n\n项目的“推荐等级”一栏是空的，存入了“一等”。");

// The person's changes, in order:
//   ["type", title, [paragraphs]]          typed on the first empty line below the paragraph `title` (the hint
//                                          lines under it passed over), Enter between the paragraphs
//   ["delete", text, n]                    the n-th paragraph (0 the first, -1 every one) whose text, trimmed, is text
//   ["replace", text, n, new]              the n-th such paragraph typed over with new
//   ["cell", first, index, row, column, [paragraphs]]
//                                          typed into a cell of the index-th table whose first cell is `first`: on
//                                          its first empty paragraph, or after its label
//   ["rank", first, row, column, n]        n typed after "第" in the rank cell (a cell already ranked, or a
//                                          table no longer found by its first cell, is left as it is)
//   ["table", text, [[cells of a row]]]    a table added below the paragraph whose text, trimmed, is text
//   ["after", text, [paragraphs]]          paragraphs added below the paragraph whose text, trimmed, is text
//   ["copyBlock", first, index, n]         the table and the n paragraphs before it copied below the table
//   ["deleteTable", first, index]          a table taken out
//   ["insertRow", first, index, after]     an empty row added below row `after`
//   ["deleteRow", first, index, row]       a row taken out
//   ["append", [paragraphs]]               paragraphs added at the end of the document
//   ["supplement", path]                   the supplementary sheets pasted at the end
const char* EditScript = R"PY(
import copy, json, sys
import docx
from docx.oxml.ns import qn
from docx.text.paragraph import Paragraph

form, out, plan_path = sys.argv[1:4]
plan = json.load(open(plan_path, encoding='utf-8'))
d = docx.Document(form)
body = d.element.body

def text_of(e):
    return ''.join(t.text or '' for t in e.iter(qn('w:t')))

def is_p(e):
    return e is not None and e.tag == qn('w:p')

def emptied(p_el):
    new = copy.deepcopy(p_el)
    for r in new.findall(qn('w:r')):
        new.remove(r)
    return new

def type_on(p_el, parent, paragraphs):
    Paragraph(p_el, parent).add_run(paragraphs[0])
    prev = p_el
    for t in paragraphs[1:]:
        new = emptied(prev)
        prev.addnext(new)
        Paragraph(new, parent).add_run(t)
        prev = new

def paragraphs_with(text):
    return [p for p in body.iter(qn('w:p')) if text_of(p).strip() == text]

def table_of(first, index):
    return [t for t in d.tables if t.cell(0, 0).text == first][index]

for op in plan:
    kind = op[0]
    if kind == 'type':
        anchor = next(p for p in d.paragraphs if p.text == op[1])
        e = anchor._p.getnext()
        while is_p(e) and text_of(e) != '':
            e = e.getnext()
        assert is_p(e), op[1]
        type_on(e, anchor._parent, op[2])
    elif kind == 'delete':
        found = paragraphs_with(op[1])
        assert found, op[1]
        for p in (found if op[2] < 0 else [found[op[2]]]):
            p.getparent().remove(p)
    elif kind == 'replace':
        p = paragraphs_with(op[1])[op[2]]
        for r in p.findall(qn('w:r'))[1:]:
            p.remove(r)
        ts = list(p.iter(qn('w:t')))
        ts[0].text = op[3]
        for t in ts[1:]:
            t.text = ''
    elif kind == 'cell':
        cell = table_of(op[1], op[2]).cell(op[3], op[4])
        empties = [p for p in cell.paragraphs if p.text == '']
        if empties:
            type_on(empties[0]._p, cell, op[5])
        else:
            cell.paragraphs[0].add_run(op[5][0])
    elif kind == 'rank':
        found = [t for t in d.tables if t.cell(0, 0).text == op[1]]
        if not found:
            continue
        runs = found[op[5] if len(op) > 5 else 0].cell(op[2], op[3]).paragraphs[0].runs
        if '第 ' in runs[0].text:
            runs[0].text = runs[0].text.replace('第', '第' + op[4], 1)
    elif kind == 'after':
        anchor = paragraphs_with(op[1])[0]
        prev = anchor
        for t in op[2]:
            new = emptied(anchor)
            prev.addnext(new)
            Paragraph(new, None).add_run(t)
            prev = new
    elif kind == 'copyBlock':
        tbl = table_of(op[1], op[2])._tbl
        block = [tbl]
        e = tbl
        for i in range(op[3]):
            e = e.getprevious()
            block.insert(0, e)
        last = tbl
        for e in block:
            new = copy.deepcopy(e)
            last.addnext(new)
            last = new
    elif kind == 'deleteTable':
        tbl = table_of(op[1], op[2])._tbl
        tbl.getparent().remove(tbl)
    elif kind == 'table':
        anchor = paragraphs_with(op[1])[0]
        t = d.add_table(rows=len(op[2]), cols=len(op[2][0]))
        for r, cells in enumerate(op[2]):
            for c, text in enumerate(cells):
                t.cell(r, c).text = text
        anchor.addnext(t._tbl)
    elif kind == 'insertRow':
        tr = table_of(op[1], op[2]).rows[op[3]]._tr
        new = copy.deepcopy(tr)
        for t in new.iter(qn('w:t')):
            t.text = ''
        tr.addnext(new)
    elif kind == 'deleteRow':
        tr = table_of(op[1], op[2]).rows[op[3]]._tr
        tr.getparent().remove(tr)
    elif kind == 'append':
        last = [e for e in body if e.tag == qn('w:p')][-1]
        new = emptied(last)
        last.addnext(new)
        type_on(new, d, op[1])
    elif kind == 'supplement':
        sheets = docx.Document(op[1])
        end = body.find(qn('w:sectPr'))
        for e in list(sheets.element.body):
            if e.tag != qn('w:sectPr'):
                end.addprevious(copy.deepcopy(e))
d.save(out)
)PY";

const QString Contributor = QStringLiteral("第 完成人");
const QString UnitTable = QStringLiteral("单位名称");
const QString Awards = QStringLiteral("获奖时间");

QJsonArray texts(const QStringList& list)
{
    QJsonArray a;
    for (const QString& t : list)
        a.append(t);
    return a;
}

// A plan of one step. A braced list holding one QJsonArray is taken by some compilers as a copy of that array
// rather than as a list of one, so the step is appended.
QJsonArray planOf(const QJsonArray& step)
{
    QJsonArray plan;
    plan.append(step);
    return plan;
}

QJsonArray type(const QString& title, const QStringList& paragraphs)
{
    return QJsonArray{QStringLiteral("type"), title, texts(paragraphs)};
}

QJsonArray cell(const QString& first, int index, int row, int column, const QStringList& paragraphs)
{
    return QJsonArray{QStringLiteral("cell"), first, index, row, column, texts(paragraphs)};
}

// What every document holds besides its case: the number, the name, one contributor, one unit, one award, the
// opinion and the material list. The walk must reach all of them whatever the case did above them.
QJsonArray basePlan()
{
    QJsonArray plan;
    plan.append(cell(QStringLiteral("成果类别："), 0, 0, 4, {Number}));
    plan.append(cell(QStringLiteral("成果类别："), 0, 1, 2, {QStringLiteral("高原冻土路基稳定性监测技术研究")}));
    return plan;
}

// The ranks, typed last: the script finds the block tables by their blank rank cell.
QJsonArray rankPlan()
{
    return QJsonArray{QJsonArray{QStringLiteral("rank"), QStringLiteral("第 完成人"), 0, 0, QStringLiteral("1")},
                      QJsonArray{QStringLiteral("rank"), QStringLiteral("单位名称"), 0, 6, QStringLiteral("1")}};
}

// The fields of the base plan, filled where a case does not change their places.
QJsonArray baseValues()
{
    return QJsonArray{
        cell(Contributor, 0, 1, 1, {QStringLiteral("张三")}),
        cell(UnitTable, 0, 0, 3, {QStringLiteral("某某研究院")}),
        cell(Awards, 0, 1, 0, {QStringLiteral("2003")}),
        cell(Awards, 0, 1, 1, {QStringLiteral("获奖项目甲")}),
        type(QStringLiteral("九、推荐单位意见"), {QStringLiteral("同意推荐。")}),
        type(QStringLiteral("十、附件资料目录"), {QStringLiteral("1．鉴定证书")}),
    };
}

QJsonArray operator+(QJsonArray a, const QJsonArray& b)
{
    for (const auto& v : b)
        a.append(v);
    return a;
}

using Expected = QMap<QString, QString>;            // "table.field" -> the value read back
const QString NoRow = QStringLiteral("<no row>");   // the table holds no row of the project
const QString NullValue = QStringLiteral("<null>"); // the field holds Null

Expected baseExpected()
{
    return {{QStringLiteral("申报书.中文名称"), QStringLiteral("高原冻土路基稳定性监测技术研究")},
            {QStringLiteral("完成人员.姓名"), QStringLiteral("张三")},
            {QStringLiteral("完成单位.完成单位"), QStringLiteral("某某研究院")},
            {QStringLiteral("曾获奖励情况.获奖项目名称"), QStringLiteral("获奖项目甲")},
            {QStringLiteral("申报书.推荐意见"), QStringLiteral("同意推荐。")},
            {QStringLiteral("申报书.资料目录"), QStringLiteral("1．鉴定证书")}};
}

Expected operator+(Expected a, const Expected& b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

QString joined(const QStringList& paragraphs)
{
    return paragraphs.join(QStringLiteral("\r\n"));
}

// The sections of 二 and 三 with their titles and fields.
const QList<QPair<QString, QString>> TextPlaces{
    {QStringLiteral("二、项目简介"), QStringLiteral("项目简介")},
    {QStringLiteral("1．立项背景（相关领域状况及其存在问题）"), QStringLiteral("立项背景")},
    {QStringLiteral("3．发现、发明及创新点"), QStringLiteral("发现发明")},
    {QStringLiteral("4.保密要点"), QStringLiteral("保密要点")},
    {QStringLiteral("5．与当前国内外同类研究、同类技术的综合比较"), QStringLiteral("综合比较")},
    {QStringLiteral("6．推广应用及社会效益或经济效益情况"), QStringLiteral("应用效益")},
};

// Two paragraphs typed into every text of 二 and 三.
void typeEveryText(QJsonArray& plan, Expected& expected)
{
    for (const auto& [title, field] : TextPlaces) {
        const QStringList typed{field + QStringLiteral("的第一段。"), field + QStringLiteral("的第二段。")};
        plan.append(type(title, typed));
        expected.insert(QStringLiteral("申报书.") + field, joined(typed));
    }
}

} // namespace

class TestImportAsTyped : public QObject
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

    void importsAsTyped_data();
    void importsAsTyped();
    void refusedWhole_data();
    void refusedWhole();
    void importExportImport();
};

void TestImportAsTyped::importsAsTyped_data()
{
    QTest::addColumn<QJsonArray>("plan");       // the case's changes, after the base plan
    QTest::addColumn<Expected>("expected");     // every field compared, beside the base fields
    QTest::addColumn<QStringList>("mentioned"); // what the closing message must name

    const QJsonArray values = baseValues();
    const Expected base = baseExpected();

    {
        // Sentences that mention a heading, a title or a hint, in every text field.
        const QList<QPair<QString, QStringList>> sentences{
            {QStringLiteral("二、项目简介"),
             {QStringLiteral("（不超过600个汉字的要求已满足）"), QStringLiteral("详见三、项目详细技术内容及推荐理由。"),
              QStringLiteral("简介末段。")}},
            {QStringLiteral("1．立项背景（相关领域状况及其存在问题）"),
             {QStringLiteral("背景（见下表）之外还有一段。"), QStringLiteral("另见2．详细科学技术内容一节。")}},
            {QStringLiteral("3．发现、发明及创新点"),
             {QStringLiteral("创新点（不超过400个汉字）已写明。"), QStringLiteral("与4.保密要点无关的一段。")}},
            {QStringLiteral("4.保密要点"),
             {QStringLiteral("保密要点（不超过100个汉字）如下。"),
              QStringLiteral("见5．与当前国内外同类研究、同类技术的综合比较。")}},
            {QStringLiteral("5．与当前国内外同类研究、同类技术的综合比较"),
             {QStringLiteral("比较（不超过600个汉字）如下。"),
              QStringLiteral("参见6．推广应用及社会效益或经济效益情况。")}},
            {QStringLiteral("6．推广应用及社会效益或经济效益情况"),
             {QStringLiteral("本项目评价情况良好，成果曾获省部级奖励三项。"),
              QStringLiteral("本项目曾获奖励情况见第四节。")}},
        };
        QJsonArray plan;
        Expected expected = base;
        for (int i = 0; i < sentences.size(); ++i) {
            plan.append(type(sentences[i].first, sentences[i].second));
            expected.insert(QStringLiteral("申报书.") + TextPlaces[i].second, joined(sentences[i].second));
        }
        const QStringList opinion{QStringLiteral("随附材料详见附件资料目录，请审阅。"),
                                  QStringLiteral("盖推荐单位公章后报送（不超过600个汉字）。"),
                                  QStringLiteral("同意推荐。")};
        const QStringList list{QStringLiteral("1．主要完成人情况表的证明材料"),
                               QStringLiteral("2．十一、附件之外的材料"), QStringLiteral("3．推广应用证明三份")};
        plan.append(type(QStringLiteral("九、推荐单位意见"), opinion));
        plan.append(type(QStringLiteral("十、附件资料目录"), list));
        expected.insert(QStringLiteral("申报书.推荐意见"), joined(opinion));
        expected.insert(QStringLiteral("申报书.资料目录"), joined(list));
        QJsonArray rest;
        for (int i = 0; i < 4; ++i) // the base values without the opinion and the list
            rest.append(values[i]);
        QTest::newRow("sentences that mention headings and hints") << plan + rest << expected << QStringList{};
    }
    {
        QJsonArray plan = planOf(QJsonArray{QStringLiteral("delete"), QStringLiteral("（不超过400个汉字）"), 0});
        Expected expected = base;
        typeEveryText(plan, expected);
        QTest::newRow("hint of 3 deleted") << plan + values << expected << QStringList{};
    }
    {
        QJsonArray plan;
        for (const char* hint :
             {"（项目所属领域、主要内容、特点及应用推广情况等）", "（不超过600个汉字）", "（不超过400个汉字）",
              "（不超过100个汉字）", "（见下表）", "（以下各项按顺序填写，字数不超过各项规定。）",
              "（列出随推荐书报送的附件资料）", "（推荐单位公章）"})
            plan.append(QJsonArray{QStringLiteral("delete"), QString::fromUtf8(hint), -1});
        Expected expected = base;
        typeEveryText(plan, expected);
        QTest::newRow("every hint and the seal line deleted") << plan + values << expected << QStringList{};
    }
    {
        // Lines typed over the hint lines, and nothing else in those sections.
        const QJsonArray plan{
            QJsonArray{QStringLiteral("replace"), QStringLiteral("（不超过600个汉字）"), 4,
                       QStringLiteral("意见写在提示行上。")},
            QJsonArray{QStringLiteral("replace"), QStringLiteral("（不超过600个汉字）"), 0,
                       QStringLiteral("简介写在提示行上。")},
            QJsonArray{QStringLiteral("replace"), QStringLiteral("（不超过400个汉字）"), 0,
                       QStringLiteral("创新点写在提示行上。")},
            QJsonArray{QStringLiteral("replace"), QStringLiteral("（不超过100个汉字）"), 0,
                       QStringLiteral("保密要点写在提示行上。")},
            QJsonArray{QStringLiteral("replace"), QStringLiteral("（列出随推荐书报送的附件资料）"), 0,
                       QStringLiteral("目录写在提示行上。")},
        };
        QJsonArray rest;
        for (int i = 0; i < 4; ++i)
            rest.append(values[i]);
        const Expected expected =
            base + Expected{{QStringLiteral("申报书.项目简介"), QStringLiteral("简介写在提示行上。")},
                            {QStringLiteral("申报书.发现发明"), QStringLiteral("创新点写在提示行上。")},
                            {QStringLiteral("申报书.保密要点"), QStringLiteral("保密要点写在提示行上。")},
                            {QStringLiteral("申报书.推荐意见"), QStringLiteral("意见写在提示行上。")},
                            {QStringLiteral("申报书.资料目录"), QStringLiteral("目录写在提示行上。")}};
        QTest::newRow("lines typed over the hint lines") << plan + rest << expected << QStringList{};
    }
    {
        const QString longText =
            QString(100000 / 10, QChar(u'长')).replace(QChar(u'长'), QStringLiteral("长文本测试内容，共十"));
        QTest::newRow("summary of 100,000 characters")
            << planOf(type(QStringLiteral("二、项目简介"), {longText})) + values
            << base + Expected{{QStringLiteral("申报书.项目简介"), longText}} << QStringList{};
        QStringList many;
        for (int i = 1; i <= 1200; ++i)
            many.append(QStringLiteral("第%1段。").arg(i));
        QTest::newRow("summary of 1,200 paragraphs")
            << planOf(type(QStringLiteral("二、项目简介"), many)) + values
            << base + Expected{{QStringLiteral("申报书.项目简介"), joined(many)}} << QStringList{};
        QJsonArray rest;
        for (int i = 0; i < 4; ++i)
            rest.append(values[i]);
        QTest::newRow("opinion of 100,000 characters")
            << QJsonArray{type(QStringLiteral("九、推荐单位意见"), {longText}),
                          type(QStringLiteral("十、附件资料目录"), {QStringLiteral("1．鉴定证书")})} +
                   rest
            << base + Expected{{QStringLiteral("申报书.推荐意见"), longText}} << QStringList{};
    }
    {
        // An attachment of 250 lines after 十一, then the supplementary sheets with a certificate whose text
        // mentions the seal line.
        QStringList attachment;
        for (int i = 1; i <= 250; ++i)
            attachment.append(QStringLiteral("附件第%1行").arg(i));
        const QStringList description{QStringLiteral("经应用单位（公章）确认，效果良好。"), QStringLiteral("第二段。")};
        const QJsonArray plan{
            QJsonArray{QStringLiteral("append"), texts(attachment)},
            QJsonArray{QStringLiteral("supplement"), QStringLiteral("@supplement")},
            cell(QStringLiteral("项目名称"), 0, 0, 1, {QStringLiteral("应用项目")}),
            cell(QStringLiteral("项目名称"), 0, 9, 0, description),
        };
        const QStringList office{QStringLiteral("经审查：同意推荐。"), QStringLiteral("已由主管领导签字确认。")};
        const QStringList unitOpinion{QStringLiteral("同意：该同志贡献属实。"),
                                      QStringLiteral("请主管领导签字后上报。")};
        const QJsonArray sheets{
            QJsonArray{QStringLiteral("supplement"), QStringLiteral("@supplement")},
            cell(QStringLiteral("基本情况"), 0, 1, 1, {QStringLiteral("甲")}),
            cell(QStringLiteral("基本情况"), 0, 3, 1, {QStringLiteral("审查项目甲")}),
            cell(QStringLiteral("基本情况"), 0, 6, 0, office),
            cell(QStringLiteral("基本情况"), 1, 1, 1, {QStringLiteral("乙")}),
            cell(QStringLiteral("基本情况"), 1, 3, 1, {QStringLiteral("审查项目乙")}),
            cell(QStringLiteral("基本情况"), 1, 5, 0, unitOpinion),
        };
        QTest::newRow("review sheets whose opinions mention their closing lines")
            << sheets + values
            << base + Expected{{QStringLiteral("审查表1.项目名称"), QStringLiteral("审查项目甲")},
                               {QStringLiteral("审查表1.司室意见"), joined(office)},
                               {QStringLiteral("审查表2.项目名称"), QStringLiteral("审查项目乙")},
                               {QStringLiteral("审查表2.单位意见"), joined(unitOpinion)}}
            << QStringList{};
        QTest::newRow("certificate after an attachment of 250 lines")
            << plan + values
            << base + Expected{{QStringLiteral("推广应用证明.项目名称"), QStringLiteral("应用项目")},
                               {QStringLiteral("推广应用证明.推广应用情况"), joined(description)}}
            << QStringList{};
    }
    {
        const QJsonArray plan{
            cell(Contributor, 0, 3, 1, {QStringLiteral("不详")}),
            cell(Contributor, 0, 10, 3, {QStringLiteral("测绘")}),
            cell(Contributor, 0, 11, 3, {QStringLiteral("去年 至 今年")}),
            cell(Contributor, 0, 1, 3, {QStringLiteral("男")}),
            cell(QStringLiteral("成果类别："), 0, 16, 1, {QStringLiteral("待定")}),
        };
        QTest::newRow("free text in date cells")
            << plan + values << base + Expected{{QStringLiteral("完成人员.出生年月"), QString()},
                                                {QStringLiteral("完成人员.毕业时间"), QString()},
                                                {QStringLiteral("完成人员.起始时间"), QString()},
                                                {QStringLiteral("完成人员.截止时间"), QString()},
                                                {QStringLiteral("完成人员.性别"), QStringLiteral("男")},
                                                {QStringLiteral("申报书.起始时间"), QString()}}
            << QStringList{QStringLiteral("“出生年月”“不详”"), QStringLiteral("“毕业时间”“测绘”"),
                           QStringLiteral("“起止时间”“去年”"), QStringLiteral("“起始时间”“待定”")};
    }
    {
        // An empty row added above the award; the award and a second one below it.
        const QJsonArray plan{
            QJsonArray{QStringLiteral("insertRow"), Awards, 0, 0},
            cell(Contributor, 0, 1, 1, {QStringLiteral("张三")}),
            cell(UnitTable, 0, 0, 3, {QStringLiteral("某某研究院")}),
            cell(Awards, 0, 2, 0, {QStringLiteral("2003")}),
            cell(Awards, 0, 2, 1, {QStringLiteral("获奖项目甲")}),
            cell(Awards, 0, 2, 4, {QStringLiteral("某某部")}),
            type(QStringLiteral("九、推荐单位意见"), {QStringLiteral("同意推荐。")}),
            type(QStringLiteral("十、附件资料目录"), {QStringLiteral("1．鉴定证书")}),
        };
        QTest::newRow("row added above the award")
            << plan
            << base + Expected{{QStringLiteral("曾获奖励情况.获奖时间"), QStringLiteral("2003")},
                               {QStringLiteral("曾获奖励情况.授奖部门"), QStringLiteral("某某部")}}
            << QStringList{};
        const QJsonArray removed{
            QJsonArray{QStringLiteral("deleteRow"), Awards, 0, 1},
            cell(Contributor, 0, 1, 1, {QStringLiteral("张三")}),
            cell(UnitTable, 0, 0, 3, {QStringLiteral("某某研究院")}),
            cell(Awards, 0, 1, 0, {QStringLiteral("2003")}),
            cell(Awards, 0, 1, 1, {QStringLiteral("获奖项目甲")}),
            type(QStringLiteral("九、推荐单位意见"), {QStringLiteral("同意推荐。")}),
            type(QStringLiteral("十、附件资料目录"), {QStringLiteral("1．鉴定证书")}),
        };
        QTest::newRow("award row removed") << removed << base << QStringList{};
    }
    {
        // A contributor block with an empty row added after the address, and one with the birth row taken out.
        const QJsonArray added{
            QJsonArray{QStringLiteral("insertRow"), Contributor, 0, 5},
            cell(Contributor, 0, 5, 1, {QStringLiteral("湖北省武汉市东湖东路3号  430205")}),
            cell(Contributor, 0, 7, 1, {QStringLiteral("武汉市洪山区")}),
            cell(Contributor, 0, 8, 1, {QStringLiteral("027-8888")}),
            cell(Contributor, 0, 8, 3, {QStringLiteral("zs@example.cn")}),
            cell(Contributor, 0, 9, 1, {QStringLiteral("武汉大学")}),
            cell(Contributor, 0, 13, 1, {QStringLiteral("主持总体设计。")}),
        };
        const QJsonArray rest = values;
        QTest::newRow("row added in a contributor block")
            << added + rest
            << base + Expected{{QStringLiteral("完成人员.通讯地址"), QStringLiteral("湖北省武汉市东湖东路3号")},
                               {QStringLiteral("完成人员.邮政编码"), QStringLiteral("430205")},
                               {QStringLiteral("完成人员.家庭住址"), QStringLiteral("武汉市洪山区")},
                               {QStringLiteral("完成人员.住宅电话"), QStringLiteral("027-8888")},
                               {QStringLiteral("完成人员.电子信箱"), QStringLiteral("zs@example.cn")},
                               {QStringLiteral("完成人员.毕业学校"), QStringLiteral("武汉大学")},
                               {QStringLiteral("完成人员.主要贡献"), QStringLiteral("主持总体设计。")}}
            << QStringList{};
        const QJsonArray removed{
            QJsonArray{QStringLiteral("deleteRow"), Contributor, 0, 3},
            cell(Contributor, 0, 3, 1, {QStringLiteral("某某研究院")}),
            cell(Contributor, 0, 11, 1, {QStringLiteral("第二次主持。")}),
        };
        QTest::newRow("row removed from a contributor block")
            << removed + rest
            << base + Expected{{QStringLiteral("完成人员.工作单位"), QStringLiteral("某某研究院")},
                               {QStringLiteral("完成人员.出生年月"), QString()},
                               {QStringLiteral("完成人员.主要贡献"), QStringLiteral("第二次主持。")}}
            << QStringList{QStringLiteral("第1完成人：表中没有“出生年月”一栏"),
                           QStringLiteral("第1完成人：表中没有“政治面貌”一栏")};
    }
    {
        // A unit block with an empty row added after its first row and the telephone row taken out.
        const QJsonArray plan{
            QJsonArray{QStringLiteral("deleteRow"), UnitTable, 0, 2},
            QJsonArray{QStringLiteral("insertRow"), UnitTable, 0, 0},
            cell(UnitTable, 0, 2, 2, {QStringLiteral("1.科研院所")}),
            cell(UnitTable, 0, 4, 2, {QStringLiteral("北京市西城区2号  100032")}),
            cell(UnitTable, 0, 5, 1, {QStringLiteral("承担全部试验。")}),
        };
        QTest::newRow("rows added and removed in a unit block")
            << plan + values
            << base + Expected{{QStringLiteral("完成单位.单位性质"), QStringLiteral("1.科研院所")},
                               {QStringLiteral("完成单位.通讯地址"), QStringLiteral("北京市西城区2号")},
                               {QStringLiteral("完成单位.邮政编码"), QStringLiteral("100032")},
                               {QStringLiteral("完成单位.主要贡献"), QStringLiteral("承担全部试验。")}}
            << QStringList{QStringLiteral("第1完成单位：表中没有“联系电话”一栏"),
                           QStringLiteral("第1完成单位：表中没有“传真”一栏")};
    }
    {
        // Headings retouched with blanks before, after or inside them; the texts typed under them first.
        const QStringList summary{QStringLiteral("简介写在改过的标题下。")};
        const QStringList opinion{QStringLiteral("同意推荐，意见写在改过的标题下。")};
        const QStringList list{QStringLiteral("1．鉴定证书"), QStringLiteral("2．查新报告")};
        QJsonArray rest;
        for (int i = 0; i < 4; ++i)
            rest.append(values[i]);
        const QJsonArray plan{
            type(QStringLiteral("二、项目简介"), summary),
            type(QStringLiteral("九、推荐单位意见"), opinion),
            type(QStringLiteral("十、附件资料目录"), list),
            QJsonArray{QStringLiteral("replace"), QStringLiteral("二、项目简介"), 0, QStringLiteral("　二、项目简介")},
            QJsonArray{QStringLiteral("replace"), QStringLiteral("九、推荐单位意见"), 0,
                       QStringLiteral("九、推荐单位意见　")},
            QJsonArray{QStringLiteral("replace"), QStringLiteral("十、附件资料目录"), 0,
                       QStringLiteral("十、 附件资料目录")},
        };
        QTest::newRow("headings retouched with blanks")
            << rest + plan
            << base + Expected{{QStringLiteral("申报书.项目简介"), joined(summary)},
                               {QStringLiteral("申报书.推荐意见"), joined(opinion)},
                               {QStringLiteral("申报书.资料目录"), joined(list)}}
            << QStringList{};
    }
    {
        // Value cells of several lines: every line kept, joined as the program joins lines.
        const QJsonArray plan{
            cell(Contributor, 0, 4, 3, {QStringLiteral("010-1111"), QStringLiteral("010-2222")}),
            cell(Contributor, 0, 4, 1, {QStringLiteral("某某研究院"), QStringLiteral("第二研究所")}),
            cell(Contributor, 0, 11, 1,
                 {QStringLiteral("省科技进步一等奖"), QStringLiteral("市劳动模范"), QStringLiteral("优秀工程师")}),
            cell(UnitTable, 0, 1, 5, {QStringLiteral("李四"), QStringLiteral("王五")}),
        };
        QTest::newRow("value cells of several lines")
            << plan + values
            << base + Expected{{QStringLiteral("完成人员.联系电话"), QStringLiteral("010-1111\r\n010-2222")},
                               {QStringLiteral("完成人员.工作单位"), QStringLiteral("某某研究院\r\n第二研究所")},
                               {QStringLiteral("完成人员.奖励荣誉"),
                                QStringLiteral("省科技进步一等奖\r\n市劳动模范\r\n优秀工程师")},
                               {QStringLiteral("完成单位.联系人"), QStringLiteral("李四\r\n王五")}}
            << QStringList{};
    }
    {
        // Lines added to the material list that name the annexes, and a list numbered by the word processor
        // (its numbers are no text of the paragraphs).
        QJsonArray rest;
        for (int i = 0; i < 4; ++i)
            rest.append(values[i]);
        rest.append(type(QStringLiteral("九、推荐单位意见"), {QStringLiteral("同意推荐。")}));
        const QStringList added{QStringLiteral("1．鉴定证书"), QStringLiteral("4、主要完成人情况表"),
                                QStringLiteral("5、主要完成单位情况表"), QStringLiteral("6、推广应用证明")};
        QTest::newRow("list lines that name the annexes")
            << rest + planOf(type(QStringLiteral("十、附件资料目录"), added))
            << base + Expected{{QStringLiteral("申报书.资料目录"), joined(added)},
                               {QStringLiteral("推广应用证明.项目名称"), NoRow}}
            << QStringList{};
        const QStringList numbered{QStringLiteral("技术鉴定证书"), QStringLiteral("推广应用证明"),
                                   QStringLiteral("用户使用报告"), QStringLiteral("查新报告")};
        QTest::newRow("list numbered by the word processor")
            << rest + planOf(type(QStringLiteral("十、附件资料目录"), numbered))
            << base + Expected{{QStringLiteral("申报书.资料目录"), joined(numbered)},
                               {QStringLiteral("推广应用证明.项目名称"), NoRow}}
            << QStringList{};
    }
    {
        // A table pasted between the paragraphs of the summary.
        const QJsonArray plan{
            type(QStringLiteral("二、项目简介"), {QStringLiteral("简介第一段。"), QStringLiteral("简介第二段。")}),
            QJsonArray{QStringLiteral("table"), QStringLiteral("简介第一段。"),
                       QJsonArray{QJsonArray{QStringLiteral("甲1"), QStringLiteral("乙1"), QStringLiteral("丙1")},
                                  QJsonArray{QStringLiteral("甲2"), QStringLiteral("乙2"), QStringLiteral("丙2")}}},
        };
        QTest::newRow("table pasted into the summary")
            << plan + values
            << base + Expected{{QStringLiteral("申报书.项目简介"),
                                joined({QStringLiteral("简介第一段。"), QStringLiteral("甲1"), QStringLiteral("乙1"),
                                        QStringLiteral("丙1"), QStringLiteral("甲2"), QStringLiteral("乙2"),
                                        QStringLiteral("丙2"), QStringLiteral("简介第二段。")})}}
            << QStringList{};
    }
    {
        // Amounts as people type them; a text without a number is named and leaves the field empty.
        const QString basic = QStringLiteral("成果类别：");
        QTest::newRow("amounts") << QJsonArray{cell(basic, 0, 12, 4, {QStringLiteral("1,234.56")}),
                                               cell(basic, 0, 13, 4, {QStringLiteral("１２．５")}),
                                               cell(basic, 0, 14, 4, {QStringLiteral("约一百")})} +
                                        values
                                 << base + Expected{{QStringLiteral("申报书.投资额1"), QStringLiteral("1234.56")},
                                                    {QStringLiteral("申报书.投资额2"), QStringLiteral("12.5")},
                                                    {QStringLiteral("申报书.投资额3"), NullValue}}
                                 << QStringList{QStringLiteral("“投资额3”“约一百”")};
        // Coded cells written in words.
        QTest::newRow("words in coded cells")
            << QJsonArray{cell(basic, 0, 5, 5, {QStringLiteral("是")}), cell(basic, 0, 7, 1, {QStringLiteral("二等")}),
                          cell(basic, 0, 7, 3, {QStringLiteral("三等奖")}),
                          cell(basic, 0, 7, 5, {QStringLiteral("三等奖")})} +
                   values +
                   QJsonArray{QJsonArray{QStringLiteral("rank"), Contributor, 0, 0, QStringLiteral("一")},
                              QJsonArray{QStringLiteral("rank"), UnitTable, 0, 6, QStringLiteral("二")}}
            << base + Expected{{QStringLiteral("申报书.项目名称可否公布"), QStringLiteral("1")},
                               {QStringLiteral("申报书.推荐等级"), QStringLiteral("2")},
                               {QStringLiteral("申报书.审定等级"), QStringLiteral("3")},
                               {QStringLiteral("申报书.基层奖励等级"), QStringLiteral("3")},
                               {QStringLiteral("完成人员.名次"), QStringLiteral("1")},
                               {QStringLiteral("完成单位.名次"), QStringLiteral("2")}}
            << QStringList{};
        QTest::newRow("words that are no code")
            << QJsonArray{cell(basic, 0, 5, 5, {QStringLiteral("待定")}),
                          cell(basic, 0, 7, 1, {QStringLiteral("特等")})} +
                   values
            << base + Expected{{QStringLiteral("申报书.项目名称可否公布"), NullValue},
                               {QStringLiteral("申报书.推荐等级"), NullValue}}
            << QStringList{QStringLiteral("“项目名称可否公布”“待定”"), QStringLiteral("“推荐等级”“特等”")};
        // Dates in their common written forms, every one stored in the one date form.
        QTest::newRow("dates as people write them")
            << QJsonArray{cell(Contributor, 0, 3, 1, {QStringLiteral("1975.6")}),
                          cell(Contributor, 0, 10, 3, {QStringLiteral("1995.07")}),
                          cell(Contributor, 0, 11, 3, {QStringLiteral("2017.3 至 2020/6/30")}),
                          cell(basic, 0, 16, 1, {QStringLiteral("2018年1月1日")}),
                          cell(basic, 0, 16, 4, {QStringLiteral("2019-3-1")})} +
                   values
            << base + Expected{{QStringLiteral("完成人员.出生年月"), QStringLiteral("1975-06")},
                               {QStringLiteral("完成人员.毕业时间"), QStringLiteral("1995-07")},
                               {QStringLiteral("完成人员.起始时间"), QStringLiteral("2017-03-01")},
                               {QStringLiteral("完成人员.截止时间"), QStringLiteral("2020-06-30")},
                               {QStringLiteral("申报书.起始时间"), QStringLiteral("2018-01-01")},
                               {QStringLiteral("申报书.截止时间"), QStringLiteral("2019-03-01")}}
            << QStringList{};
        // Addresses without a post code: none is made up.
        QTest::newRow("addresses without a post code")
            << QJsonArray{cell(Contributor, 0, 5, 1, {QStringLiteral("湖北省武汉市东湖东路3号")}),
                          cell(UnitTable, 0, 4, 2, {QStringLiteral("北京市西城区某路2号")})} +
                   values
            << base + Expected{{QStringLiteral("完成人员.通讯地址"), QStringLiteral("湖北省武汉市东湖东路3号")},
                               {QStringLiteral("完成人员.邮政编码"), NullValue},
                               {QStringLiteral("完成单位.通讯地址"), QStringLiteral("北京市西城区某路2号")},
                               {QStringLiteral("完成单位.邮政编码"), NullValue}}
            << QStringList{};
        // What no reader stores is named, with its place and its first characters.
        // Tables of the form deleted: what is there is read, what is missing named.
        Expected noBasic = base;
        noBasic.remove(QStringLiteral("申报书.中文名称"));
        const QStringList summary{QStringLiteral("简介在基本情况表删去之后。")};
        QTest::newRow("table of 一 deleted") << planOf(type(QStringLiteral("二、项目简介"), summary)) + values +
                                                    planOf(QJsonArray{QStringLiteral("deleteTable"), basic, 0})
                                             << noBasic + Expected{{QStringLiteral("申报书.项目简介"), joined(summary)}}
                                             << QStringList{QStringLiteral("一、项目基本情况：文档中没有基本情况表")};
        Expected noLists = base;
        noLists.remove(QStringLiteral("曾获奖励情况.获奖项目名称"));
        QTest::newRow("tables of 四, 五 and 六 deleted")
            << values + QJsonArray{QJsonArray{QStringLiteral("deleteTable"), Awards, 0},
                                   QJsonArray{QStringLiteral("deleteTable"), QStringLiteral("评价时间"), 0},
                                   QJsonArray{QStringLiteral("deleteTable"), QStringLiteral("国别"), 0}}
            << noLists + Expected{{QStringLiteral("曾获奖励情况.获奖项目名称"), NoRow}} << QStringList{};
        QTest::newRow("first contributor's table deleted")
            << QJsonArray{QJsonArray{QStringLiteral("copyBlock"), Contributor, 0, 2},
                          cell(Contributor, 1, 1, 1, {QStringLiteral("李四")}),
                          QJsonArray{QStringLiteral("rank"), Contributor, 0, 0, QStringLiteral("2"), 1}} +
                   values + planOf(QJsonArray{QStringLiteral("deleteTable"), Contributor, 0})
            << base + Expected{{QStringLiteral("完成人员.姓名"), QStringLiteral("李四")},
                               {QStringLiteral("完成人员.名次"), QStringLiteral("2")}}
            << QStringList{};
        QTest::newRow("heading of 二 pasted a second time")
            << QJsonArray{type(QStringLiteral("二、项目简介"), {QStringLiteral("简介甲。")}),
                          QJsonArray{QStringLiteral("after"), QStringLiteral("简介甲。"),
                                     texts({QStringLiteral("二、项目简介"), QStringLiteral("简介乙。")})}} +
                   values
            << base + Expected{{QStringLiteral("申报书.项目简介"), QStringLiteral("简介甲。\r\n简介乙。")}}
            << QStringList{};
        QTest::newRow("text that no field holds is named")
            << QJsonArray{cell(basic, 0, 0, 2, {QStringLiteral("第三组")}),
                          cell(Contributor, 0, 13, 1, {QStringLiteral("李明")})} +
                   values
            << base << QStringList{QStringLiteral("第三组"), QStringLiteral("“本人签字”一栏之后：李明")};
    }
}

namespace {

// The blank form edited by the base plan, plan and the ranks, imported; the texts of every box shown.
QStringList importEdited(TestProgramFolder& folder, const QJsonArray& plan)
{
    exportkit::installForm(folder, MainForm);
    exportkit::installForm(folder, Supplement);
    QJsonArray steps = basePlan() + plan + rankPlan();
    for (auto&& step : steps) {
        QJsonArray op = step.toArray();
        if (op.at(0).toString() == QStringLiteral("supplement")) {
            op[1] = folder.filePath(QStringLiteral("doc/") + Supplement);
            step = op;
        }
    }
    const QString planPath = folder.filePath(QStringLiteral("work/plan.json"));
    QFile f(planPath);
    if (!f.open(QIODevice::WriteOnly))
        return {QStringLiteral("plan not written")};
    f.write(QJsonDocument(steps).toJson());
    f.close();
    const QString typed = folder.filePath(QStringLiteral("work/填好的推荐书.docx"));
    const python::Result made = python::run(QString::fromUtf8(EditScript),
                                            {folder.filePath(QStringLiteral("doc/") + MainForm), typed, planPath});
    if (!made.ok)
        return {QStringLiteral("edit script failed: ") + QString::fromUtf8(made.err)};
    folder.dialogs.answerInput(Number); // the number, should the import have to ask for it
    importkit::runImport(folder, typed);
    return folder.dialogs.texts();
}

} // namespace

void TestImportAsTyped::importsAsTyped()
{
    QFETCH(QJsonArray, plan);
    QFETCH(Expected, expected);
    QFETCH(QStringList, mentioned);

    TestProgramFolder folder;
    const QStringList shown = importEdited(folder, plan);
    const auto done = std::find_if(shown.begin(), shown.end(), [](const QString& t) { return t.startsWith(Done); });
    QVERIFY2(done != shown.end(), qPrintable(shown.join(QLatin1Char('\n'))));
    for (const QString& m : mentioned)
        QVERIFY2(done->contains(m), qPrintable(*done));
    if (mentioned.isEmpty()) {
        // Nothing else named: a level cell left empty, as the form has it, is said to be stored as 一等.
        const bool levelTyped = std::any_of(plan.begin(), plan.end(), [](const QJsonValue& op) {
            const QJsonArray a = op.toArray();
            return a.size() > 4 && a[0] == QStringLiteral("cell") && a[1] == QStringLiteral("成果类别：") &&
                   a[2].toInt() == 0 && a[3].toInt() == 7 && a[4].toInt() == 1;
        });
        QCOMPARE(*done, levelTyped ? Done : DoneEmptyLevel);
    }

    // Read back on connections opened after the import's window has gone.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QString table = it.key().section(QLatin1Char('.'), 0, 0);
        const QString field = it.key().section(QLatin1Char('.'), 1);
        const QVariantMap row = importkit::row(table, Number);
        if (it.value() == NoRow) {
            QVERIFY2(row.isEmpty(), qPrintable(QStringLiteral("a row of ") + table));
            continue;
        }
        QVERIFY2(!row.isEmpty(), qPrintable(QStringLiteral("no row of ") + table));
        const QVariant stored = row.value(field);
        const QString value = stored.isNull() && it.value() == NullValue ? NullValue : stored.toString();
        if (value != it.value())
            QFAIL(qPrintable(QStringLiteral("%1: %2 (%3 characters), expected %4 (%5 characters)")
                                 .arg(it.key(), value.left(80))
                                 .arg(value.size())
                                 .arg(it.value().left(80))
                                 .arg(it.value().size())));
    }
}

void TestImportAsTyped::refusedWhole_data()
{
    QTest::addColumn<QJsonArray>("plan");
    QTest::addColumn<QStringList>("said"); // what the refusal must say

    const QJsonArray values = baseValues();
    const QString longUnit = QStringLiteral("某某省某某市某某区某某街道某某研究院某某研究所三研究室"); // 27 characters
    QTest::newRow("contributor's 工作单位 of 27 characters")
        << planOf(cell(Contributor, 0, 4, 1, {longUnit})) + values
        << QStringList{QStringLiteral("第1完成人的“工作单位”"), QStringLiteral("有27个字")};
    QTest::newRow("unit's 联系人 of 15 characters")
        << planOf(cell(UnitTable, 0, 1, 5, {QString(15, QChar(0x674E))})) + values
        << QStringList{QStringLiteral("第1完成单位的“联系人”"), QStringLiteral("有15个字")};
    // Characters outside the BMP are counted and shown whole, never as halves of their pairs.
    const QString rare = QString(12, QChar(0x674E)) + QString::fromUcs4(U"\U00020000\U00020001");
    QTest::newRow("unit's 联系人 with rare characters")
        << planOf(cell(UnitTable, 0, 1, 5, {rare})) + values
        << QStringList{QStringLiteral("第1完成单位的“联系人”"), QStringLiteral("有14个字"), rare};
    QTest::newRow("two telephone numbers too long together")
        << planOf(cell(Contributor, 0, 4, 3, {QStringLiteral("010-12345678"), QStringLiteral("13900001111")})) + values
        << QStringList{QStringLiteral("第1完成人的“联系电话”")};
}

void TestImportAsTyped::refusedWhole()
{
    QFETCH(QJsonArray, plan);
    QFETCH(QStringList, said);

    TestProgramFolder folder;
    const QStringList shown = importEdited(folder, plan);
    const QString joinedShown = shown.join(QLatin1Char('\n'));
    QVERIFY2(std::none_of(shown.begin(), shown.end(), [](const QString& t) { return t.startsWith(Done); }),
             qPrintable(joinedShown));
    QVERIFY2(joinedShown.contains(QStringLiteral("转换没有完成，数据库中的记录未作任何改动")), qPrintable(joinedShown));
    for (const QString& part : said)
        QVERIFY2(joinedShown.contains(part), qPrintable(joinedShown));
    for (const QString& table : importkit::Tables)
        QVERIFY2(importkit::rows(table, Number).isEmpty(), qPrintable(table));
}

void TestImportAsTyped::importExportImport()
{
    // A form filled as people fill it (amounts with separators and full-width digits, dates in several written
    // forms, words in coded cells, cells of several lines), imported, exported by the program and imported again:
    // every field comes back as the first import stored it.
    const QString basic = QStringLiteral("成果类别：");
    const QJsonArray plan{
        cell(basic, 0, 3, 2, {QStringLiteral("张三 李四")}),
        cell(basic, 0, 5, 1, {QStringLiteral("某某铁路局")}),
        cell(basic, 0, 5, 5, {QStringLiteral("是")}),
        cell(basic, 0, 7, 1, {QStringLiteral("二等")}),
        cell(basic, 0, 7, 3, {QStringLiteral("三等奖")}),
        cell(basic, 0, 8, 1, {QStringLiteral("冻土 路基")}),
        cell(basic, 0, 12, 1, {QStringLiteral("A.国家投资")}),
        cell(basic, 0, 12, 4, {QStringLiteral("1,234.56")}),
        cell(basic, 0, 13, 4, {QStringLiteral("１２．５")}),
        cell(basic, 0, 16, 1, {QStringLiteral("2017.3")}),
        cell(basic, 0, 16, 4, {QStringLiteral("2020/6")}), // the form carries the project's dates as months
        type(QStringLiteral("二、项目简介"), {QStringLiteral("简介第一段。"), QStringLiteral("简介第二段。")}),
        cell(Contributor, 0, 1, 3, {QStringLiteral("男")}),
        cell(Contributor, 0, 3, 1, {QStringLiteral("1975.6")}),
        cell(Contributor, 0, 4, 3, {QStringLiteral("010-1111"), QStringLiteral("010-2222")}),
        cell(Contributor, 0, 5, 1, {QStringLiteral("湖北省武汉市东湖东路3号  430205")}),
        cell(Contributor, 0, 9, 3, {QStringLiteral("所长、研究员")}),
        cell(Contributor, 0, 10, 3, {QStringLiteral("1995.07")}),
        cell(Contributor, 0, 11, 1, {QStringLiteral("省科技进步一等奖"), QStringLiteral("市劳动模范")}),
        cell(Contributor, 0, 11, 3, {QStringLiteral("2017.3 至 2020.6")}),
        cell(Contributor, 0, 12, 1, {QStringLiteral("主持总体设计。")}),
        cell(UnitTable, 0, 1, 5, {QStringLiteral("李四")}),
        cell(UnitTable, 0, 2, 2, {QStringLiteral("010-3333")}),
        cell(UnitTable, 0, 4, 2, {QStringLiteral("北京市西城区某路2号")}),
        cell(UnitTable, 0, 5, 1, {QStringLiteral("承担全部试验。")}),
        cell(QStringLiteral("评价时间"), 0, 1, 0, {QStringLiteral("2005.5.1")}),
        cell(QStringLiteral("评价时间"), 0, 1, 1, {QStringLiteral("评价项目甲")}),
    };
    TestProgramFolder folder;
    const QStringList first = importEdited(folder, plan + baseValues());
    QVERIFY2(first.contains(Done), qPrintable(first.join(QLatin1Char('\n'))));
    QMap<QString, QList<QVariantMap>> stored;
    for (const QString& table : importkit::Tables)
        stored.insert(table, importkit::rows(table, Number));
    QCOMPARE(stored.value(QStringLiteral("申报书")).value(0).value(QStringLiteral("投资额1")).toDouble(), 1234.56);
    QCOMPARE(stored.value(QStringLiteral("申报书")).value(0).value(QStringLiteral("投资额2")).toDouble(), 12.5);

    exportkit::installTemplates(folder);
    const QString exported = folder.filePath(QStringLiteral("work/导出的推荐书.docx"));
    QVERIFY(importkit::exportToFile(folder, Number, false, exported));
    for (const QString& table : importkit::Tables)
        execSql(QStringLiteral("DELETE FROM \"%1\" WHERE \"项目编号\" = ?").arg(table), {Number});
    folder.dialogs.clear();
    importkit::runImport(folder, exported);
    const QStringList second = folder.dialogs.texts();
    QVERIFY2(second.contains(Done), qPrintable(second.join(QLatin1Char('\n'))));
    for (const QString& table : importkit::Tables) {
        const QList<QVariantMap> again = importkit::rows(table, Number);
        QCOMPARE(again.size(), stored.value(table).size());
        for (int i = 0; i < again.size(); ++i)
            for (auto it = again[i].begin(); it != again[i].end(); ++it)
                if (it.key().compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0) // the row's own number
                    QVERIFY2(it.value() == stored.value(table)[i].value(it.key()),
                             qPrintable(QStringLiteral("%1.%2: %3, first import %4")
                                            .arg(table, it.key(), it.value().toString(),
                                                 stored.value(table)[i].value(it.key()).toString())));
    }
}

QTEST_MAIN(TestImportAsTyped)
#include "tst_word_import_as_typed.moc"
