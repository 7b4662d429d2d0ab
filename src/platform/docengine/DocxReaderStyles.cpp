/*
 * Turns rPr and pPr elements into RunProps and ParaProps, reads the styles part into m_defaults
 * and m_styles, and builds a base for each style by merging the document defaults with the style's
 * chain, root style first. styleBase ties these together: it caches merged chains in m_styleRuns
 * and m_styleParas, caches finished bases in m_styleBases, and remembers the last id asked for in
 * m_lastBase. charFormat and blockFormat turn properties into Qt formats through small caches
 * whose formats have their hash settled. The per-style caches are filled on first request from
 * whatever m_styles holds at that moment, so the styles part is read before any lookup.
 */
#include "platform/docengine/DocxReaderImpl.h"

#include "platform/docengine/SymbolFonts.h"

// The reader's run and paragraph properties: as elements give them, as the styles part and its defaults give them,
// and the Qt formats they make.
namespace docengine::docx {

namespace {

// A format works out its hash when it is first compared and keeps it in the data its copies share. The formats the
// reader keeps, and compares again while it reads on, are compared once as they are made: a thread that builds a
// document from copies of them meanwhile then only ever reads that value.
void settleHash(const QTextFormat& f)
{
    // The probe has the same type and differs from f by a user property, so the comparison makes f
    // work out its hash; the comparison's result is thrown away.
    QTextFormat probe(f.type());
    probe.setProperty(QTextFormat::UserProperty, true);
    (void)(f == probe);
}

// The format of properties from a cache of the ones met before (compared once as they are made), else made afresh.
template <typename Props, typename Format> Format cachedFormat(QList<std::pair<Props, Format>>& cache, const Props& p)
{
    // This is a linear scan, which stays short because the cache holds at most 64 entries. Equal
    // props give back the very same cached format object.
    for (const auto& [props, format] : cache)
        if (props == p)
            return format;
    Format f = p.format();
    settleHash(f);
    // Once the cache is full it stops growing: props not yet seen get a fresh format on every
    // call, still with its hash settled.
    if (cache.size() < 64)
        cache.append({p, f});
    return f;
}

// A number attribute as QString::toDouble reads it; plain integers, nearly all of them, without the detour.
std::optional<double> numberAttr(const XmlReader& x, QLatin1String name)
{
    const XmlReader::Attribute* a = findAttr(x, name);
    if (!a)
        return std::nullopt;
    // The fast path takes only plain values of 1 to 9 characters, so the largest, 999999999, still
    // fits in an int.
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

} // namespace

// A toggle element without val is on. Otherwise val is trimmed and lower-cased, and only 0, false,
// off and none turn it off, so "1", "On" or an unknown word all count as on.
bool onOff(const XmlReader& x)
{
    const XmlReader::Attribute* a = findAttr(x, QLatin1String("val"));
    if (!a)
        return true;
    const QString v = XmlReader::value(*a).trimmed().toLower();
    return !(v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("off") ||
             v == QLatin1String("none"));
}

// Gives a measurement in twips. A bare number is taken as twips already, and a unit suffix picks a
// factor: "1.5in" gives 1.5 × 1440 = 2160, and "12pt" gives 240. The result is clamped to ±126720.
std::optional<double> twips(const QString& text)
{
    QString t = text.trimmed();
    double factor = 1;
    for (auto [unit, f] :
         {std::pair{"mm", 56.6929}, {"cm", 566.929}, {"in", 1440.0}, {"pt", 20.0}, {"pc", 240.0}, {"pi", 240.0}}) {
        if (t.endsWith(QLatin1String(unit))) {
            // Every unit in the table has two letters, so chopping two characters removes exactly
            // the suffix.
            t.chop(2);
            factor = f;
            break;
        }
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that is not a number, or that yields inf or nan, gives no value at all rather than a
    // clamped one; a suffix not in the table, such as "em", ends up here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return qBound(-31680.0 * 4, v * factor, 31680.0 * 4);
}

// Only properties that hold a value reach the format. Font names always go through setFontNames,
// with empty text for a name that is not set, and bold maps to a font weight.
QTextCharFormat RunProps::format() const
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

// Alignment is always set, to left when none is given. Indents are kept in twips and divided by 20
// into points, both as the reader's own properties and as Qt margins; a zero indent sets nothing.
// For example, left 720 gives 36, and a hanging 360 gives a text indent of -18.
QTextBlockFormat ParaProps::format() const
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

// Walks the top-level elements of the styles part. rPr and pPr inside docDefaults are merged into
// m_defaults, each style element goes into m_styles, and everything else is skipped.
void Reader::readStyles(const QString& part)
{
    readPart(part, [&](XmlReader& x) {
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
            // Here onOff reads the style element's own val attribute, which is true when that
            // attribute is absent. The default attribute must be present and must not be exactly 0
            // or false; unlike onOff, this comparison is neither trimmed nor case-insensitive.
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
            // When several paragraph styles are marked default, the last one read wins.
            if (isDefault && s.type == QLatin1String("paragraph"))
                m_defaultParaStyle = id;
            // A style without an id is dropped, and a repeated id replaces the earlier style,
            // since QHash::insert overwrites.
            if (!id.isEmpty() && m_styles.size() < 10000)
                m_styles.insert(id, s);
        } else {
            skip(x);
        }
    });
}

// A style and everything it is based on, the base first.
QList<const Style*> Reader::styleChain(const QString& id) const
{
    QList<const Style*> chain;
    QString cur = id;
    // Follows basedOn upward and prepends each style, so a style C based on B based on A gives [A,
    // B, C]. kMaxStyleChain also ends a loop of styles based on each other, and an unknown id
    // stops the walk with what was found so far.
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
const RunProps& Reader::styleRun(const QString& id)
{
    // Keyed by id and not cleared here. An unknown id caches empty props.
    if (const auto it = m_styleRuns.constFind(id); it != m_styleRuns.constEnd())
        return *it;
    RunProps out;
    for (const Style* s : styleChain(id))
        out.merge(s->run);
    return *m_styleRuns.insert(id, out);
}

const ParaProps& Reader::stylePara(const QString& id)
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
QTextCharFormat Reader::charFormat(const RunProps& p)
{
    // Equal RunProps share one cached QTextCharFormat for as long as the cache has room.
    return cachedFormat(m_charFormats, p);
}

QTextBlockFormat Reader::blockFormat(const ParaProps& p)
{
    return cachedFormat(m_blockFormats, p);
}

// Walks from the style itself up its basedOn links and returns true at the first style whose
// tableBorders is set. An unknown id, or a chain longer than kMaxStyleChain, gives false.
bool Reader::styleBorders(const QString& id)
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

const Reader::StyleBase& Reader::styleBase(const QString& id)
{
    // Consecutive paragraphs usually share a style, so the last id asked for skips the map lookup.
    if (m_lastBase && id == m_lastBaseId)
        return *m_lastBase;
    auto it = m_styleBases.find(id);
    if (it == m_styleBases.end()) {
        // An empty or unknown id has an empty chain, so its base is the document defaults alone.
        // The block format and the mark's char format are made once for each id.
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

// Reads the children of an rPr. Each handled child is skipped past its end once its attributes are
// read, which keeps the loop at one level.
RunProps Reader::runProps(XmlReader& x, QString* runStyle)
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
            const QString hAnsi = fontAttr(x, QLatin1String("hAnsi"));
            const QString east = fontAttr(x, QLatin1String("eastAsia"));
            // For the latin font, ascii wins over hAnsi; hAnsi is also kept on its own as
            // otherLatin. Each name keeps at most 64 characters.
            if (!ascii.isEmpty())
                p.latin = ascii.left(64);
            else if (!hAnsi.isEmpty())
                p.latin = hAnsi.left(64);
            if (!hAnsi.isEmpty())
                p.otherLatin = hAnsi.left(64);
            if (!east.isEmpty())
                p.eastAsia = east.left(64);
        } else if (n == QLatin1String("sz")) {
            // sz is given in half-points: val 24 gives 12 pt. The result is clamped to 1–1638 pt.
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

// Reads the children of a pPr. pStyle and the paragraph mark's rPr are handed back only to callers
// that pass somewhere to put them.
ParaProps Reader::paraProps(XmlReader& x, QString* paraStyle, RunProps* mark)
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
            // Any value not listed, such as left, start or an unknown word, aligns left.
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
            // start and end are read after left and right, so when both names are present the
            // later one in each pair wins.
            for (QLatin1String name : {QLatin1String("left"), QLatin1String("start")})
                if (hasAttr(x, name))
                    p.left = twips(attr(x, name));
            for (QLatin1String name : {QLatin1String("right"), QLatin1String("end")})
                if (hasAttr(x, name))
                    p.right = twips(attr(x, name));
            if (hasAttr(x, QLatin1String("firstLine")))
                p.first = twips(attr(x, QLatin1String("firstLine")));
            // hanging is read after firstLine and replaces it as a negative first-line indent:
            // hanging 360 gives first -360. A hanging value that cannot be read leaves firstLine's
            // value in place.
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

// Only tblBorders and tcBorders children count. bordersOn comes first in the || so that it always
// runs and consumes the element, even after an earlier child has turned borders on.
bool Reader::tablePropsBorders(XmlReader& x)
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

bool Reader::bordersOn(XmlReader& x)
{
    bool on = false;
    while (child(x)) {
        const QString v = attr(x, QLatin1String("val"));
        // An edge counts as a border when its val is present and is neither none nor nil; an edge
        // without val adds nothing.
        if (!v.isEmpty() && v != QLatin1String("none") && v != QLatin1String("nil"))
            on = true;
        skip(x);
    }
    return on;
}

// A font name: documents name the same few fonts on every run, so the last ones read are kept.
QString Reader::fontAttr(const XmlReader& x, QLatin1String name)
{
    const XmlReader::Attribute* a = findAttr(x, name);
    if (!a)
        return QString();
    // A value that is not plain is decoded every time and is not remembered. Plain values are
    // matched byte for byte against up to 16 remembered names before any decoding.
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

} // namespace docengine::docx
