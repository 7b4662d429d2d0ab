#!/usr/bin/python3
"""peer_docengine.py IN.docx OUT.docx [REPEAT]

The document engine's open, walk and save done with python-docx: open IN.docx, read the text of every body
paragraph and of every cell of the body's tables in document order, save the document as OUT.docx (not saved when
OUT.docx is "-": the walk of the Word import's benchmark). Runs REPEAT times (default 1) in this process.
Prints "inproc_ms FIRST MEDIAN blocks=N", the times in milliseconds, N the paragraphs and cells read."""
import statistics
import sys
import time

import docx
from docx.table import Table
from docx.text.paragraph import Paragraph


def read_body(document):
    blocks = 0
    for element in document.element.body.iterchildren():
        name = element.tag.rpartition("}")[2]
        if name == "p":
            Paragraph(element, document).text
            blocks += 1
        elif name == "tbl":
            for row in Table(element, document).rows:
                for cell in row.cells:
                    cell.text
                    blocks += 1
    return blocks


def main():
    source, target = sys.argv[1], sys.argv[2]
    repeat = max(1, int(sys.argv[3])) if len(sys.argv) > 3 else 1
    times = []
    blocks = 0
    for _ in range(repeat):
        start = time.perf_counter()
        document = docx.Document(source)
        blocks = read_body(document)
        if target != "-":
            document.save(target)
        times.append((time.perf_counter() - start) * 1000)
    print("inproc_ms %.1f %.1f blocks=%d" % (times[0], statistics.median(times), blocks))


if __name__ == "__main__":
    main()
