// libFuzzer target of the document reader. The first byte of an input picks what the rest is:
//   0  a whole file, as readDocx() gets it from disk;
//   1  the document part (word/document.xml), put into an otherwise valid package;
//   2  the style part (word/styles.xml), beside a small valid document part.
// What reads without error is also built into a document whose lines are laid out, so that the builder
// and the line model see every structure the reader lets through.
#include "platform/docengine/DocxReader.h"
#include "platform/docengine/ZipArchive.h"

#include <QGuiApplication>
#include <QTextDocument>

using namespace docengine;

namespace {

QByteArray package(const QByteArray& document, const QByteArray& styles)
{
    ZipWriter zip;
    zip.add(
        QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    zip.add(QStringLiteral("word/document.xml"), document);
    if (!styles.isEmpty())
        zip.add(QStringLiteral("word/styles.xml"), styles);
    return zip.finish().value_or(QByteArray());
}

const QByteArray kSmallDocument =
    "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body><w:p><w:pPr><w:pStyle w:val=\"A\"/></w:pPr><w:r><w:rPr><w:rStyle w:val=\"C\"/></w:rPr><w:t>字</w:t></w:r>"
    "</w:p></w:body></w:document>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_docx_reader";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    QByteArray file;
    switch (data[0] % 3) {
    case 0:
        file = rest;
        break;
    case 1:
        file = package(rest, QByteArray());
        break;
    default:
        file = package(kSmallDocument, rest);
        break;
    }
    try {
        const LoadedFile loaded = readDocx(file);
        QTextDocument doc;
        buildDocument(&doc, loaded.tree);
        LineModel lines(&doc);
        lines.setPage(loaded.page);
        lines.allLines();
    } catch (const WordError&) {
    }
    return 0;
}
