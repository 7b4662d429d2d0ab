#pragma once

// Edits a person makes to an exported document in a word processor: the full fixture project exported, the saved
// file changed with python-docx (raw XML for the parts python-docx does not write), saved again by LibreOffice
// where a row asks, imported under a new number, and the values read on a connection opened after the window
// closed.
//
// The plan is a JSON list of changes, applied in order ("match" is a regular expression that the whole text of a
// cell, paragraph or table, blanks removed, must match; n counts the matches from 0, negative from the end):
//   ["cell", match, n, text]      the n-th matching table cell: typed over
//   ["after", match, n, text, k]  the k-th cell after the n-th matching cell (1 when left out): typed over
//   ["row", match, cells]         a row added at the end of the first table holding a matching cell
//   ["rowafter", match, n, cells] a copy of the row holding the n-th matching cell added below it, typed over
//   ["delrow", match, n]          the row holding the n-th matching cell deleted
//   ["cellparas", match, n, texts, k]
//                                 the k-th cell after the n-th matching cell (0: that cell) typed over as
//                                 paragraphs, one for each text ("" an empty one)
//   ["line", match, n, text]      text added at the end of the n-th matching paragraph
//   ["para", match, n, text]      the n-th matching paragraph: typed over
//   ["paras", match, n, texts]    paragraphs added after the n-th matching paragraph
//   ["below", match, texts]       paragraphs added right after the first table holding a matching cell
//   ["nest", match, n, rows]      a table (rows of cell texts) added at the end of the cell after the n-th match
//   ["split", match, row]         the first table holding a matching cell split in two before its row-th row
//                                 (from 0) by one empty paragraph
//   ["sym", match, n, before, font, code, after]
//                                 the cell after the n-th match typed over: before, a symbol inserted from the
//                                 font (w:sym), after
//   ["pua", match, n, before, font, code, after]
//                                 the same, the symbol as its private-use character in a run of its font (as
//                                 another word processor saves it)
//   ["font", match, n, before, font, text, after]
//                                 the same, text as it stands in a run of the font (a symbol's code as its own
//                                 character, as another word processor saves a code written without its F0 byte)
//   ["note", kind, "para"|"after", match, n, text]
//                                 a footnote or endnote referred to at the end of the n-th matching paragraph, or
//                                 of the first paragraph of the cell after the n-th matching cell
//   ["innote", kind, outer, k, text]
//                                 a footnote or endnote referred to at the end of the k-th (from 1) note of kind
//                                 outer that "note" or "innote" added: a note inside a note
//   ["drawing", kind, "para"|"after"|"below", match, n, text]
//                                 a drawing added at the end of the n-th matching paragraph, or of the first
//                                 paragraph of the cell after the n-th matching cell, or alone in a paragraph added
//                                 after the n-th matching paragraph: kind "picture" (an inline
//                                 picture), "shape" (a rectangle without text, with its VML fallback), "textbox" (a
//                                 shape holding text, with its VML fallback) or "chart" (a chart's graphic)
//   ["sdt", level, match, n, text, placeholder]
//                                 the cell after the n-th matching cell typed over with a content control holding
//                                 text, around a run ("run"), its paragraph ("para") or the cell ("cell"); with
//                                 placeholder the control shows its placeholder (w:showingPlcHdr)
//   ["fonts", match, n, before, ascii, hAnsi, text, after]
//                                 the cell after the n-th match typed over: before, text in a run whose ASCII font
//                                 is ascii and whose other Latin font is hAnsi, after
//   ["delcell", match, n, k]      the k-th cell after the n-th matching cell (0 when left out: that cell) deleted,
//                                 the cells right of it in its row shifted left
//   ["merge", match, n, k]        the k-th cell after the n-th matching cell merged with the cell after it (Merge
//                                 Cells: one cell over both places, holding the paragraphs of both)
//   ["inscol", match]             an empty column inserted right of the first column of the first table holding a
//                                 matching cell (a cell that spans that column is widened over the new one)

#include "ImportTestKit.h"
#include "Python.h"

#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace docxedits {

inline const char* Script = R"PY(
import base64, copy, io, json, re, sys, zipfile
from xml.sax.saxutils import escape
import docx
from docx.oxml import parse_xml
from docx.oxml.ns import qn
from docx.text.paragraph import Paragraph

# A picture of one red pixel.
PNG = base64.b64decode('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==')
W_NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
NS = (W_NS + ' xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"'
      ' xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'
      ' xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"'
      ' xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"'
      ' xmlns:v="urn:schemas-microsoft-com:vml"'
      ' xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"'
      ' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
def shape(box):
    inner = '<w:txbxContent><w:p><w:r><w:t xml:space="preserve">TEXT</w:t></w:r></w:p></w:txbxContent>'
    return ('<w:r %s><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:inline><wp:extent cx="914400" '
            'cy="457200"/><wp:docPr id="901" name="Shape 1"/><a:graphic><a:graphicData '
            'uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp><wps:spPr><a:prstGeom '
            'prst="rect"><a:avLst/></a:prstGeom></wps:spPr>%s<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>'
            '</wp:inline></w:drawing></mc:Choice><mc:Fallback><w:pict><v:rect style="width:72pt;height:36pt">%s'
            '</v:rect></w:pict></mc:Fallback></mc:AlternateContent></w:r>') % (
                NS, '<wps:txbx>%s</wps:txbx>' % inner if box else '', '<v:textbox>%s</v:textbox>' % inner if box else '')
DRAWINGS = {
    'shape': shape(False),
    'textbox': shape(True),
    'chart': ('<w:r %s><w:drawing><wp:inline><wp:extent cx="914400" cy="457200"/><wp:docPr id="902" name="Chart 1"/>'
              '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart '
              'r:id="rIdChart1"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>') % NS,
}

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

def matching_paragraph(match, n):
    return [p for p in body.iter(qn('w:p')) if re.fullmatch(match, squeezed(p))][n]

def run(p, text=None):
    r = p.makeelement(qn('w:r'), {})
    if text is not None:
        t = r.makeelement(qn('w:t'), {})
        t.text = text
        t.set('{http://www.w3.org/XML/1998/namespace}space', 'preserve')
        r.append(t)
    p.append(r)
    return r

def paragraph(text):
    p = body.makeelement(qn('w:p'), {})
    if text:
        run(p, text)
    return p

# The cell typed over: its first paragraph alone, its first run (and that run's formatting) holding the text; an
# empty text leaves the paragraph without runs.
def set_text(tc, text):
    ps = tc.findall(qn('w:p'))
    for p in ps[1:]:
        tc.remove(p)
    p = ps[0]
    runs = p.findall(qn('w:r'))
    for r in runs[1:] if text else runs:
        p.remove(r)
    if not text:
        return p
    if not runs:
        run(p, text)
        return p
    for child in list(runs[0]):
        if child.tag != qn('w:rPr'):
            runs[0].remove(child)
    t = runs[0].makeelement(qn('w:t'), {})
    t.text = text
    t.set('{http://www.w3.org/XML/1998/namespace}space', 'preserve')
    runs[0].append(t)
    return p

def table_with(match):
    return next(t for t in body.iter(qn('w:tbl')) if any(re.fullmatch(match, squeezed(c)) for c in t.iter(qn('w:tc'))))

notes = {'footnote': [], 'endnote': []}
inner = {}  # (kind, number) of a note -> the notes it refers to
for op in plan:
    if op[0] in ('cell', 'after'):
        set_text(cell(op[1], op[2], 0 if op[0] == 'cell' else (op[4] if len(op) > 4 else 1)), op[3])
    elif op[0] == 'row':
        tbl = table_with(op[1])
        last = tbl.findall(qn('w:tr'))[-1]
        new = copy.deepcopy(last)
        tcs = new.findall(qn('w:tc'))
        for tc, text in zip(tcs, op[2] + [''] * len(tcs)):
            set_text(tc, text)
        last.addnext(new)
    elif op[0] == 'rowafter':
        tr = cell(op[1], op[2], 0).getparent()
        new = copy.deepcopy(tr)
        tcs = new.findall(qn('w:tc'))
        for tc, text in zip(tcs, op[3] + [''] * len(tcs)):
            set_text(tc, text)
        tr.addnext(new)
    elif op[0] == 'delrow':
        tr = cell(op[1], op[2], 0).getparent()
        tr.getparent().remove(tr)
    elif op[0] == 'cellparas':
        p = set_text(cell(op[1], op[2], op[4] if len(op) > 4 else 1), op[3][0])
        for text in op[3][1:]:
            new = copy.deepcopy(p)
            for r in new.findall(qn('w:r')):
                new.remove(r)
            if text:
                run(new, text)
            p.addnext(new)
            p = new
    elif op[0] == 'para':
        ts = list(matching_paragraph(op[1], op[2]).iter(qn('w:t')))
        for t in ts[1:]:
            t.text = ''
        ts[0].text = op[3]
    elif op[0] == 'line':
        run(matching_paragraph(op[1], op[2]), op[3])
    elif op[0] == 'paras':
        at = matching_paragraph(op[1], op[2])
        for text in op[3]:
            p = paragraph(text)
            at.addnext(p)
            at = p
    elif op[0] == 'below':
        at = table_with(op[1])
        for text in op[2]:
            p = paragraph(text)
            at.addnext(p)
            at = p
    elif op[0] == 'nest':
        tc = cell(op[1], op[2], 1)
        tbl = body.makeelement(qn('w:tbl'), {})
        pr = tbl.makeelement(qn('w:tblPr'), {})
        pr.append(pr.makeelement(qn('w:tblStyle'), {qn('w:val'): 'TableGrid'}))
        tbl.append(pr)
        grid = tbl.makeelement(qn('w:tblGrid'), {})
        for _ in op[3][0]:
            grid.append(grid.makeelement(qn('w:gridCol'), {qn('w:w'): '1500'}))
        tbl.append(grid)
        for texts in op[3]:
            tr = tbl.makeelement(qn('w:tr'), {})
            for text in texts:
                c = tr.makeelement(qn('w:tc'), {})
                c.append(paragraph(text))
                tr.append(c)
            tbl.append(tr)
        tc.append(tbl)
        tc.append(paragraph(''))
    elif op[0] == 'split':
        tbl = table_with(op[1])
        rows = tbl.findall(qn('w:tr'))
        second = copy.deepcopy(tbl)
        for tr in second.findall(qn('w:tr'))[:op[2]]:
            second.remove(tr)
        for tr in rows[op[2]:]:
            tbl.remove(tr)
        tbl.addnext(second)
        tbl.addnext(paragraph(''))
    elif op[0] in ('sym', 'pua', 'font'):
        p = set_text(cell(op[1], op[2], 1), op[3])
        if op[0] == 'sym':
            r = run(p)
            r.append(r.makeelement(qn('w:sym'), {qn('w:font'): op[4], qn('w:char'): op[5]}))
        else:
            code = 0 if op[0] == 'font' else int(op[5], 16)
            r = run(p, op[5] if op[0] == 'font' else chr(0xF000 | code) if code < 0x100 else chr(code))
            rpr = r.makeelement(qn('w:rPr'), {})
            rpr.append(rpr.makeelement(qn('w:rFonts'), {qn('w:ascii'): op[4], qn('w:hAnsi'): op[4]}))
            r.insert(0, rpr)
        run(p, op[6])
    elif op[0] == 'note':
        kind, where, match, n, text = op[1:]
        p = matching_paragraph(match, n) if where == 'para' else cell(match, n, 1).findall(qn('w:p'))[0]
        number = len(notes[kind]) + 1
        notes[kind].append((number, text))
        r = run(p)
        r.append(r.makeelement(qn('w:' + kind + 'Reference'), {qn('w:id'): str(number)}))
    elif op[0] == 'innote':
        kind, outer, k, text = op[1:]
        number = len(notes[kind]) + 1
        notes[kind].append((number, text))
        inner.setdefault((outer, k), []).append((kind, number))
    elif op[0] == 'drawing':
        kind, where, match, n, text = op[1:]
        p = matching_paragraph(match, n) if where != 'after' else cell(match, n, 1).findall(qn('w:p'))[0]
        if where == 'below':
            own = paragraph('')
            p.addnext(own)
            p = own
        if kind == 'picture':
            Paragraph(p, d._body).add_run().add_picture(io.BytesIO(PNG))
        else:
            p.append(parse_xml(DRAWINGS[kind].replace('TEXT', escape(text))))
    elif op[0] == 'sdt':
        level, match, n, text, placeholder = op[1:]
        tc = cell(match, n, 1)
        shown = '<w:showingPlcHdr/>' if placeholder else ''
        style = '<w:rPr><w:rStyle w:val="PlaceholderText"/></w:rPr>' if placeholder else ''
        r = '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (style, escape(text))
        sdt = '<w:sdt %s><w:sdtPr><w:id w:val="7001"/>%s<w:text/></w:sdtPr><w:sdtContent>%%s</w:sdtContent></w:sdt>' % (
            W_NS, shown)
        p = set_text(tc, '')
        if level == 'run':
            p.append(parse_xml(sdt % r))
        elif level == 'para':
            p.addnext(parse_xml(sdt % ('<w:p>%s</w:p>' % r)))
            tc.remove(p)
        else:
            p.append(parse_xml(r.replace('<w:r>', '<w:r %s>' % W_NS)))
            control = parse_xml(sdt % '')
            tc.addprevious(control)
            control.find(qn('w:sdtContent')).append(tc)
    elif op[0] == 'fonts':
        p = set_text(cell(op[1], op[2], 1), op[3])
        r = run(p, op[6])
        rpr = r.makeelement(qn('w:rPr'), {})
        rpr.append(rpr.makeelement(qn('w:rFonts'), {qn('w:ascii'): op[4], qn('w:hAnsi'): op[5]}))
        r.insert(0, rpr)
        run(p, op[7])
    elif op[0] == 'delcell':
        tc = cell(op[1], op[2], op[3] if len(op) > 3 else 0)
        tc.getparent().remove(tc)
    elif op[0] == 'merge':
        tc = cell(op[1], op[2], op[3] if len(op) > 3 else 1)
        other = following(tc, 1)
        span = lambda c: int(c.find(qn('w:tcPr')).find(qn('w:gridSpan')).get(qn('w:val'))) if c.find(qn('w:tcPr')) is not None and c.find(qn('w:tcPr')).find(qn('w:gridSpan')) is not None else 1
        total = span(tc) + span(other)
        pr = tc.find(qn('w:tcPr'))
        if pr is None:
            pr = tc.makeelement(qn('w:tcPr'), {})
            tc.insert(0, pr)
        gs = pr.find(qn('w:gridSpan'))
        if gs is None:
            gs = pr.makeelement(qn('w:gridSpan'), {})
            pr.insert(0, gs)
        gs.set(qn('w:val'), str(total))
        for p in other.findall(qn('w:p')):
            tc.append(p)
        other.getparent().remove(other)
    elif op[0] == 'inscol':
        tbl = table_with(op[1])
        grid = tbl.find(qn('w:tblGrid'))
        grid.insert(1, grid.makeelement(qn('w:gridCol'), {qn('w:w'): '600'}))
        for tr in tbl.findall(qn('w:tr')):
            first = tr.findall(qn('w:tc'))[0]
            pr = first.find(qn('w:tcPr'))
            gs = pr.find(qn('w:gridSpan')) if pr is not None else None
            if gs is not None:
                gs.set(qn('w:val'), str(int(gs.get(qn('w:val'))) + 1))
                continue
            new = copy.deepcopy(first)
            set_text(new, '')
            first.addnext(new)
    else:
        raise ValueError('unknown change: %r' % (op,))
d.save(out)

# The notes' parts, their relationships and content types, which python-docx does not write.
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
            refs = ''.join('<w:r><w:%sReference w:id="%d"/></w:r>' % ref for ref in inner.get((kind, number), []))
            xml += ('<w:%s w:id="%d"><w:p><w:r><w:%sRef/></w:r><w:r><w:t xml:space="preserve"> %s</w:t></w:r>%s</w:p>'
                    '</w:%s>') % (kind, number, kind, escape(text), refs, kind)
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

// The fixture project, the number its import is stored under and the plain success box of that import.
inline const QString Project = QStringLiteral("202311001");
inline const QString NewNumber = QStringLiteral("NEW2023");
inline const QString Done = QStringLiteral("祝贺你，转换工作顺利完成 ！\n\n项目编号：") + NewNumber;

// Applies plan to the document src, saved as out.
inline python::Result edit(const QString& src, const QString& out, const QString& plan)
{
    return python::run(QString::fromUtf8(Script), {src, out, plan});
}

// The full fixture project exported (with the side files asked for) into dir, edited by plan and, with resave,
// saved again by LibreOffice Writer: the path of the document to import, "" (and why in *error) when it failed.
inline QString editedExport(TestProgramFolder& folder, const QTemporaryDir& dir, const QString& plan,
                            importkit::SideFiles sideFiles, bool resave, QString* error)
{
    const QString exported = dir.filePath(QStringLiteral("导出.docx"));
    if (!importkit::exportFullProject(folder, Project, exported, sideFiles)) {
        *error = QStringLiteral("the export failed");
        return {};
    }
    const QString path = dir.filePath(QStringLiteral("推荐书.docx"));
    const python::Result made = edit(exported, path, plan);
    if (!made.ok) {
        *error = QString::fromUtf8(made.err);
        return {};
    }
    if (!resave)
        return path;
    const QString saved = importkit::resaveWithWriter(path, dir.filePath(QStringLiteral("writer")));
    if (saved.isEmpty())
        *error = QStringLiteral("LibreOffice could not re-save the document");
    return saved;
}

// Runs 转换 on path, the number prompt answered in turn by numbers; the texts the dialogs showed.
inline QStringList importAnswering(TestProgramFolder& folder, const QString& path, const QStringList& numbers)
{
    folder.dialogs.clear();
    for (const QString& n : numbers)
        folder.dialogs.answerInput(n);
    importkit::runImport(folder, path);
    return folder.dialogs.texts();
}

// The first value of query (?1 bound to the new number) on a connection of its own, as text, "<null>" for Null;
// nothing when the query gives no row.
inline std::optional<QString> storedValue(const QString& query)
{
    db::Database db(MyGlobal::DatabasePath);
    db::Statement q(db, query);
    q.bind(1, NewNumber);
    if (!q.next())
        return std::nullopt;
    return q.isNull(0) ? QStringLiteral("<null>") : q.text(0);
}

// What an import of an edited export showed and stored.
struct Imported
{
    QString error;                // why the document could not be made; empty when it was
    QStringList texts;            // the texts of the boxes shown, in order
    std::optional<QString> value; // the query's value after the window closed

    QString shown() const { return error.isEmpty() ? texts.join(QLatin1Char('\n')) : error; }
};

// The full fixture project exported, edited by plan (and re-saved), imported into a fresh program folder with the
// number prompt answered by numbers, and query's value read.
inline Imported importEdited(const QString& plan, const QString& query, const QStringList& numbers = {NewNumber},
                             importkit::SideFiles sideFiles = importkit::SideFiles::None, bool resave = false)
{
    Imported imported;
    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString path = editedExport(folder, dir, plan, sideFiles, resave, &imported.error);
    if (path.isEmpty())
        return imported;
    imported.texts = importAnswering(folder, path, numbers);
    imported.value = storedValue(query);
    return imported;
}

// The last box is the success box: plain when listed is empty, else its closing list names every entry of listed
// and none of unlisted (the list ends in a line break, so that an entry can be matched to its line's end), and
// holds no control character but line breaks.
inline void checkClosingList(const QStringList& texts, const QStringList& listed, const QStringList& unlisted = {})
{
    const QString shown = texts.join(QLatin1Char('\n'));
    const QString closing = texts.isEmpty() ? QString() : texts.last();
    QVERIFY2(closing.startsWith(Done), qPrintable(shown));
    if (listed.isEmpty()) {
        QVERIFY2(closing == Done, qPrintable(shown));
        return;
    }
    const QString list = closing.mid(Done.size()) + QLatin1Char('\n');
    for (const QString& entry : listed)
        QVERIFY2(list.contains(entry), qPrintable(entry + QStringLiteral("\n----\n") + shown));
    for (const QString& entry : unlisted)
        QVERIFY2(!list.contains(entry), qPrintable(entry + QStringLiteral("\n----\n") + shown));
    for (const QChar c : list)
        QVERIFY2(c == QLatin1Char('\n') || c.category() != QChar::Other_Control, qPrintable(shown));
}

// A query of every field of a table's first row (where: which rows), the fields joined by "|", Null as "<null>", after
// the number of the project's rows in that table (?1 the project's new number).
inline QString everyField(const char* table, const QStringList& fields, const QString& where = QString())
{
    const QString t = QString::fromUtf8(table);
    QStringList parts{QStringLiteral("(SELECT count(*) FROM \"%1\" WHERE \"项目编号\" = ?1)").arg(t)};
    for (const QString& f : fields)
        parts.append(QStringLiteral("ifnull(\"%1\", '<null>')").arg(f));
    return QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"项目编号\" = ?1%3 ORDER BY \"ID\" LIMIT 1")
        .arg(parts.join(QStringLiteral(" || '|' || ")), t, where);
}

} // namespace docxedits
