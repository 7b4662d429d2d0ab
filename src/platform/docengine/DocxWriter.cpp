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
#include <QXmlStreamWriter>
#include <cmath>
#include <memory>

namespace docengine {

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kPic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

QString twipsText(double points)
{
    return QString::number(qRound(points * 20));
}

// Characters XML 1.0 cannot carry are dropped.
QString xmlSafe(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const ushort u = c.unicode();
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

class Writer
{
public:
    Writer(const DocTree& tree, const PageSetup& page) : m_tree(tree), m_page(page) {}

    QByteArray document()
    {
        QByteArray out;
        QXmlStreamWriter x(&out);
        m_x = &x;
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeNamespace(kW, QStringLiteral("w"));
        x.writeNamespace(kR, QStringLiteral("r"));
        x.writeNamespace(kWp, QStringLiteral("wp"));
        x.writeNamespace(kA, QStringLiteral("a"));
        x.writeNamespace(kPic, QStringLiteral("pic"));
        x.writeStartElement(kW, QStringLiteral("document"));
        x.writeStartElement(kW, QStringLiteral("body"));
        items(m_tree.items);
        if (m_tree.items.isEmpty() || m_tree.items.last().isTable())
            x.writeEmptyElement(kW, QStringLiteral("p"));
        x.writeStartElement(kW, QStringLiteral("sectPr"));
        x.writeEmptyElement(kW, QStringLiteral("pgSz"));
        wattr("w", QString::number(m_page.width));
        wattr("h", QString::number(m_page.height));
        x.writeEmptyElement(kW, QStringLiteral("pgMar"));
        wattr("top", QString::number(m_page.marginTop));
        wattr("right", QString::number(m_page.marginRight));
        wattr("bottom", QString::number(m_page.marginBottom));
        wattr("left", QString::number(m_page.marginLeft));
        wattr("header", QStringLiteral("851"));
        wattr("footer", QStringLiteral("992"));
        wattr("gutter", QStringLiteral("0"));
        x.writeEndElement(); // sectPr
        x.writeEndElement(); // body
        x.writeEndElement(); // document
        x.writeEndDocument();
        return out;
    }

    // Relationships of the document part: styles, settings and one per image.
    QByteArray relationships()
    {
        QByteArray out;
        QXmlStreamWriter x(&out);
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeDefaultNamespace(kRelNs);
        x.writeStartElement(kRelNs, QStringLiteral("Relationships"));
        auto rel = [&](const QString& id, const QString& type, const QString& target) {
            x.writeEmptyElement(kRelNs, QStringLiteral("Relationship"));
            x.writeAttribute(QStringLiteral("Id"), id);
            x.writeAttribute(QStringLiteral("Type"), type);
            x.writeAttribute(QStringLiteral("Target"), target);
        };
        rel(QStringLiteral("rIdStyles"),
            QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"),
            QStringLiteral("styles.xml"));
        rel(QStringLiteral("rIdSettings"),
            QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings"),
            QStringLiteral("settings.xml"));
        for (auto it = m_imageIds.cbegin(); it != m_imageIds.cend(); ++it)
            rel(it.value(), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"),
                QStringLiteral("media/") + m_imageFiles.value(it.key()));
        x.writeEndElement();
        x.writeEndDocument();
        return out;
    }

    QMap<QString, QString> imageFiles() const { return m_imageFiles; } // resource name -> file name

private:
    void wattr(const char* name, const QString& value) { m_x->writeAttribute(kW, QString::fromLatin1(name), value); }

    void empty(const char* name, const QString& val = QString())
    {
        m_x->writeEmptyElement(kW, QString::fromLatin1(name));
        if (!val.isNull())
            wattr("val", val);
    }

    void items(const QVector<Item>& list)
    {
        for (const Item& item : list) {
            if (item.isTable())
                table(*item.table);
            else
                paragraph(item.paragraph);
        }
    }

    void runProps(const QTextCharFormat& f)
    {
        QXmlStreamWriter& x = *m_x;
        x.writeStartElement(kW, QStringLiteral("rPr"));
        const QString latin = latinFontName(f), east = eastAsiaFontName(f);
        if (!latin.isEmpty() || !east.isEmpty()) {
            x.writeEmptyElement(kW, QStringLiteral("rFonts"));
            if (!latin.isEmpty()) {
                wattr("ascii", latin);
                wattr("hAnsi", latin);
            }
            if (!east.isEmpty())
                wattr("eastAsia", east);
        }
        if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::Bold)
            empty("b");
        if (f.fontItalic())
            empty("i");
        if (f.hasProperty(QTextFormat::FontPointSize)) {
            const QString half = QString::number(qRound(f.fontPointSize() * 2));
            empty("sz", half);
            empty("szCs", half);
        }
        if (f.fontUnderline())
            empty("u", QStringLiteral("single"));
        x.writeEndElement();
    }

    void paragraph(const Paragraph& p)
    {
        QXmlStreamWriter& x = *m_x;
        x.writeStartElement(kW, QStringLiteral("p"));
        x.writeStartElement(kW, QStringLiteral("pPr"));
        const QTextBlockFormat& f = p.format;
        if (f.boolProperty(PropKeepWithNext))
            empty("keepNext");
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            empty("pageBreakBefore");
        const double left = doubleProp(f, PropLeftIndent, 0), right = doubleProp(f, PropRightIndent, 0);
        const double first = doubleProp(f, PropFirstLineIndent, 0);
        if (left != 0 || right != 0 || first != 0) {
            x.writeEmptyElement(kW, QStringLiteral("ind"));
            if (left != 0)
                wattr("left", twipsText(left));
            if (right != 0)
                wattr("right", twipsText(right));
            if (first > 0)
                wattr("firstLine", twipsText(first));
            else if (first < 0)
                wattr("hanging", twipsText(-first));
        }
        const Qt::Alignment a = f.alignment();
        if (a & Qt::AlignHCenter)
            empty("jc", QStringLiteral("center"));
        else if (a & Qt::AlignRight)
            empty("jc", QStringLiteral("right"));
        else if (a & Qt::AlignJustify)
            empty("jc", QStringLiteral("both"));
        runProps(p.markFormat);
        x.writeEndElement(); // pPr
        for (const Run& r : p.runs)
            run(r);
        x.writeEndElement(); // p
    }

    void run(const Run& r)
    {
        QXmlStreamWriter& x = *m_x;
        if (r.format.isImageFormat()) {
            for (QChar c : r.text)
                if (c == QChar::ObjectReplacementCharacter)
                    image(r.format.toImageFormat());
            return;
        }
        x.writeStartElement(kW, QStringLiteral("r"));
        runProps(r.format);
        QString pending;
        auto flush = [&] {
            if (pending.isEmpty())
                return;
            x.writeStartElement(kW, QStringLiteral("t"));
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(xmlSafe(pending));
            x.writeEndElement();
            pending.clear();
        };
        for (QChar c : r.text) {
            if (c == QLatin1Char('\t')) {
                flush();
                empty("tab");
            } else if (c == QChar::LineSeparator) {
                flush();
                empty("br");
            } else if (c != QChar::ObjectReplacementCharacter) {
                pending += c;
            }
        }
        flush();
        x.writeEndElement(); // r
    }

    void image(const QTextImageFormat& f)
    {
        const auto it = m_tree.images.constFind(f.name());
        if (it == m_tree.images.constEnd())
            return;
        QString id = m_imageIds.value(f.name());
        if (id.isEmpty()) {
            id = QStringLiteral("rIdImg%1").arg(m_imageIds.size() + 1);
            m_imageIds.insert(f.name(), id);
            m_imageFiles.insert(f.name(),
                                QStringLiteral("image%1.%2").arg(m_imageFiles.size() + 1).arg(imageExtension(*it)));
        }
        const int n = ++m_drawings;
        const double wPt = doubleProp(f, PropImageWidthPt, f.width() * 72.0 / 96.0);
        const double hPt = doubleProp(f, PropImageHeightPt, f.height() * 72.0 / 96.0);
        const QString cx = QString::number(qRound64(wPt * 12700)), cy = QString::number(qRound64(hPt * 12700));
        QXmlStreamWriter& x = *m_x;
        x.writeStartElement(kW, QStringLiteral("r"));
        x.writeStartElement(kW, QStringLiteral("drawing"));
        x.writeStartElement(kWp, QStringLiteral("inline"));
        for (const char* d : {"distT", "distB", "distL", "distR"})
            x.writeAttribute(QString::fromLatin1(d), QStringLiteral("0"));
        x.writeEmptyElement(kWp, QStringLiteral("extent"));
        x.writeAttribute(QStringLiteral("cx"), cx);
        x.writeAttribute(QStringLiteral("cy"), cy);
        x.writeEmptyElement(kWp, QStringLiteral("docPr"));
        x.writeAttribute(QStringLiteral("id"), QString::number(n));
        x.writeAttribute(QStringLiteral("name"), QStringLiteral("图片 %1").arg(n));
        x.writeStartElement(kA, QStringLiteral("graphic"));
        x.writeStartElement(kA, QStringLiteral("graphicData"));
        x.writeAttribute(QStringLiteral("uri"), kPic);
        x.writeStartElement(kPic, QStringLiteral("pic"));
        x.writeStartElement(kPic, QStringLiteral("nvPicPr"));
        x.writeEmptyElement(kPic, QStringLiteral("cNvPr"));
        x.writeAttribute(QStringLiteral("id"), QString::number(n));
        x.writeAttribute(QStringLiteral("name"), m_imageFiles.value(f.name()));
        x.writeEmptyElement(kPic, QStringLiteral("cNvPicPr"));
        x.writeEndElement(); // nvPicPr
        x.writeStartElement(kPic, QStringLiteral("blipFill"));
        x.writeEmptyElement(kA, QStringLiteral("blip"));
        x.writeAttribute(kR, QStringLiteral("embed"), id);
        x.writeStartElement(kA, QStringLiteral("stretch"));
        x.writeEmptyElement(kA, QStringLiteral("fillRect"));
        x.writeEndElement(); // stretch
        x.writeEndElement(); // blipFill
        x.writeStartElement(kPic, QStringLiteral("spPr"));
        x.writeStartElement(kA, QStringLiteral("xfrm"));
        x.writeEmptyElement(kA, QStringLiteral("off"));
        x.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        x.writeEmptyElement(kA, QStringLiteral("ext"));
        x.writeAttribute(QStringLiteral("cx"), cx);
        x.writeAttribute(QStringLiteral("cy"), cy);
        x.writeEndElement(); // xfrm
        x.writeStartElement(kA, QStringLiteral("prstGeom"));
        x.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
        x.writeEmptyElement(kA, QStringLiteral("avLst"));
        x.writeEndElement(); // prstGeom
        x.writeEndElement(); // spPr
        x.writeEndElement(); // pic
        x.writeEndElement(); // graphicData
        x.writeEndElement(); // graphic
        x.writeEndElement(); // inline
        x.writeEndElement(); // drawing
        x.writeEndElement(); // r
    }

    void table(const TableTree& t)
    {
        QXmlStreamWriter& x = *m_x;
        x.writeStartElement(kW, QStringLiteral("tbl"));
        x.writeStartElement(kW, QStringLiteral("tblPr"));
        x.writeEmptyElement(kW, QStringLiteral("tblW"));
        wattr("w", QStringLiteral("0"));
        wattr("type", QStringLiteral("auto"));
        const double indent = doubleProp(t.format, PropTableIndent, 0);
        if (indent != 0) {
            x.writeEmptyElement(kW, QStringLiteral("tblInd"));
            wattr("w", twipsText(indent));
            wattr("type", QStringLiteral("dxa"));
        }
        const bool borders = !t.format.hasProperty(PropTableBorders) || t.format.boolProperty(PropTableBorders);
        x.writeStartElement(kW, QStringLiteral("tblBorders"));
        for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
            x.writeEmptyElement(kW, QString::fromLatin1(side));
            if (borders) {
                wattr("val", QStringLiteral("single"));
                wattr("sz", QStringLiteral("4"));
                wattr("space", QStringLiteral("0"));
                wattr("color", QStringLiteral("auto"));
            } else {
                wattr("val", QStringLiteral("none"));
            }
        }
        x.writeEndElement(); // tblBorders
        x.writeEmptyElement(kW, QStringLiteral("tblLayout"));
        wattr("type", QStringLiteral("fixed"));
        x.writeStartElement(kW, QStringLiteral("tblCellMar"));
        x.writeEmptyElement(kW, QStringLiteral("left"));
        wattr("w", twipsText(doubleProp(t.format, PropCellMarginLeft, kDefaultCellMargin)));
        wattr("type", QStringLiteral("dxa"));
        x.writeEmptyElement(kW, QStringLiteral("right"));
        wattr("w", twipsText(doubleProp(t.format, PropCellMarginRight, kDefaultCellMargin)));
        wattr("type", QStringLiteral("dxa"));
        x.writeEndElement(); // tblCellMar
        x.writeEndElement(); // tblPr

        QVector<double> widths = t.columnWidths;
        if (widths.size() != t.columns) {
            widths.clear();
            for (int c = 0; c < t.columns; ++c)
                widths.append(m_page.textWidthPt() / qMax(1, t.columns));
        }
        x.writeStartElement(kW, QStringLiteral("tblGrid"));
        for (double w : widths) {
            x.writeEmptyElement(kW, QStringLiteral("gridCol"));
            wattr("w", twipsText(w));
        }
        x.writeEndElement();

        // Cell origins by place; the places a merged cell covers further down get "continue" cells.
        QHash<int, const CellTree*> at;
        for (const CellTree& c : t.cells)
            at.insert(c.row * t.columns + c.column, &c);
        QVector<const CellTree*> cover(t.rows * t.columns, nullptr);
        for (const CellTree& c : t.cells)
            for (int r = c.row; r < qMin(t.rows, c.row + c.rowSpan); ++r)
                for (int k = c.column; k < qMin(t.columns, c.column + c.columnSpan); ++k)
                    cover[r * t.columns + k] = &c;
        for (int r = 0; r < t.rows; ++r) {
            x.writeStartElement(kW, QStringLiteral("tr"));
            for (int c = 0; c < t.columns;) {
                const CellTree* cell = cover[r * t.columns + c];
                if (!cell) {
                    cellElement(widths.value(c), 1, 0, {});
                    ++c;
                    continue;
                }
                const int span = qMax(1, cell->columnSpan);
                double w = 0;
                for (int k = c; k < c + span; ++k)
                    w += widths.value(k);
                const int vMerge = cell->rowSpan > 1 ? (cell->row == r ? 1 : 2) : 0;
                cellElement(w, span, vMerge, cell->row == r ? cell->items : QVector<Item>{});
                c += span;
            }
            x.writeEndElement(); // tr
        }
        x.writeEndElement(); // tbl
    }

    void cellElement(double width, int span, int vMerge, const QVector<Item>& content)
    {
        QXmlStreamWriter& x = *m_x;
        x.writeStartElement(kW, QStringLiteral("tc"));
        x.writeStartElement(kW, QStringLiteral("tcPr"));
        x.writeEmptyElement(kW, QStringLiteral("tcW"));
        wattr("w", twipsText(width));
        wattr("type", QStringLiteral("dxa"));
        if (span > 1)
            empty("gridSpan", QString::number(span));
        if (vMerge == 1)
            empty("vMerge", QStringLiteral("restart"));
        else if (vMerge == 2)
            empty("vMerge");
        x.writeEndElement(); // tcPr
        items(content);
        if (content.isEmpty() || content.last().isTable())
            x.writeEmptyElement(kW, QStringLiteral("p"));
        x.writeEndElement(); // tc
    }

    const DocTree& m_tree;
    PageSetup m_page;
    QXmlStreamWriter* m_x = nullptr;
    QMap<QString, QString> m_imageIds;   // resource name -> relationship id
    QMap<QString, QString> m_imageFiles; // resource name -> media file name
    int m_drawings = 0;
};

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

QByteArray settingsXml()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:defaultTabStop w:val=\"420\"/><w:characterSpacingControl w:val=\"compressPunctuation\"/>"
        "</w:settings>");
}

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

QByteArray packageRelsXml()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>");
}

[[noreturn]] void cannotSave(const QString& path, const QString& why)
{
    throw WordError(WordError::CannotSave, QStringLiteral("无法保存文件“%1”：%2").arg(path, why));
}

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
    const QByteArray document = w.document();
    ZipWriter zip;
    bool ok = zip.add(QStringLiteral("[Content_Types].xml"), contentTypesXml());
    ok = ok && zip.add(QStringLiteral("_rels/.rels"), packageRelsXml());
    ok = ok && zip.add(QStringLiteral("word/document.xml"), document);
    ok = ok && zip.add(QStringLiteral("word/_rels/document.xml.rels"), w.relationships());
    ok = ok && zip.add(QStringLiteral("word/styles.xml"), stylesXml());
    ok = ok && zip.add(QStringLiteral("word/settings.xml"), settingsXml());
    const QMap<QString, QString> files = w.imageFiles();
    for (auto it = files.cbegin(); ok && it != files.cend(); ++it)
        ok = zip.add(QStringLiteral("word/media/") + it.value(), tree.images.value(it.key()).bytes);
    std::optional<QByteArray> bytes = ok ? zip.finish() : std::nullopt;
    if (!bytes)
        throw WordError(WordError::CannotSave, QStringLiteral("无法生成文档：") + zip.errorString());
    return *bytes;
}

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
        writer.setPageSize(QPageSize(QSizeF(page.width / 20.0, page.height / 20.0), QPageSize::Point));
        writer.setPageMargins(
            QMarginsF(page.marginLeft / 20.0, page.marginTop / 20.0, page.marginRight / 20.0, page.marginBottom / 20.0),
            QPageLayout::Point);
        std::unique_ptr<QTextDocument> copy(doc->clone());
        copy->print(&writer);
    }
    if (buffer.data().isEmpty())
        cannotSave(path, QStringLiteral("无法生成 PDF 文件。"));
    QString error;
    if (!files::writeFileAtomically(path, buffer.data(), &error))
        throw WordError(WordError::CannotSave, error);
}

} // namespace docengine
