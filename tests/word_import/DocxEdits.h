#pragma once

// Edits a person makes to an exported document in a word processor, done with python-docx on the saved file.
// The plan is a JSON list of changes, applied in order ("match" is a regular expression that the whole text of a
// cell, paragraph or table, blanks removed, must match; n counts the matches from 0, negative from the end):
//   ["cell", match, n, text]      the n-th matching table cell: typed over
//   ["after", match, n, text]     the cell after the n-th matching cell: typed over
//   ["row", match, cells]         a row added at the end of the first table holding a matching cell
//   ["line", match, n, text]      text added at the end of the n-th matching paragraph
//   ["para", match, n, text]      the n-th matching paragraph: typed over
//   ["paras", match, n, texts]    paragraphs added after the n-th matching paragraph
//   ["below", match, texts]       paragraphs added right after the first table holding a matching cell
//   ["nest", match, n, rows]      a table (rows of cell texts) added at the end of the cell after the n-th match
//   ["split", match, row]         the first table holding a matching cell split in two before its row-th row
//                                 (from 0) by one empty paragraph

#include "Python.h"

namespace docxedits {

inline const char* Script = R"PY(
import copy, json, re, sys
import docx
from docx.oxml.ns import qn

src, out, plan = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
d = docx.Document(src)
body = d.element.body

def squeezed(e):
    return re.sub(r'\s', '', ''.join(t.text or '' for t in e.iter(qn('w:t'))))

def cells():
    return list(body.iter(qn('w:tc')))

def paragraph(text):
    p = body.makeelement(qn('w:p'), {})
    if text:
        r = p.makeelement(qn('w:r'), {})
        t = r.makeelement(qn('w:t'), {})
        t.text = text
        r.append(t)
        p.append(r)
    return p

def set_text(tc, text):
    ps = tc.findall(qn('w:p'))
    for p in ps[1:]:
        tc.remove(p)
    p = ps[0]
    runs = p.findall(qn('w:r'))
    for r in runs[1:]:
        p.remove(r)
    if runs:
        ts = runs[0].findall(qn('w:t'))
        for t in ts[1:]:
            runs[0].remove(t)
        if ts:
            ts[0].text = text
        else:
            t = runs[0].makeelement(qn('w:t'), {})
            t.text = text
            runs[0].append(t)
    else:
        r = p.makeelement(qn('w:r'), {})
        t = r.makeelement(qn('w:t'), {})
        t.text = text
        r.append(t)
        p.append(r)

def cell_after(tc):
    tc = tc.getnext()
    while tc is not None and tc.tag != qn('w:tc'):
        tc = tc.getnext()
    return tc

def table_with(match):
    return next(t for t in body.iter(qn('w:tbl')) if any(re.fullmatch(match, squeezed(c)) for c in t.iter(qn('w:tc'))))

for op in plan:
    if op[0] in ('cell', 'after'):
        tc = [c for c in cells() if re.fullmatch(op[1], squeezed(c))][op[2]]
        if op[0] == 'after':
            tc = cell_after(tc)
        set_text(tc, op[3])
    elif op[0] == 'row':
        tbl = table_with(op[1])
        last = tbl.findall(qn('w:tr'))[-1]
        new = copy.deepcopy(last)
        tcs = new.findall(qn('w:tc'))
        for tc, text in zip(tcs, op[2] + [''] * len(tcs)):
            set_text(tc, text)
        last.addnext(new)
    elif op[0] == 'para':
        p = [p for p in body.iter(qn('w:p')) if re.fullmatch(op[1], squeezed(p))][op[2]]
        ts = list(p.iter(qn('w:t')))
        for t in ts[1:]:
            t.text = ''
        ts[0].text = op[3]
    elif op[0] == 'line':
        p = [p for p in body.iter(qn('w:p')) if re.fullmatch(op[1], squeezed(p))][op[2]]
        r = p.makeelement(qn('w:r'), {})
        t = r.makeelement(qn('w:t'), {})
        t.text = op[3]
        r.append(t)
        p.append(r)
    elif op[0] == 'paras':
        at = [p for p in body.iter(qn('w:p')) if re.fullmatch(op[1], squeezed(p))][op[2]]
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
        tc = cell_after([c for c in cells() if re.fullmatch(op[1], squeezed(c))][op[2]])
        tbl = body.makeelement(qn('w:tbl'), {})
        pr = tbl.makeelement(qn('w:tblPr'), {})
        borders = pr.makeelement(qn('w:tblStyle'), {qn('w:val'): 'TableGrid'})
        pr.append(borders)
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
d.save(out)
)PY";

// Applies plan to the document src, saved as out.
inline python::Result edit(const QString& src, const QString& out, const QString& plan)
{
    return python::run(QString::fromUtf8(Script), {src, out, plan});
}

} // namespace docxedits
