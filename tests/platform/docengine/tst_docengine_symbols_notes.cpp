// What the document reader makes of a symbol font's codes (an inserted symbol, or its private-use character in a run
// of that font, as another word processor saves it) and of the footnotes and endnotes a paragraph refers to.
#include "platform/docengine/DocxReader.h"
#include "platform/docengine/Props.h"
#include "platform/docengine/ZipArchive.h"

#include <QTest>

namespace {

const QByteArray kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

QByteArray rel(const char* id, const char* type, const char* target)
{
    return QByteArray("<Relationship Id=\"") + id +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type + "\" Target=\"" +
           target + "\"/>";
}

// A package of a body and, when given, the notes parts.
QByteArray package(const QByteArray& body, const QByteArray& footnotes = {}, const QByteArray& endnotes = {})
{
    docengine::ZipWriter zip;
    zip.add(QStringLiteral("_rels/.rels"),
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\">" +
                rel("rId1", "officeDocument", "word/document.xml") + "</Relationships>");
    QByteArray rels;
    if (!footnotes.isEmpty()) {
        rels += rel("rId8", "footnotes", "footnotes.xml");
        zip.add(QStringLiteral("word/footnotes.xml"),
                "<?xml version=\"1.0\"?><w:footnotes " + kW + ">" + footnotes + "</w:footnotes>");
    }
    if (!endnotes.isEmpty()) {
        rels += rel("rId9", "endnotes", "endnotes.xml");
        zip.add(QStringLiteral("word/endnotes.xml"),
                "<?xml version=\"1.0\"?><w:endnotes " + kW + ">" + endnotes + "</w:endnotes>");
    }
    zip.add(QStringLiteral("word/_rels/document.xml.rels"),
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\">" +
                rels + "</Relationships>");
    zip.add(QStringLiteral("word/document.xml"),
            "<?xml version=\"1.0\"?><w:document " + kW + "><w:body>" + body + "</w:body></w:document>");
    return zip.finish().value_or(QByteArray());
}

QString firstText(const docengine::LoadedFile& f)
{
    return f.tree.items.value(0).paragraph.text();
}

QByteArray note(const char* kind, const char* id, const QByteArray& paragraphs, const char* type = nullptr)
{
    return QByteArray("<w:") + kind + (type ? QByteArray(" w:type=\"") + type + "\"" : QByteArray()) + " w:id=\"" + id +
           "\">" + paragraphs + "</w:" + kind + ">";
}

} // namespace

class TestDocengineSymbolsNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void symbols_data()
    {
        QTest::addColumn<QByteArray>("run"); // what stands between "InSAR" and "指数"
        QTest::addColumn<QString>("text");

        const auto sym = [](const char* font, const char* code) {
            return QByteArray("<w:r><w:sym w:font=\"") + font + "\" w:char=\"" + code + "\"/></w:r>";
        };
        const auto inFont = [](const char* font, const QString& text) {
            return QByteArray("<w:r><w:rPr><w:rFonts w:ascii=\"") + font + "\" w:hAnsi=\"" + font +
                   "\"/></w:rPr><w:t>" + text.toUtf8() + "</w:t></w:r>";
        };
        QTest::newRow("Symbol α") << sym("Symbol", "F061") << QStringLiteral("InSARα指数");
        QTest::newRow("Symbol α, code without F0") << sym("Symbol", "61") << QStringLiteral("InSARα指数");
        QTest::newRow("Symbol Ω") << sym("Symbol", "F057") << QStringLiteral("InSARΩ指数");
        QTest::newRow("Symbol ±") << sym("Symbol", "F0B1") << QStringLiteral("InSAR±指数");
        QTest::newRow("Symbol ≤") << sym("Symbol", "F0A3") << QStringLiteral("InSAR≤指数");
        QTest::newRow("Symbol digit") << sym("symbol", "F032") << QStringLiteral("InSAR2指数");
        QTest::newRow("Wingdings check mark") << sym("Wingdings", "F0FC") << QStringLiteral("InSAR✔指数");
        QTest::newRow("Wingdings ballot box") << sym("Wingdings", "F0FE") << QStringLiteral("InSAR☑指数");
        QTest::newRow("Wingdings ①") << sym("Wingdings", "F081") << QStringLiteral("InSAR①指数");
        // A code the font shows no Unicode character for, or a font whose codes are unknown: the code as it is, a
        // private-use character, which the reader of the text names; never another letter.
        QTest::newRow("Symbol code without a character")
            << sym("Symbol", "F0E6") << QStringLiteral("InSAR") + QChar(0xF0E6) + QStringLiteral("指数");
        QTest::newRow("Wingdings 2") << sym("Wingdings 2", "F050")
                                     << QStringLiteral("InSAR") + QChar(0xF050) + QStringLiteral("指数");
        QTest::newRow("an ordinary font's character") << sym("宋体", "2103") << QStringLiteral("InSAR℃指数");
        // Saved by another word processor: the code as a private-use character in a run of the font.
        QTest::newRow("private-use α in a Symbol run")
            << inFont("Symbol", QString(QChar(0xF061))) << QStringLiteral("InSARα指数");
        QTest::newRow("private-use check in a Wingdings run")
            << inFont("Wingdings", QString(QChar(0xF0FC))) << QStringLiteral("InSAR✔指数");
        QTest::newRow("private-use character in another font")
            << inFont("Arial", QString(QChar(0xF061)))
            << QStringLiteral("InSAR") + QChar(0xF061) + QStringLiteral("指数");
        QTest::newRow("letters in a Symbol run stay")
            << inFont("Symbol", QStringLiteral("a")) << QStringLiteral("InSARa指数");
    }

    void symbols()
    {
        QFETCH(QByteArray, run);
        QFETCH(QString, text);
        const docengine::LoadedFile f =
            docengine::readDocx(package("<w:p><w:r><w:t>InSAR</w:t></w:r>" + run + "<w:r><w:t>指数</w:t></w:r></w:p>"));
        QCOMPARE(firstText(f), text);
    }

    void notes()
    {
        const QByteArray separators =
            note("footnote", "-1", "<w:p><w:r><w:separator/></w:r></w:p>", "separator") +
            note("footnote", "0", "<w:p><w:r><w:continuationSeparator/></w:r></w:p>", "continuationSeparator");
        const QByteArray footnotes =
            separators +
            note("footnote", "2",
                 "<w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> 见附件三</w:t></w:r></w:p>") +
            note("footnote", "3", "<w:p><w:r><w:t>第一行</w:t></w:r></w:p><w:p><w:r><w:t>第二行</w:t></w:r></w:p>");
        const QByteArray endnotes = note("endnote", "1", "<w:p><w:r><w:endnoteRef/><w:t>尾注的话</w:t></w:r></w:p>");
        const QByteArray body =
            "<w:p><w:r><w:t>正文</w:t></w:r><w:r><w:footnoteReference "
            "w:id=\"2\"/></w:r><w:r><w:t>之后</w:t></w:r></w:p>"
            "<w:p><w:r><w:t>无注</w:t></w:r></w:p>"
            "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>格中</w:t></w:r><w:r><w:footnoteReference w:id=\"3\"/></w:r>"
            "<w:r><w:endnoteReference w:id=\"1\"/></w:r><w:r><w:footnoteReference w:id=\"99\"/></w:r></w:p></w:tc>"
            "</w:tr></w:tbl><w:p/>";
        const docengine::LoadedFile f = docengine::readDocx(package(body, footnotes, endnotes));
        const auto& items = f.tree.items;
        QVERIFY(items.size() >= 3);
        // The text keeps no trace of the references; the notes go with their paragraphs.
        QCOMPARE(items[0].paragraph.text(), QStringLiteral("正文之后"));
        QCOMPARE(items[0].paragraph.format.property(docengine::PropNotes).toStringList(),
                 QStringList{QStringLiteral("F见附件三")});
        QCOMPARE(items[1].paragraph.format.property(docengine::PropNotes).toStringList(), QStringList{});
        QVERIFY(items[2].isTable());
        const docengine::Paragraph& inCell = items[2].table->cells.value(0).items.value(0).paragraph;
        QCOMPARE(inCell.text(), QStringLiteral("格中"));
        QCOMPARE(inCell.format.property(docengine::PropNotes).toStringList(),
                 (QStringList{QStringLiteral("F第一行\n第二行"), QStringLiteral("E尾注的话")}));
    }

    // A paragraph that refers to more notes than the reader follows keeps those it follows and, in the last
    // place, a note that says the rest were not read: nothing goes without a word.
    void notesBeyondTheLimit()
    {
        const int many = 300;
        QByteArray footnotes;
        QByteArray references;
        for (int i = 1; i <= many; ++i) {
            const QByteArray id = QByteArray::number(i);
            footnotes += note("footnote", id.constData(), "<w:p><w:r><w:t>注" + id + "</w:t></w:r></w:p>");
            references += "<w:r><w:footnoteReference w:id=\"" + id + "\"/></w:r>";
        }
        const docengine::LoadedFile f =
            docengine::readDocx(package("<w:p><w:r><w:t>正文</w:t></w:r>" + references + "</w:p>", footnotes));
        const QStringList notes = f.tree.items.value(0).paragraph.format.property(docengine::PropNotes).toStringList();
        QVERIFY(notes.size() > 1 && notes.size() < many);
        QCOMPARE(notes.first(), QStringLiteral("F注1"));
        QVERIFY2(notes.last().contains(QStringLiteral("未能读出")), qPrintable(notes.last()));
        QCOMPARE(notes.at(notes.size() - 2), QStringLiteral("F注%1").arg(notes.size() - 1));
    }
};

QTEST_MAIN(TestDocengineSymbolsNotes)
#include "tst_docengine_symbols_notes.moc"
