// What the document reader makes of a symbol font's codes (an inserted symbol, or its private-use character in a run
// of that font, as another word processor saves it) and of the footnotes and endnotes a paragraph refers to.
#include "platform/docengine/DocxReader.h"
#include "platform/docengine/Props.h"
#include "platform/docengine/ZipArchive.h"

#include <QTest>
#include <functional>

namespace {

// The w namespace declaration spliced into the root element of each part that package() writes.
const QByteArray kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// Builds one Relationship element whose type is the name given, appended to the standard
// relationship type base. For example, rel("rId8", "footnotes", "footnotes.xml") gives an element
// with Id rId8 and Target footnotes.xml.
QByteArray rel(const char* id, const char* type, const char* target)
{
    return QByteArray("<Relationship Id=\"") + id +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type + "\" Target=\"" +
           target + "\"/>";
}

// A character style whose font is Symbol.
const QByteArray kGreekStyle = "<w:style w:type=\"character\" w:styleId=\"Greek\"><w:name w:val=\"Greek\"/><w:rPr>"
                               "<w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr></w:style>";

// A package of a body and, when given, the notes parts and the styles.
QByteArray package(const QByteArray& body, const QByteArray& footnotes = {}, const QByteArray& endnotes = {},
                   const QByteArray& styles = {})
{
    // Builds a minimal package in memory. The document part and both relationship parts are always
    // written; the styles and notes parts only when their content is non-empty.
    docengine::ZipWriter zip;
    if (!styles.isEmpty())
        zip.add(QStringLiteral("word/styles.xml"),
                "<?xml version=\"1.0\"?><w:styles " + kW + ">" + styles + "</w:styles>");
    zip.add(QStringLiteral("_rels/.rels"),
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\">" +
                rel("rId1", "officeDocument", "word/document.xml") + "</Relationships>");
    // Collects the document's relationships. A notes part gets one only when it is written, so
    // with no notes this is an empty Relationships element.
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
    // If the archive cannot be finished, readDocx receives an empty byte array.
    return zip.finish().value_or(QByteArray());
}

// QVector::value(0) gives a default-constructed item when the tree has no items, rather than
// reading out of range.
QString firstText(const docengine::LoadedFile& f)
{
    return f.tree.items.value(0).paragraph.text();
}

// Builds one note element, adding the w:type attribute only when type is non-null. For example,
// note("footnote", "-1", x, "separator") gives <w:footnote w:type="separator"
// w:id="-1">x</w:footnote>.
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

        // A w:sym run: the symbol is given as a font name and a hexadecimal code, not as text.
        const auto sym = [](const char* font, const char* code) {
            return QByteArray("<w:r><w:sym w:font=\"") + font + "\" w:char=\"" + code + "\"/></w:r>";
        };
        // A text run with the same font set for both w:ascii and w:hAnsi, so every Latin character
        // of text falls under that font.
        const auto inFont = [](const char* font, const QString& text) {
            return QByteArray("<w:r><w:rPr><w:rFonts w:ascii=\"") + font + "\" w:hAnsi=\"" + font +
                   "\"/></w:rPr><w:t>" + text.toUtf8() + "</w:t></w:r>";
        };
        QTest::newRow("Symbol α") << sym("Symbol", "F061") << QStringLiteral("InSARα指数");
        // A code without the F0 prefix must map the same as with it: 61 and F061 both give α.
        QTest::newRow("Symbol α, code without F0") << sym("Symbol", "61") << QStringLiteral("InSARα指数");
        QTest::newRow("Symbol Ω") << sym("Symbol", "F057") << QStringLiteral("InSARΩ指数");
        QTest::newRow("Symbol ±") << sym("Symbol", "F0B1") << QStringLiteral("InSAR±指数");
        QTest::newRow("Symbol ≤") << sym("Symbol", "F0A3") << QStringLiteral("InSAR≤指数");
        // The font name is lower case here and the expected result is still mapped.
        QTest::newRow("Symbol digit") << sym("symbol", "F032") << QStringLiteral("InSAR2指数");
        QTest::newRow("Wingdings check mark") << sym("Wingdings", "F0FC") << QStringLiteral("InSAR✔指数");
        QTest::newRow("Wingdings ballot box") << sym("Wingdings", "F0FE") << QStringLiteral("InSAR☑指数");
        QTest::newRow("Wingdings ①") << sym("Wingdings", "F081") << QStringLiteral("InSAR①指数");
        // A code the font shows no Unicode character for, or a font whose codes are unknown: the code as it is, a
        // private-use character, which the reader of the text names; never another letter.
        QTest::newRow("Symbol code without a character")
            << sym("Symbol", "F0E6") << QStringLiteral("InSAR") + QChar(0xF0E6) + QStringLiteral("指数");
        // A font whose codes the reader does not map keeps the code as it stands, as private-use
        // character U+F050.
        QTest::newRow("Wingdings 2") << sym("Wingdings 2", "F050")
                                     << QStringLiteral("InSAR") + QChar(0xF050) + QStringLiteral("指数");
        // A font that is not a symbol font takes the code as a Unicode code point: 2103 is ℃.
        QTest::newRow("an ordinary font's character") << sym("宋体", "2103") << QStringLiteral("InSAR℃指数");
        // Saved by another word processor: the code as a private-use character in a run of the font.
        QTest::newRow("private-use α in a Symbol run")
            << inFont("Symbol", QString(QChar(0xF061))) << QStringLiteral("InSARα指数");
        QTest::newRow("private-use check in a Wingdings run")
            << inFont("Wingdings", QString(QChar(0xF0FC))) << QStringLiteral("InSAR✔指数");
        // A private-use character is remapped only in a symbol-font run; in Arial it stays U+F061.
        QTest::newRow("private-use character in another font")
            << inFont("Arial", QString(QChar(0xF061)))
            << QStringLiteral("InSAR") + QChar(0xF061) + QStringLiteral("指数");
        // The code as its own character in a run of the font (as another word processor saves a symbol inserted
        // by its code without the private-use byte): the character the font shows, never the letter.
        QTest::newRow("a letter in a Symbol run")
            << inFont("Symbol", QStringLiteral("a")) << QStringLiteral("InSARα指数");
        // Each character is mapped on its own: D, - and p give Δ, − and π.
        QTest::newRow("letters and signs in a Symbol run")
            << inFont("Symbol", QStringLiteral("D-p")) << QStringLiteral("InSARΔ−π指数");
        QTest::newRow("Latin-1 codes in a Symbol run")
            << inFont("Symbol", QStringLiteral("\u00B0\u00D7\u00A3")) << QStringLiteral("InSAR°⋅≤指数");
        QTest::newRow("a letter in a Wingdings run")
            << inFont("Wingdings", QStringLiteral("l")) << QStringLiteral("InSAR●指数");
        QTest::newRow("a Latin-1 code in a Wingdings run")
            << inFont("Wingdings", QStringLiteral("\u00FC")) << QStringLiteral("InSAR✔指数");
        // A backtick (0x60) has no character in the font, so it becomes the private-use code
        // 0xF000 + 0x60 = 0xF060.
        QTest::newRow("a code without a character in a Symbol run")
            << inFont("Symbol", QStringLiteral("`"))
            << QStringLiteral("InSAR") + QChar(0xF060) + QStringLiteral("指数");
        // α is outside the font's single-byte code range, so it is not remapped.
        QTest::newRow("Greek typed in a Symbol run stays")
            << inFont("Symbol", QStringLiteral("α")) << QStringLiteral("InSARα指数");
        QTest::newRow("letters in another font stay")
            << inFont("Times New Roman", QStringLiteral("aD")) << QStringLiteral("InSARaD指数");
        // Symbol as the East Asian font only: Latin letters are shown in the Latin font, as they are.
        QTest::newRow("letters in a run whose East Asian font is Symbol")
            << QByteArray("<w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:eastAsia=\"Symbol\"/></w:rPr><w:t>aD</w:t></w:r>")
            << QStringLiteral("InSARaD指数");
        // The font comes only from the Greek style, which symbols() passes in every row.
        QTest::newRow("a Symbol run by its style")
            << QByteArray("<w:r><w:rPr><w:rStyle w:val=\"Greek\"/></w:rPr><w:t>b</w:t></w:r>")
            << QStringLiteral("InSARβ指数");
        // A code beyond the font's own is the Unicode character it is, as it is shown.
        QTest::newRow("Symbol α by its Unicode code") << sym("Symbol", "03B1") << QStringLiteral("InSARα指数");
        QTest::newRow("Wingdings ✔ by its Unicode code") << sym("Wingdings", "2714") << QStringLiteral("InSAR✔指数");
        // Each font for the characters it is given for: w:ascii for ASCII, w:hAnsi for the other Latin characters.
        QTest::newRow("Symbol for ASCII, a text font for the other Latin characters")
            << QByteArray("<w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Times New Roman\"/></w:rPr>"
                          "<w:t>a\u00d7\u00b5\u00e9</w:t></w:r>")
            << QStringLiteral("InSARα×µé指数");
        // w:hAnsi decides only for non-ASCII Latin characters: £ is mapped to ≤ while the ASCII a
        // keeps the text font.
        QTest::newRow("a text font for ASCII, Symbol for the other Latin characters")
            << QByteArray("<w:r><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Symbol\"/></w:rPr>"
                          "<w:t>a\u00a3</w:t></w:r>")
            << QStringLiteral("InSARa≤指数");
    }

    // What content controls and drawings leave in the text: a filled control its text, one showing its placeholder
    // nothing; a text box its text, any other drawing a U+FFFC of its kind (shown here by its name).
    void controlsAndDrawings_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // the paragraphs' texts joined by "|", a table's cells among them

        // Wraps content in a content control. The w:showingPlcHdr flag marks the content as
        // placeholder text, which the unfilled rows expect to drop.
        const auto control = [](const char* content, bool placeholder) {
            return QByteArray("<w:sdt><w:sdtPr><w:id w:val=\"1\"/>") + (placeholder ? "<w:showingPlcHdr/>" : "") +
                   "</w:sdtPr><w:sdtContent>" + content + "</w:sdtContent></w:sdt>";
        };
        const QByteArray typed = "<w:r><w:t>北京市东城区</w:t></w:r>";
        const QByteArray hint = "<w:r><w:t>单击或点击此处输入文字。</w:t></w:r>";
        QTest::newRow("a filled control around a run")
            << "<w:p><w:r><w:t>住址：</w:t></w:r>" + control(typed, false) + "</w:p>"
            << QStringLiteral("住址：北京市东城区");
        QTest::newRow("an unfilled control around a run")
            << "<w:p><w:r><w:t>住址：</w:t></w:r>" + control(hint, true) + "</w:p>" << QStringLiteral("住址：");
        // The placeholder paragraph itself survives as an empty paragraph, which gives the empty
        // text before the "|".
        QTest::newRow("an unfilled control around a paragraph")
            << control("<w:p>" + hint + "</w:p>", true) + "<w:p><w:r><w:t>后</w:t></w:r></w:p>"
            << QStringLiteral("|后");
        // The table's cells come first in the joined text, then the empty paragraph after the
        // table, which gives the trailing "|".
        QTest::newRow("a filled control around a cell")
            << "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>住址</w:t></w:r></w:p></w:tc>" +
                   control("<w:tc><w:p>" + typed + "</w:p></w:tc>", false) + "</w:tr></w:tbl><w:p/>"
            << QStringLiteral("住址|北京市东城区|");
        QTest::newRow("an unfilled control around a cell")
            << "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>住址</w:t></w:r></w:p></w:tc>" +
                   control("<w:tc><w:p>" + hint + "</w:p></w:tc>", true) + "</w:tr></w:tbl><w:p/>"
            << QStringLiteral("住址||");

        // Declares the drawing prefixes (wp, a, wps, v) on the w:drawing and w:pict elements that
        // use them.
        const QByteArray ns = "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                              "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                              "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
                              "xmlns:v=\"urn:schemas-microsoft-com:vml\"";
        // An inline drawing whose graphicData uri names the kind of object. The expected texts
        // show the reader telling a shape, a chart and a picture apart by that uri.
        const auto drawing = [&](const char* uri, const QByteArray& inside) {
            return "<w:r><w:drawing " + ns +
                   "><wp:inline><wp:extent cx=\"914400\" cy=\"457200\"/><a:graphic><a:graphicData uri=\"" + uri +
                   "\">" + inside + "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
        };
        const char* shapeUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
        // Puts the object between two runs of text, so each expected text shows exactly what the
        // object leaves behind.
        const auto paragraph = [](const QByteArray& object) {
            return "<w:p><w:r><w:t>图前</w:t></w:r>" + object + "<w:r><w:t>图后</w:t></w:r></w:p>";
        };
        QTest::newRow("a shape") << paragraph(drawing(shapeUri, "<wps:wsp><wps:bodyPr/></wps:wsp>"))
                                 << QStringLiteral("图前[图形]图后");
        QTest::newRow("a chart") << paragraph(drawing("http://schemas.openxmlformats.org/drawingml/2006/chart", ""))
                                 << QStringLiteral("图前[图表]图后");
        // The blip points at a relationship id the package never defines, so no image can be
        // loaded and the object still counts as a picture.
        QTest::newRow("a picture whose image is missing")
            << paragraph(drawing("http://schemas.openxmlformats.org/drawingml/2006/picture",
                                 "<a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                 "relationships\" r:embed=\"rId404\"/>"))
            << QStringLiteral("图前[图片]图后");
        // A text box leaves its own paragraph text inline rather than an object marker.
        QTest::newRow("a text box")
            << paragraph(drawing(shapeUri, "<wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>框中文字</w:t></w:r>"
                                           "</w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>"))
            << QStringLiteral("图前框中文字图后");
        // A VML shape, without w:drawing, is expected to be classed as a shape too.
        QTest::newRow("a VML shape") << paragraph("<w:r><w:pict " + ns +
                                                  "><v:rect style=\"width:72pt\"/></w:pict></w:r>")
                                     << QStringLiteral("图前[图形]图后");
    }

    void controlsAndDrawings()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // No notes or styles are passed, so the package holds only the body and the relationship
        // parts.
        const docengine::LoadedFile f = docengine::readDocx(package(body));
        QStringList texts;
        // Walks the tree depth first, with each table contributing its cells' paragraphs in cell
        // order, so paragraphs inside cells are joined in the order they are read.
        const std::function<void(const QVector<docengine::Item>&)> gather = [&](const QVector<docengine::Item>& items) {
            for (const docengine::Item& item : items) {
                if (item.isTable()) {
                    for (const auto& cell : item.table->cells)
                        gather(cell.items);
                    continue;
                }
                QString t;
                for (const docengine::Run& r : item.paragraph.runs) {
                    // Indexed by the value of PropObjectKind. The rows expect 0 for a picture, 1
                    // for a chart and 2 for a shape.
                    static const char* const kinds[] = {"[图片]", "[图表]", "[图形]"};
                    QString shown = r.text;
                    // Only runs that carry an object kind get their U+FFFC replaced, so any other
                    // U+FFFC would stay in the text.
                    if (r.format.hasProperty(docengine::PropObjectKind))
                        shown.replace(QChar::ObjectReplacementCharacter,
                                      QString::fromUtf8(kinds[r.format.intProperty(docengine::PropObjectKind)]));
                    t += shown;
                }
                texts.append(t);
            }
        };
        gather(f.tree.items);
        QCOMPARE(texts.join(QLatin1Char('|')), text);
    }

    void symbols()
    {
        QFETCH(QByteArray, run);
        QFETCH(QString, text);
        // Every row is read with the Greek character style present, so a row can select it by
        // w:rStyle.
        const docengine::LoadedFile f = docengine::readDocx(package(
            "<w:p><w:r><w:t>InSAR</w:t></w:r>" + run + "<w:r><w:t>指数</w:t></w:r></w:p>", {}, {}, kGreekStyle));
        QCOMPARE(firstText(f), text);
    }

    void notes()
    {
        // The separator notes, with ids -1 and 0, are in the part but no paragraph refers to them.
        // The expected lists show none of them.
        const QByteArray separators =
            note("footnote", "-1", "<w:p><w:r><w:separator/></w:r></w:p>", "separator") +
            note("footnote", "0", "<w:p><w:r><w:continuationSeparator/></w:r></w:p>", "continuationSeparator");
        // Footnote 2 starts with its reference mark and a leading space. The expected "F见附件三"
        // shows that both are gone and the note is prefixed F.
        const QByteArray footnotes =
            separators +
            note("footnote", "2",
                 "<w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> 见附件三</w:t></w:r></w:p>") +
            note("footnote", "3", "<w:p><w:r><w:t>第一行</w:t></w:r></w:p><w:p><w:r><w:t>第二行</w:t></w:r></w:p>");
        const QByteArray endnotes = note("endnote", "1", "<w:p><w:r><w:endnoteRef/><w:t>尾注的话</w:t></w:r></w:p>");
        // The cell's paragraph refers to footnote 3, endnote 1 and footnote 99. The part has no
        // footnote 99, and the expected list of two entries shows it is dropped.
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
        // The chained value(0) calls give a default paragraph, not an out-of-range read, if the
        // table has no cell or the cell has no items.
        const docengine::Paragraph& inCell = items[2].table->cells.value(0).items.value(0).paragraph;
        QCOMPARE(inCell.text(), QStringLiteral("格中"));
        QCOMPARE(inCell.format.property(docengine::PropNotes).toStringList(),
                 (QStringList{QStringLiteral("F第一行\n第二行"), QStringLiteral("E尾注的话")}));
    }

    // A note referred to inside a note goes with the paragraph that refers to the outer note, right after it,
    // whichever notes part the reader reads first; a note that refers to itself, or back to a note that refers to
    // it, is there once.
    void notesInsideNotes_data()
    {
        QTest::addColumn<QByteArray>("footnotes");
        QTest::addColumn<QByteArray>("endnotes");
        QTest::addColumn<QByteArray>("references"); // in the body's paragraph
        QTest::addColumn<QStringList>("notes");

        // A one-run paragraph with any reference runs appended after its text.
        const auto p = [](const QByteArray& text, const QByteArray& refs = {}) {
            return "<w:p><w:r><w:t>" + text + "</w:t></w:r>" + refs + "</w:p>";
        };
        // A reference run. kind "footnote" gives w:footnoteReference and kind "endnote" gives
        // w:endnoteReference.
        const auto ref = [](const char* kind, const char* id) {
            return QByteArray("<w:r><w:") + kind + "Reference w:id=\"" + id + "\"/></w:r>";
        };
        QTest::newRow("an endnote inside a footnote")
            << note("footnote", "2", p("脚注的话", ref("endnote", "1"))) << note("endnote", "1", p("尾注的话"))
            << ref("footnote", "2") << QStringList{QStringLiteral("F脚注的话"), QStringLiteral("E尾注的话")};
        QTest::newRow("a footnote inside an endnote")
            << note("footnote", "2", p("脚注的话")) << note("endnote", "1", p("尾注的话", ref("footnote", "2")))
            << ref("endnote", "1") << QStringList{QStringLiteral("E尾注的话"), QStringLiteral("F脚注的话")};
        // The endnote is referred to from the footnote's second paragraph. It still goes right
        // after that footnote and before footnote 3, which the body refers to next.
        QTest::newRow("a note inside a note's second paragraph, then the next reference")
            << note("footnote", "2", p("第一段") + p("第二段", ref("endnote", "1"))) +
                   note("footnote", "3", p("另一注"))
            << note("endnote", "1", p("尾注的话")) << ref("footnote", "2") + ref("footnote", "3")
            << QStringList{QStringLiteral("F第一段\n第二段"), QStringLiteral("E尾注的话"), QStringLiteral("F另一注")};
        // The footnote has no text, so only the note it refers to is listed.
        QTest::newRow("a note of nothing but a reference")
            << note("footnote", "2", "<w:p>" + ref("endnote", "1") + "</w:p>") << note("endnote", "1", p("尾注的话"))
            << ref("footnote", "2") << QStringList{QStringLiteral("E尾注的话")};
        QTest::newRow("a note that refers to itself")
            << note("footnote", "2", p("自指", ref("footnote", "2"))) << QByteArray() << ref("footnote", "2")
            << QStringList{QStringLiteral("F自指")};
        QTest::newRow("two notes that refer to each other")
            << note("footnote", "2", p("脚注", ref("endnote", "1")))
            << note("endnote", "1", p("尾注", ref("footnote", "2"))) << ref("footnote", "2")
            << QStringList{QStringLiteral("F脚注"), QStringLiteral("E尾注")};
        // Endnote 7 does not exist, so only the footnote remains and endnote 1, which nothing
        // refers to, is not listed.
        QTest::newRow("an inner note that is not there")
            << note("footnote", "2", p("脚注", ref("endnote", "7"))) << note("endnote", "1", p("尾注"))
            << ref("footnote", "2") << QStringList{QStringLiteral("F脚注")};
        // A chain deeper than the reader follows ends in a note that says the rest were not read.
        QByteArray chain;
        QStringList chained;
        // Notes 1 to 20, each referring to the next and the last to none.
        for (int i = 1; i <= 20; ++i) {
            const QByteArray id = QByteArray::number(i);
            const QByteArray next = QByteArray::number(i + 1);
            chain += note("footnote", id.constData(),
                          p("注" + id, i < 20 ? ref("footnote", next.constData()) : QByteArray()));
            chained << QStringLiteral("F注%1").arg(i);
        }
        // The expectation keeps the first nine of the chain and adds the note that says the rest
        // were not read.
        chained = chained.mid(0, 9);
        chained << QStringLiteral("F（此处的注释过多，其余的未能读出）");
        QTest::newRow("a chain of notes inside notes") << chain << QByteArray() << ref("footnote", "1") << chained;
    }

    void notesInsideNotes()
    {
        QFETCH(QByteArray, footnotes);
        QFETCH(QByteArray, endnotes);
        QFETCH(QByteArray, references);
        QFETCH(QStringList, notes);
        const docengine::LoadedFile f = docengine::readDocx(
            package("<w:p><w:r><w:t>正文</w:t></w:r>" + references + "</w:p><w:p/>", footnotes, endnotes));
        QCOMPARE(firstText(f), QStringLiteral("正文"));
        QCOMPARE(f.tree.items.value(0).paragraph.format.property(docengine::PropNotes).toStringList(), notes);
        QCOMPARE(f.tree.items.value(1).paragraph.format.property(docengine::PropNotes).toStringList(), QStringList{});
    }

    // A paragraph that refers to more notes than the reader follows keeps those it follows and, in the last
    // place, a note that says the rest were not read: nothing goes without a word.
    void notesBeyondTheLimit()
    {
        // 300 references are far more than the reader follows. The test bounds the count of notes
        // instead of fixing the limit.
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
        // The notes are kept in reference order with no gap. For example, if 65 entries came back,
        // the 64th would be F注64.
        QCOMPARE(notes.at(notes.size() - 2), QStringLiteral("F注%1").arg(notes.size() - 1));
    }
};

QTEST_MAIN(TestDocengineSymbolsNotes)
#include "tst_docengine_symbols_notes.moc"
