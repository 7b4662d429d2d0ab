#include "platform/docengine/DocxReader.h"

#include "platform/docengine/SymbolFonts.h"
#include "platform/docengine/XmlPullReader.h"
#include "platform/docengine/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QTextImageFormat>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace docengine {

namespace {

using xml::Ns;
using XmlReader = xml::PullReader;

constexpr int kMaxElementDepth = 256;
constexpr int kMaxStyleChain = 16;
constexpr int kMaxNotesPerParagraph = 256; // the references of one paragraph beyond these are not followed

// A format works out its hash when it is first compared and keeps it in the data its copies share. The formats the
// reader keeps, and compares again while it reads on, are compared once as they are made: a thread that builds a
// document from copies of them meanwhile then only ever reads that value.
void settleHash(const QTextFormat& f)
{
    QTextFormat probe(f.type());
    probe.setProperty(QTextFormat::UserProperty, true);
    (void)(f == probe);
}

// An error of the file's content, as the caller that named the file gives it.
WordError namedError(const QString& path, const WordError& e)
{
    return WordError(e.number(), QStringLiteral("“%1”：%2").arg(QFileInfo(path).fileName(), e.description()));
}

[[noreturn]] void fail(const QString& why)
{
    throw WordError(WordError::BadFile, QStringLiteral("文件已损坏或不是文档文件：") + why);
}

bool isW(const XmlReader& x)
{
    return x.ns() == Ns::W || x.ns() == Ns::WStrict;
}

// The attribute name of the element in the main namespace (transitional first, then strict), else the one of
// that name without a prefix; null when there is none. One pass over the attributes: runs and paragraphs ask
// for several on each of their many property elements.
const XmlReader::Attribute* findAttr(const XmlReader& x, QLatin1String name)
{
    const XmlReader::Attribute* strict = nullptr;
    const XmlReader::Attribute* plain = nullptr;
    for (const XmlReader::Attribute& a : x.attributes()) {
        if (a.local != name)
            continue;
        if (a.ns == Ns::W)
            return &a;
        if (!strict && a.ns == Ns::WStrict)
            strict = &a;
        if (!plain && a.ns == Ns::None)
            plain = &a;
    }
    return strict ? strict : plain;
}

QString attr(const XmlReader& x, QLatin1String name)
{
    const XmlReader::Attribute* a = findAttr(x, name);
    return a ? XmlReader::value(*a) : QString();
}

bool hasAttr(const XmlReader& x, QLatin1String name)
{
    return findAttr(x, name) != nullptr;
}

QString relAttr(const XmlReader& x, QLatin1String name)
{
    if (const XmlReader::Attribute* a = x.attribute(Ns::R, name))
        return XmlReader::value(*a);
    return x.attributeValue(Ns::RStrict, name);
}

bool onOff(const XmlReader& x)
{
    const XmlReader::Attribute* a = findAttr(x, QLatin1String("val"));
    if (!a)
        return true;
    const QString v = XmlReader::value(*a).trimmed().toLower();
    return !(v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("off") ||
             v == QLatin1String("none"));
}

// A number attribute as QString::toDouble reads it; plain integers, nearly all of them, without the detour.
std::optional<double> numberAttr(const XmlReader& x, QLatin1String name)
{
    const XmlReader::Attribute* a = findAttr(x, name);
    if (!a)
        return std::nullopt;
    if (a->plain && a->valueSize > 0 && a->valueSize <= 9) {
        int v = 0;
        qsizetype i = 0;
        for (; i < a->valueSize && a->value[i] >= '0' && a->value[i] <= '9'; ++i)
            v = v * 10 + (a->value[i] - '0');
        if (i == a->valueSize)
            return double(v);
    }
    bool ok = false;
    const double v = XmlReader::value(*a).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// A measure in twips: a plain number of twips or a universal measure with a unit.
std::optional<double> twips(const QString& text)
{
    QString t = text.trimmed();
    double factor = 1;
    for (auto [unit, f] :
         {std::pair{"mm", 56.6929}, {"cm", 566.929}, {"in", 1440.0}, {"pt", 20.0}, {"pc", 240.0}, {"pi", 240.0}}) {
        if (t.endsWith(QLatin1String(unit))) {
            t.chop(2);
            factor = f;
            break;
        }
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return qBound(-31680.0 * 4, v * factor, 31680.0 * 4);
}

struct RunProps
{
    std::optional<QString> latin, eastAsia;
    std::optional<double> size;
    std::optional<bool> bold, italic, underline;

    void merge(const RunProps& o)
    {
        if (o.latin)
            latin = o.latin;
        if (o.eastAsia)
            eastAsia = o.eastAsia;
        if (o.size)
            size = o.size;
        if (o.bold)
            bold = o.bold;
        if (o.italic)
            italic = o.italic;
        if (o.underline)
            underline = o.underline;
    }
    bool operator==(const RunProps& o) const
    {
        return latin == o.latin && eastAsia == o.eastAsia && size == o.size && bold == o.bold && italic == o.italic &&
               underline == o.underline;
    }
    QTextCharFormat format() const
    {
        QTextCharFormat f;
        setFontNames(f, latin.value_or(QString()), eastAsia.value_or(QString()));
        if (size)
            f.setFontPointSize(*size);
        if (bold)
            f.setFontWeight(*bold ? QFont::Bold : QFont::Normal);
        if (italic)
            f.setFontItalic(*italic);
        if (underline)
            f.setFontUnderline(*underline);
        return f;
    }
};

struct ParaProps
{
    std::optional<Qt::Alignment> align;
    std::optional<bool> pageBreak;
    std::optional<bool> keepWithNext;
    std::optional<double> left, right, first;

    void merge(const ParaProps& o)
    {
        if (o.align)
            align = o.align;
        if (o.pageBreak)
            pageBreak = o.pageBreak;
        if (o.keepWithNext)
            keepWithNext = o.keepWithNext;
        if (o.left)
            left = o.left;
        if (o.right)
            right = o.right;
        if (o.first)
            first = o.first;
    }
    bool operator==(const ParaProps& o) const
    {
        return align == o.align && pageBreak == o.pageBreak && keepWithNext == o.keepWithNext && left == o.left &&
               right == o.right && first == o.first;
    }
    QTextBlockFormat format() const
    {
        QTextBlockFormat f;
        f.setAlignment(align.value_or(Qt::AlignLeft));
        if (pageBreak.value_or(false))
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (keepWithNext.value_or(false))
            f.setProperty(PropKeepWithNext, true);
        if (left && *left != 0) {
            f.setProperty(PropLeftIndent, *left / 20.0);
            f.setLeftMargin(*left / 20.0);
        }
        if (right && *right != 0) {
            f.setProperty(PropRightIndent, *right / 20.0);
            f.setRightMargin(*right / 20.0);
        }
        if (first && *first != 0) {
            f.setProperty(PropFirstLineIndent, *first / 20.0);
            f.setTextIndent(*first / 20.0);
        }
        return f;
    }
};

struct Style
{
    QString type;
    QString basedOn;
    RunProps run;
    ParaProps para;
    bool tableBorders = false;
};

struct Rel
{
    QString target; // resolved part name, or empty for an external target
    QString type;
};

class Reader
{
public:
    Reader(const QByteArray& bytes, ItemSink* sink) : m_zip(bytes), m_sink(sink)
    {
        if (!m_zip.isOpen())
            fail(QStringLiteral("不是有效的压缩包（") + m_zip.errorString() + QStringLiteral("）。"));
    }

    LoadedFile run()
    {
        const QString main = mainPart();
        m_rels = readRels(main);
        QString stylesPart = QStringLiteral("word/styles.xml");
        for (const Rel& r : std::as_const(m_rels))
            if (r.type.endsWith(QLatin1String("/styles")) && !r.target.isEmpty())
                stylesPart = r.target;
        readStyles(stylesPart);
        for (const Rel& r : std::as_const(m_rels)) {
            if (r.target.isEmpty())
                continue;
            if (r.type.endsWith(QLatin1String("/footnotes")))
                readNotes(r.target, QLatin1String("footnote"), m_footnotes);
            else if (r.type.endsWith(QLatin1String("/endnotes")))
                readNotes(r.target, QLatin1String("endnote"), m_endnotes);
        }
        // The body is read as it inflates: a large document is never held twice, once as XML and once read.
        const std::unique_ptr<QIODevice> xml = m_zip.stream(main, kMaxPartBytes);
        if (!xml) {
            switch (m_zip.lastFailure()) {
            case ZipReader::Failure::TooLarge:
                fail(QStringLiteral("文档正文（%1）解压后超过 %2 MB，超出了允许的大小，不能打开。")
                         .arg(main)
                         .arg(kMaxPartBytes / (1024 * 1024)));
            case ZipReader::Failure::Damaged:
                fail(QStringLiteral("文档正文（%1）已损坏：%2").arg(main, m_zip.errorString()));
            default:
                fail(QStringLiteral("缺少文档正文（") + main + QStringLiteral("）。"));
            }
        }
        LoadedFile out;
        parseDocument(*xml, out);
        if (!m_sink)
            out.tree.images = m_images;
        return out;
    }

private:
    // -- package -------------------------------------------------------------------------------------
    static QString resolve(const QString& base, const QString& target)
    {
        if (target.startsWith(QLatin1Char('/')))
            return normalise(target.mid(1));
        const int slash = base.lastIndexOf(QLatin1Char('/'));
        return normalise((slash >= 0 ? base.left(slash + 1) : QString()) + target);
    }

    // Resolves "." and ".." inside the package; a target that would leave the package gives empty text.
    static QString normalise(const QString& path)
    {
        QStringList out;
        for (const QString& part : path.split(QLatin1Char('/'))) {
            if (part.isEmpty() || part == QLatin1String("."))
                continue;
            if (part == QLatin1String("..")) {
                if (out.isEmpty())
                    return QString();
                out.removeLast();
                continue;
            }
            out.append(part);
        }
        return out.join(QLatin1Char('/'));
    }

    QString mainPart()
    {
        const QHash<QString, Rel> rels = readRels(QString());
        for (const Rel& r : rels)
            if (r.type.endsWith(QLatin1String("/officeDocument")) && !r.target.isEmpty())
                return r.target;
        if (m_zip.contains(QStringLiteral("word/document.xml")))
            return QStringLiteral("word/document.xml");
        fail(QStringLiteral("找不到文档正文。"));
    }

    QHash<QString, Rel> readRels(const QString& part)
    {
        QHash<QString, Rel> rels;
        QString relsName;
        if (part.isEmpty()) {
            relsName = QStringLiteral("_rels/.rels");
        } else {
            const int slash = part.lastIndexOf(QLatin1Char('/'));
            relsName = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
        }
        const std::optional<QByteArray> xml = m_zip.read(relsName, kMaxPartBytes);
        if (!xml)
            return rels;
        XmlReader x(*xml);
        m_depth = 0;
        while (next(x)) {
            if (x.isStartElement() && x.name() == QLatin1String("Relationship") && rels.size() < 100000) {
                Rel r;
                r.type = x.attributeValue(Ns::None, QLatin1String("Type"));
                if (x.attributeValue(Ns::None, QLatin1String("TargetMode"))
                        .compare(QLatin1String("External"), Qt::CaseInsensitive) != 0)
                    r.target = resolve(part, x.attributeValue(Ns::None, QLatin1String("Target")));
                rels.insert(x.attributeValue(Ns::None, QLatin1String("Id")), r);
            }
        }
        checkXml(x, relsName);
        return rels;
    }

    // A stream that failed (a damaged entry, or one that inflates past its limit) ends the XML early: its own
    // reason is the one to give.
    void checkStream()
    {
        if (m_stream && streamFailed(*m_stream))
            fail(m_stream->errorString());
    }

    void checkXml(XmlReader& x, const QString& part)
    {
        checkStream();
        if (x.hasError())
            fail(QStringLiteral("%1 的 XML 有误（第 %2 行：%3）。").arg(part).arg(x.lineNumber()).arg(x.errorString()));
    }

    // Reads the next token and refuses what a document part never holds.
    bool next(XmlReader& x)
    {
        const XmlReader::Token t = x.readNext();
        if (t == XmlReader::Dtd)
            fail(QStringLiteral("文件中含有不允许的 DTD 或实体声明。"));
        if (t == XmlReader::StartElement && ++m_depth > kMaxElementDepth)
            fail(QStringLiteral("元素嵌套太深。"));
        if (t == XmlReader::EndElement)
            --m_depth;
        return !x.atEnd();
    }

    // Moves to the next child start element of the current element; false at the current element's end.
    bool child(XmlReader& x)
    {
        while (next(x)) {
            if (x.isStartElement())
                return true;
            if (x.isEndElement())
                return false;
        }
        if (x.hasError())
            checkXml(x, m_part);
        checkStream();
        fail(QStringLiteral("XML 意外结束。"));
    }

    void skip(XmlReader& x)
    {
        while (child(x))
            skip(x);
    }

    // -- styles -------------------------------------------------------------------------------------
    void readStyles(const QString& part)
    {
        const std::optional<QByteArray> xml = m_zip.read(part, kMaxPartBytes);
        if (!xml)
            return;
        m_part = part;
        XmlReader x(*xml);
        m_depth = 0;
        while (next(x) && !x.isStartElement()) {
        }
        if (!x.isStartElement()) {
            checkXml(x, part);
            return;
        }
        while (child(x)) {
            if (isW(x) && x.name() == QLatin1String("docDefaults")) {
                while (child(x)) {
                    if (x.name() == QLatin1String("rPrDefault")) {
                        while (child(x))
                            x.name() == QLatin1String("rPr") ? m_defaults.run.merge(runProps(x)) : skip(x);
                    } else if (x.name() == QLatin1String("pPrDefault")) {
                        while (child(x))
                            x.name() == QLatin1String("pPr") ? m_defaults.para.merge(paraProps(x, nullptr)) : skip(x);
                    } else {
                        skip(x);
                    }
                }
            } else if (isW(x) && x.name() == QLatin1String("style")) {
                Style s;
                s.type = attr(x, QLatin1String("type"));
                const QString id = attr(x, QLatin1String("styleId"));
                const bool isDefault = onOff(x) && hasAttr(x, QLatin1String("default")) &&
                                       attr(x, QLatin1String("default")) != QLatin1String("0") &&
                                       attr(x, QLatin1String("default")) != QLatin1String("false");
                while (child(x)) {
                    if (!isW(x))
                        skip(x);
                    else if (x.name() == QLatin1String("basedOn"))
                        s.basedOn = attr(x, QLatin1String("val")), skip(x);
                    else if (x.name() == QLatin1String("rPr"))
                        s.run.merge(runProps(x));
                    else if (x.name() == QLatin1String("pPr"))
                        s.para.merge(paraProps(x, nullptr));
                    else if (x.name() == QLatin1String("tblPr"))
                        s.tableBorders = tablePropsBorders(x);
                    else
                        skip(x);
                }
                if (isDefault && s.type == QLatin1String("paragraph"))
                    m_defaultParaStyle = id;
                if (!id.isEmpty() && m_styles.size() < 10000)
                    m_styles.insert(id, s);
            } else {
                skip(x);
            }
        }
        checkXml(x, part);
    }

    // The notes of a notes part (footnotes or endnotes) by their ids: each note's paragraphs as lines of text, the
    // cells of a table in it one a line. The separators a word processor keeps among them are no notes.
    void readNotes(const QString& part, QLatin1String element, QHash<QString, QString>& notes)
    {
        const std::optional<QByteArray> xml = m_zip.read(part, kMaxPartBytes);
        if (!xml)
            return;
        m_part = part;
        XmlReader x(*xml);
        m_depth = 0;
        while (next(x) && !x.isStartElement()) {
        }
        if (!x.isStartElement()) {
            checkXml(x, part);
            return;
        }
        while (child(x)) {
            if (!isW(x) || x.name() != element) {
                skip(x);
                continue;
            }
            const QString type = attr(x, QLatin1String("type"));
            const QString id = attr(x, QLatin1String("id"));
            QVector<Item> items;
            blockContent(x, items, 0, nullptr);
            if (!type.isEmpty() && type != QLatin1String("normal"))
                continue;
            QStringList lines;
            noteLines(items, lines);
            const QString text = lines.join(QLatin1Char('\n')).trimmed();
            if (!text.isEmpty() && notes.size() < 100000)
                notes.insert(id, text);
        }
        checkXml(x, part);
    }

    static void noteLines(const QVector<Item>& items, QStringList& lines)
    {
        for (const Item& item : items) {
            if (item.isTable()) {
                for (const CellTree& cell : item.table->cells)
                    noteLines(cell.items, lines);
                continue;
            }
            QString t = item.paragraph.text();
            t.remove(QChar::ObjectReplacementCharacter);
            t.replace(QChar::LineSeparator, QLatin1Char('\n'));
            if (!t.trimmed().isEmpty())
                lines.append(t.trimmed());
        }
    }

    // A style and everything it is based on, the base first.
    QList<const Style*> styleChain(const QString& id) const
    {
        QList<const Style*> chain;
        QString cur = id;
        while (!cur.isEmpty() && chain.size() < kMaxStyleChain) {
            const auto it = m_styles.constFind(cur);
            if (it == m_styles.constEnd())
                break;
            chain.prepend(&*it);
            cur = it->basedOn;
        }
        return chain;
    }

    // Run and paragraph properties of a style with everything it is based on; every paragraph and run asks
    // again for the few styles a document uses, so each is merged once.
    const RunProps& styleRun(const QString& id)
    {
        if (const auto it = m_styleRuns.constFind(id); it != m_styleRuns.constEnd())
            return *it;
        RunProps out;
        for (const Style* s : styleChain(id))
            out.merge(s->run);
        return *m_styleRuns.insert(id, out);
    }

    const ParaProps& stylePara(const QString& id)
    {
        if (const auto it = m_styleParas.constFind(id); it != m_styleParas.constEnd())
            return *it;
        ParaProps out;
        for (const Style* s : styleChain(id))
            out.merge(s->para);
        return *m_styleParas.insert(id, out);
    }

    // The Qt formats of run and paragraph properties. A document repeats a handful of them thousands of times;
    // the same format object also lets neighbouring runs compare equal at once. The caches stay small: a
    // document with more distinct formats than that builds the rest afresh.
    QTextCharFormat charFormat(const RunProps& p)
    {
        for (const auto& [props, format] : m_charFormats)
            if (props == p)
                return format;
        QTextCharFormat f = p.format();
        settleHash(f);
        if (m_charFormats.size() < 64)
            m_charFormats.append({p, f});
        return f;
    }

    QTextBlockFormat blockFormat(const ParaProps& p)
    {
        for (const auto& [props, format] : m_blockFormats)
            if (props == p)
                return format;
        QTextBlockFormat f = p.format();
        settleHash(f);
        if (m_blockFormats.size() < 64)
            m_blockFormats.append({p, f});
        return f;
    }

    bool styleBorders(const QString& id)
    {
        QString cur = id;
        for (int i = 0; !cur.isEmpty() && i < kMaxStyleChain; ++i) {
            const auto it = m_styles.constFind(cur);
            if (it == m_styles.constEnd())
                return false;
            if (it->tableBorders)
                return true;
            cur = it->basedOn;
        }
        return false;
    }

    RunProps runProps(XmlReader& x, QString* runStyle = nullptr)
    {
        RunProps p;
        while (child(x)) {
            if (!isW(x)) {
                skip(x);
                continue;
            }
            const auto n = x.name();
            if (n == QLatin1String("rFonts")) {
                const QString ascii = fontAttr(x, QLatin1String("ascii"));
                const QString hAnsi = ascii.isEmpty() ? fontAttr(x, QLatin1String("hAnsi")) : QString();
                const QString east = fontAttr(x, QLatin1String("eastAsia"));
                if (!ascii.isEmpty())
                    p.latin = ascii.left(64);
                else if (!hAnsi.isEmpty())
                    p.latin = hAnsi.left(64);
                if (!east.isEmpty())
                    p.eastAsia = east.left(64);
            } else if (n == QLatin1String("sz")) {
                const std::optional<double> half = numberAttr(x, QLatin1String("val"));
                if (half && std::isfinite(*half))
                    p.size = qBound(1.0, *half / 2.0, 1638.0);
            } else if (n == QLatin1String("b")) {
                p.bold = onOff(x);
            } else if (n == QLatin1String("i")) {
                p.italic = onOff(x);
            } else if (n == QLatin1String("u")) {
                p.underline = onOff(x);
            } else if (n == QLatin1String("rStyle") && runStyle) {
                *runStyle = attr(x, QLatin1String("val"));
            }
            skip(x);
        }
        return p;
    }

    ParaProps paraProps(XmlReader& x, QString* paraStyle, RunProps* mark = nullptr)
    {
        ParaProps p;
        while (child(x)) {
            if (!isW(x)) {
                skip(x);
                continue;
            }
            const auto n = x.name();
            if (n == QLatin1String("jc")) {
                const QString v = attr(x, QLatin1String("val"));
                if (v == QLatin1String("center"))
                    p.align = Qt::AlignHCenter;
                else if (v == QLatin1String("right") || v == QLatin1String("end"))
                    p.align = Qt::AlignRight;
                else if (v == QLatin1String("both") || v == QLatin1String("distribute") ||
                         v.startsWith(QLatin1String("thai")))
                    p.align = Qt::AlignJustify;
                else
                    p.align = Qt::AlignLeft;
                skip(x);
            } else if (n == QLatin1String("pageBreakBefore")) {
                p.pageBreak = onOff(x);
                skip(x);
            } else if (n == QLatin1String("keepNext")) {
                p.keepWithNext = onOff(x);
                skip(x);
            } else if (n == QLatin1String("ind")) {
                for (QLatin1String name : {QLatin1String("left"), QLatin1String("start")})
                    if (hasAttr(x, name))
                        p.left = twips(attr(x, name));
                for (QLatin1String name : {QLatin1String("right"), QLatin1String("end")})
                    if (hasAttr(x, name))
                        p.right = twips(attr(x, name));
                if (hasAttr(x, QLatin1String("firstLine")))
                    p.first = twips(attr(x, QLatin1String("firstLine")));
                if (hasAttr(x, QLatin1String("hanging")))
                    if (auto h = twips(attr(x, QLatin1String("hanging"))))
                        p.first = -*h;
                skip(x);
            } else if (n == QLatin1String("pStyle") && paraStyle) {
                *paraStyle = attr(x, QLatin1String("val"));
                skip(x);
            } else if (n == QLatin1String("rPr") && mark) {
                *mark = runProps(x);
            } else {
                skip(x);
            }
        }
        return p;
    }

    bool tablePropsBorders(XmlReader& x)
    {
        bool borders = false;
        while (child(x)) {
            if (isW(x) && (x.name() == QLatin1String("tblBorders") || x.name() == QLatin1String("tcBorders")))
                borders = bordersOn(x) || borders;
            else
                skip(x);
        }
        return borders;
    }

    bool bordersOn(XmlReader& x)
    {
        bool on = false;
        while (child(x)) {
            const QString v = attr(x, QLatin1String("val"));
            if (!v.isEmpty() && v != QLatin1String("none") && v != QLatin1String("nil"))
                on = true;
            skip(x);
        }
        return on;
    }

    // -- document -----------------------------------------------------------------------------------
    void parseDocument(QIODevice& xml, LoadedFile& out)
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
    void handOver(QVector<Item>& items)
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
    void blockContent(XmlReader& x, QVector<Item>& items, int tableDepth, PageSetup* page)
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
            } else {
                // sdt, sdtContent, customXml, ins, and whatever else wraps paragraphs: look inside.
                blockContent(x, items, tableDepth, page);
            }
        }
    }

    template <typename F> void alternate(XmlReader& x, F inside)
    {
        bool taken = false;
        while (child(x)) {
            if (!taken && x.ns() == Ns::Mc &&
                (x.name() == QLatin1String("Choice") || x.name() == QLatin1String("Fallback"))) {
                taken = true;
                inside();
            } else {
                skip(x);
            }
        }
    }

    void sectionProps(XmlReader& x, PageSetup& page)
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

    struct ParagraphState
    {
        QVector<Item>* items;
        Paragraph current;
        RunProps base; // defaults and paragraph style
        QTextCharFormat baseFormat;
    };

    // The defaults merged with a paragraph style, and their formats: asked for by every paragraph.
    struct StyleBase
    {
        RunProps run;
        ParaProps para;
        QTextBlockFormat format;
        QTextCharFormat mark;
    };

    const StyleBase& styleBase(const QString& id)
    {
        if (m_lastBase && id == m_lastBaseId)
            return *m_lastBase;
        auto it = m_styleBases.find(id);
        if (it == m_styleBases.end()) {
            StyleBase b;
            b.run = m_defaults.run;
            b.run.merge(styleRun(id));
            b.para = m_defaults.para;
            b.para.merge(stylePara(id));
            b.format = blockFormat(b.para);
            b.mark = charFormat(b.run);
            it = m_styleBases.emplace(id, b).first;
        }
        m_lastBaseId = id;
        m_lastBase = &it->second;
        return it->second;
    }

    // A font name: documents name the same few fonts on every run, so the last ones read are kept.
    QString fontAttr(const XmlReader& x, QLatin1String name)
    {
        const XmlReader::Attribute* a = findAttr(x, name);
        if (!a)
            return QString();
        if (!a->plain)
            return XmlReader::value(*a).left(64);
        const QByteArrayView bytes(a->value, a->valueSize);
        for (const auto& [raw, text] : m_fontNames)
            if (raw == bytes)
                return text;
        const QString text = QString::fromUtf8(bytes).left(64);
        if (m_fontNames.size() < 16)
            m_fontNames.append({bytes.toByteArray(), text});
        return text;
    }

    // A reference to a note: the note goes with the paragraph that holds the reference (PropNotes).
    void noteReference(XmlReader& x, ParagraphState& st, bool endnote)
    {
        const QString id = attr(x, QLatin1String("id"));
        const auto& notes = endnote ? m_endnotes : m_footnotes;
        const auto it = notes.constFind(id);
        if (it == notes.constEnd())
            return;
        QStringList list = st.current.format.property(PropNotes).toStringList();
        if (list.size() >= kMaxNotesPerParagraph)
            return;
        list.append((endnote ? QLatin1Char('E') : QLatin1Char('F')) + *it);
        st.current.format.setProperty(PropNotes, list);
    }

    // A symbol element's character: a symbol font's code as the character it shows; a code of another font as its
    // Unicode character. A symbol font's code that has none (or a font whose codes are unknown) stays the private-use
    // character such a code is, in its font, for the reader of the text to name.
    void addSymbol(ParagraphState& st, const QString& font, uint code, const QTextCharFormat& fmt)
    {
        if (const QChar shown = symbolCharacter(font, code); !shown.isNull()) {
            addText(st, QString(shown), fmt);
            return;
        }
        if (isSymbolFont(font) || (code >= 0xF000 && code <= 0xF0FF)) {
            if (code < 0x20 || code > 0xF0FF || (code > 0xFF && code < 0xF000))
                return;
            QTextCharFormat f = fmt;
            setFontNames(f, font.left(64), eastAsiaFontName(fmt));
            addText(st, QString(QChar(char16_t(0xF000 | (code & 0xFF)))), f);
            return;
        }
        if (code >= 0x20 && (code < 0xD800 || (code >= 0xE000 && code <= 0xFFFD)))
            addText(st, QString(QChar(char16_t(code))), fmt);
    }

    void paragraph(XmlReader& x, QVector<Item>& items)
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

    void addText(ParagraphState& st, const QString& text, const QTextCharFormat& fmt)
    {
        if (text.isEmpty())
            return;
        QVector<Run>& runs = st.current.runs;
        if (!runs.isEmpty() && runs.last().format == fmt)
            runs.last().text += text;
        else
            runs.append({text, fmt});
    }

    void pageBreak(ParagraphState& st)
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

    // Children of a paragraph (or of an element inside one that holds runs).
    void inlineContent(XmlReader& x, ParagraphState& st)
    {
        const auto n = x.name();
        if (isW(x) && n == QLatin1String("r")) {
            runContent(x, st);
        } else if (isW(x) && (n == QLatin1String("del") || n == QLatin1String("moveFrom") ||
                              n == QLatin1String("bookmarkStart") || n == QLatin1String("bookmarkEnd") ||
                              n == QLatin1String("proofErr") || n == QLatin1String("commentRangeStart") ||
                              n == QLatin1String("commentRangeEnd"))) {
            skip(x);
        } else if (x.ns() == Ns::Mc && n == QLatin1String("AlternateContent")) {
            alternate(x, [&] {
                while (child(x))
                    inlineContent(x, st);
            });
        } else if (x.ns() == Ns::Math && n == QLatin1String("t")) {
            addText(st, x.readElementText(), st.baseFormat);
            --m_depth;
        } else {
            // hyperlink, ins, smartTag, fldSimple, sdt, sdtContent, customXml, oMath ...: their runs count.
            while (child(x))
                inlineContent(x, st);
        }
    }

    // The symbol font of a run's fonts, or the empty text.
    static QString symbolFontOf(const RunProps& p)
    {
        if (p.latin && isSymbolFont(*p.latin))
            return *p.latin;
        if (p.eastAsia && isSymbolFont(*p.eastAsia))
            return *p.eastAsia;
        return {};
    }

    void runContent(XmlReader& x, ParagraphState& st)
    {
        QTextCharFormat fmt = st.baseFormat;
        QString symbolFont = symbolFontOf(st.base);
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
                    symbolFont = symbolFontOf(st.base);
                } else {
                    RunProps props = st.base;
                    if (!charStyle.isEmpty())
                        props.merge(styleRun(charStyle));
                    props.merge(direct);
                    fmt = charFormat(props);
                    symbolFont = symbolFontOf(props);
                }
            } else if (n == QLatin1String("t")) {
                // A symbol font's codes saved as private-use characters are the characters the font shows.
                addText(st,
                        symbolFont.isEmpty() ? x.readElementText() : symbolFontText(symbolFont, x.readElementText()),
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

    // A drawing, picture or object: its image (the first one found) and the text of any text box.
    void objectContent(XmlReader& x, ParagraphState& st, const QTextCharFormat& fmt)
    {
        double cx = 0, cy = 0;
        QString embed;
        QStringList texts;
        collectObject(x, cx, cy, embed, texts, 0);
        if (!embed.isEmpty())
            addImage(st, embed, cx, cy);
        if (!texts.isEmpty())
            addText(st, texts.join(QLatin1Char(' ')), fmt);
    }

    void collectObject(XmlReader& x, double& cx, double& cy, QString& embed, QStringList& texts, int level)
    {
        const auto n = x.name();
        const Ns ns = x.ns();
        if (ns == Ns::Wp && n == QLatin1String("extent") && cx == 0) {
            cx = x.attributeValue(Ns::None, QLatin1String("cx")).toDouble() / 12700.0;
            cy = x.attributeValue(Ns::None, QLatin1String("cy")).toDouble() / 12700.0;
        } else if (ns == Ns::A && n == QLatin1String("blip") && embed.isEmpty()) {
            embed = relAttr(x, QLatin1String("embed"));
        } else if (ns == Ns::Vml && n == QLatin1String("imagedata") && embed.isEmpty()) {
            embed = relAttr(x, QLatin1String("id"));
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
            texts.append(x.readElementText());
            --m_depth;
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
                        collectObject(x, cx, cy, embed, texts, level + 1);
                });
            } else {
                collectObject(x, cx, cy, embed, texts, level + 1);
            }
        }
    }

    void addImage(ParagraphState& st, const QString& relId, double widthPt, double heightPt)
    {
        const auto it = m_rels.constFind(relId);
        if (it == m_rels.constEnd() || it->target.isEmpty())
            return;
        QString name = m_imageNames.value(it->target);
        if (name.isEmpty()) {
            if (m_imageBytes >= kMaxAllImagesBytes)
                return;
            const std::optional<QByteArray> bytes = m_zip.read(it->target, kMaxImageBytes);
            if (!bytes || bytes->isEmpty())
                return;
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
    }

    // -- tables ------------------------------------------------------------------------------------
    struct RawCell
    {
        int column = 0;
        int span = 1;
        int vMerge = 0; // 0 none, 1 restart, 2 continue
        QVector<Item> items;
        bool borders = false;
    };

    void table(XmlReader& x, QVector<Item>& items, int depth)
    {
        auto tt = std::make_shared<TableTree>();
        QVector<double> grid;
        QVector<QVector<RawCell>> rows;
        bool borders = false;
        QString styleId;
        double indent = 0, marginLeft = kDefaultCellMargin, marginRight = kDefaultCellMargin;
        while (child(x)) {
            if (!isW(x)) {
                skip(x);
                continue;
            }
            const auto n = x.name();
            if (n == QLatin1String("tblPr")) {
                while (child(x)) {
                    const auto pn = x.name();
                    if (pn == QLatin1String("tblStyle")) {
                        styleId = attr(x, QLatin1String("val"));
                        skip(x);
                    } else if (pn == QLatin1String("tblInd")) {
                        if (auto t = twips(attr(x, QLatin1String("w"))))
                            indent = qBound(-1584.0, *t / 20.0, 1584.0);
                        skip(x);
                    } else if (pn == QLatin1String("tblBorders")) {
                        borders = bordersOn(x) || borders;
                    } else if (pn == QLatin1String("tblCellMar")) {
                        while (child(x)) {
                            const auto mn = x.name();
                            if (auto t = twips(attr(x, QLatin1String("w")))) {
                                if (mn == QLatin1String("left") || mn == QLatin1String("start"))
                                    marginLeft = qBound(0.0, *t / 20.0, 200.0);
                                else if (mn == QLatin1String("right") || mn == QLatin1String("end"))
                                    marginRight = qBound(0.0, *t / 20.0, 200.0);
                            }
                            skip(x);
                        }
                    } else {
                        skip(x);
                    }
                }
            } else if (n == QLatin1String("tblGrid")) {
                while (child(x)) {
                    if (isW(x) && x.name() == QLatin1String("gridCol") && grid.size() < kMaxColumns)
                        grid.append(qBound(0.0, twips(attr(x, QLatin1String("w"))).value_or(0) / 20.0, 1584.0));
                    skip(x);
                }
            } else if (n == QLatin1String("tr")) {
                addRow(x, rows, depth, borders);
            } else {
                tableRowsIn(x, rows, depth, borders);
            }
        }
        borders = borders || styleBorders(styleId);
        buildTable(*tt, grid, rows);
        tt->format.setProperty(PropTableBorders, borders);
        tt->format.setProperty(PropTableIndent, indent);
        tt->format.setProperty(PropCellMarginLeft, marginLeft);
        tt->format.setProperty(PropCellMarginRight, marginRight);
        Item item;
        item.table = tt;
        items.append(item);
    }

    // Rows wrapped in sdt or customXml elements.
    void tableRowsIn(XmlReader& x, QVector<QVector<RawCell>>& rows, int depth, bool& borders)
    {
        while (child(x)) {
            if (isW(x) && x.name() == QLatin1String("tr"))
                addRow(x, rows, depth, borders);
            else
                tableRowsIn(x, rows, depth, borders);
        }
    }

    void addRow(XmlReader& x, QVector<QVector<RawCell>>& rows, int depth, bool& borders)
    {
        if (rows.size() >= kMaxRows)
            fail(QStringLiteral("表格的行太多。"));
        rows.append(tableRow(x, depth, borders));
    }

    QVector<RawCell> tableRow(XmlReader& x, int depth, bool& borders)
    {
        QVector<RawCell> cells;
        int column = 0;
        while (child(x)) {
            if (isW(x) && x.name() == QLatin1String("trPr")) {
                while (child(x)) {
                    if (isW(x) && x.name() == QLatin1String("gridBefore"))
                        column = qBound(0, attr(x, QLatin1String("val")).toInt(), kMaxColumns - 1);
                    skip(x);
                }
            } else if (isW(x) && x.name() == QLatin1String("tc")) {
                addCell(x, cells, depth, column, borders);
            } else if (isW(x) && (x.name() == QLatin1String("tblPrEx"))) {
                skip(x);
            } else {
                cellsIn(x, cells, depth, column, borders); // cells inside sdt or customXml
            }
        }
        return cells;
    }

    void cellsIn(XmlReader& x, QVector<RawCell>& cells, int depth, int& column, bool& borders)
    {
        while (child(x)) {
            if (isW(x) && x.name() == QLatin1String("tc"))
                addCell(x, cells, depth, column, borders);
            else
                cellsIn(x, cells, depth, column, borders);
        }
    }

    // A cell of a row at the next grid column; a row keeps at most kMaxColumns cells, the grid columns of the
    // ones dropped still count.
    void addCell(XmlReader& x, QVector<RawCell>& cells, int depth, int& column, bool& borders)
    {
        RawCell cell = tableCell(x, depth);
        cell.column = column;
        column += cell.span;
        borders = borders || cell.borders;
        if (cells.size() < kMaxColumns)
            cells.append(cell);
    }

    RawCell tableCell(XmlReader& x, int depth)
    {
        RawCell cell;
        while (child(x)) {
            if (isW(x) && x.name() == QLatin1String("tcPr")) {
                while (child(x)) {
                    const auto n = x.name();
                    if (n == QLatin1String("gridSpan")) {
                        cell.span = qBound(1, attr(x, QLatin1String("val")).toInt(), kMaxColumns);
                        skip(x);
                    } else if (n == QLatin1String("vMerge")) {
                        cell.vMerge = attr(x, QLatin1String("val")) == QLatin1String("restart") ? 1 : 2;
                        skip(x);
                    } else if (n == QLatin1String("tcBorders")) {
                        cell.borders = bordersOn(x);
                    } else {
                        skip(x);
                    }
                }
            } else if (isW(x) && x.name() == QLatin1String("p")) {
                paragraph(x, cell.items);
            } else if (isW(x) && x.name() == QLatin1String("tbl")) {
                if (depth >= kMaxTableDepth)
                    fail(QStringLiteral("表格嵌套太深。"));
                table(x, cell.items, depth + 1);
            } else {
                blockContentOne(x, cell.items, depth);
            }
        }
        if (cell.items.isEmpty() || cell.items.last().isTable())
            cell.items.append(Item{});
        return cell;
    }

    void blockContentOne(XmlReader& x, QVector<Item>& items, int depth)
    {
        if (isW(x) && (x.name() == QLatin1String("del") || x.name() == QLatin1String("moveFrom")))
            skip(x);
        else if (x.ns() == Ns::Mc && x.name() == QLatin1String("AlternateContent"))
            alternate(x, [&] { blockContent(x, items, depth, nullptr); });
        else
            blockContent(x, items, depth, nullptr);
    }

    void buildTable(TableTree& t, const QVector<double>& grid, QVector<QVector<RawCell>>& rows)
    {
        int columns = grid.size();
        for (const auto& row : rows)
            for (const RawCell& c : row)
                columns = qMax(columns, c.column + c.span);
        columns = qBound(1, columns, kMaxColumns);
        if (rows.isEmpty())
            rows.append(QVector<RawCell>{RawCell{}});
        t.rows = rows.size();
        t.columns = columns;
        if (!grid.isEmpty()) {
            double known = 0;
            for (double w : grid)
                known += w;
            const double fill = known > 0 ? known / grid.size() : 72;
            t.columnWidths = grid;
            while (t.columnWidths.size() < columns)
                t.columnWidths.append(fill);
            for (double& w : t.columnWidths)
                if (w <= 0)
                    w = fill;
        }
        // Place the cells on a grid; a cell that would overlap one placed before is narrowed or, when its
        // first column is taken, its content goes to the cell that holds that column.
        QVector<int> owner(t.rows * columns, -1);
        for (int r = 0; r < t.rows; ++r) {
            for (RawCell& c : rows[r]) {
                if (c.column >= columns)
                    continue;
                if (c.vMerge == 2 && r > 0) {
                    const int above = owner[(r - 1) * columns + c.column];
                    if (above >= 0 && t.cells[above].column == c.column) {
                        CellTree& cell = t.cells[above];
                        if (cell.row + cell.rowSpan == r) {
                            bool free = true;
                            for (int k = 0; k < cell.columnSpan; ++k)
                                free = free && owner[r * columns + cell.column + k] < 0;
                            if (free) {
                                cell.rowSpan += 1;
                                for (int k = 0; k < cell.columnSpan; ++k)
                                    owner[r * columns + cell.column + k] = above;
                                continue;
                            }
                        }
                    }
                }
                int col = c.column;
                if (owner[r * columns + col] >= 0) {
                    CellTree& host = t.cells[owner[r * columns + col]];
                    host.items += c.items;
                    continue;
                }
                int span = 1;
                while (span < c.span && col + span < columns && owner[r * columns + col + span] < 0)
                    ++span;
                CellTree cell;
                cell.row = r;
                cell.column = col;
                cell.columnSpan = span;
                cell.items = c.items;
                const int index = t.cells.size();
                t.cells.append(cell);
                for (int k = 0; k < span; ++k)
                    owner[r * columns + col + k] = index;
            }
        }
        // Empty places of the grid become empty cells, so that every row is complete.
        for (int r = 0; r < t.rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (owner[r * columns + c] < 0) {
                    CellTree cell;
                    cell.row = r;
                    cell.column = c;
                    cell.items.append(Item{});
                    owner[r * columns + c] = t.cells.size();
                    t.cells.append(cell);
                }
        std::sort(t.cells.begin(), t.cells.end(), [](const CellTree& a, const CellTree& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        if (qint64(t.rows) * columns > 4'000'000)
            fail(QStringLiteral("表格太大。"));
    }

    ZipReader m_zip;
    QHash<QString, Rel> m_rels;
    QHash<QString, Style> m_styles;
    QHash<QString, RunProps> m_styleRuns;
    QHash<QString, ParaProps> m_styleParas;
    QList<std::pair<RunProps, QTextCharFormat>> m_charFormats;
    QList<std::pair<ParaProps, QTextBlockFormat>> m_blockFormats;
    std::map<QString, StyleBase> m_styleBases;
    QString m_lastBaseId;
    const StyleBase* m_lastBase = nullptr;
    QList<std::pair<QByteArray, QString>> m_fontNames;
    QString m_defaultParaStyle;
    Style m_defaults;
    QHash<QString, QString> m_footnotes; // by id: the note's text
    QHash<QString, QString> m_endnotes;
    QHash<QString, ImageData> m_images;
    QHash<QString, QString> m_imageNames; // part name -> resource name
    qint64 m_imageBytes = 0;
    qint64 m_paragraphs = 0;
    int m_depth = 0;
    QString m_part;
    QIODevice* m_stream = nullptr; // the body's stream while it is read
    ItemSink* m_sink = nullptr;
    const QVector<Item>* m_body = nullptr; // the body's items while they are read
    qint64 m_handedOver = 0;
    QStringList m_newImages; // read since the last handover
};

} // namespace

LoadedFile readDocx(const QByteArray& bytes, ItemSink* sink)
{
    if (bytes.isEmpty())
        fail(QStringLiteral("文件是空的。"));
    if (bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        throw WordError(WordError::BadFile, QStringLiteral("该文件是旧版 Word 二进制格式（.doc），本程序不能打开。"
                                                           "请用文字处理程序将它另存为 .docx 格式后再试。"));
    if (bytes.startsWith("{\\rtf"))
        throw WordError(WordError::BadFile, QStringLiteral("该文件是 RTF 格式，本程序不能打开。"
                                                           "请用文字处理程序将它另存为 .docx 格式后再试。"));
    if (!bytes.startsWith("PK\x03\x04") && !bytes.startsWith("PK\x05\x06"))
        fail(QStringLiteral("文件格式无法识别。"));
    Reader reader(bytes, sink);
    return reader.run();
}

QByteArray documentFileBytes(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !QFileInfo::exists(path))
        throw WordError(WordError::FileNotFound, QStringLiteral("找不到文件“%1”。").arg(path));
    // A folder, a pipe or a device: never opened (reading a pipe would wait for a writer).
    if (!QFileInfo(path).isFile())
        throw WordError(WordError::FileNotFound, QStringLiteral("“%1”不是普通文件，不能打开。").arg(path));
    if (f.size() > kMaxFileBytes)
        throw WordError(WordError::BadFile, QStringLiteral("文件“%1”太大，不能打开。").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw WordError(WordError::FileNotFound, QStringLiteral("无法打开文件“%1”：%2").arg(path, f.errorString()));
    return f.read(kMaxFileBytes + 1);
}

LoadedFile readDocumentBytes(const QString& path, const QByteArray& bytes)
{
    try {
        return readDocx(bytes);
    } catch (const WordError& e) {
        throw namedError(path, e);
    }
}

namespace {

// The body's items on their way from the thread that reads the file to the one that builds the document.
class Handover : public ItemSink
{
public:
    struct Batch
    {
        QVector<Item> items;
        Images images;
        bool last = false; // the reading has ended
    };

    // Thrown on the reading thread when the building one has given up.
    struct Stopped
    {
    };

    void take(QVector<Item>&& items, Images&& images) override
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped)
            throw Stopped();
        for (const Item& item : items)
            m_weight += item.isTable() ? item.table->cells.size() : 1;
        m_items += std::move(items);
        m_images.insert(images);
        if (m_waiting && m_weight >= kBatchWeight)
            m_ready.notify_one();
    }

    void end(std::exception_ptr error, const PageSetup& page)
    {
        const std::lock_guard lock(m_mutex);
        m_error = std::move(error);
        m_page = page;
        m_ended = true;
        m_ready.notify_one();
    }

    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }

    // Everything handed over since the last call; waits until that is a batch's worth or the reading has ended.
    Batch next()
    {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_ready.wait(lock, [this] { return m_ended || m_weight >= kBatchWeight; });
        m_waiting = false;
        m_weight = 0;
        return {std::exchange(m_items, {}), std::exchange(m_images, {}), m_ended};
    }

    std::exception_ptr error() const { return m_error; }
    const PageSetup& page() const { return m_page; }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    QVector<Item> m_items;
    Images m_images;
    // The builder is woken for a few paragraphs' or a table's worth of items, not for each one.
    static constexpr qsizetype kBatchWeight = 16;
    qsizetype m_weight = 0;
    bool m_waiting = false;
    bool m_ended = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
    PageSetup m_page;
};

} // namespace

PageSetup buildDocumentBytes(const QString& path, const QByteArray& bytes, QTextDocument* doc)
{
    Handover handover;
    std::thread reading;
    try {
        reading = std::thread([&] {
            try {
                const LoadedFile file = readDocx(bytes, &handover);
                handover.end(nullptr, file.page);
            } catch (...) {
                handover.end(std::current_exception(), {});
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the file is read first and built then.
        const LoadedFile file = readDocumentBytes(path, bytes);
        buildDocument(doc, file.tree);
        return file.page;
    }
    // The batches are let go only once the reading has ended: memory the reading thread allocated, freed while it
    // still allocates, makes the two wait for each other.
    QList<Handover::Batch> batches;
    const auto release = qScopeGuard([&] {
        handover.stop();
        reading.join();
        batches.clear();
    });
    DocumentBuilder builder(doc);
    for (;;) {
        Handover::Batch batch = handover.next();
        if (batch.last && handover.error())
            break;
        builder.add(batch.items, batch.images);
        batches.append(std::move(batch));
        if (batches.last().last)
            break;
    }
    if (const std::exception_ptr error = handover.error()) {
        try {
            std::rethrow_exception(error);
        } catch (const WordError& e) {
            throw namedError(path, e);
        }
    }
    builder.finish();
    return handover.page();
}

LoadedFile loadDocumentFile(const QString& path)
{
    return readDocumentBytes(path, documentFileBytes(path));
}

} // namespace docengine
