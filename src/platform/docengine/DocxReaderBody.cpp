#include "platform/docengine/DocxReaderImpl.h"

#include "platform/docengine/SymbolFonts.h"

#include <QFileInfo>
#include <QTextImageFormat>

// The reader's body: paragraphs and what holds them (content controls, tracked changes, alternate content), runs and
// what their fields and hyperlinks hold, symbols, page breaks, drawings and their images.
namespace docengine::docx {

namespace {

QString relAttr(const XmlReader& x, QLatin1String name)
{
    if (const XmlReader::Attribute* a = x.attribute(Ns::R, name))
        return XmlReader::value(*a);
    return x.attributeValue(Ns::RStrict, name);
}

// The symbol fonts of a run's fonts, each for the characters it is given for: ASCII (w:ascii), the other Latin
// characters (w:hAnsi, else the Latin font), and the private-use codes (the first of them that is a symbol font,
// the East Asian font's too).
RunSymbolFonts symbolFontsOf(const RunProps& p)
{
    const auto symbol = [](const std::optional<QString>& font) {
        return font && isSymbolFont(*font) ? *font : QString();
    };
    RunSymbolFonts f;
    f.ascii = symbol(p.latin);
    f.otherLatin = symbol(p.otherLatin ? p.otherLatin : p.latin);
    f.codes = !f.ascii.isEmpty() ? f.ascii : !f.otherLatin.isEmpty() ? f.otherLatin : symbol(p.eastAsia);
    return f;
}

} // namespace

void Reader::parseDocument(QIODevice& xml, LoadedFile& out)
{
    m_part = QStringLiteral("document.xml");
    m_stream = &xml;
    XmlReader x(&xml);
    m_depth = 0;
    while (next(x) && !x.isStartElement()) {
    }
    if (!x.isStartElement() || !isW(x) || x.name() != QLatin1String("document")) {
        checkXml(x, m_part);
        fail(QStringLiteral("正文不是文字处理文档。"));
    }
    m_body = &out.tree.items;
    while (child(x)) {
        if (isW(x) && x.name() == QLatin1String("body"))
            blockContent(x, out.tree.items, 0, &out.page);
        else
            skip(x);
    }
    checkXml(x, m_part);
    if (out.tree.items.isEmpty() && m_handedOver == 0)
        out.tree.items.append(Item{});
    handOver(out.tree.items);
}

// Gives the body's items read so far, and the images they are the first to use, to the sink.
void Reader::handOver(QVector<Item>& items)
{
    if (!m_sink || &items != m_body || items.isEmpty())
        return;
    Images images;
    for (const QString& name : std::as_const(m_newImages))
        images.insert(name, m_images.value(name));
    m_newImages.clear();
    m_handedOver += items.size();
    m_sink->take(std::exchange(items, {}), std::move(images));
}

// Children of the body, a cell or a container element: paragraphs and tables, in order.
void Reader::blockContent(XmlReader& x, QVector<Item>& items, int tableDepth, PageSetup* page)
{
    while (child(x)) {
        handOver(items);
        const auto n = x.name();
        if (isW(x) && n == QLatin1String("p")) {
            paragraph(x, items);
        } else if (isW(x) && n == QLatin1String("tbl")) {
            if (tableDepth >= kMaxTableDepth)
                fail(QStringLiteral("表格嵌套太深。"));
            table(x, items, tableDepth + 1);
        } else if (isW(x) && n == QLatin1String("sectPr")) {
            if (page)
                sectionProps(x, *page);
            else
                skip(x);
        } else if (isW(x) && (n == QLatin1String("del") || n == QLatin1String("moveFrom"))) {
            skip(x);
        } else if (x.ns() == Ns::Mc && n == QLatin1String("AlternateContent")) {
            alternate(x, [&] { blockContent(x, items, tableDepth, page); });
        } else if (isW(x) && n == QLatin1String("sdt")) {
            contentControl(x, [&] { blockContent(x, items, tableDepth, page); });
        } else {
            // sdtContent, customXml, ins, and whatever else wraps paragraphs: look inside.
            blockContent(x, items, tableDepth, page);
        }
    }
}

void Reader::sectionProps(XmlReader& x, PageSetup& page)
{
    while (child(x)) {
        if (isW(x) && x.name() == QLatin1String("pgSz")) {
            if (auto w = twips(attr(x, QLatin1String("w"))))
                page.width = int(qBound(720.0, *w, 31680.0));
            if (auto h = twips(attr(x, QLatin1String("h"))))
                page.height = int(qBound(720.0, *h, 31680.0));
        } else if (isW(x) && x.name() == QLatin1String("pgMar")) {
            auto get = [&](const char* name, int& v) {
                if (auto t = twips(attr(x, QLatin1String(name))))
                    v = int(qBound(0.0, qAbs(*t), 15840.0));
            };
            get("top", page.marginTop);
            get("bottom", page.marginBottom);
            get("left", page.marginLeft);
            get("right", page.marginRight);
        }
        skip(x);
    }
    if (page.marginLeft + page.marginRight > page.width - 360)
        page.marginLeft = page.marginRight = qMax(0, (page.width - 360) / 2);
}

void Reader::paragraph(XmlReader& x, QVector<Item>& items)
{
    ParagraphState st;
    st.items = &items;
    QString styleId = m_defaultParaStyle;
    bool havePPr = false;
    // pPr comes first in a paragraph; anything before it is read with the default style.
    const StyleBase* base = &styleBase(styleId);
    st.base = base->run;
    st.baseFormat = base->mark;
    st.current.format = base->format;
    st.current.markFormat = base->mark;
    while (child(x)) {
        if (isW(x) && x.name() == QLatin1String("pPr") && !havePPr) {
            havePPr = true;
            QString s = styleId;
            RunProps mark;
            const ParaProps direct = paraProps(x, &s, &mark);
            if (s != styleId && m_styles.contains(s)) {
                styleId = s;
                base = &styleBase(styleId);
                st.base = base->run;
                st.baseFormat = base->mark;
            }
            if (direct == ParaProps{}) {
                st.current.format = base->format;
            } else {
                ParaProps para = base->para;
                para.merge(direct);
                st.current.format = blockFormat(para);
            }
            if (mark == RunProps{}) {
                st.current.markFormat = st.baseFormat;
            } else {
                RunProps m = st.base;
                m.merge(mark);
                st.current.markFormat = charFormat(m);
            }
        } else {
            inlineContent(x, st);
        }
    }
    st.current.hasMark = true;
    items.append(Item{st.current, nullptr});
    if (++m_paragraphs > 5'000'000)
        fail(QStringLiteral("段落太多。"));
}

// Children of a paragraph (or of an element inside one that holds runs).
void Reader::inlineContent(XmlReader& x, ParagraphState& st)
{
    const auto n = x.name();
    if (isW(x) && n == QLatin1String("r")) {
        runContent(x, st);
    } else if (isW(x) &&
               (n == QLatin1String("del") || n == QLatin1String("moveFrom") || n == QLatin1String("bookmarkStart") ||
                n == QLatin1String("bookmarkEnd") || n == QLatin1String("proofErr") ||
                n == QLatin1String("commentRangeStart") || n == QLatin1String("commentRangeEnd"))) {
        skip(x);
    } else if (x.ns() == Ns::Mc && n == QLatin1String("AlternateContent")) {
        alternate(x, [&] {
            while (child(x))
                inlineContent(x, st);
        });
    } else if (x.ns() == Ns::Math && n == QLatin1String("t")) {
        addText(st, x.readElementText(), st.baseFormat);
        --m_depth;
    } else if (isW(x) && n == QLatin1String("sdt")) {
        contentControl(x, [&] {
            while (child(x))
                inlineContent(x, st);
        });
    } else {
        // hyperlink, ins, smartTag, fldSimple, sdtContent, customXml, oMath ...: their runs count.
        while (child(x))
            inlineContent(x, st);
    }
}

void Reader::runContent(XmlReader& x, ParagraphState& st)
{
    QTextCharFormat fmt = st.baseFormat;
    RunSymbolFonts symbolFonts = symbolFontsOf(st.base);
    while (child(x)) {
        const auto n = x.name();
        if (!isW(x)) {
            if (x.ns() == Ns::Mc && n == QLatin1String("AlternateContent"))
                alternate(x, [&] {
                    while (child(x))
                        objectContent(x, st, fmt);
                });
            else
                objectContent(x, st, fmt);
            continue;
        }
        if (n == QLatin1String("rPr")) {
            QString charStyle;
            const RunProps direct = runProps(x, &charStyle);
            if (charStyle.isEmpty() && direct == RunProps{}) {
                fmt = st.baseFormat;
                symbolFonts = symbolFontsOf(st.base);
            } else {
                RunProps props = st.base;
                if (!charStyle.isEmpty())
                    props.merge(styleRun(charStyle));
                props.merge(direct);
                fmt = charFormat(props);
                symbolFonts = symbolFontsOf(props);
            }
        } else if (n == QLatin1String("t")) {
            // A symbol font's codes saved as text (private-use characters, or the codes' own characters in the
            // font of their range of Latin text) are the characters the font shows.
            addText(st, symbolFonts.isEmpty() ? x.readElementText() : symbolFontText(symbolFonts, x.readElementText()),
                    fmt);
            --m_depth;
        } else if (n == QLatin1String("tab") || n == QLatin1String("ptab")) {
            addText(st, QStringLiteral("\t"), fmt);
            skip(x);
        } else if (n == QLatin1String("br")) {
            const QString type = attr(x, QLatin1String("type"));
            skip(x);
            if (type == QLatin1String("page"))
                pageBreak(st);
            else
                addText(st, QString(QChar::LineSeparator), fmt);
        } else if (n == QLatin1String("cr")) {
            addText(st, QString(QChar::LineSeparator), fmt);
            skip(x);
        } else if (n == QLatin1String("noBreakHyphen")) {
            addText(st, QStringLiteral("-"), fmt);
            skip(x);
        } else if (n == QLatin1String("sym")) {
            bool ok = false;
            const uint code = attr(x, QLatin1String("char")).toUInt(&ok, 16);
            const QString font = attr(x, QLatin1String("font"));
            skip(x);
            if (ok)
                addSymbol(st, font, code, fmt);
        } else if (n == QLatin1String("footnoteReference") || n == QLatin1String("endnoteReference")) {
            noteReference(x, st, n == QLatin1String("endnoteReference"));
            skip(x);
        } else if (n == QLatin1String("drawing") || n == QLatin1String("pict") || n == QLatin1String("object")) {
            objectContent(x, st, fmt);
        } else if (n == QLatin1String("delText") || n == QLatin1String("instrText") ||
                   n == QLatin1String("delInstrText")) {
            skip(x);
        } else {
            skip(x);
        }
    }
}

void Reader::addText(ParagraphState& st, const QString& text, const QTextCharFormat& fmt)
{
    if (text.isEmpty() || m_placeholders > 0)
        return;
    QVector<Run>& runs = st.current.runs;
    if (!runs.isEmpty() && runs.last().format == fmt)
        runs.last().text += text;
    else
        runs.append({text, fmt});
}

// A symbol element's character: a symbol font's code as the character it shows; a code of another font, or a code
// beyond a symbol font's own (Symbol 03B1), as its Unicode character. A symbol font's code that has none (or a code
// of a font whose codes are unknown) stays the private-use character such a code is, in its font, for the reader of
// the text to name.
void Reader::addSymbol(ParagraphState& st, const QString& font, uint code, const QTextCharFormat& fmt)
{
    if (const QChar shown = symbolCharacter(font, code); !shown.isNull()) {
        addText(st, QString(shown), fmt);
        return;
    }
    const bool fontCode = (code >= 0x20 && code <= 0xFF) || (code >= 0xF000 && code <= 0xF0FF);
    if (fontCode && (code >= 0xF000 || isSymbolFont(font))) {
        QTextCharFormat f = fmt;
        setFontNames(f, font.left(64), eastAsiaFontName(fmt));
        addText(st, QString(QChar(char16_t(0xF000 | (code & 0xFF)))), f);
        return;
    }
    if (code >= 0x20 && (code < 0xD800 || (code >= 0xE000 && code <= 0xFFFD)))
        addText(st, QString(QChar(char16_t(code))), fmt);
}

void Reader::pageBreak(ParagraphState& st)
{
    if (st.current.text().isEmpty()) {
        st.current.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return;
    }
    st.current.hasMark = true;
    st.items->append(Item{st.current, nullptr});
    Paragraph next;
    next.format = st.current.format;
    next.format.clearProperty(PropNotes); // the notes go with the part that held their references
    next.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    next.markFormat = st.current.markFormat;
    st.current = next;
}

// A drawing, picture or object: its image (the first one found) and the text of any text box, which is text of the
// paragraph where the box stands. One that shows neither (a chart, a shape, a picture whose image cannot be read)
// stands in the text as U+FFFC of its kind, shown as nothing, so that a reader of the text can tell what it lacks.
void Reader::objectContent(XmlReader& x, ParagraphState& st, const QTextCharFormat& fmt)
{
    DrawnObject object;
    collectObject(x, object, 0);
    const bool pictured = !object.embed.isEmpty() && addImage(st, object.embed, object.cx, object.cy);
    if (!object.texts.isEmpty()) {
        addText(st, object.texts.join(QLatin1Char(' ')), fmt);
    } else if (!pictured && m_placeholders == 0) {
        QTextCharFormat marker = plainCharFormat(fmt);
        marker.setProperty(PropObjectKind, !object.embed.isEmpty() ? PlacedObject::Picture
                                           : object.chart          ? PlacedObject::Chart
                                                                   : PlacedObject::Shape);
        st.current.runs.append({QString(QChar::ObjectReplacementCharacter), marker});
    }
}

void Reader::collectObject(XmlReader& x, DrawnObject& object, int level)
{
    const auto n = x.name();
    const Ns ns = x.ns();
    double& cx = object.cx;
    double& cy = object.cy;
    if (ns == Ns::Wp && n == QLatin1String("extent") && cx == 0) {
        cx = x.attributeValue(Ns::None, QLatin1String("cx")).toDouble() / 12700.0;
        cy = x.attributeValue(Ns::None, QLatin1String("cy")).toDouble() / 12700.0;
    } else if (ns == Ns::A && n == QLatin1String("blip") && object.embed.isEmpty()) {
        object.embed = relAttr(x, QLatin1String("embed"));
    } else if (ns == Ns::A && n == QLatin1String("graphicData")) {
        // A chart's graphic names its kind: ".../drawingml/2006/chart", ".../office/drawing/2014/chartex".
        object.chart =
            object.chart || x.attributeValue(Ns::None, QLatin1String("uri")).contains(QLatin1String("chart"));
    } else if (ns == Ns::Vml && n == QLatin1String("imagedata") && object.embed.isEmpty()) {
        object.embed = relAttr(x, QLatin1String("id"));
    } else if (ns == Ns::Vml && n == QLatin1String("shape") && cx == 0) {
        const QString style = x.attributeValue(Ns::None, QLatin1String("style"));
        for (const QString& part : style.split(QLatin1Char(';'))) {
            const QString key = part.section(QLatin1Char(':'), 0, 0).trimmed();
            QString value = part.section(QLatin1Char(':'), 1).trimmed();
            double factor = 1;
            if (value.endsWith(QLatin1String("pt")))
                value.chop(2);
            else if (value.endsWith(QLatin1String("in")))
                value.chop(2), factor = 72;
            if (key == QLatin1String("width"))
                cx = value.toDouble() * factor;
            else if (key == QLatin1String("height"))
                cy = value.toDouble() * factor;
        }
    } else if ((isW(x) || ns == Ns::Math) && n == QLatin1String("t")) {
        if (m_placeholders == 0)
            object.texts.append(x.readElementText());
        else
            x.readElementText();
        --m_depth;
        return;
    } else if (isW(x) && n == QLatin1String("sdt")) {
        contentControl(x, [&] {
            while (child(x))
                collectObject(x, object, level + 1);
        });
        return;
    }
    if (level > 64) {
        skip(x);
        return;
    }
    while (child(x)) {
        if (x.ns() == Ns::Mc && x.name() == QLatin1String("AlternateContent")) {
            alternate(x, [&] {
                while (child(x))
                    collectObject(x, object, level + 1);
            });
        } else {
            collectObject(x, object, level + 1);
        }
    }
}

bool Reader::addImage(ParagraphState& st, const QString& relId, double widthPt, double heightPt)
{
    const auto it = m_rels.constFind(relId);
    if (it == m_rels.constEnd() || it->target.isEmpty() || m_placeholders > 0)
        return false;
    QString name = m_imageNames.value(it->target);
    if (name.isEmpty()) {
        if (m_imageBytes >= kMaxAllImagesBytes)
            return false;
        const std::optional<QByteArray> bytes = m_zip.read(it->target, kMaxImageBytes);
        if (!bytes || bytes->isEmpty())
            return false;
        m_imageBytes += bytes->size();
        name = imageResourceName(*bytes);
        const QString ext = QFileInfo(it->target).suffix().toLower();
        m_images.insert(name, {*bytes, ext == QLatin1String("jpg") ? QStringLiteral("image/jpeg")
                                                                   : QStringLiteral("image/") + ext});
        m_imageNames.insert(it->target, name);
        if (m_sink)
            m_newImages.append(name);
    }
    if (!(widthPt > 0) || !std::isfinite(widthPt))
        widthPt = 72;
    if (!(heightPt > 0) || !std::isfinite(heightPt))
        heightPt = 72;
    widthPt = qMin(widthPt, 1584.0);
    heightPt = qMin(heightPt, 1584.0);
    QTextImageFormat img;
    img.setName(name);
    img.setWidth(widthPt * 96.0 / 72.0);
    img.setHeight(heightPt * 96.0 / 72.0);
    img.setProperty(PropImageWidthPt, widthPt);
    img.setProperty(PropImageHeightPt, heightPt);
    st.current.runs.append({QString(QChar::ObjectReplacementCharacter), img});
    return true;
}

} // namespace docengine::docx
