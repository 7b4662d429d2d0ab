/*
 * Turns a DocTree into a WordprocessingML package and saves it, and prints a QTextDocument to PDF.
 * Writer walks the tree's paragraphs, runs, images and tables and streams document.xml through
 * XmlOut. Along the way it caches repeated property blocks and numbers each image when it first
 * appears, so the relationships part and the media file list are only complete after document()
 * has run. buildDocx zips the generated parts together with fixed styles, settings, content types
 * and package relationships. writeDocxTo, writeDocx and writePdf deliver the bytes, and save
 * failures are thrown as WordError values.
 */
#include "platform/docengine/DocxWriter.h"

#include "platform/docengine/WordTypes.h"
#include "platform/docengine/ZipArchive.h"
#include "platform/files/AtomicFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextImageFormat>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace docengine {

namespace {

// Converts points to the twentieths of a point that WordprocessingML lengths use, rounded to a
// whole number: 12.5 pt gives "250" and 0.02 pt gives "0".
QByteArray twipsText(double points)
{
    return QByteArray::number(qRound(points * 20));
}

// Characters XML 1.0 cannot carry are dropped.
QString xmlSafe(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const ushort u = c.unicode();
        // A high surrogate is kept only together with the low surrogate right after it, and the
        // index then steps past both; an unpaired one is dropped.
        if (c.isHighSurrogate()) {
            if (i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                out += c;
                out += s.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != '\t'))
            continue;
        out += c;
    }
    return out;
}

// Picks the media file extension from the first bytes of the image data; data matching none of the
// four checks, including empty data, is named png.
QString imageExtension(const ImageData& img)
{
    const QByteArray& b = img.bytes;
    if (b.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (b.startsWith("\xFF\xD8"))
        return QStringLiteral("jpeg");
    if (b.startsWith("GIF8"))
        return QStringLiteral("gif");
    if (b.startsWith("BM"))
        return QStringLiteral("bmp");
    return QStringLiteral("png");
}

// Writes XML straight into a byte array: elements by their prefixed names, attribute values and text escaped.
// An element closed with nothing inside is written as <name/>.
class XmlOut
{
public:
    // The target array is held by reference, so it must outlive this writer; output is only ever
    // appended, never cleared.
    explicit XmlOut(QByteArray& out) : m_out(out) {}

    // Any pending start or empty tag is closed first. The name pointer is kept on the stack until
    // end() writes the closing tag, so it must stay valid until then; every caller passes a string
    // literal.
    void start(const char* name)
    {
        close();
        m_out += '<';
        m_out += name;
        m_names.push_back(name);
        m_open = Open::Start;
    }
    // An empty element is not pushed on the name stack and needs no end(); attributes may be added
    // until the next start, empty, text, raw or end call writes its "/>".
    void empty(const char* name)
    {
        close();
        m_out += '<';
        m_out += name;
        m_open = Open::Empty;
    }
    // Closes the most recently started element and requires one to be open. If nothing was written
    // inside it since start(), the start tag becomes "<name/>"; otherwise any pending empty child
    // is closed and "</name>" is written.
    void end()
    {
        const char* name = m_names.back();
        m_names.pop_back();
        if (m_open == Open::Start) {
            m_out += "/>";
            m_open = Open::None;
            return;
        }
        close();
        m_out += "</";
        m_out += name;
        m_out += '>';
    }
    // An attribute of the element just started; the value is ASCII without anything to escape.
    void attr(const char* name, const char* value)
    {
        m_out += ' ';
        m_out += name;
        m_out += "=\"";
        m_out += value;
        m_out += '"';
    }
    void attr(const char* name, const QByteArray& value) { attr(name, value.constData()); }
    // Unlike the char* overload, the value goes through escaped() with attribute rules, so any
    // Unicode text can be passed and is written as UTF-8.
    void attr(const char* name, const QString& value)
    {
        m_out += ' ';
        m_out += name;
        m_out += "=\"";
        escaped(value, true);
        m_out += '"';
    }
    // The pending tag is closed before the text is appended, so an element with text is never
    // written as <name/>.
    void text(const QString& value)
    {
        close();
        escaped(value, false);
    }
    // Whole elements written before.
    void raw(const QByteArray& xml)
    {
        close();
        m_out += xml;
    }

private:
    // Records which ending the last tag still lacks: None when it is finished, Start when ">" is
    // pending, Empty when "/>" is pending.
    enum class Open { None, Start, Empty };

    // Writes the pending ending of the last tag; attributes can only be added before this runs.
    void close()
    {
        if (m_open == Open::Start)
            m_out += '>';
        else if (m_open == Open::Empty)
            m_out += "/>";
        m_open = Open::None;
    }

    // In attribute values tabs and line ends are written as references, so that they read back as they were.
    void escaped(const QString& value, bool attribute)
    {
        // Works on UTF-8 bytes. Every escaped character is ASCII, so multi-byte sequences pass
        // through untouched, and unchanged bytes are copied in runs between escapes rather than
        // one at a time.
        const QByteArray utf8 = value.toUtf8();
        const char* p = utf8.constData();
        const char* end = p + utf8.size();
        const char* run = p;
        for (; p < end; ++p) {
            const char* entity;
            switch (*p) {
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            case '&':
                entity = "&amp;";
                break;
            case '"':
                entity = "&quot;";
                break;
            case '\t':
                entity = attribute ? "&#9;" : nullptr;
                break;
            case '\n':
                entity = attribute ? "&#10;" : nullptr;
                break;
            case '\r':
                entity = attribute ? "&#13;" : nullptr;
                break;
            default:
                entity = nullptr;
            }
            if (!entity)
                continue;
            // Flushes the bytes since the last escape, then the entity, and starts the next run
            // after the escaped byte: for a<b this writes "a", "&lt;", and then "b" at the end.
            m_out.append(run, p - run);
            m_out += entity;
            run = p + 1;
        }
        m_out.append(run, end - run);
    }

    QByteArray& m_out;
    // Names of started elements that have not been ended yet, innermost last.
    std::vector<const char*> m_names;
    Open m_open = Open::None;
};

// Builds the main document part and its relationships from one DocTree, which is held by reference
// and must outlive the writer. Image ids and file names accumulate while document() runs, so it
// should run once before relationships() or imageFiles() are called.
class Writer
{
public:
    Writer(const DocTree& tree, const PageSetup& page) : m_tree(tree), m_page(page) {}

    // m_x points at the local XmlOut only while this method runs, and every private writing method
    // goes through it.
    QByteArray document()
    {
        QByteArray out;
        out.reserve(4096);
        XmlOut x(out);
        m_x = &x;
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
        x.start("w:document");
        x.attr("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
        x.attr("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
        x.attr("xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
        x.attr("xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main");
        x.attr("xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture");
        x.start("w:body");
        items(m_tree.items);
        // An empty body, or one whose last item is a table, gets a trailing empty paragraph, so
        // the section properties always follow a paragraph.
        if (m_tree.items.isEmpty() || m_tree.items.last().isTable())
            x.empty("w:p");
        // Page size and margins are copied from PageSetup without conversion, so these fields are
        // already in twips; writePdf divides the same fields by 20 to get points.
        x.start("w:sectPr");
        x.empty("w:pgSz");
        x.attr("w:w", QByteArray::number(m_page.width));
        x.attr("w:h", QByteArray::number(m_page.height));
        x.empty("w:pgMar");
        x.attr("w:top", QByteArray::number(m_page.marginTop));
        x.attr("w:right", QByteArray::number(m_page.marginRight));
        x.attr("w:bottom", QByteArray::number(m_page.marginBottom));
        x.attr("w:left", QByteArray::number(m_page.marginLeft));
        x.attr("w:header", "851");
        x.attr("w:footer", "992");
        x.attr("w:gutter", "0");
        x.end(); // sectPr
        x.end(); // body
        x.end(); // document
        out += '\n';
        return out;
    }

    // Relationships of the document part: styles, settings and one per image.
    QByteArray relationships()
    {
        // The ids must match those used in document.xml: fixed ids for styles and settings, and
        // the rIdImg ids recorded by image(). The image ids come out in resource-name order
        // because m_imageIds is a QMap.
        QByteArray out;
        XmlOut x(out);
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
        x.start("Relationships");
        x.attr("xmlns", "http://schemas.openxmlformats.org/package/2006/relationships");
        auto rel = [&](const QString& id, const char* type, const QString& target) {
            x.empty("Relationship");
            x.attr("Id", id);
            x.attr("Type", type);
            x.attr("Target", target);
        };
        rel(QStringLiteral("rIdStyles"), "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles",
            QStringLiteral("styles.xml"));
        rel(QStringLiteral("rIdSettings"),
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings",
            QStringLiteral("settings.xml"));
        for (auto it = m_imageIds.cbegin(); it != m_imageIds.cend(); ++it)
            rel(it.value(), "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image",
                QStringLiteral("media/") + m_imageFiles.value(it.key()));
        x.end();
        out += '\n';
        return out;
    }

    // Stays empty until document() has run, since media file names are assigned while it writes.
    QMap<QString, QString> imageFiles() const { return m_imageFiles; } // resource name -> file name

private:
    void empty(const char* name) { m_x->empty(name); }
    // Writes an empty element carrying only a w:val attribute, through the current XmlOut.
    void empty(const char* name, const char* val)
    {
        m_x->empty(name);
        m_x->attr("w:val", val);
    }

    // Items are written in order; a table recurses through its cells back into items(), so nested
    // tables take the same path.
    void items(const QVector<Item>& list)
    {
        for (const Item& item : list) {
            if (item.isTable())
                table(*item.table);
            else
                paragraph(item.paragraph);
        }
    }

    // A document uses a handful of character formats for thousands of runs and marks: each one's properties
    // are written once and copied after that.
    void runProps(const QTextCharFormat& f)
    {
        // Does a linear search over at most 32 cached formats, using QTextCharFormat equality; a
        // hit copies the stored <w:rPr> bytes.
        for (const auto& [format, xml] : m_runProps)
            if (format == f) {
                m_x->raw(xml);
                return;
            }
        QByteArray xml;
        XmlOut x(xml);
        writeRunProps(x, f);
        // The cache stops growing at 32 entries. Later new formats are still written correctly,
        // but they are rebuilt each time they occur.
        if (m_runProps.size() < 32)
            m_runProps.append({f, xml});
        m_x->raw(xml);
    }

    // Writes only properties the format carries, so unset values inherit the style defaults. Bold
    // needs a set weight of at least QFont::Bold, size needs a set point size, and an empty format
    // yields "<w:rPr/>".
    void writeRunProps(XmlOut& x, const QTextCharFormat& f)
    {
        x.start("w:rPr");
        const QString latin = latinFontName(f), east = eastAsiaFontName(f);
        if (!latin.isEmpty() || !east.isEmpty()) {
            x.empty("w:rFonts");
            if (!latin.isEmpty()) {
                x.attr("w:ascii", latin);
                x.attr("w:hAnsi", latin);
            }
            if (!east.isEmpty())
                x.attr("w:eastAsia", east);
        }
        if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::Bold)
            x.empty("w:b");
        if (f.fontItalic())
            x.empty("w:i");
        if (f.hasProperty(QTextFormat::FontPointSize)) {
            // Sizes are written in half-points for both normal and complex-script text, so 10.5 pt
            // becomes 21.
            const QByteArray half = QByteArray::number(qRound(f.fontPointSize() * 2));
            x.empty("w:sz");
            x.attr("w:val", half);
            x.empty("w:szCs");
            x.attr("w:val", half);
        }
        if (f.fontUnderline()) {
            x.empty("w:u");
            x.attr("w:val", "single");
        }
        x.end();
    }

    void paragraph(const Paragraph& p)
    {
        XmlOut& x = *m_x;
        x.start("w:p");
        paragraphProps(p.format, p.markFormat);
        for (const Run& r : p.runs)
            run(r);
        x.end(); // p
    }

    // Like character formats, the few paragraph formats and marks of a document are written once each.
    void paragraphProps(const QTextBlockFormat& f, const QTextCharFormat& mark)
    {
        // The cache key is the block format together with the mark format, since both end up in
        // the same <w:pPr> bytes.
        for (const auto& [format, markFormat, xml] : m_paraProps)
            if (format == f && markFormat == mark) {
                m_x->raw(xml);
                return;
            }
        QByteArray xml;
        XmlOut x(xml);
        x.start("w:pPr");
        if (f.boolProperty(PropKeepWithNext))
            x.empty("w:keepNext");
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            x.empty("w:pageBreakBefore");
        // Indents are in points and are written as twips. The sign of the first-line indent picks
        // the attribute: 12 pt gives firstLine="240" and -12 pt gives hanging="240".
        const double left = doubleProp(f, PropLeftIndent, 0), right = doubleProp(f, PropRightIndent, 0);
        const double first = doubleProp(f, PropFirstLineIndent, 0);
        if (left != 0 || right != 0 || first != 0) {
            x.empty("w:ind");
            if (left != 0)
                x.attr("w:left", twipsText(left));
            if (right != 0)
                x.attr("w:right", twipsText(right));
            if (first > 0)
                x.attr("w:firstLine", twipsText(first));
            else if (first < 0)
                x.attr("w:hanging", twipsText(-first));
        }
        // Checks center, then right, then justify; left or no alignment writes no w:jc, so the
        // style default applies.
        const Qt::Alignment a = f.alignment();
        const char* jc = a & Qt::AlignHCenter   ? "center"
                         : a & Qt::AlignRight   ? "right"
                         : a & Qt::AlignJustify ? "both"
                                                : nullptr;
        if (jc) {
            x.empty("w:jc");
            x.attr("w:val", jc);
        }
        // The mark's run properties must land inside this <w:pPr> buffer. m_x is therefore pointed
        // at the local writer for the runProps call and restored before the outer output is
        // touched again.
        XmlOut* outer = m_x;
        m_x = &x;
        runProps(mark);
        m_x = outer;
        x.end(); // pPr
        // Uses the same 32-entry limit as the run property cache.
        if (m_paraProps.size() < 32)
            m_paraProps.append({f, mark, xml});
        m_x->raw(xml);
    }

    void run(const Run& r)
    {
        XmlOut& x = *m_x;
        // A run in image format writes one drawing for each object replacement character in its
        // text and no text at all.
        if (r.format.isImageFormat()) {
            for (QChar c : r.text)
                if (c == QChar::ObjectReplacementCharacter)
                    image(r.format.toImageFormat());
            return;
        }
        x.start("w:r");
        runProps(r.format);
        // The text between tabs and line breaks, written a piece at a time; object characters are left out.
        const QString text = r.text.contains(QChar::ObjectReplacementCharacter)
                                 ? QString(r.text).remove(QChar::ObjectReplacementCharacter)
                                 : r.text;
        const QChar* chars = text.constData();
        const qsizetype size = text.size();
        qsizetype from = 0;
        // Writes the characters between from and to as one <w:t>, skipping empty pieces, and moves
        // from past the separator at to. For "ab\tc" this writes t "ab", a tab, then t "c"; a
        // leading tab produces no empty <w:t>.
        auto flush = [&](qsizetype to) {
            if (to > from) {
                x.start("w:t");
                x.attr("xml:space", "preserve");
                x.text(xmlSafe(QString(chars + from, to - from)));
                x.end();
            }
            from = to + 1;
        };
        for (qsizetype i = 0; i < size; ++i) {
            const QChar c = chars[i];
            if (c == QLatin1Char('\t')) {
                flush(i);
                empty("w:tab");
            } else if (c == QChar::LineSeparator) {
                flush(i);
                empty("w:br");
            }
        }
        flush(size);
        x.end(); // r
    }

    // Writes one inline drawing run for an image resource; names that are not in the tree's images
    // are skipped silently.
    void image(const QTextImageFormat& f)
    {
        const auto it = m_tree.images.constFind(f.name());
        if (it == m_tree.images.constEnd())
            return;
        QString id = m_imageIds.value(f.name());
        // The first use of a resource name assigns its relationship id and media file name from
        // the current map sizes, so the first image gets rIdImg1 and image1.png; later uses reuse
        // them.
        if (id.isEmpty()) {
            id = QStringLiteral("rIdImg%1").arg(m_imageIds.size() + 1);
            m_imageIds.insert(f.name(), id);
            m_imageFiles.insert(f.name(),
                                QStringLiteral("image%1.%2").arg(m_imageFiles.size() + 1).arg(imageExtension(*it)));
        }
        // Every drawing, even of a repeated image, gets its own number for the docPr and cNvPr ids
        // and the display name.
        const int n = ++m_drawings;
        // An explicit point size wins; otherwise the pixel size is converted at 96 pixels and 72
        // points per inch.
        const double wPt = doubleProp(f, PropImageWidthPt, f.width() * 72.0 / 96.0);
        const double hPt = doubleProp(f, PropImageHeightPt, f.height() * 72.0 / 96.0);
        // Extents are in EMU, 12700 per point: an image 200 px wide with no explicit width is 150
        // pt and gets cx = 1905000.
        const QByteArray cx = QByteArray::number(qRound64(wPt * 12700)), cy = QByteArray::number(qRound64(hPt * 12700));
        XmlOut& x = *m_x;
        x.start("w:r");
        x.start("w:drawing");
        x.start("wp:inline");
        for (const char* d : {"distT", "distB", "distL", "distR"})
            x.attr(d, "0");
        x.empty("wp:extent");
        x.attr("cx", cx);
        x.attr("cy", cy);
        x.empty("wp:docPr");
        x.attr("id", QByteArray::number(n));
        x.attr("name", QStringLiteral("图片 %1").arg(n));
        x.start("a:graphic");
        x.start("a:graphicData");
        x.attr("uri", "http://schemas.openxmlformats.org/drawingml/2006/picture");
        x.start("pic:pic");
        x.start("pic:nvPicPr");
        x.empty("pic:cNvPr");
        x.attr("id", QByteArray::number(n));
        x.attr("name", m_imageFiles.value(f.name()));
        x.empty("pic:cNvPicPr");
        x.end(); // nvPicPr
        x.start("pic:blipFill");
        x.empty("a:blip");
        x.attr("r:embed", id);
        x.start("a:stretch");
        x.empty("a:fillRect");
        x.end(); // stretch
        x.end(); // blipFill
        x.start("pic:spPr");
        x.start("a:xfrm");
        x.empty("a:off");
        x.attr("x", "0");
        x.attr("y", "0");
        x.empty("a:ext");
        x.attr("cx", cx);
        x.attr("cy", cy);
        x.end(); // xfrm
        x.start("a:prstGeom");
        x.attr("prst", "rect");
        x.empty("a:avLst");
        x.end(); // prstGeom
        x.end(); // spPr
        x.end(); // pic
        x.end(); // graphicData
        x.end(); // graphic
        x.end(); // inline
        x.end(); // drawing
        x.end(); // r
    }

    // Writes a table with auto width, fixed layout, an optional indent, borders on all six sides
    // or none, and left and right cell margins taken from the format or kDefaultCellMargin.
    void table(const TableTree& t)
    {
        XmlOut& x = *m_x;
        x.start("w:tbl");
        x.start("w:tblPr");
        x.empty("w:tblW");
        x.attr("w:w", "0");
        x.attr("w:type", "auto");
        const double indent = doubleProp(t.format, PropTableIndent, 0);
        if (indent != 0) {
            x.empty("w:tblInd");
            x.attr("w:w", twipsText(indent));
            x.attr("w:type", "dxa");
        }
        // A format without the borders property gets borders; only an explicit false turns them
        // off.
        const bool borders = !t.format.hasProperty(PropTableBorders) || t.format.boolProperty(PropTableBorders);
        x.start("w:tblBorders");
        for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
            x.empty(side);
            if (borders) {
                x.attr("w:val", "single");
                x.attr("w:sz", "4");
                x.attr("w:space", "0");
                x.attr("w:color", "auto");
            } else {
                x.attr("w:val", "none");
            }
        }
        x.end(); // tblBorders
        x.empty("w:tblLayout");
        x.attr("w:type", "fixed");
        x.start("w:tblCellMar");
        x.empty("w:left");
        x.attr("w:w", twipsText(doubleProp(t.format, PropCellMarginLeft, kDefaultCellMargin)));
        x.attr("w:type", "dxa");
        x.empty("w:right");
        x.attr("w:w", twipsText(doubleProp(t.format, PropCellMarginRight, kDefaultCellMargin)));
        x.attr("w:type", "dxa");
        x.end(); // tblCellMar
        x.end(); // tblPr

        // When the stored widths don't match the column count, the page's text width is split
        // equally: three columns on 450 pt of text width get 150 pt each.
        QVector<double> widths = t.columnWidths;
        if (widths.size() != t.columns) {
            widths.clear();
            for (int c = 0; c < t.columns; ++c)
                widths.append(m_page.textWidthPt() / qMax(1, t.columns));
        }
        x.start("w:tblGrid");
        for (double w : widths) {
            x.empty("w:gridCol");
            x.attr("w:w", twipsText(w));
        }
        x.end();

        // The places a merged cell covers further down get "continue" cells.
        QVector<const CellTree*> cover(t.rows * t.columns, nullptr);
        // Each grid slot points at the cell covering it. Spans are clipped to the table's rows and
        // columns, and where cells overlap, the one later in t.cells wins.
        for (const CellTree& c : t.cells)
            for (int r = c.row; r < qMin(t.rows, c.row + c.rowSpan); ++r)
                for (int k = c.column; k < qMin(t.columns, c.column + c.columnSpan); ++k)
                    cover[r * t.columns + k] = &c;
        for (int r = 0; r < t.rows; ++r) {
            x.start("w:tr");
            for (int c = 0; c < t.columns;) {
                const CellTree* cell = cover[r * t.columns + c];
                // A slot that no cell covers gets an empty one-column cell, so every row fills the
                // grid.
                if (!cell) {
                    cellElement(widths.value(c), 1, 0, {});
                    ++c;
                    continue;
                }
                // A cell's width is the sum of the grid columns it spans; widths.value gives 0
                // past the end.
                const int span = qMax(1, cell->columnSpan);
                double w = 0;
                for (int k = c; k < c + span; ++k)
                    w += widths.value(k);
                // vMerge is 0 for no vertical merge, 1 to start one in the cell's own row, and 2
                // to continue it in the rows below. A cell at row 0 spanning two rows and two
                // columns writes a restart cell with gridSpan 2 in row 0, then a continue cell
                // with gridSpan 2 and no content in row 1.
                const int vMerge = cell->rowSpan > 1 ? (cell->row == r ? 1 : 2) : 0;
                cellElement(w, span, vMerge, cell->row == r ? cell->items : QVector<Item>{});
                c += span;
            }
            x.end(); // tr
        }
        x.end(); // tbl
    }

    // The width arrives in points and is written as twips; span and vMerge follow the codes chosen
    // in table().
    void cellElement(double width, int span, int vMerge, const QVector<Item>& content)
    {
        XmlOut& x = *m_x;
        x.start("w:tc");
        x.start("w:tcPr");
        x.empty("w:tcW");
        x.attr("w:w", twipsText(width));
        x.attr("w:type", "dxa");
        if (span > 1)
            empty("w:gridSpan", QByteArray::number(span).constData());
        if (vMerge == 1)
            empty("w:vMerge", "restart");
        else if (vMerge == 2)
            empty("w:vMerge");
        x.end(); // tcPr
        items(content);
        // A cell with no content, or one ending in a table, gets an empty paragraph, so every cell
        // ends with a paragraph.
        if (content.isEmpty() || content.last().isTable())
            x.empty("w:p");
        x.end(); // tc
    }

    const DocTree& m_tree;
    PageSetup m_page;
    // Target of the writing helpers; it is valid only while document() runs.
    XmlOut* m_x = nullptr;
    // Up to 32 run formats, each with its serialized <w:rPr>.
    QList<std::pair<QTextCharFormat, QByteArray>> m_runProps;
    // Up to 32 pairs of block and mark formats, each with its serialized <w:pPr>.
    QList<std::tuple<QTextBlockFormat, QTextCharFormat, QByteArray>> m_paraProps;
    QMap<QString, QString> m_imageIds;   // resource name -> relationship id
    QMap<QString, QString> m_imageFiles; // resource name -> media file name
    // Count of drawings written so far, which is also the last drawing id used.
    int m_drawings = 0;
};

// Returns the fixed styles part: document defaults, the default Normal paragraph style, a default
// character style, and a Normal Table style with 108-twip left and right cell margins.
QByteArray stylesXml()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:docDefaults><w:rPrDefault><w:rPr>"
        "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"\xE5\xAE\x8B\xE4\xBD\x93\" "
        "w:cs=\"Times New Roman\"/><w:kern w:val=\"2\"/><w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/>"
        "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" w:bidi=\"ar-SA\"/>"
        "</w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
        "<w:pPr><w:widowControl w:val=\"0\"/></w:pPr></w:style>"
        "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
        "<w:name w:val=\"Default Paragraph Font\"/></w:style>"
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
        "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
        "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" "
        "w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
        "</w:styles>");
}

// Returns the fixed settings part with a default tab stop and punctuation compression.
QByteArray settingsXml()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:defaultTabStop w:val=\"420\"/><w:characterSpacingControl w:val=\"compressPunctuation\"/>"
        "</w:settings>");
}

// The defaults cover every extension imageExtension() can return, so media files need no per-part
// overrides.
QByteArray contentTypesXml()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
        "<Default Extension=\"gif\" ContentType=\"image/gif\"/>"
        "<Default Extension=\"bmp\" ContentType=\"image/bmp\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "<Override PartName=\"/word/settings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
        "</Types>");
}

// Returns the package relationships, whose single entry points at word/document.xml.
QByteArray packageRelsXml()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>");
}

// Throws a CannotSave WordError whose message contains the path and the reason.
[[noreturn]] void cannotSave(const QString& path, const QString& why)
{
    throw WordError(WordError::CannotSave, QStringLiteral("无法保存文件“%1”：%2").arg(path, why));
}

// Refuses to overwrite an existing file whose first eight bytes equal a fixed signature; files
// that don't exist or can't be opened pass.
void refuseOldFormat(const QString& path)
{
    QFile f(path);
    if (f.exists() && f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        cannotSave(path, QStringLiteral("该位置是一个旧版 Word 二进制格式的文件，为保护其内容，不覆盖它。"));
}

} // namespace

QByteArray buildDocx(const DocTree& tree, const PageSetup& page)
{
    Writer w(tree, page);
    // The document must be written before relationships() and imageFiles() are read, because
    // writing it assigns the image ids and file names.
    const QByteArray document = w.document();
    ZipWriter zip;
    bool ok = zip.add(QStringLiteral("[Content_Types].xml"), contentTypesXml());
    ok = ok && zip.add(QStringLiteral("_rels/.rels"), packageRelsXml());
    ok = ok && zip.add(QStringLiteral("word/document.xml"), document);
    ok = ok && zip.add(QStringLiteral("word/_rels/document.xml.rels"), w.relationships());
    ok = ok && zip.add(QStringLiteral("word/styles.xml"), stylesXml());
    ok = ok && zip.add(QStringLiteral("word/settings.xml"), settingsXml());
    const QMap<QString, QString> files = w.imageFiles();
    // Media bytes are looked up by resource name; image() numbers only names present in
    // tree.images.
    for (auto it = files.cbegin(); ok && it != files.cend(); ++it)
        ok = zip.add(QStringLiteral("word/media/") + it.value(), tree.images.value(it.key()).bytes);
    // Adding parts stops at the first failure. Any failure, including one in finish(), is thrown
    // with the zip writer's error text.
    std::optional<QByteArray> bytes = ok ? zip.finish() : std::nullopt;
    if (!bytes)
        throw WordError(WordError::CannotSave, QStringLiteral("无法生成文档：") + zip.errorString());
    return *bytes;
}

// Returns false as soon as one write makes no progress or fails, leaving the earlier bytes
// written. Errors while building the package are thrown, not returned.
bool writeDocxTo(QIODevice& device, const DocTree& tree, const PageSetup& page)
{
    const QByteArray bytes = buildDocx(tree, page);
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

void writeDocx(const DocTree& tree, const PageSetup& page, const QString& path)
{
    if (path.isEmpty())
        cannotSave(path, QStringLiteral("没有文件名。"));
    // Both checks run before building: an empty path or the signature guard throws before any
    // work. The finished bytes go through writeFileAtomically, and its error text becomes the
    // thrown WordError.
    refuseOldFormat(path);
    const QByteArray bytes = buildDocx(tree, page);
    QString error;
    if (!files::writeFileAtomically(path, bytes, &error))
        throw WordError(WordError::CannotSave, error);
}

void writePdf(QTextDocument* doc, const PageSetup& page, const QString& path)
{
    if (path.isEmpty())
        cannotSave(path, QStringLiteral("没有文件名。"));
    // The PDF is made in memory and written in one checked step, so a full disk cannot leave half a file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        // PageSetup fields are in twips, so dividing by 20 gives points: 12240 twips gives 612 pt.
        writer.setPageSize(QPageSize(QSizeF(page.width / 20.0, page.height / 20.0), QPageSize::Point));
        writer.setPageMargins(
            QMarginsF(page.marginLeft / 20.0, page.marginTop / 20.0, page.marginRight / 20.0, page.marginBottom / 20.0),
            QPageLayout::Point);
        // Prints from a clone, leaving the caller's document untouched. The clone and the writer
        // end with this scope, so all PDF output is in the buffer before it is read.
        std::unique_ptr<QTextDocument> copy(doc->clone());
        copy->print(&writer);
    }
    // An empty buffer means nothing was produced, and it is reported as a save error rather than
    // written as an empty file.
    if (buffer.data().isEmpty())
        cannotSave(path, QStringLiteral("无法生成 PDF 文件。"));
    QString error;
    if (!files::writeFileAtomically(path, buffer.data(), &error))
        throw WordError(WordError::CannotSave, error);
}

} // namespace docengine
