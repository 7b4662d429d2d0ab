// The blank form filled in by hand and imported: a script types into the form with python-docx as a person
// would in a word processor (on the first empty line below a section's title, or on the second, pressing Enter
// between paragraphs) and saves it; the import gives back every text as it was typed.

#include "ImportTestKit.h"
#include "Python.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace docengine;

namespace {

// Fills a blank form the way a person would type into it, imports the result, and checks that each
// stored value matches what was typed. Each test builds a typing plan as JSON. fillAndImport saves
// the plan, runs the embedded python-docx script on the installed main form, runs the import, and
// then looks for the closing message among the dialog texts. The first test fills sections and
// main-form cells. The second pastes the supplementary sheets after the main form and fills their
// cells, including cells whose lines are split by line breaks. The forms must be installed in the
// folder before fillAndImport runs.
const QString MainForm = QStringLiteral("Halvor成果奖励推荐书.doc");
const QString Supplement = QStringLiteral("Halvor成果奖励推荐书附表.doc");
// The project number is typed into cell (0,4) of the table starting "成果类别：" in both tests. It is
// the key the rows are read back under, and it also appears in the expected closing message.
const QString Number = QStringLiteral("202399001");

// The person's typing. sections: the paragraph that titles a section and the paragraphs typed below it; the
// hint paragraphs right below the title are passed over, then the person types on empty line `line` (0 the
// first) of the section, or, where the section has fewer, presses Enter on its last empty line and types on
// the new one. cells: [table's first cell text, row, column, paragraphs, line]: the same inside a cell, or after
// the label of a cell without an empty paragraph. rank: [table's first cell text, row, column, text typed after "第"].
const char* FillScript = R"PY(
import copy, json, sys
import docx
from docx.oxml.ns import qn
from docx.text.paragraph import Paragraph

form, out, typing_path = sys.argv[1:4]
typing = json.load(open(typing_path, encoding='utf-8'))
d = docx.Document(form)

# The supplementary sheets, filled in as well, pasted at the end of the main form.
if typing.get('supplement'):
    sheets = docx.Document(typing['supplement'])
    end = d.element.body.find(qn('w:sectPr'))
    for e in list(sheets.element.body):
        if e.tag != qn('w:sectPr'):
            end.addprevious(copy.deepcopy(e))

def is_paragraph(e):
    return e is not None and e.tag == qn('w:p')

def text_of(e):
    return ''.join(t.text or '' for t in e.iter(qn('w:t')))

def type_on(p_el, parent, paragraphs):
    # Types the first paragraph into the empty paragraph, each further one after an Enter.
    p = Paragraph(p_el, parent)
    p.add_run(paragraphs[0])
    prev = p_el
    for t in paragraphs[1:]:
        new = copy.deepcopy(prev)
        for r in new.findall(qn('w:r')):
            new.remove(r)
        prev.addnext(new)
        Paragraph(new, parent).add_run(t)
        prev = new

def enter_after(p_el):
    new = copy.deepcopy(p_el)
    for r in new.findall(qn('w:r')):
        new.remove(r)
    p_el.addnext(new)
    return new

def type_in_run(empties, parent, paragraphs, line):
    if line < len(empties):
        target = empties[line]
    else:
        target = empties[-1]
        for _ in range(line - len(empties) + 1):
            target = enter_after(target)
    type_on(target, parent, paragraphs)

for title, paragraphs in typing['sections']:
    anchor = next(p for p in d.paragraphs if p.text == title)
    e = anchor._p.getnext()
    while is_paragraph(e) and text_of(e) != '':
        e = e.getnext()
    empties = []
    while is_paragraph(e) and text_of(e) == '':
        empties.append(e)
        e = e.getnext()
    assert empties, title
    type_in_run(empties, anchor._parent, paragraphs, typing['line'])

def table_of(first, index=0):
    return [t for t in d.tables if t.cell(0, 0).text == first][index]

def type_between_breaks(p_el, line, paragraphs):
    # A paragraph whose lines are separated by line breaks: typed on its empty line `line`, Enter splitting it.
    run = p_el.find(qn('w:r'))
    breaks = run.findall(qn('w:br'))
    at = breaks[min(line, len(breaks) - 2)]
    tail = []
    e = at.getnext()
    while e is not None:
        tail.append(e)
        e = e.getnext()
    t = docx.oxml.OxmlElement('w:t')
    t.set(qn('xml:space'), 'preserve')
    t.text = paragraphs[0]
    at.addnext(t)
    prev = p_el
    for i, text in enumerate(paragraphs[1:], 1):
        new = copy.deepcopy(p_el)
        r = new.find(qn('w:r'))
        for c in list(r):
            if c.tag != qn('w:rPr'):
                r.remove(c)
        t = docx.oxml.OxmlElement('w:t')
        t.set(qn('xml:space'), 'preserve')
        t.text = text
        r.append(t)
        if i == len(paragraphs) - 1:
            for c in tail:
                r.append(c)  # moves the rest of the lines into the last paragraph
        prev.addnext(new)
        prev = new

for first, index, row, col, line, paragraphs in typing.get('breakCells', []):
    type_between_breaks(table_of(first, index).cell(row, col).paragraphs[0]._p, line, paragraphs)

for first, index, row, col, paragraphs, line in typing.get('sheetCells', []):
    cell = table_of(first, index).cell(row, col)
    empties = [p._p for p in cell.paragraphs if p.text == '']
    if empties:
        type_in_run(empties, cell, paragraphs, line)
    else:
        cell.paragraphs[0].add_run(paragraphs[0])

for first, row, col, paragraphs, line in typing['cells']:
    cell = table_of(first).cell(row, col)
    empties = [p._p for p in cell.paragraphs if p.text == '']
    if empties:
        type_in_run(empties, cell, paragraphs, line)
    else:  # a label cell: typed after its label
        cell.paragraphs[0].add_run(paragraphs[0])

for first, row, col, rank in typing['ranks']:
    p = table_of(first).cell(row, col).paragraphs[0]
    runs = p.runs
    runs[0].text = runs[0].text.replace('第', '第' + rank, 1)

d.save(out)
)PY";

// Fills the folder's main form (with the supplementary sheets when the typing plan names them) as the plan says
// and imports it.
// Gives what went wrong, or "" when the import ended with its closing message.
QString fillAndImport(TestProgramFolder& folder, const QJsonObject& typing)
{
    // The plan reaches the script through a file in the folder's work directory, which the script
    // reads as UTF-8 JSON from its third argument.
    const QString typingPath = folder.filePath(QStringLiteral("work/typing.json"));
    QFile f(typingPath);
    // If the plan cannot be written, the script and the import never run.
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + typingPath;
    f.write(QJsonDocument(typing).toJson());
    f.close();
    const QString filled = folder.filePath(QStringLiteral("work/填好的推荐书.docx"));
    // The three arguments must stay in this order, because the script unpacks sys.argv[1:4] as
    // form, output and plan path.
    const python::Result r = python::run(QString::fromUtf8(FillScript),
                                         {folder.filePath(QStringLiteral("doc/") + MainForm), filled, typingPath});
    // The script stops on a section title it cannot find or on a section without empty lines (the
    // assert). Its error text then becomes the test's failure message.
    if (!r.ok)
        return QString::fromUtf8(r.err);
    importkit::runImport(folder, filled);
    // These are the texts of every dialog the import showed, including the closing message.
    const QStringList texts = folder.dialogs.texts();
    // The level cell is left empty as the form has it: 一等 is stored, and the closing message says so.
    if (!texts.contains(QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + Number +
                        QStringLiteral("\n\n项目的“推荐等级”一栏是空的，存入了“一等”。")))
        return texts.join(QLatin1Char('\n'));
    // An empty string means success, and callers test it with isEmpty.
    return {};
}

// Splits a text at "\r\n", the paragraph separator the import uses in stored texts, so each piece
// is typed as one paragraph. For example, "a\r\nb" gives ["a","b"], and a text without "\r\n"
// gives a one-element array.
QJsonArray paragraphsOf(const QString& text)
{
    QJsonArray a;
    for (const QString& p : text.split(QStringLiteral("\r\n")))
        a.append(p);
    return a;
}

} // namespace

// Each row of each data-driven test gets its own TestProgramFolder, so no filled form or stored
// row carries over between rows.
class TestImportHandFilled : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    // Runs after every test function, so no word-processor instance outlives a row.
    void cleanup() { WordApplication::quitAll(); }

    void typedTextsComeBackAsTyped_data();
    void typedTextsComeBackAsTyped();
    void supplementaryFormTypedByHand_data();
    void supplementaryFormTypedByHand();
};

void TestImportHandFilled::typedTextsComeBackAsTyped_data()
{
    QTest::addColumn<int>("line");       // the empty line of each section typed on: 0 the first, 1 the second
    QTest::addColumn<int>("paragraphs"); // paragraphs typed into each section
    QTest::newRow("first empty line, one paragraph") << 0 << 1;
    QTest::newRow("first empty line, two paragraphs") << 0 << 2;
    QTest::newRow("second empty line, one paragraph") << 1 << 1;
    QTest::newRow("second empty line, three paragraphs") << 1 << 3;
}

void TestImportHandFilled::typedTextsComeBackAsTyped()
{
    QFETCH(int, line);
    QFETCH(int, paragraphs);
    // fillAndImport reads the form from the folder's doc/ directory, so it must be installed
    // before the plan runs.
    TestProgramFolder folder;
    exportkit::installForm(folder, MainForm);

    // Where each text is typed: below its section's or subsection's title.
    const QList<QPair<QString, QString>> places{
        {QStringLiteral("二、项目简介"), QStringLiteral("项目简介")},
        {QStringLiteral("1．立项背景（相关领域状况及其存在问题）"), QStringLiteral("立项背景")},
        {QStringLiteral("3．发现、发明及创新点"), QStringLiteral("发现发明")},
        {QStringLiteral("4.保密要点"), QStringLiteral("保密要点")},
        {QStringLiteral("5．与当前国内外同类研究、同类技术的综合比较"), QStringLiteral("综合比较")},
        {QStringLiteral("6．推广应用及社会效益或经济效益情况"), QStringLiteral("应用效益")},
        {QStringLiteral("九、推荐单位意见"), QStringLiteral("推荐意见")},
        {QStringLiteral("十、附件资料目录"), QStringLiteral("资料目录")},
    };
    // typed maps each 申报书 field to its expected text, and sections holds the plan's [title,
    // paragraphs] pairs in the same order as places.
    QVariantMap typed;
    QJsonArray sections;
    // The script finds each title by exact paragraph text, then skips the non-empty hint
    // paragraphs before collecting the empty lines.
    for (const auto& [title, field] : places) {
        // 保密要点 names itself, as a person's text may.
        const QString text = field == QStringLiteral("保密要点")
                                 ? QStringLiteral("本项目的保密要点：") + importkit::mixedText(field, paragraphs)
                                 : importkit::mixedText(field, paragraphs);
        typed.insert(field, text);
        sections.append(QJsonArray{title, paragraphsOf(text)});
    }
    // The contribution texts go into the multi-line cells and are compared later with each row's
    // 主要贡献.
    const QString contribution = importkit::mixedText(QStringLiteral("完成人"), paragraphs);
    const QString unitContribution = importkit::mixedText(QStringLiteral("单位"), paragraphs);
    // These are the exact texts of the tables' first cells, which the script's table_of matches to
    // pick the first such table.
    const QString contributorTable = QStringLiteral("第 完成人");
    const QString unitTable = QStringLiteral("单位名称");
    // Each entry follows the script's cells unpacking: [first cell text, row, column, paragraphs,
    // line].
    QJsonArray cells{
        // One-line value cells are typed on their line; the contribution cells leave several to type on.
        QJsonArray{QStringLiteral("成果类别："), 0, 4, QJsonArray{Number}, 0},
        QJsonArray{QStringLiteral("成果类别："), 1, 2, QJsonArray{QStringLiteral("高原冻土路基稳定性监测技术研究")}, 0},
        QJsonArray{contributorTable, 1, 1, QJsonArray{QStringLiteral("张三")}, 0},
        QJsonArray{contributorTable, 12, 1, paragraphsOf(contribution), line},
        QJsonArray{unitTable, 0, 3, QJsonArray{QStringLiteral("某某研究院")}, 0},
        QJsonArray{unitTable, 5, 1, paragraphsOf(unitContribution), line},
    };
    // The other cells of the blocks and the first row of each list table.
    const QList<std::tuple<QString, int, int, QString>> values{
        {contributorTable, 5, 1, QStringLiteral("北京市海淀区1号  100081")},
        {contributorTable, 9, 3, QStringLiteral("所长  研究员")},
        {contributorTable, 11, 3, QStringLiteral("2001.03 至 2004.12")},
        {unitTable, 1, 2, QStringLiteral("1.科研院所")},
        {unitTable, 1, 5, QStringLiteral("王五")},
        {unitTable, 4, 2, QStringLiteral("北京市西城区2号  100032")},
        {QStringLiteral("获奖时间"), 1, 0, QStringLiteral("2003")},
        {QStringLiteral("获奖时间"), 1, 1, QStringLiteral("获奖项目甲")},
        {QStringLiteral("获奖时间"), 1, 4, QStringLiteral("某某部")},
        {QStringLiteral("评价时间"), 1, 0, QStringLiteral("2001-05-01")},
        {QStringLiteral("评价时间"), 1, 3, QStringLiteral("国际先进")},
        {QStringLiteral("国别"), 1, 0, QStringLiteral("中国")},
        {QStringLiteral("国别"), 1, 2, QStringLiteral("ZL200410001")},
    };
    // Each value is one paragraph, typed on the cell's first empty line, or after the label when
    // the cell has no empty paragraph.
    for (const auto& [table, row, column, value] : values)
        cells.append(QJsonArray{table, row, column, QJsonArray{value}, 0});
    // The script inserts the rank right after the first "第" in the cell's first run. For example,
    // a run "第 完成人" becomes "第1 完成人", which is read back as 名次 1.
    const QJsonArray ranks{QJsonArray{contributorTable, 0, 0, QStringLiteral("1")},
                           QJsonArray{unitTable, 0, 6, QStringLiteral("1")}};
    // There is no supplement, sheetCells or breakCells here, and the script reads those only
    // through typing.get, so those steps are skipped.
    const QJsonObject typing{{QStringLiteral("line"), line},
                             {QStringLiteral("sections"), sections},
                             {QStringLiteral("cells"), cells},
                             {QStringLiteral("ranks"), ranks}};
    const QString failed = fillAndImport(folder, typing);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const QVariantMap p = importkit::row(QStringLiteral("申报书"), Number);
    QCOMPARE(p.value(QStringLiteral("中文名称")).toString(), QStringLiteral("高原冻土路基稳定性监测技术研究"));
    // Each section text must come back unchanged, including its "\r\n" paragraph breaks and the
    // 保密要点 text that names itself.
    for (auto it = typed.begin(); it != typed.end(); ++it)
        QCOMPARE(p.value(it.key()).toString(), it.value().toString());
    // Exactly one person and one unit are expected, because only the first block of each table is
    // filled.
    const auto people = importkit::rows(QStringLiteral("完成人员"), Number);
    QCOMPARE(people.size(), 1);
    QCOMPARE(people[0].value(QStringLiteral("名次")).toInt(), 1);
    QCOMPARE(people[0].value(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    QCOMPARE(people[0].value(QStringLiteral("主要贡献")).toString(), contribution);
    const auto units = importkit::rows(QStringLiteral("完成单位"), Number);
    QCOMPARE(units.size(), 1);
    QCOMPARE(units[0].value(QStringLiteral("名次")).toInt(), 1);
    QCOMPARE(units[0].value(QStringLiteral("完成单位")).toString(), QStringLiteral("某某研究院"));
    QCOMPARE(units[0].value(QStringLiteral("主要贡献")).toString(), unitContribution);
    // Each combined cell comes back split: "北京市海淀区1号  100081" gives an address and a postcode, and
    // "所长  研究员" gives a post and a title.
    QCOMPARE(people[0].value(QStringLiteral("通讯地址")).toString(), QStringLiteral("北京市海淀区1号"));
    QCOMPARE(people[0].value(QStringLiteral("邮政编码")).toString(), QStringLiteral("100081"));
    QCOMPARE(people[0].value(QStringLiteral("职务")).toString(), QStringLiteral("所长"));
    QCOMPARE(people[0].value(QStringLiteral("职称")).toString(), QStringLiteral("研究员"));
    // "2001.03" is read back as a date with day 01, giving "2001-03-01".
    QCOMPARE(people[0].value(QStringLiteral("起始时间")).toString(), QStringLiteral("2001-03-01"));
    QCOMPARE(people[0].value(QStringLiteral("截止时间")).toString(), QStringLiteral("2004-12-01"));
    QCOMPARE(units[0].value(QStringLiteral("单位性质")).toString(), QStringLiteral("1.科研院所"));
    QCOMPARE(units[0].value(QStringLiteral("联系人")).toString(), QStringLiteral("王五"));
    QCOMPARE(units[0].value(QStringLiteral("通讯地址")).toString(), QStringLiteral("北京市西城区2号"));
    QCOMPARE(units[0].value(QStringLiteral("邮政编码")).toString(), QStringLiteral("100032"));
    // The award, evaluation and patent values come from the first row of each list table and
    // produce one row each.
    const QVariantMap award = importkit::row(QStringLiteral("曾获奖励情况"), Number);
    QCOMPARE(award.value(QStringLiteral("获奖时间")).toString(), QStringLiteral("2003"));
    QCOMPARE(award.value(QStringLiteral("获奖项目名称")).toString(), QStringLiteral("获奖项目甲"));
    QCOMPARE(award.value(QStringLiteral("授奖部门")).toString(), QStringLiteral("某某部"));
    const QVariantMap evaluation = importkit::row(QStringLiteral("项目评价情况"), Number);
    QCOMPARE(evaluation.value(QStringLiteral("评价时间")).toString(), QStringLiteral("2001-05-01"));
    QCOMPARE(evaluation.value(QStringLiteral("评价水平")).toString(), QStringLiteral("国际先进"));
    const QVariantMap patent = importkit::row(QStringLiteral("申请获得专利情况"), Number);
    QCOMPARE(patent.value(QStringLiteral("国别")).toString(), QStringLiteral("中国"));
    QCOMPARE(patent.value(QStringLiteral("专利号")).toString(), QStringLiteral("ZL200410001"));
}

// There are three rows here, without the second-line, one-paragraph case of the main test.
void TestImportHandFilled::supplementaryFormTypedByHand_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("paragraphs");
    QTest::newRow("first empty line, one paragraph") << 0 << 1;
    QTest::newRow("first empty line, two paragraphs") << 0 << 2;
    QTest::newRow("second empty line, three paragraphs") << 1 << 3;
}

void TestImportHandFilled::supplementaryFormTypedByHand()
{
    // The supplementary sheets (both review sheets and a certificate) filled in by hand and put at the end of
    // the filled main form: each sheet's texts come back as typed.
    QFETCH(int, line);
    QFETCH(int, paragraphs);
    TestProgramFolder folder;
    exportkit::installForm(folder, MainForm);
    // The supplement's path goes into the plan. The script pastes that file's body elements before
    // the main form's final section properties, so the sheets follow the main form.
    exportkit::installForm(folder, Supplement);
    const QString sheet = QStringLiteral("基本情况");
    const QString certificate = QStringLiteral("项目名称");
    // The same text serves both to type and to compare, with the current row's paragraph count.
    const auto text = [&](const char* what) { return importkit::mixedText(QString::fromUtf8(what), paragraphs); };
    // Appended, not braced: a braced list of one array is that array copied, with some compilers.
    QJsonArray cells;
    // Only the number cell is typed on the main form, which is enough for the sheets' rows to be
    // stored under Number.
    cells.append(QJsonArray{QStringLiteral("成果类别："), 0, 4, QJsonArray{Number}, 0});
    // Entries here carry a table index before the row, following the script's sheetCells unpacking
    // [first, index, row, column, paragraphs, line]. The two review sheets both start with "基本情况",
    // so index 0 and index 1 pick them apart.
    const QJsonArray sheetCells{
        QJsonArray{sheet, 0, 1, 1, QJsonArray{QStringLiteral("甲")}, 0},
        QJsonArray{sheet, 0, 3, 1, QJsonArray{QStringLiteral("审查项目甲")}, 0},
        QJsonArray{sheet, 0, 6, 0, paragraphsOf(text("司室意见")), line},
        QJsonArray{sheet, 0, 7, 0, paragraphsOf(text("局长意见")), line},
        QJsonArray{sheet, 1, 1, 1, QJsonArray{QStringLiteral("乙")}, 0},
        QJsonArray{sheet, 1, 3, 1, QJsonArray{QStringLiteral("审查项目乙")}, 0},
        QJsonArray{sheet, 1, 5, 0, paragraphsOf(text("单位意见")), line},
        QJsonArray{certificate, 0, 0, 1, QJsonArray{QStringLiteral("应用项目")}, 0},
        QJsonArray{certificate, 0, 9, 0, paragraphsOf(text("推广应用情况")), line},
    };
    const QJsonArray breakCells{QJsonArray{sheet, 0, 5, 0, line, paragraphsOf(text("甲的贡献"))},
                                QJsonArray{sheet, 1, 4, 0, line, paragraphsOf(text("乙的贡献"))}};
    // sections and ranks are passed as empty arrays because the script reads them with
    // typing[...], which would fail if the keys were absent.
    const QJsonObject typing{{QStringLiteral("line"), line},
                             {QStringLiteral("supplement"), folder.filePath(QStringLiteral("doc/") + Supplement)},
                             {QStringLiteral("sections"), QJsonArray{}},
                             {QStringLiteral("cells"), cells},
                             {QStringLiteral("ranks"), QJsonArray{}},
                             {QStringLiteral("sheetCells"), sheetCells},
                             {QStringLiteral("breakCells"), breakCells}};
    const QString failed = fillAndImport(folder, typing);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    // The first review sheet's rows land in 审查表1, the second's in 审查表2, and the certificate's in
    // 推广应用证明, all under Number.
    const QVariantMap first = importkit::row(QStringLiteral("审查表1"), Number);
    QCOMPARE(first.value(QStringLiteral("姓名")).toString(), QStringLiteral("甲"));
    QCOMPARE(first.value(QStringLiteral("项目名称")).toString(), QStringLiteral("审查项目甲"));
    QCOMPARE(first.value(QStringLiteral("主要贡献")).toString(), text("甲的贡献"));
    QCOMPARE(first.value(QStringLiteral("司室意见")).toString(), text("司室意见"));
    QCOMPARE(first.value(QStringLiteral("局长意见")).toString(), text("局长意见"));
    const QVariantMap second = importkit::row(QStringLiteral("审查表2"), Number);
    QCOMPARE(second.value(QStringLiteral("姓名")).toString(), QStringLiteral("乙"));
    QCOMPARE(second.value(QStringLiteral("项目名称")).toString(), QStringLiteral("审查项目乙"));
    QCOMPARE(second.value(QStringLiteral("主要贡献")).toString(), text("乙的贡献"));
    QCOMPARE(second.value(QStringLiteral("单位意见")).toString(), text("单位意见"));
    const QVariantMap applied = importkit::row(QStringLiteral("推广应用证明"), Number);
    QCOMPARE(applied.value(QStringLiteral("项目名称")).toString(), QStringLiteral("应用项目"));
    QCOMPARE(applied.value(QStringLiteral("推广应用情况")).toString(), text("推广应用情况"));
}

QTEST_MAIN(TestImportHandFilled)
#include "tst_word_import_hand_filled.moc"
