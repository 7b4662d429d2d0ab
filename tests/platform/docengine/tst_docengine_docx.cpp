// Measures are compared in twips, the resolution of the file format.
// The document files: every supported feature written and read back unchanged, the package checked with
// a plain XML reader, and files as Word and LibreOffice Writer write them.
#include "DocFixture.h"
#include "Soffice.h"

#include "platform/docengine/DocxReader.h"
#include "platform/docengine/ZipArchive.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextImageFormat>
#include <QXmlStreamReader>

using namespace docengine;

namespace {

// Renders a character format as one comparable string. An image gives its name and its point size
// to two decimals. Any other format gives the latin font, the east-Asian font and the size joined
// by slashes, then " b", " i" and " u" for bold, italic and underline. A run with no font names at
// 10.5 pt in bold reads "//10.5 b", and a 12 pt run in SimSun for both scripts reads
// "SimSun/SimSun/12".
QString fmtText(const QTextCharFormat& f)
{
    if (f.isImageFormat()) {
        const QTextImageFormat img = f.toImageFormat();
        return QStringLiteral("image %1 %2x%3")
            .arg(img.name())
            .arg(doubleProp(img, PropImageWidthPt, 0), 0, 'f', 2)
            .arg(doubleProp(img, PropImageHeightPt, 0), 0, 'f', 2);
    }
    return QStringLiteral("%1/%2/%3%4%5%6")
        .arg(latinFontName(f), eastAsiaFontName(f))
        .arg(fontSizeOf(f))
        .arg(f.fontWeight() >= QFont::Bold ? QStringLiteral(" b") : QString())
        .arg(f.fontItalic() ? QStringLiteral(" i") : QString())
        .arg(f.fontUnderline() ? QStringLiteral(" u") : QString());
}

// Appends one line per table, cell and paragraph, depth first. Each cell's items are indented two
// spaces deeper than the table line, so two trees list alike only when structure, order and the
// listed properties all match.
void describeItems(const QVector<Item>& items, QStringList& out, const QString& indent)
{
    for (const Item& item : items) {
        if (item.isTable()) {
            const TableTree& t = *item.table;
            QStringList widths;
            // Column widths and the table indent are in points, multiplied by 20 to give twips and
            // then rounded. A 3 cm column of 85.04 pt gives 1701, and indent=10pt gives 200.
            for (double w : t.columnWidths)
                widths.append(QString::number(qRound(w * 20)));
            out.append(indent + QStringLiteral("table %1x%2 widths %3 borders %4 indent %5")
                                    .arg(t.rows)
                                    .arg(t.columns)
                                    .arg(widths.join(QLatin1Char(',')))
                                    .arg(t.format.boolProperty(PropTableBorders))
                                    .arg(qRound(doubleProp(t.format, PropTableIndent, 0) * 20)));
            // Each cell's row, column and spans are listed before its own items. Those items may
            // hold a nested table, which the same recursion handles.
            for (const CellTree& c : t.cells) {
                out.append(
                    indent +
                    QStringLiteral(" cell %1,%2 span %3x%4").arg(c.row).arg(c.column).arg(c.rowSpan).arg(c.columnSpan));
                describeItems(c.items, out, indent + QStringLiteral("  "));
            }
            // A table item has no paragraph to list, so the paragraph branch below is skipped for
            // it.
            continue;
        }
        const Paragraph& p = item.paragraph;
        const QTextBlockFormat& b = p.format;
        // Only the horizontal alignment bits are kept, so a vertical flag set by a reader does not
        // change the line. The break field is 1 only for an always-before page break, and the
        // three indents are in twips.
        out.append(indent + QStringLiteral("p align %1 break %2 indent %3/%4/%5 mark %6")
                                .arg(int(b.alignment() & Qt::AlignHorizontal_Mask))
                                .arg(bool(b.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                                .arg(qRound(doubleProp(b, PropLeftIndent, 0) * 20))
                                .arg(qRound(doubleProp(b, PropRightIndent, 0) * 20))
                                .arg(qRound(doubleProp(b, PropFirstLineIndent, 0) * 20))
                                .arg(fmtText(p.markFormat)));
        // Neighbouring runs of one format are one run, however the producer split them.
        QString text, fmt;
        for (const Run& r : p.runs) {
            const QString f = fmtText(r.format);
            // A run with empty text only takes over the current format and never makes a line of
            // its own. A change of format flushes the text gathered so far. Runs "ab" and "cd" in
            // one format give "[ab" + "cd]", and a following italic run opens a new bracket.
            if (f != fmt && !text.isEmpty()) {
                out.append(indent + QStringLiteral("  [") + text + QStringLiteral("] ") + fmt);
                text.clear();
            }
            fmt = f;
            // Line separators inside a paragraph show as '/', so a soft break survives in the
            // one-line listing.
            text += QString(r.text).replace(QChar::LineSeparator, QLatin1Char('/'));
        }
        if (!text.isEmpty())
            out.append(indent + QStringLiteral("  [") + text + QStringLiteral("] ") + fmt);
    }
}

// Lists the item tree, then each stored image by name with its byte count. Names are sorted
// because hash keys come in no fixed order. Image content is compared here by size only.
QStringList describe(const DocTree& tree)
{
    QStringList out;
    describeItems(tree.items, out, QString());
    QStringList names = tree.images.keys();
    names.sort();
    for (const QString& n : names)
        out.append(QStringLiteral("image data %1: %2 bytes").arg(n).arg(tree.images.value(n).bytes.size()));
    return out;
}

// One script covering every feature the round trips check: page size and margins, alignments,
// first-line and side indents, mixed latin and east-Asian fonts, bold, italic and underline runs,
// a tab and a line break, a page break, a table with a row span, a column span and a nested
// borderless table, an image read from img.png and a final empty paragraph.
const char* const kEverything = R"(
page width=21cm height=29.7cm top=2cm bottom=2.5cm left=2.5cm right=1.5cm
p align=center size=16 bold font=黑体 | 标题
p align=justify first=2em | 正文，
+ italic | 斜体
+ underline latin=Arial | Underlined
+ bold italic underline size=12 font=楷体 | 全部
p indent=1cm right=0.5cm | 一\t二\n三
p break align=right | 新页
table widths=3cm,4cm,5cm indent=10pt
  row
    cell rowspan=2 | 合并
    cell span=2 bold | 横向
  row
    cell | 中
      table widths=2cm,2cm borders=no
        row
          cell | 内1
          cell | 内2
      end
    cell | 右
  row
    cell | 一
    cell |
    cell | 三
      p size=9 | 第二段
end
p | 图片：
image file=img.png width=2cm height=1cm
p |
)";

} // namespace

class TestDocengineDocx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Headless mode is set before any application object exists. The 8 by 4 image is written first
    // because the script's image line names img.png relative to the directory passed to the
    // parser.
    void initTestCase()
    {
        WordApplication::setHeadless(true);
        QVERIFY(m_dir.isValid());
        QFile png(m_dir.filePath(QStringLiteral("img.png")));
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write(fixture::png(8, 4, QColor(20, 120, 200)));
        png.close();
        m_source = parseDocumentScript(QString::fromUtf8(kEverything), m_dir.path());
    }

    // Ends every engine instance the tests left running.
    void cleanupTestCase() { WordApplication::quitAll(); }

    // Writes the script's tree and reads the bytes back with the package reader. The listing, the
    // page width and the margins must all match.
    void everyFeatureRoundTrips()
    {
        const QString path = m_dir.filePath(QStringLiteral("all.docx"));
        writeDocx(m_source.tree, m_source.page, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const LoadedFile back = readDocx(f.readAll());
        QCOMPARE(describe(back.tree), describe(m_source.tree));
        QCOMPARE(back.page.width, m_source.page.width);
        QCOMPARE(back.page.marginLeft, m_source.page.marginLeft);
        QCOMPARE(back.page.marginRight, m_source.page.marginRight);
        QCOMPARE(back.page.marginTop, m_source.page.marginTop);
        // The script holds a single image, so the first stored value is that image. Its bytes must
        // equal a freshly made image of the same size and colour.
        QCOMPARE(back.tree.images.values().first().bytes, fixture::png(8, 4, QColor(20, 120, 200)));
    }

    // Goes through the engine instead of the package reader. A document opened from the written
    // file and saved under another name must be saved and renamed, read back with the same tree,
    // and lay out into the same lines when opened again.
    void engineSavesWhatItOpened()
    {
        const QString path = m_dir.filePath(QStringLiteral("all2.docx"));
        writeDocx(m_source.tree, m_source.page, path);
        WordApplication word;
        Document doc = word.documents().open(path);
        const QStringList lines = doc.lines();
        const QString again = m_dir.filePath(QStringLiteral("again.wrd"));
        // The .wrd name still holds the package format, as the readDocx of its bytes below shows.
        doc.saveAs(again);
        QVERIFY(doc.isSaved());
        QCOMPARE(doc.fullName(), again);
        QFile f(again);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(describe(readDocx(f.readAll()).tree), describe(m_source.tree));
        QCOMPARE(word.documents().open(again).lines(), lines);
    }

    void packageReadWithPlainXml()
    {
        // Read the package back without the engine's reader: libzip and a plain XML stream.
        const QString path = m_dir.filePath(QStringLiteral("all3.docx"));
        writeDocx(m_source.tree, m_source.page, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Each listed part must be present in the archive; the part name is the failure message.
        ZipReader zip(bytes);
        QVERIFY(zip.isOpen());
        for (const char* part :
             {"[Content_Types].xml", "_rels/.rels", "word/styles.xml", "word/_rels/document.xml.rels"})
            QVERIFY2(zip.contains(QString::fromLatin1(part)), part);
        // Reads are capped at 16 MiB for the document part and 1 MiB for the parts below. A
        // missing part yields an empty array, which then fails the checks that follow.
        const QByteArray xml = zip.read(QStringLiteral("word/document.xml"), 1 << 24).value_or(QByteArray());
        QXmlStreamReader x(xml);
        QHash<QString, int> count;
        QStringList eastAsia, embeds, spans, merges;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            // Element names are local names, so the namespace prefix plays no part in the counts.
            count[x.name().toString()] += 1;
            const QXmlStreamAttributes a = x.attributes();
            for (const QXmlStreamAttribute& at : a) {
                if (at.name() == QLatin1String("eastAsia"))
                    eastAsia.append(at.value().toString());
                if (at.name() == QLatin1String("embed"))
                    embeds.append(at.value().toString());
            }
            // The val attribute is looked up in the element's own namespace. A vMerge element
            // without one yields an empty string, which is how the continued cell shows next to
            // the restarting one.
            if (x.name() == QLatin1String("gridSpan"))
                spans.append(a.value(x.namespaceUri().toString(), QStringLiteral("val")).toString());
            if (x.name() == QLatin1String("vMerge"))
                merges.append(a.value(x.namespaceUri().toString(), QStringLiteral("val")).toString());
        }
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        // There are two tables because the nested one is its own element. The one tab and one
        // break come from the 一\t二\n三 paragraph, and the one page break from the break paragraph.
        QCOMPARE(count.value(QStringLiteral("tbl")), 2);
        QCOMPARE(count.value(QStringLiteral("tab")), 1);
        QCOMPARE(count.value(QStringLiteral("br")), 1);
        QCOMPARE(count.value(QStringLiteral("pageBreakBefore")), 1);
        // Exactly one cell spans two columns. The rowspan=2 cell gives a restart followed by one
        // continuation.
        QCOMPARE(spans, QStringList{QStringLiteral("2")});
        QCOMPARE(merges, (QStringList{QStringLiteral("restart"), QString()}));
        QVERIFY(eastAsia.contains(QStringLiteral("黑体")));
        QVERIFY(eastAsia.contains(QStringLiteral("楷体")));
        // One image gives one embed reference. Its id is resolved through the relationships part
        // to find where the image is stored.
        QCOMPARE(embeds.size(), 1);
        const QByteArray rels =
            zip.read(QStringLiteral("word/_rels/document.xml.rels"), 1 << 20).value_or(QByteArray());
        QXmlStreamReader r(rels);
        QString target;
        while (!r.atEnd()) {
            r.readNext();
            // Any start element whose Id equals the embed id supplies the target. The target is
            // relative to word/, so that prefix is added before reading.
            if (r.isStartElement() && r.attributes().value(QStringLiteral("Id")) == embeds.first())
                target = r.attributes().value(QStringLiteral("Target")).toString();
        }
        QCOMPARE(zip.read(QStringLiteral("word/") + target, 1 << 20).value_or(QByteArray()),
                 fixture::png(8, 4, QColor(20, 120, 200)));
    }

    // Reads a committed file made by another producer. Checks the paragraph texts, the title's
    // format, the per-run formats of the second paragraph, a page break and navigation through a
    // spanning cell.
    void fileWrittenByWord()
    {
        WordApplication word;
        Document doc = word.documents().open(QStringLiteral(VELK_TEST_DATA "/docengine/word.docx"));
        QCOMPARE(doc.paragraphs(), (QStringList{QStringLiteral("推荐书"), QStringLiteral("这是粗体文字插入的"),
                                                QStringLiteral("链接1日期"), QStringLiteral("前"), QStringLiteral("后"),
                                                QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                                QStringLiteral("框：文本框内容"), QStringLiteral("控件内容"),
                                                QStringLiteral("x+1"), QString()}));
        QTextDocument* td = doc.textDocument();
        const QTextBlock title = td->begin();
        QVERIFY(title.blockFormat().alignment() & Qt::AlignHCenter);
        const QTextCharFormat tf = title.begin().fragment().charFormat();
        QCOMPARE(fontSizeOf(tf), 22.0);
        QVERIFY(tf.fontWeight() >= QFont::Bold);
        QCOMPARE(eastAsiaFontName(tf), QStringLiteral("黑体"));
        QTextBlock p2 = title.next();
        QStringList formats;
        for (auto it = p2.begin(); !it.atEnd(); ++it)
            formats.append(it.fragment().text() + QLatin1Char(':') + fmtText(it.fragment().charFormat()));
        // Runs in this file name no font, so both font fields are empty and the runs differ only
        // by bold or italic.
        QCOMPARE(formats, (QStringList{QStringLiteral("这是://10.5"), QStringLiteral("粗体://10.5 b"),
                                       QStringLiteral("文字://10.5 i"), QStringLiteral("插入的://10.5")}));
        // Three steps past the second paragraph reach the fifth paragraph, 后, which must carry the
        // page break.
        const QTextBlock after = p2.next().next().next();
        QCOMPARE(after.text(), QStringLiteral("后"));
        QVERIFY(after.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(doc.tableCount(), 1);
        QCOMPARE(doc.cellText(1, 2, 1), QStringLiteral("丙"));
        // The second row's cell spans both columns: a move right from 乙 reaches it, and no further cell.
        Selection sel = word.selection();
        // Both moves return how many units they actually moved. The cell move asks for 5 and gets
        // 2, so the caret stops in the spanning cell.
        QCOMPARE(sel.moveDown(Unit::Line, 5), 5);
        QCOMPARE(sel.moveRight(Unit::Cell, 5), 2);
        QCOMPARE(sel.text(), QStringLiteral("丙"));
    }

    // Checks a committed file from soffice: the image shows as an object replacement character,
    // run formats have distinct latin and east-Asian fonts, and the caret moves through a cell
    // merged down and out past the table.
    void fileWrittenByLibreOffice()
    {
        WordApplication word;
        Document doc = word.documents().open(QStringLiteral(VELK_TEST_DATA "/docengine/libreoffice.docx"));
        QCOMPARE(doc.paragraphs(),
                 (QStringList{QStringLiteral("详细科学技术内容"), QStringLiteral("正文 斜体"), QStringLiteral("合并"),
                              QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("横跨"),
                              QStringLiteral("图：") + QChar(QChar::ObjectReplacementCharacter), QString()}));
        QTextBlock p = doc.textDocument()->begin().next();
        QStringList formats;
        for (auto it = p.begin(); !it.atEnd(); ++it)
            formats.append(it.fragment().text() + QLatin1Char(':') + fmtText(it.fragment().charFormat()));
        QCOMPARE(formats, (QStringList{QStringLiteral("正文 :SimSun/SimSun/12"),
                                       QStringLiteral("斜体:Liberation Serif/Noto Serif CJK SC/12 i u")}));
        QCOMPARE(doc.cellText(1, 2, 2), QStringLiteral("横跨"));
        Selection sel = word.selection();
        QCOMPARE(sel.moveDown(Unit::Line, 1), 1);
        sel.homeKey(Unit::Line); // the title is centred: go down the first column from its left edge
        QCOMPARE(sel.moveDown(Unit::Line, 1), 1);
        QCOMPARE(fixture::view(sel, doc), QStringLiteral("|合并"));
        QCOMPARE(sel.moveDown(Unit::Line, 1), 1); // out of the cell merged down, past the table
        QVERIFY(!sel.inTable());
        // The margins of the file give the text width: 481.9 pt holds 40 ideographs at 12 pt.
        sel.homeKey(Unit::Story);
        sel.endKey(Unit::Story);
        // Forty ideographs at 12 pt take 480 pt, within the 481.9 pt width, while 41 would take
        // 492 pt. The 41st therefore wraps onto a last line of its own.
        sel.typeText(fixture::hanzi(41));
        QCOMPARE(doc.lines().last(), QStringLiteral("一"));
    }

    // Runs only where soffice is found. It converts a freshly written file, and the engine must
    // still find the title, the nested cell's text and the spanning cell.
    void libreOfficeConvertsWhatWeWrite()
    {
        if (soffice::path().isEmpty())
            QSKIP("LibreOffice is not installed; the committed fixture stands in for it");
        const QString path = m_dir.filePath(QStringLiteral("forlo.docx"));
        writeDocx(m_source.tree, m_source.page, path);
        QTemporaryDir out;
        QVERIFY(soffice::convert(path, QStringLiteral("docx"), out.path()));
        const QString converted = out.filePath(QStringLiteral("forlo.docx"));
        QVERIFY(QFileInfo::exists(converted));
        WordApplication word;
        Document doc = word.documents().open(converted);
        const QStringList paras = doc.paragraphs();
        QVERIFY(paras.contains(QStringLiteral("标题")));
        QVERIFY(paras.contains(QStringLiteral("内2")));
        // The expected count is 1 although the script nests a second table, so only top-level
        // tables are counted.
        QCOMPARE(doc.tableCount(), 1);
        // Row 1, column 2 is the span=2 cell 横向.
        QCOMPARE(doc.cellText(1, 1, 2), QStringLiteral("横向"));
    }

    // The same document as we write it, converted once by LibreOffice Writer and committed (set
    // DOCENGINE_RESAVE_FIXTURE to make it again where soffice is installed): it reads with the same text,
    // tables and image.
    void fileResavedByLibreOffice()
    {
        // The committed fixture is compared against a fresh write of the same script, opened by
        // the same engine.
        const QString fixture = QStringLiteral(VELK_TEST_DATA "/docengine/libreoffice-resaved.docx");
        const QString ours = m_dir.filePath(QStringLiteral("libreoffice-resaved.docx"));
        writeDocx(m_source.tree, m_source.page, ours);
        if (qEnvironmentVariableIsSet("DOCENGINE_RESAVE_FIXTURE")) {
            QTemporaryDir out;
            QVERIFY(soffice::convert(ours, QStringLiteral("docx"), out.path()));
            // The old fixture is removed first because QFile::copy does not overwrite an existing
            // file.
            QFile::remove(fixture);
            QVERIFY(QFile::copy(out.filePath(QStringLiteral("libreoffice-resaved.docx")), fixture));
        }
        WordApplication word;
        Document expected = word.documents().open(ours);
        Document resaved = word.documents().open(fixture);
        // Writer puts the page break before "新页" into an empty paragraph of its own.
        QStringList paragraphs = expected.paragraphs();
        // The expected list gets an empty paragraph right before 新页, matching the extra paragraph
        // that holds the break.
        paragraphs.insert(paragraphs.indexOf(QStringLiteral("新页")), QString());
        QCOMPARE(resaved.paragraphs(), paragraphs);
        QCOMPARE(resaved.tableCount(), expected.tableCount());
        QCOMPARE(resaved.cellText(1, 1, 2), expected.cellText(1, 1, 2));
        // The image must survive as an object replacement character somewhere in the text.
        QVERIFY(resaved.paragraphs().join(QString()).contains(QChar(QChar::ObjectReplacementCharacter)));
    }

private:
    // Temporary directory for every written file, removed together with the test object.
    QTemporaryDir m_dir;
    // The parsed script, filled once in initTestCase, that every write starts from.
    ScriptResult m_source;
};

QTEST_MAIN(TestDocengineDocx)
#include "tst_docengine_docx.moc"
