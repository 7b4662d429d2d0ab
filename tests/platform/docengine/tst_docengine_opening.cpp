// Opening a document file reads it on a worker thread while the document is built from what is already read. The
// document must be the one reading the whole file first and building it then gives, and a file found bad part-way
// must open nothing and fail as the plain reading does.
#include "DocFixture.h"

#include "platform/docengine/DocxReader.h"
#include "platform/docengine/Engine.h"
#include "platform/docengine/ZipArchive.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTextFrame>
#include <QTextTable>

using namespace docengine;

namespace {

// Everything that tells two built documents apart: the formats in the order they were made, every block's and
// fragment's format by index with its text, every frame with its place and format, and the images.
QStringList anatomy(QTextDocument* doc)
{
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Blocks and fragments are recorded by format index, so two documents match only if their
        // formats were also registered in the same order.
        out << QStringLiteral("block %1 %2 %3").arg(b.position()).arg(b.blockFormatIndex()).arg(b.charFormatIndex());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out << QStringLiteral("  %1 %2").arg(it.fragment().charFormatIndex()).arg(it.fragment().text());
    }
    // Frames are walked breadth first from the root frame, and tables add their rows and columns.
    QList<QTextFrame*> frames{doc->rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame* f = frames.takeFirst();
        QString line =
            QStringLiteral("frame %1-%2 %3").arg(f->firstPosition()).arg(f->lastPosition()).arg(f->formatIndex());
        if (auto* t = qobject_cast<QTextTable*>(f))
            line += QStringLiteral(" %1x%2").arg(t->rows()).arg(t->columns());
        out << line;
        frames += f->childFrames();
    }
    return out;
}

// Long enough to reach the builder in several batches, with tables at every kind of place.
QString longScript()
{
    // The document opens with two tables in a row. Paragraph sizes cycle through 10, 11 and 12 pt.
    // Page breaks follow i = 0, 7, 14 and so on, and merged tables follow every ninth paragraph. A
    // table nested in a cell follows i = 0, 31, 62 and 93, and a table ends the document.
    QString s = QStringLiteral("table widths=2cm,2cm\n row\n  cell | 开头的表\n  cell |\nend\n"
                               "table widths=3cm\n row\n  cell | 紧接的表\nend\n");
    for (int i = 0; i < 120; ++i) {
        s += QStringLiteral("p size=%1 | 第%2段\n").arg(10 + i % 3).arg(i);
        if (i % 7 == 0)
            s += QStringLiteral("p break |\n");
        if (i % 9 == 0)
            s += QStringLiteral("table widths=2cm,3cm,2cm\n row\n  cell rowspan=2 bold | 合%1\n  cell span=2 | 横\n"
                                " row\n  cell | 中\n  cell size=9 | 右\n   p | 第二段\nend\n")
                     .arg(i);
        if (i % 31 == 0)
            s += QStringLiteral("table widths=4cm\n row\n  cell |\n   table widths=2cm\n    row\n     cell | 内\n"
                                "   end\nend\n");
    }
    return s + QStringLiteral("table widths=2cm\n row\n  cell | 结尾的表\nend\n");
}

QByteArray zipped(const QByteArray& documentXml)
{
    // The package holds only the relationships part, which points at word/document.xml, and that
    // part itself. An empty array is returned if the archive cannot be finished.
    ZipWriter zip;
    zip.add(QStringLiteral("_rels/.rels"),
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"word/document.xml\"/></Relationships>");
    zip.add(QStringLiteral("word/document.xml"), documentXml);
    return zip.finish().value_or(QByteArray());
}

// A body of many good paragraphs around what is put in the middle of it.
QByteArray bodyWith(const QByteArray& middle, const QByteArray& end = "</w:body></w:document>")
{
    QByteArray paragraphs;
    // 1500 good paragraphs before the middle and 1500 after it put any fault far into the body.
    // Passing an empty end leaves the body and document unclosed.
    for (int i = 0; i < 1500; ++i)
        paragraphs += "<w:p><w:r><w:t>第" + QByteArray::number(i) + "段</w:t></w:r></w:p>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           paragraphs + middle + paragraphs + end;
}

// The package of a long body whose compressed bytes are damaged half-way.
QByteArray damagedHalfWay()
{
    QByteArray zip = zipped(bodyWith(QByteArray()));
    const auto u16 = [&](qsizetype at) { return int(uchar(zip.at(at))) | int(uchar(zip.at(at + 1))) << 8; };
    // In a ZIP local header, the file name follows 30 bytes of fixed fields. The compressed size
    // is four little-endian bytes at offset 18, and the name and extra-field lengths at 26 and 28
    // give where the data starts.
    const qsizetype header = zip.indexOf("word/document.xml") - 30;
    const qsizetype data = header + 30 + u16(header + 26) + u16(header + 28);
    const qsizetype size = u16(header + 18) | qsizetype(u16(header + 20)) << 16;
    // 64 bytes at the middle of the compressed data are changed by XOR, so the damage shows only
    // after about half the body has been inflated.
    for (qsizetype i = 0; i < 64; ++i)
        zip[data + size / 2 + i] = char(zip.at(data + size / 2 + i) ^ 0x5a);
    return zip;
}

// Builds depth tables, each holding the next in its one cell, with an empty paragraph in the
// innermost cell. Every table is followed by an empty paragraph.
QByteArray tablesNested(int depth)
{
    QByteArray s;
    for (int i = 0; i < depth; ++i)
        s += "<w:tbl><w:tr><w:tc>";
    s += "<w:p/>";
    for (int i = 0; i < depth; ++i)
        s += "</w:tc></w:tr></w:tbl><w:p/>";
    return s;
}

} // namespace

class TestDocengineOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        WordApplication::setHeadless(true);
        QVERIFY(m_dir.isValid());
        QFile png(m_dir.filePath(QStringLiteral("img.png")));
        QVERIFY(png.open(QIODevice::WriteOnly));
        // The 4 by 3 red picture is the img.png of the formats row.
        png.write(fixture::png(4, 3, Qt::red));
    }

    void cleanupTestCase() { WordApplication::quitAll(); }

    void sameDocumentAsReadingFirst_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("empty") << QString();
        QTest::newRow("one paragraph") << QStringLiteral("p bold | 一段");
        QTest::newRow("only a table") << QStringLiteral("table widths=2cm\n row\n  cell | 格\nend");
        QTest::newRow("formats, spans, nesting, image")
            << QStringLiteral("p align=center size=16 bold font=黑体 | 标题\n"
                              "p align=justify first=2em | 正文，\n+ italic | 斜体\n+ underline latin=Arial | U\n"
                              "p break align=right | 新页\n"
                              "table widths=3cm,4cm,5cm indent=10pt\n row\n  cell rowspan=2 | 合并\n"
                              "  cell span=2 bold | 横向\n row\n  cell | 中\n   table widths=2cm,2cm borders=no\n"
                              "    row\n     cell | 内1\n     cell | 内2\n   end\n  cell | 右\nend\n"
                              "p | 图片：\nimage file=img.png width=2cm height=1cm\np |");
        QTest::newRow("long, tables everywhere") << longScript();
    }

    void sameDocumentAsReadingFirst()
    {
        QFETCH(QString, script);
        const QString path = fixture::write(m_dir, QStringLiteral("doc.docx"), script);
        const QByteArray bytes = documentFileBytes(path);

        // The reference document: the whole file is read into a tree first and then built.
        QTextDocument first;
        first.setUndoRedoEnabled(false);
        buildDocument(&first, readDocumentBytes(path, bytes).tree);
        // Undo is set the same way in both documents, so only the way of building differs.
        QTextDocument pipelined;
        pipelined.setUndoRedoEnabled(false);
        // Reads and builds from the same bytes, and returns the page setup it read.
        const PageSetup page = buildDocumentBytes(path, bytes, &pipelined);

        // Comparing allFormats checks both the formats and their order, which the indices in
        // anatomy rely on.
        QCOMPARE(pipelined.allFormats(), first.allFormats());
        QCOMPARE(anatomy(&pipelined), anatomy(&first));
        QCOMPARE(page.width, readDocumentBytes(path, bytes).page.width);
        QCOMPARE(page.marginLeft, readDocumentBytes(path, bytes).page.marginLeft);
        for (const QTextFormat& f : first.allFormats())
            if (f.isImageFormat()) {
                const QUrl url(f.toImageFormat().name());
                // The image must be present in the reference, so that equal resources are not two
                // null ones.
                QVERIFY(!first.resource(QTextDocument::ImageResource, url).isNull());
                QCOMPARE(pipelined.resource(QTextDocument::ImageResource, url),
                         first.resource(QTextDocument::ImageResource, url));
            }
    }

    void badPartWayOpensNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("damaged compressed data") << damagedHalfWay();
        // </w:r> arrives while w:t is still open.
        QTest::newRow("broken XML") << zipped(bodyWith("<w:p><w:r><w:t>断</w:r></w:p>"));
        // One level of nesting past kMaxTableDepth.
        QTest::newRow("tables nested too deep") << zipped(bodyWith(tablesNested(kMaxTableDepth + 1)));
        // Without the closing tags, the XML ends inside the body.
        QTest::newRow("body cut short") << zipped(bodyWith(QByteArray(), QByteArray()));
    }

    void badPartWayOpensNothing()
    {
        QFETCH(QByteArray, file);
        const QString path = m_dir.filePath(QStringLiteral("bad.docx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(file);
        f.close();

        // The plain reading gives the error, number and description, that opening the file must
        // match.
        QString expected;
        try {
            loadDocumentFile(path);
            QFAIL("the file was read");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::BadFile));
            expected = e.description();
        }
        WordApplication word;
        try {
            word.documents().open(path);
            QFAIL("the file was opened");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::BadFile));
            QCOMPARE(e.description(), expected);
        }
        // A failed open leaves no document behind.
        QCOMPARE(word.documents().count(), 0);
        // The engine goes on working: a good file opens.
        const QString good = fixture::write(m_dir, QStringLiteral("good.docx"), QStringLiteral("p | 好"));
        QCOMPARE(word.documents().open(good).textDocument()->toPlainText(), QStringLiteral("好"));
        word.quit();
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestDocengineOpening)
#include "tst_docengine_opening.moc"
