// What an import of the program's own export stores and names after a person edited it in a word processor: a
// symbol inserted from a symbol font (or saved as its private-use character), a cell cleared with blanks of any kind,
// a date written as a year alone or with its time of day, an amount with a blank inside its digits, a footnote or an
// endnote. The full fixture project exported, the document changed (python-docx, raw XML for the symbols and the
// notes, a save by LibreOffice where the row says so), imported, and the rows read on a connection opened after the
// window closed.

#include "ImportTestKit.h"
#include "Python.h"

#include <QtTest>

using namespace docengine;

namespace {

const QString Project = QStringLiteral("202311001");
const QString NewNumber = QStringLiteral("NEW2023");
const QString Done = QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + NewNumber;

// Changes, in order (match: a pattern of a cell's or paragraph's text without blanks; n: the n-th that matches):
//   ["cell", match, n, text]                          the cell typed over
//   ["after", match, n, text, k]                      the k-th cell after it (1 when left out) typed over
//   ["sym", match, n, before, font, code, after]      the cell after it: before, an inserted symbol, after
//   ["pua", match, n, before, font, code, after]      the same, the symbol as its private-use character in a run of
//                                                     its font (as another word processor saves it)
//   ["note", kind, "para"|"after", match, n, text]    a footnote or endnote referred to at the end of the paragraph,
//                                                     or of the first paragraph of the cell after the match
const char* EditScript = R"PY(
import json, re, sys, zipfile
from xml.sax.saxutils import escape
import docx
from docx.oxml.ns import qn

src, out, plan = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
d = docx.Document(src)
body = d.element.body

def squeezed(e):
    return re.sub(r'\s', '', ''.join(t.text or '' for t in e.iter(qn('w:t'))))

def cells():
    return list(body.iter(qn('w:tc')))

def following(tc, k):
    for _ in range(k):
        tc = tc.getnext()
        while tc is not None and tc.tag != qn('w:tc'):
            tc = tc.getnext()
    return tc

def cell(match, n, k):
    return following([c for c in cells() if re.fullmatch(match, squeezed(c))][n], k)

def run(p, text=None):
    r = p.makeelement(qn('w:r'), {})
    if text is not None:
        t = r.makeelement(qn('w:t'), {})
        t.text = text
        t.set('{http://www.w3.org/XML/1998/namespace}space', 'preserve')
        r.append(t)
    p.append(r)
    return r

def set_text(tc, text):
    ps = tc.findall(qn('w:p'))
    for p in ps[1:]:
        tc.remove(p)
    p = ps[0]
    for r in p.findall(qn('w:r')):
        p.remove(r)
    if text:
        run(p, text)
    return p

notes = {'footnote': [], 'endnote': []}
for op in plan:
    if op[0] in ('cell', 'after'):
        set_text(cell(op[1], op[2], 0 if op[0] == 'cell' else (op[4] if len(op) > 4 else 1)), op[3])
    elif op[0] in ('sym', 'pua'):
        p = set_text(cell(op[1], op[2], 1), op[3])
        code = int(op[5], 16)
        if op[0] == 'sym':
            r = run(p)
            s = r.makeelement(qn('w:sym'), {qn('w:font'): op[4], qn('w:char'): op[5]})
            r.append(s)
        else:
            r = run(p, chr(0xF000 | code) if code < 0x100 else chr(code))
            rpr = r.makeelement(qn('w:rPr'), {})
            rpr.append(rpr.makeelement(qn('w:rFonts'), {qn('w:ascii'): op[4], qn('w:hAnsi'): op[4]}))
            r.insert(0, rpr)
        run(p, op[6])
    elif op[0] == 'note':
        kind, where, match, n, text = op[1:]
        if where == 'para':
            p = [p for p in body.iter(qn('w:p')) if re.fullmatch(match, squeezed(p))][n]
        else:
            p = cell(match, n, 1).findall(qn('w:p'))[0]
        number = len(notes[kind]) + 1
        notes[kind].append((number, text))
        r = run(p)
        r.append(r.makeelement(qn('w:' + kind + 'Reference'), {qn('w:id'): str(number)}))
d.save(out)

if notes['footnote'] or notes['endnote']:
    z = zipfile.ZipFile(out)
    parts = {name: z.read(name) for name in z.namelist()}
    z.close()
    W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    rels = parts['word/_rels/document.xml.rels'].decode()
    types = parts['[Content_Types].xml'].decode()
    for kind, listed in notes.items():
        if not listed:
            continue
        name = 'word/%ss.xml' % kind
        assert name not in parts
        xml = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:%ss %s>' % (kind, W)
        xml += '<w:%s w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:%s>' % (kind, kind)
        xml += ('<w:%s w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p>'
                '</w:%s>') % (kind, kind)
        for number, text in listed:
            xml += ('<w:%s w:id="%d"><w:p><w:r><w:%sRef/></w:r><w:r><w:t xml:space="preserve"> %s</w:t></w:r></w:p>'
                    '</w:%s>') % (kind, number, kind, escape(text), kind)
        xml += '</w:%ss>' % kind
        parts[name] = xml.encode()
        rels = rels.replace('</Relationships>', '<Relationship Id="rIdNotes%s" Type="http://schemas.openxmlformats.org/'
                            'officeDocument/2006/relationships/%ss" Target="%ss.xml"/></Relationships>' % (kind, kind, kind))
        types = types.replace('</Types>', '<Override PartName="/%s" ContentType="application/vnd.openxmlformats-'
                              'officedocument.wordprocessingml.%ss+xml"/></Types>' % (name, kind))
    parts['word/_rels/document.xml.rels'] = rels.encode()
    parts['[Content_Types].xml'] = types.encode()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)
)PY";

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
            << json("after", "3", 2) << false << projectValue("投资额3") << QStringLiteral("0.0") << QStringList{};
    }

    // No month or day invented from a year: a date field names a year alone, a text field keeps it as written.
    QTest::newRow("起始 a year alone") << QStringLiteral(R"([["cell", "起始：.*", 0, "起始：2001"]])") << false
                                       << projectValue("起始时间") << QStringLiteral("<null>")
                                       << QStringList{QStringLiteral("起始时间"), QStringLiteral("2001")};
    QTest::newRow("起始 with its time of day")
        << QStringLiteral(R"([["cell", "起始：.*", 0, "起始：2001-05-03 10:30:15"]])") << false
        << projectValue("起始时间") << QStringLiteral("2001-05-03") << QStringList{};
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
    if (python::path().isEmpty())
        QSKIP("no Python with python-docx");
    if (resave && soffice::path().isEmpty())
        QSKIP("no LibreOffice");

    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("导出.docx"));
    QVERIFY(importkit::exportFullProject(folder, Project, exported));
    QString path = dir.filePath(QStringLiteral("推荐书.docx"));
    const python::Result made = python::run(QString::fromUtf8(EditScript), {exported, path, plan});
    QVERIFY2(made.ok, made.err.constData());
    if (resave) {
        QTemporaryDir saved;
        path = importkit::resaveWithWriter(path, saved.path());
        QVERIFY(!path.isEmpty());
        const QString kept = dir.filePath(QStringLiteral("另存.docx"));
        QVERIFY(QFile::copy(path, kept));
        path = kept;
    }

    folder.dialogs.clear();
    folder.dialogs.answerInput(NewNumber);
    importkit::runImport(folder, path);
    const QStringList texts = folder.dialogs.texts();
    const QString shown = texts.join(QLatin1Char('\n'));

    {
        db::Database db(MyGlobal::DatabasePath); // opened after the window closed
        db::Statement q(db, query);
        q.bind(1, NewNumber);
        QVERIFY2(q.next(), qPrintable(shown));
        QCOMPARE(q.isNull(0) ? QStringLiteral("<null>") : q.text(0), expected);
    }
    const QString closing = texts.isEmpty() ? QString() : texts.last();
    QVERIFY2(closing.startsWith(Done), qPrintable(shown));
    if (listed.isEmpty()) {
        QCOMPARE(closing, Done);
        return;
    }
    const QString list = closing.mid(Done.size());
    for (const QString& entry : listed)
        QVERIFY2(list.contains(entry), qPrintable(entry + QStringLiteral("\n----\n") + shown));
}

QTEST_MAIN(TestImportAsEdited)
#include "tst_word_import_as_edited.moc"
