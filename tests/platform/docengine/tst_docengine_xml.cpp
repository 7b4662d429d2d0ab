// The XML tokenizer of the document reader: what it gives for well-formed parts, and that it refuses the rest,
// read from memory and from a device that hands over one byte at a time (so that every token is cut somewhere);
// and what the reader takes from the values it reads in its own quick ways (plain numbers, styles, font names).
#include "platform/docengine/DocxReader.h"
#include "platform/docengine/XmlPullReader.h"
#include "platform/docengine/ZipArchive.h"

#include "platform/docengine/Props.h"

#include <QBuffer>
#include <QTest>

using namespace docengine::xml;

namespace {

// A device that gives at most one byte per read.
class Trickle : public QBuffer
{
public:
    // The bytes are set before the buffer is opened, so the reader starts at position zero with
    // the whole input available.
    explicit Trickle(const QByteArray& bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }

protected:
    // Each request is cut to one byte, so a multi-byte UTF-8 character, an entity, a tag or a name
    // is split across reads, and the reader has to carry its partial state from one read to the
    // next.
    qint64 readData(char* data, qint64 maxSize) override { return QBuffer::readData(data, qMin<qint64>(maxSize, 1)); }
};

// Short labels for the token line: Ns::None gives an empty label, so an unprefixed element prints
// as "<:a>". Any other enumerator prints "?", as the "urn:other" attribute does ("?:k=1").
QString nsName(Ns ns)
{
    switch (ns) {
    case Ns::None:
        return QString();
    case Ns::W:
        return QStringLiteral("w");
    case Ns::WStrict:
        return QStringLiteral("ws");
    case Ns::R:
        return QStringLiteral("r");
    case Ns::Mc:
        return QStringLiteral("mc");
    case Ns::Xml:
        return QStringLiteral("xml");
    default:
        return QStringLiteral("?");
    }
}

// The tokens as one line: "<ns:name a=v>", "</ns:name>", "'text'" (neighbouring texts joined), then "END" or
// "ERROR" ("DTD" for a document type declaration).
QString tokens(PullReader& x)
{
    QStringList out;
    // The guard caps the loop at 10000 tokens, so a reader that never reaches an end or an error
    // makes the row fail with "runaway" instead of hanging.
    for (int guard = 0; guard < 10000; ++guard) {
        switch (x.readNext()) {
        case PullReader::StartElement: {
            // The attributes follow the element name in the order the reader reports them, each as
            // label:local=value with the value unquoted, as in "<w:a w:val=x\"y :plain=a'b>".
            QString s = QStringLiteral("<") + nsName(x.ns()) + QLatin1Char(':') + x.name();
            for (const PullReader::Attribute& a : x.attributes())
                s += QLatin1Char(' ') + nsName(a.ns) + QLatin1Char(':') + a.local + QLatin1Char('=') +
                     PullReader::value(a);
            out << s + QLatin1Char('>');
            break;
        }
        case PullReader::EndElement:
            out << QStringLiteral("</") + nsName(x.ns()) + QLatin1Char(':') + x.name() + QLatin1Char('>');
            break;
        case PullReader::Characters:
            // Consecutive text events are merged into one quoted entry. How the text is split
            // depends on where reads break and on CDATA sections, so merging keeps the line
            // identical for the memory reader and the one-byte device. For example, "x", the CDATA
            // content and "y" become 'x<b>&amp;y'.
            if (!out.isEmpty() && out.last().startsWith(QLatin1Char('\'')))
                out.last() = out.last().chopped(1) + x.text() + QLatin1Char('\'');
            else
                out << QLatin1Char('\'') + x.text() + QLatin1Char('\'');
            break;
        // END, DTD and ERROR each end the line at once; no token after them is read.
        case PullReader::EndDocument:
            out << QStringLiteral("END");
            return out.join(QLatin1Char(' '));
        case PullReader::Dtd:
            out << QStringLiteral("DTD");
            return out.join(QLatin1Char(' '));
        // Every token kind not handled above ends the line as ERROR. The rows where comments and
        // processing instructions vanish therefore depend on the reader not returning them here.
        default:
            out << QStringLiteral("ERROR");
            return out.join(QLatin1Char(' '));
        }
    }
    return QStringLiteral("runaway");
}

// Binds the prefix w to the main WordprocessingML namespace; the token rows print this URI as "w".
const QByteArray kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A package of a document part and a style part.
QByteArray package(const QByteArray& body, const QByteArray& styles = QByteArray())
{
    // The minimal package: a root relationship to word/document.xml, that part with the body
    // wrapped in w:document/w:body, and word/styles.xml only when styles are given.
    docengine::ZipWriter zip;
    zip.add(QStringLiteral("_rels/.rels"),
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    zip.add(QStringLiteral("word/document.xml"),
            "<?xml version=\"1.0\"?><w:document " + kW + "><w:body>" + body + "</w:body></w:document>");
    if (!styles.isEmpty())
        zip.add(QStringLiteral("word/styles.xml"),
                "<?xml version=\"1.0\"?><w:styles " + kW + ">" + styles + "</w:styles>");
    // A failed finish yields an empty array, which then reaches readDocx as the package.
    return zip.finish().value_or(QByteArray());
}

} // namespace

class TestDocengineXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokens_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");

        // A self-closing element gives both a start and an end token. The newlines around the root
        // are not reported.
        QTest::newRow("declaration, nesting, self-closing")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:a " + kW +
                          "><w:b/><w:c>x</w:c></w:a>\n")
            << "<w:a> <w:b> </w:b> <w:c> 'x' </w:c> </w:a> END";
        // The UTF-8 byte order mark is dropped before the declaration, so the declaration still
        // counts as being at the start.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>") << "<:a> </:a> END";
        // The xmlns declaration does not appear among the attributes. An unprefixed attribute has
        // no namespace, so it prints as ":plain".
        QTest::newRow("attributes with both quotes and spaces around =")
            << QByteArray("<w:a " + kW + " w:val = 'x\"y' plain=\"a'b\" />")
            << "<w:a w:val=x\"y :plain=a'b> </w:a> END";
        // Hexadecimal, decimal and named references all resolve, and a code point above the BMP
        // (&#x1F600;) comes out as a whole character.
        QTest::newRow("predefined entities and references")
            << QByteArray("<a t=\"&lt;&amp;&gt;&quot;&apos;\">&lt;&#20013;&#x6587;&amp;&#x1F600;</a>")
            << QString::fromUtf8("<:a :t=<&>\"'> '<中文&\xF0\x9F\x98\x80' </:a> END");
        QTest::newRow("CDATA keeps markup as text")
            << QByteArray("<a>x<![CDATA[<b>&amp;]]>y</a>") << "<:a> 'x<b>&amp;y' </:a> END";
        QTest::newRow("comments and processing instructions are passed over")
            << QByteArray("<!-- c --><a><!-- <b> --><?pi data?>t</a><!-- end -->") << "<:a> 't' </:a> END";
        // In text, "\r\n" and a lone "\r" become "\n". In the attribute value, the line end and
        // the tab each become one space, which gives "1 2 3".
        QTest::newRow("line ends in text and attributes")
            << QByteArray("<a v=\"1\r\n2\t3\">x\r\ny\rz</a>") << "<:a :v=1 2 3> 'x\ny\nz' </:a> END";
        // The default namespace applies to Types. The prefix w is rebound to the strict URI, which
        // prints as "ws". xmlns="" returns y to no namespace.
        QTest::newRow("default namespace and a rebound prefix")
            << QByteArray("<Types xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                          "<w:x xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"/><y xmlns=\"\"/></Types>")
            << "<w:Types> <ws:x> </ws:x> <:y> </:y> </w:Types> END";
        // The xml prefix needs no declaration, while a URI the reader does not know prints as "?".
        QTest::newRow("xml prefix and other namespaces")
            << QByteArray("<w:t " + kW + " xmlns:o=\"urn:other\" xml:space=\"preserve\" o:k=\"1\">a b</w:t>")
            << "<w:t xml:space=preserve ?:k=1> 'a b' </w:t> END";
        // Nine three-byte characters, which the one-byte device cuts inside every character.
        QTest::newRow("Chinese text across chunks")
            << QByteArray("<a>" + QString(QStringLiteral("推荐书")).toUtf8().repeated(3) + "</a>")
            << QStringLiteral("<:a> '推荐书推荐书推荐书' </:a> END");

        // From here on each row expects an error; the tokens read before the fault still show, for
        // example "<:a> <:b>" before the mismatched end tag.
        QTest::newRow("mismatched end tag") << QByteArray("<a><b></a></b>") << "<:a> <:b> ERROR";
        QTest::newRow("unclosed element") << QByteArray("<a><b>") << "<:a> <:b> ERROR";
        QTest::newRow("undeclared prefix") << QByteArray("<w:a/>") << "ERROR";
        QTest::newRow("undeclared attribute prefix") << QByteArray("<a q:x=\"1\"/>") << "ERROR";
        QTest::newRow("undeclared entity") << QByteArray("<a>&nbsp;</a>") << "<:a> ERROR";
        QTest::newRow("bad numeric reference") << QByteArray("<a>&#0;</a>") << "<:a> ERROR";
        QTest::newRow("unterminated reference") << QByteArray("<a>&amp</a>") << "<:a> ERROR";
        QTest::newRow("repeated attribute") << QByteArray("<a x=\"1\" x=\"2\"/>") << "ERROR";
        QTest::newRow("attribute without quotes") << QByteArray("<a x=1/>") << "ERROR";
        QTest::newRow("< in an attribute") << QByteArray("<a x=\"<\"/>") << "ERROR";
        QTest::newRow("control character") << QByteArray("<a>\x01</a>") << "<:a> ERROR";
        QTest::newRow("invalid UTF-8") << QByteArray("<a>\xff\xfe\xc3</a>") << "ERROR";
        QTest::newRow("truncated UTF-8 at the end") << QByteArray("<a/>\xe4\xb8") << "ERROR";
        QTest::newRow("text before the root") << QByteArray("x<a/>") << "ERROR";
        // The first root is reported whole; the error comes only at the second one.
        QTest::newRow("second root") << QByteArray("<a/><b/>") << "<:a> </:a> ERROR";
        QTest::newRow("declaration not at the start") << QByteArray(" <?xml version=\"1.0\"?><a/>") << "ERROR";
        // A document type declaration stops reading with its own token, so the entity it declares
        // is never expanded.
        QTest::newRow("document type") << QByteArray(
                                              "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>")
                                       << "DTD";
        QTest::newRow("empty") << QByteArray() << "ERROR";
        QTest::newRow("unterminated comment") << QByteArray("<a><!-- x</a>") << "<:a> ERROR";
        QTest::newRow("unterminated CDATA") << QByteArray("<a><![CDATA[x</a>") << "<:a> ERROR";
        QTest::newRow("bad element name") << QByteArray("<1a/>") << "ERROR";
        QTest::newRow("empty prefix declaration") << QByteArray("<a xmlns:p=\"\"/>") << "ERROR";
    }

    // The same bytes must give the same line from memory and from the one-byte device.
    void tokens()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        PullReader fromMemory(xml);
        QCOMPARE(::tokens(fromMemory), expected);
        // hasError must hold exactly when the line does not end in END, so a DTD also counts as an
        // error. This is checked on the memory reader only.
        QCOMPARE(fromMemory.hasError(), !expected.endsWith(QLatin1String("END")));
        Trickle device(xml);
        PullReader fromDevice(&device);
        QCOMPARE(::tokens(fromDevice), expected);
    }

    // Another declared encoding, and UTF-16 with its byte order mark, are read as their text.
    void encodings()
    {
        // The declaration names UTF-16 and the bytes start with FF FE; after that mark, the
        // QString's code units are copied as raw bytes.
        const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a v=\"é\">中文</a>");
        QByteArray utf16le("\xFF\xFE");
        utf16le += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        PullReader x16(utf16le);
        QCOMPARE(::tokens(x16), QStringLiteral("<:a :v=é> '中文' </:a> END"));

        // A lone 0xE9 byte is invalid as UTF-8, as the "invalid UTF-8" row shows; here the
        // declared ISO-8859-1 reads it as é.
        PullReader latin1(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>"));
        QCOMPARE(::tokens(latin1), QStringLiteral("<:a> 'é' </:a> END"));

        PullReader unknown(QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?><a/>"));
        QCOMPARE(::tokens(unknown), QStringLiteral("ERROR"));
    }

    // The text of an element with its children passed over, and where an error is, by line.
    void elementTextAndLines()
    {
        // readElementText is called while on the start of t. It joins t's text and resolves &amp;
        // while skipping the text of child i, and it leaves the reader on t's end tag, so the next
        // token is b.
        PullReader x(QByteArray("<a><t>x<i>skipped</i>y&amp;z</t><b/></a>"));
        QCOMPARE(x.readNext(), PullReader::StartElement);
        QCOMPARE(x.readNext(), PullReader::StartElement);
        QCOMPARE(x.readElementText(), QStringLiteral("xy&z"));
        QVERIFY(x.isEndElement());
        QCOMPARE(x.name(), QLatin1String("t"));
        QCOMPARE(x.readNext(), PullReader::StartElement);
        QCOMPARE(x.name(), QLatin1String("b"));

        // The mismatched </c> stands on the third line, and lineNumber counts from 1. The loop
        // relies on atEnd becoming true after the error.
        PullReader bad(QByteArray("<a>\n<b>\n</c>\n</a>"));
        while (!bad.atEnd())
            bad.readNext();
        QVERIFY(bad.hasError());
        QCOMPARE(bad.lineNumber(), 3);
    }

    // Sizes are read as numbers whatever their spelling: plain integers take a quicker way than the rest.
    void readerNumbers_data()
    {
        QTest::addColumn<QByteArray>("val");
        QTest::addColumn<double>("points"); // 0: no size

        // w:sz counts half-points: 21 gives 10.5 points and 28 gives 14.
        QTest::newRow("integer") << QByteArray("21") << 10.5;
        QTest::newRow("blanks around") << QByteArray(" 28 ") << 14.0;
        QTest::newRow("decimal") << QByteArray("21.0") << 10.5;
        QTest::newRow("sign") << QByteArray("+24") << 12.0;
        QTest::newRow("exponent") << QByteArray("3e1") << 15.0;
        // The references are resolved before the number is read: 50 and 52 are the codes of "2"
        // and "4", so the value is 24 half-points, which gives 12 points.
        QTest::newRow("reference") << QByteArray("&#50;&#52;") << 12.0;
        // Text after the digits makes the whole value no size, not a size of 2.
        QTest::newRow("not a number") << QByteArray("2x") << 0.0;
        QTest::newRow("empty") << QByteArray("") << 0.0;
        // An oversized value is clamped rather than refused, and 1638 points is where it stops.
        QTest::newRow("too large") << QByteArray("999999999") << 1638.0;
    }

    void readerNumbers()
    {
        QFETCH(QByteArray, val);
        QFETCH(double, points);
        const docengine::LoadedFile f = docengine::readDocx(
            package("<w:p><w:r><w:rPr><w:sz w:val=\"" + val + "\"/></w:rPr><w:t>字</w:t></w:r></w:p>"));
        // value(0) gives a default object when a paragraph or run is missing, so a failed read
        // shows up as "no size" instead of a crash.
        const QTextCharFormat format = f.tree.items.value(0).paragraph.runs.value(0).format;
        QCOMPARE(format.hasProperty(QTextFormat::FontPointSize), points > 0);
        if (points > 0)
            QCOMPARE(format.fontPointSize(), points);
    }

    // Paragraphs of different styles in turn each get their own style, and font names repeated on every run
    // are the same names.
    void readerStylesInTurn()
    {
        // N is the default paragraph style (right-aligned, size 20 half-points) and A is centred
        // and bold with no size.
        const QByteArray styles =
            "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"N\"><w:pPr><w:jc w:val=\"right\"/></w:pPr>"
            "<w:rPr><w:sz w:val=\"20\"/></w:rPr></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"A\"><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
            "<w:rPr><w:b/></w:rPr></w:style>";
        QByteArray body;
        // The styles alternate, so any state left over from one paragraph's style would show in
        // the next one. An empty entry writes no pStyle, and B names no style in the part.
        for (const char* style : {"A", "", "A", "B", ""}) {
            body += "<w:p>";
            if (*style)
                body += QByteArray("<w:pPr><w:pStyle w:val=\"") + style + "\"/></w:pPr>";
            // The east-Asian font name arrives as character references, and the same two names
            // repeat on every run.
            body += "<w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:eastAsia=\"&#x5B8B;&#x4F53;\"/></w:rPr>"
                    "<w:t>字</w:t></w:r></w:p>";
        }
        const docengine::LoadedFile f = docengine::readDocx(package(body, styles));
        QCOMPARE(f.tree.items.size(), 5);
        const QList<Qt::Alignment> aligns = {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignRight,
                                             Qt::AlignRight}; // "B" is no style: the default holds
        for (int i = 0; i < 5; ++i) {
            const docengine::Paragraph& p = f.tree.items[i].paragraph;
            QCOMPARE(p.format.alignment() & Qt::AlignHorizontal_Mask, aligns[i]);
            const QTextCharFormat run = p.runs.value(0).format;
            // Bold appears only on the paragraphs styled A, so A's bold never carries over to the
            // plain paragraph that follows it.
            QCOMPARE(run.fontWeight() >= QFont::Bold, aligns[i] == Qt::AlignHCenter);
            QCOMPARE(run.hasProperty(QTextFormat::FontPointSize), aligns[i] == Qt::AlignRight); // "A" has no size
            QCOMPARE(docengine::latinFontName(run), QStringLiteral("Arial"));
            QCOMPARE(docengine::eastAsiaFontName(run), QStringLiteral("宋体"));
        }
    }

    // Nesting past the tokenizer's own bound is refused, not followed.
    void deepNestingIsRefused()
    {
        // 5000 nested elements; the test expects the reader's own depth bound to lie below this,
        // so reading ends in an error.
        const QByteArray xml = QByteArray("<a>").repeated(5000) + QByteArray("</a>").repeated(5000);
        PullReader x(xml);
        while (!x.atEnd())
            x.readNext();
        QVERIFY(x.hasError());
    }
};

QTEST_GUILESS_MAIN(TestDocengineXml)
#include "tst_docengine_xml.moc"
