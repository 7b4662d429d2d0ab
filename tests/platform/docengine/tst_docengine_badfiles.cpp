// Damaged and hostile document files give a clear error (or open without the bad part) and never crash,
// hang or write anything. With DOCENGINE_FUZZ_CORPUS set to a folder, the test also leaves its inputs
// there as the seed corpus of the reader's fuzzer.
#include "ChildProcess.h"
#include "DocFixture.h"

#include "platform/docengine/DocxReader.h"
#include "platform/docengine/ZipArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTest>

#include <sys/stat.h>

using namespace docengine;

namespace {

// Namespace declarations for the w, r, wp and a prefixes, spliced into each root element here so
// that the body text and the image paragraph can use those prefixes.
const QByteArray kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";

// Builds a package whose root relationships always point at word/document.xml. With withDocument
// false that part is left out while the pointer stays, so the reader is sent to a part that is
// absent. Extra parts follow in the map's key order.
QByteArray package(const QByteArray& documentXml, const QMap<QString, QByteArray>& extra = {}, bool withDocument = true)
{
    ZipWriter zip;
    zip.add(
        QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    if (withDocument)
        zip.add(QStringLiteral("word/document.xml"), documentXml);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        zip.add(it.key(), it.value());
    // A failed finish gives an empty array, which then reads like the "empty" row rather than a
    // package.
    return zip.finish().value_or(QByteArray());
}

// Wraps inner in an XML declaration, a w:document root with the namespaces of kW, and w:body;
// body("<w:p/>") gives one empty paragraph inside a complete document part.
QByteArray body(const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document " + kW + "><w:body>" + inner +
           "</w:body></w:document>";
}

// One relationship with Id rImg, the id that kImageParagraph embeds, so the rels given beside it
// decide where the image comes from; external adds TargetMode="External".
QByteArray imageRels(const QByteArray& target, bool external = false)
{
    return "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rImg\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
           "Target=\"" +
           target + "\"" + (external ? " TargetMode=\"External\"" : "") + "/></Relationships>";
}

// A text run, then a drawing with a very large width and a negative height whose blip refers to
// rImg.
const QByteArray kImageParagraph =
    "<w:p><w:r><w:t>图</w:t></w:r><w:r><w:drawing><wp:inline><wp:extent cx=\"12700000000\" cy=\"-5\"/>"
    "<a:graphic><a:graphicData><a:blip "
    "r:embed=\"rImg\"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";

// Puts depth copies of open before core and depth copies of close after it; nested(2, "<a>",
// "</a>", "x") gives "<a><a>x</a></a>".
QByteArray nested(int depth, const QByteArray& open, const QByteArray& close, const QByteArray& core)
{
    QByteArray s;
    for (int i = 0; i < depth; ++i)
        s += open;
    s += core;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

// A long body whose compressed bytes are damaged half-way: its start inflates and reads well, its rest does not.
QByteArray bodyDamagedHalfWay()
{
    QByteArray paragraphs;
    // Three thousand paragraphs make the document part long enough that its middle lies well
    // inside the compressed data.
    for (int i = 0; i < 3000; ++i)
        paragraphs += "<w:p><w:r><w:t>第" + QByteArray::number(i) + "段，一段正文。</w:t></w:r></w:p>";
    QByteArray zip = package(body(paragraphs));
    // Reads a little-endian 16-bit field of the archive, as the ZIP format stores them.
    const auto u16 = [&](qsizetype at) { return int(uchar(zip.at(at))) | int(uchar(zip.at(at + 1))) << 8; };
    // A ZIP local header is 30 fixed bytes followed by the file name, so the header starts 30
    // bytes before the first place the name occurs.
    const qsizetype header = zip.indexOf("word/document.xml") - 30; // its local header
    // Data begins after the fixed header, the name (length at offset 26) and the extra field
    // (length at offset 28).
    const qsizetype data = header + 30 + u16(header + 26) + u16(header + 28);
    // The compressed size is the 32-bit field at offset 18, put together from two 16-bit halves.
    const qsizetype size = u16(header + 18) | qsizetype(u16(header + 20)) << 16;
    // XORing 64 bytes from the middle of the compressed data leaves the first half inflating
    // cleanly.
    for (qsizetype i = 0; i < 64; ++i)
        zip[data + size / 2 + i] = char(zip.at(data + size / 2 + i) ^ 0x5a);
    return zip;
}

QByteArray validFile()
{
    // Built once from a script that holds a bold paragraph, a table whose first row has a single
    // cell given span=2 and a second row of two cells, and a closing paragraph.
    static const QByteArray bytes = [] {
        const ScriptResult r =
            parseDocumentScript(QStringLiteral("p bold | 标题\ntable widths=100pt,100pt\n row\n  cell span=2 | 甲\n "
                                               "row\n  cell | 乙\n  cell | 丙\nend\np | 尾"));
        return buildDocx(r.tree, r.page);
    }();
    return bytes;
}

// A device that takes a given number of bytes and then fails.
class FailDevice : public QIODevice
{
public:
    // Opens itself write-only at once, so a writer can use it without opening it.
    explicit FailDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }

protected:
    // Write-only: any read fails.
    qint64 readData(char*, qint64) override { return -1; }
    // Accepts bytes until capacity is reached, cutting the last write short, then fails every
    // call. With capacity 100, a 150-byte write returns 100 and the next write returns -1 with the
    // error string set.
    qint64 writeData(const char*, qint64 len) override
    {
        if (m_written >= m_capacity) {
            setErrorString(QStringLiteral("磁盘已满"));
            return -1;
        }
        const qint64 n = qMin(len, m_capacity - m_written);
        m_written += n;
        return n;
    }

private:
    qint64 m_capacity;
    qint64 m_written = 0;
};

} // namespace

class TestDocengineBadFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set before any test creates a WordApplication; cleanupTestCase ends every instance.
    void initTestCase() { WordApplication::setHeadless(true); }
    void cleanupTestCase() { WordApplication::quitAll(); }

    // Each row gives the file's bytes and whether readDocx must accept it; a refused file must
    // raise BadFile.
    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");

        // The valid file is the base of the truncated and damaged rows.
        const QByteArray valid = validFile();
        QTest::newRow("valid") << valid << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not a document") << QByteArray("just some text, no archive") << false;
        QTest::newRow("old binary format")
            << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\x01') << false;
        QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi hello}") << false;
        // Half the archive loses its end, where the ZIP central directory lies; thirty bytes hold
        // only part of the first local header.
        QTest::newRow("truncated archive") << valid.left(valid.size() / 2) << false;
        QTest::newRow("archive head only") << valid.left(30) << false;
        QByteArray flipped = valid;
        // Flips every 97th byte from offset 60, stopping 200 bytes before the end.
        for (int i = 60; i < flipped.size() - 200; i += 97)
            flipped[i] = char(flipped[i] ^ 0x5A);
        QTest::newRow("damaged archive") << flipped << false;
        // The package still points at word/document.xml but holds only another part.
        QTest::newRow("no document part")
            << package(QByteArray(), {{QStringLiteral("word/other.xml"), body("<w:p/>")}}, false) << false;
        QTest::newRow("body damaged half-way") << bodyDamagedHalfWay() << false;
        QTest::newRow("unclosed element") << package(body("<w:p><w:r><w:t>未完")) << false;
        QTest::newRow("not xml") << package("\x01\x02 not xml at all") << false;
        QTest::newRow("wrong root") << package("<?xml version=\"1.0\"?><html><body/></html>") << false;
        // Each entity repeats the previous one eight times: a is 10 characters, b 80, c 640, d
        // 5120, and the four uses of d would expand to 20480 characters; the row expects refusal.
        QTest::newRow("entity expansion")
            << package(
                   "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                   "\"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]><w:document " +
                   kW + "><w:body><w:p><w:r><w:t>&d;&d;&d;&d;</w:t></w:r></w:p></w:body></w:document>")
            << false;
        // An external entity naming a local file; the row expects the file to be refused rather
        // than read.
        QTest::newRow("external entity")
            << package("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><w:document " +
                       kW + "><w:body><w:p><w:r><w:t>&e;</w:t></w:r></w:p></w:body></w:document>")
            << false;
        QTest::newRow("undeclared entity") << package(body("<w:p><w:r><w:t>&nothing;</w:t></w:r></w:p>")) << false;
        // Deep nesting is refused at 400 levels of content controls and 40 levels of tables, while
        // three levels of tables must still open.
        QTest::newRow("elements nested too deep")
            << package(body(nested(400, "<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", "<w:p/>"))) << false;
        QTest::newRow("tables nested too deep")
            << package(body(nested(40, "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>", "<w:p/>"))) << false;
        QTest::newRow("tables nested a little")
            << package(body(nested(3, "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>", "<w:p/>") + "<w:p/>"))
            << true;
        // Values past the range of int, a negative page height and a margin of "nan"; the file
        // must still open.
        QTest::newRow("huge numbers")
            << package(
                   body("<w:p><w:pPr><w:ind w:left=\"99999999999\" "
                        "w:firstLine=\"-99999999\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"999999999\"/>"
                        "</w:rPr><w:t>大</w:t></w:r></w:p><w:tbl><w:tblGrid><w:gridCol "
                        "w:w=\"999999999\"/></w:tblGrid><w:tr><w:tc><w:tcPr>"
                        "<w:gridSpan "
                        "w:val=\"2147483647\"/><w:vMerge/></w:tcPr><w:p/></w:tc></w:tr><w:tr><w:tc><w:tcPr><w:vMerge/>"
                        "</w:tcPr><w:p/></w:tc></w:tr></w:tbl><w:p/><w:sectPr><w:pgSz w:w=\"1\" w:h=\"-5\"/><w:pgMar "
                        "w:left=\"99999999\" "
                        "w:right=\"nan\"/></w:sectPr>"))
            << true;
        // A continued merge with no start, spans wider than the grid, cells skipped by gridBefore
        // and an empty row; the file must still open.
        QTest::newRow("cells in a tangle")
            << package(body("<w:tbl><w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc><w:tc><w:tcPr><w:gridSpan "
                            "w:val=\"3\"/><w:vMerge "
                            "w:val=\"restart\"/></w:tcPr><w:p/></w:tc></w:tr><w:tr><w:trPr><w:gridBefore "
                            "w:val=\"2\"/></w:trPr><w:tc><w:tcPr>"
                            "<w:vMerge/><w:gridSpan "
                            "w:val=\"5\"/></w:tcPr><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr>"
                            "<w:tr/></w:tbl><w:p/>"))
            << true;
        // Image targets outside the package, on the net, holding no picture, or too big to unpack
        // all leave the document readable; the 60 MiB of zeros compress to a small archive.
        QTest::newRow("image outside the package")
            << package(body(kImageParagraph),
                       {{QStringLiteral("word/_rels/document.xml.rels"), imageRels("../../../../etc/passwd")}})
            << true;
        QTest::newRow("image on the net")
            << package(body(kImageParagraph), {{QStringLiteral("word/_rels/document.xml.rels"),
                                                imageRels("http://example.invalid/x.png", true)}})
            << true;
        QTest::newRow("image that is no image")
            << package(body(kImageParagraph),
                       {{QStringLiteral("word/_rels/document.xml.rels"), imageRels("media/x.png")},
                        {QStringLiteral("word/media/x.png"), QByteArray("not a picture")}})
            << true;
        QTest::newRow("image too large to unpack")
            << package(body(kImageParagraph),
                       {{QStringLiteral("word/_rels/document.xml.rels"), imageRels("media/big.png")},
                        {QStringLiteral("word/media/big.png"), QByteArray(60 * 1024 * 1024, '\0')}})
            << true;
        // Style A is based on B and B on A; the cycle must not stop the file from opening.
        QTest::newRow("styles based on each other")
            << package(body("<w:p><w:pPr><w:pStyle w:val=\"A\"/></w:pPr><w:r><w:t>环</w:t></w:r></w:p>"),
                       {{QStringLiteral("word/styles.xml"),
                         "<w:styles " + kW +
                             "><w:style w:type=\"paragraph\" w:styleId=\"A\"><w:basedOn w:val=\"B\"/></w:style>"
                             "<w:style w:type=\"paragraph\" w:styleId=\"B\"><w:basedOn "
                             "w:val=\"A\"/><w:rPr><w:b/></w:rPr></w:style></w:styles>"}})
            << true;
        // Bytes that are not valid UTF-8 inside a text element make the file refused.
        QTest::newRow("invalid utf-8") << package(body("<w:p><w:r><w:t>\xff\xfe\xc3</w:t></w:r></w:p>")) << false;
    }

    void hostileInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        // Saved before reading, so the corpus gets every row, whether or not the row passes.
        saveSeed(bytes);
        try {
            const LoadedFile f = readDocx(bytes);
            QVERIFY2(opens, "a bad file was read without complaint");
            // What was read builds a document whose lines can be walked.
            WordApplication word;
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("x.docx"));
            writeDocx(f.tree, f.page, path);
            Document doc = word.documents().open(path);
            QVERIFY(!doc.lines().isEmpty());
            Selection sel = word.selection();
            // Moves down one line at a time until no move is made, walking every line; a line
            // model that never ends would hang here.
            while (sel.moveDown(Unit::Line, 1) > 0) {
            }
        } catch (const WordError& e) {
            // Only rows expected to fail may get here, and their error must be BadFile with a
            // description.
            QVERIFY2(!opens, qPrintable(e.description()));
            QCOMPARE(e.number(), int(WordError::BadFile));
            QVERIFY(!e.description().isEmpty());
        }
    }

    // A document part that unpacks past the reader's limit is refused for its size, not as a missing part.
    void documentPartTooLargeIsNamedSo()
    {
        // The spaces come after the closing root, so the part is well formed up to its end but
        // unpacks past kMaxPartBytes; being only spaces, it compresses to well under 2 MiB.
        const QByteArray huge = package(body("<w:p/>") + QByteArray(kMaxPartBytes + 1024, ' '));
        QVERIFY(huge.size() < 2 * 1024 * 1024); // small on disk, huge unpacked
        try {
            readDocx(huge);
            QFAIL("an oversized document part was read");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::BadFile));
            QVERIFY2(e.description().contains(QStringLiteral("超出了允许的大小")), qPrintable(e.description()));
            QVERIFY2(!e.description().contains(QStringLiteral("缺少")), qPrintable(e.description()));
        }
    }

    // A word processor writes the same content twice inside mc:AlternateContent (a choice and its fallback);
    // only one of them is content, wherever the element stands.
    void alternativeContentIsReadOnce()
    {
        // The same paragraph as choice and fallback, used once in the body and once inside the
        // first cell.
        const QByteArray mc =
            "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
            "<mc:Choice Requires=\"w14\"><w:p><w:r><w:t>选一</w:t></w:r></w:p></mc:Choice>"
            "<mc:Fallback><w:p><w:r><w:t>选一</w:t></w:r></w:p></mc:Fallback></mc:AlternateContent>";
        const QByteArray bytes = package(body(mc + "<w:tbl><w:tr><w:tc>" + mc +
                                              "</w:tc><w:tc><w:p><w:r><w:t>乙</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                                              "<w:p/>"));
        saveSeed(bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alt.docx"));
        const LoadedFile f = readDocx(bytes);
        writeDocx(f.tree, f.page, path);
        WordApplication word;
        Document doc = word.documents().open(path);
        // Two copies in all, one from the body and one from the cell; reading both branches would
        // give four.
        QCOMPARE(doc.paragraphs().count(QStringLiteral("选一")), 2);
        QCOMPARE(doc.cellText(1, 1, 1), QStringLiteral("选一"));
    }

    // A pipe or a folder chosen as the document is no file: it is named so, not as missing, and never opened (a
    // pipe would wait for a writer).
    void notAnOrdinaryFileIsNamedSo()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("管道.docx"));
        // Makes a named pipe readable and writable by the owner only; the loop then tries the pipe
        // and the temporary folder itself.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        WordApplication word;
        for (const QString& path : {pipe, dir.path()}) {
            try {
                word.documents().open(path);
                QFAIL("something that is no file was opened");
            } catch (const WordError& e) {
                QVERIFY2(e.description().contains(QStringLiteral("不是普通文件")), qPrintable(e.description()));
                QVERIFY2(!e.description().contains(QStringLiteral("找不到")), qPrintable(e.description()));
            }
        }
    }

    void writeFailureIsReported()
    {
        // A 100-byte device fills during the write, so writeDocxTo must return false; a 1 MiB
        // device takes the whole file.
        const ScriptResult r = parseDocumentScript(QStringLiteral("p | 内容"));
        FailDevice dev(100);
        QVERIFY(!writeDocxTo(dev, r.tree, r.page));
        FailDevice roomy(1 << 20);
        QVERIFY(writeDocxTo(roomy, r.tree, r.page));
    }

    void failedSaveLeavesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("folder.wrd"));
        // The target path is a folder, so the save cannot create its file.
        QVERIFY(QDir().mkpath(target)); // a folder where the file should go
        WordApplication word;
        Document doc = word.documents().add();
        word.selection().typeText(QStringLiteral("正文"));
        try {
            doc.saveAs(target);
            QFAIL("saved over a folder");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::CannotSave));
        }
        // Lists files, hidden ones included, but not folders, so the target folder does not count;
        // a leftover temporary file would.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A disk that fills up while a document is saved over an older one: a clear error naming the file, and the
    // old document byte for byte as it was (never an empty file that "was saved").
    void fullDiskKeepsTheOldDocument_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::newRow("docx") << false;
        QTest::newRow("pdf") << true;
    }

    void fullDiskKeepsTheOldDocument()
    {
        QFETCH(bool, pdf);
        QTemporaryDir dir;
        const QString target = dir.filePath(pdf ? QStringLiteral("报告.pdf") : QStringLiteral("报告.docx"));
        // The old document is small; the new one has 3000 paragraphs, each with different digits
        // from i * 7919 % 10007.
        const ScriptResult small = parseDocumentScript(QStringLiteral("p | 旧的内容"));
        QString script;
        for (int i = 0; i < 3000; ++i)
            script += QStringLiteral("p | 第%1段 %2\n").arg(i).arg(i * 7919 % 10007);
        const ScriptResult big = parseDocumentScript(script);
        QTextDocument bigText;
        bigText.setPlainText(script);
        QTextDocument smallText(QStringLiteral("旧的内容"));
        if (pdf)
            writePdf(&smallText, small.page, target);
        else
            writeDocx(small.tree, small.page, target);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray old = f.readAll();
        f.close();

        // The size limit is the old file's size plus 1024 bytes, room for the small document but
        // not for the big one; the lambda hands the error's description back and reports failure.
        const ChildResult r = runUnderSizeLimit(rlim_t(old.size()) + 1024, [&](QString* error) {
            try {
                if (pdf)
                    writePdf(&bigText, big.page, target);
                else
                    writeDocx(big.tree, big.page, target);
                return true;
            } catch (const WordError& e) {
                *error = e.description();
                return false;
            }
        });
        QVERIFY(r.ran);
        QVERIFY(!r.ok);
        // The error must name the target in native separators and speak of the size limit.
        QVERIFY2(r.error.contains(QDir::toNativeSeparators(target)), qPrintable(r.error));
        QVERIFY2(r.error.contains(QStringLiteral("文件超过了允许的大小")), qPrintable(r.error));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old bytes stay exactly as they were, and the folder holds the target alone, with no
        // temporary file left behind.
        QCOMPARE(f.readAll(), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
    }

private:
    // Does nothing unless DOCENGINE_FUZZ_CORPUS is set. Each seed is a mode byte plus data,
    // matching the fuzzer's first byte modulo 3.
    static void saveSeed(const QByteArray& bytes)
    {
        const QByteArray dir = qgetenv("DOCENGINE_FUZZ_CORPUS");
        if (dir.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        auto save = [&](char mode, const QByteArray& data) {
            const QByteArray seed = QByteArray(1, mode) + data;
            // Naming a seed after the SHA-1 of its bytes makes equal seeds overwrite one file
            // instead of piling up.
            QFile f(
                QDir(QString::fromLocal8Bit(dir))
                    .filePath(QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex())));
            if (f.open(QIODevice::WriteOnly))
                f.write(seed);
        };
        save('\0', bytes); // the fuzzer's mode 0: a whole file
        ZipReader zip(bytes);
        // A part is saved as a seed only when the archive yields it; unreadable archives give just
        // the mode-0 seed.
        if (const auto xml = zip.read(QStringLiteral("word/document.xml"), 1 << 20))
            save('\1', *xml); // mode 1: the document part
        if (const auto xml = zip.read(QStringLiteral("word/styles.xml"), 1 << 20))
            save('\2', *xml); // mode 2: the style part
    }
};

QTEST_MAIN(TestDocengineBadFiles)
#include "tst_docengine_badfiles.moc"
