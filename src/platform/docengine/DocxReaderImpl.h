#pragma once

#include "platform/docengine/DocxReader.h"
#include "platform/docengine/XmlPullReader.h"
#include "platform/docengine/ZipArchive.h"

#include <QHash>
#include <QSet>
#include <map>
#include <optional>
#include <tuple>

// The .docx reader's parts, shared by its files:
//   DocxReader.cpp          the entry points: the file's bytes, readDocx, and the document built while a worker
//                           thread reads (Handover)
//   DocxReaderPackage.cpp   the package: its parts, their relationships, the XML tokens and their checks
//   DocxReaderStyles.cpp    run and paragraph properties, the styles part and the Qt formats made of them
//   DocxReaderBody.cpp      the body: paragraphs, runs, fields and content controls, drawings and their images
//   DocxReaderTables.cpp    tables: rows and cells placed on the grid
//   DocxReaderNotes.cpp     footnotes and endnotes, kept with the paragraph that refers to them
namespace docengine::docx {

using xml::Ns;
using XmlReader = xml::PullReader;

constexpr int kMaxElementDepth = 256;
constexpr int kMaxStyleChain = 16;
constexpr int kMaxNotesPerParagraph = 256; // the references of one paragraph beyond these are not followed
constexpr int kMaxNotes = 100000;          // the notes of a part beyond these are not read
constexpr int kMaxNoteDepth = 8;           // notes inside notes deeper than these are not followed
// What stands for the notes that the limits above leave unread, so that their loss is said where they stood.
inline const QString NotesNotRead = QStringLiteral("（此处的注释过多，其余的未能读出）");

[[noreturn]] void fail(const QString& why);

inline bool isW(const XmlReader& x)
{
    return x.ns() == Ns::W || x.ns() == Ns::WStrict;
}

// The attribute name of the element in the main namespace (transitional first, then strict), else the one of
// that name without a prefix; null when there is none. One pass over the attributes: runs and paragraphs ask
// for several on each of their many property elements.
inline const XmlReader::Attribute* findAttr(const XmlReader& x, QLatin1String name)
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

inline QString attr(const XmlReader& x, QLatin1String name)
{
    const XmlReader::Attribute* a = findAttr(x, name);
    return a ? XmlReader::value(*a) : QString();
}

inline bool hasAttr(const XmlReader& x, QLatin1String name)
{
    return findAttr(x, name) != nullptr;
}

// An on/off property element: on unless its value says off.
bool onOff(const XmlReader& x);

// A measure in twips: a plain number of twips or a universal measure with a unit.
std::optional<double> twips(const QString& text);

// Run and paragraph properties are optional fields, each set where a document gives it (fields(): a tie of them all).
// Properties merged over others take the place of those they set; two are equal when all their fields are.
template <typename To, typename From> void mergeFields(To to, From from)
{
    std::apply(
        [&](auto&... set) {
            std::apply([&](const auto&... given) { ((given ? void(set = given) : void()), ...); }, from);
        },
        to);
}

// latin is the font of the run's Latin text (w:ascii, else w:hAnsi), which its format carries; otherLatin the font
// given for its Latin characters beyond ASCII (w:hAnsi), by which a symbol font's codes among them are told.
struct RunProps
{
    std::optional<QString> latin, otherLatin, eastAsia;
    std::optional<double> size;
    std::optional<bool> bold, italic, underline;

    auto fields() { return std::tie(latin, otherLatin, eastAsia, size, bold, italic, underline); }
    auto fields() const { return std::tie(latin, otherLatin, eastAsia, size, bold, italic, underline); }
    void merge(const RunProps& o) { mergeFields(fields(), o.fields()); }
    bool operator==(const RunProps& o) const { return fields() == o.fields(); }
    QTextCharFormat format() const;
};

struct ParaProps
{
    std::optional<Qt::Alignment> align;
    std::optional<bool> pageBreak;
    std::optional<bool> keepWithNext;
    std::optional<double> left, right, first;

    auto fields() { return std::tie(align, pageBreak, keepWithNext, left, right, first); }
    auto fields() const { return std::tie(align, pageBreak, keepWithNext, left, right, first); }
    void merge(const ParaProps& o) { mergeFields(fields(), o.fields()); }
    bool operator==(const ParaProps& o) const { return fields() == o.fields(); }
    QTextBlockFormat format() const;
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

// Reads one document: the package's parts and relationships, then the styles and the notes, then the body as it
// inflates. Its members are defined in the files listed above, each with its part of the reading.
class Reader
{
public:
    Reader(const QByteArray& bytes, ItemSink* sink);
    LoadedFile run();

private:
    // -- package, XML (DocxReaderPackage.cpp) ---------------------------------------------------------
    QString mainPart();
    QHash<QString, Rel> readRels(const QString& part);
    void checkStream();
    void checkXml(XmlReader& x, const QString& part);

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

    // Reads a part the package may lack (styles, notes): each child element of its root goes to each, the reader
    // on its start. A part that is not there is no error.
    template <typename F> void readPart(const QString& part, F each)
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
        while (child(x))
            each(x);
        checkXml(x, part);
    }

    // An mc:AlternateContent: its first Choice or Fallback is read by inside, the others skipped.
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

    // A content control (w:sdt): its content (w:sdtContent) read by inside; the text of a control that shows its
    // placeholder (w:showingPlcHdr, "单击或点击此处输入文字。") is left out, since nothing was typed into it.
    template <typename F> void contentControl(XmlReader& x, F inside)
    {
        bool placeholder = false;
        while (child(x)) {
            if (isW(x) && x.name() == QLatin1String("sdtPr")) {
                while (child(x)) {
                    if (isW(x) && x.name() == QLatin1String("showingPlcHdr"))
                        placeholder = onOff(x);
                    skip(x);
                }
            } else if (isW(x) && x.name() == QLatin1String("sdtContent")) {
                m_placeholders += placeholder;
                inside();
                m_placeholders -= placeholder;
            } else {
                skip(x);
            }
        }
    }

    // -- styles (DocxReaderStyles.cpp) ----------------------------------------------------------------
    // The defaults merged with a paragraph style, and their formats: asked for by every paragraph.
    struct StyleBase
    {
        RunProps run;
        ParaProps para;
        QTextBlockFormat format;
        QTextCharFormat mark;
    };

    void readStyles(const QString& part);
    QList<const Style*> styleChain(const QString& id) const;
    const RunProps& styleRun(const QString& id);
    const ParaProps& stylePara(const QString& id);
    QTextCharFormat charFormat(const RunProps& p);
    QTextBlockFormat blockFormat(const ParaProps& p);
    bool styleBorders(const QString& id);
    const StyleBase& styleBase(const QString& id);
    RunProps runProps(XmlReader& x, QString* runStyle = nullptr);
    ParaProps paraProps(XmlReader& x, QString* paraStyle, RunProps* mark = nullptr);
    bool tablePropsBorders(XmlReader& x);
    bool bordersOn(XmlReader& x);
    QString fontAttr(const XmlReader& x, QLatin1String name);

    // -- body (DocxReaderBody.cpp) --------------------------------------------------------------------
    struct ParagraphState
    {
        QVector<Item>* items;
        Paragraph current;
        RunProps base; // defaults and paragraph style
        QTextCharFormat baseFormat;
    };

    void parseDocument(QIODevice& xml, LoadedFile& out);
    void handOver(QVector<Item>& items);
    void blockContent(XmlReader& x, QVector<Item>& items, int tableDepth, PageSetup* page);
    void sectionProps(XmlReader& x, PageSetup& page);
    void paragraph(XmlReader& x, QVector<Item>& items);
    void inlineContent(XmlReader& x, ParagraphState& st);
    void runContent(XmlReader& x, ParagraphState& st);
    void addText(ParagraphState& st, const QString& text, const QTextCharFormat& fmt);
    void addSymbol(ParagraphState& st, const QString& font, uint code, const QTextCharFormat& fmt);
    void pageBreak(ParagraphState& st);
    // What a drawing, picture or embedded object holds, as collectObject finds it.
    struct DrawnObject
    {
        double cx = 0, cy = 0; // its size in points
        QString embed;         // the relationship of its picture
        QStringList texts;     // the text of its text boxes
        bool chart = false;
    };
    void objectContent(XmlReader& x, ParagraphState& st, const QTextCharFormat& fmt);
    void collectObject(XmlReader& x, DrawnObject& object, int level);
    bool addImage(ParagraphState& st, const QString& relId, double widthPt, double heightPt);

    // -- tables (DocxReaderTables.cpp) ----------------------------------------------------------------
    struct RawCell
    {
        int column = 0;
        int span = 1;
        int vMerge = 0; // 0 none, 1 restart, 2 continue
        QVector<Item> items;
        bool borders = false;
    };

    void table(XmlReader& x, QVector<Item>& items, int depth);
    void tableRowsIn(XmlReader& x, QVector<QVector<RawCell>>& rows, int depth, bool& borders);
    void addRow(XmlReader& x, QVector<QVector<RawCell>>& rows, int depth, bool& borders);
    QVector<RawCell> tableRow(XmlReader& x, int depth, bool& borders);
    void cellsIn(XmlReader& x, QVector<RawCell>& cells, int depth, int& column, bool& borders);
    void addCell(XmlReader& x, QVector<RawCell>& cells, int depth, int& column, bool& borders);
    RawCell tableCell(XmlReader& x, int depth);
    void blockContentOne(XmlReader& x, QVector<Item>& items, int depth);
    void buildTable(TableTree& t, const QVector<double>& grid, QVector<QVector<RawCell>>& rows);

    // -- notes (DocxReaderNotes.cpp) ------------------------------------------------------------------
    // A note's text, and the notes its own paragraphs refer to ('F' or 'E' and the id, in order).
    struct NoteText
    {
        QString text;
        QStringList inner;
    };
    void readNotes(const QString& part, QLatin1String element, QHash<QString, NoteText>& notes);
    void noteReference(XmlReader& x, ParagraphState& st, bool endnote);
    void addNote(QStringList& list, bool endnote, const QString& id, QSet<QString>& followed, int depth);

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
    QHash<QString, NoteText> m_footnotes; // by id
    QHash<QString, NoteText> m_endnotes;
    bool m_inNotes = false; // a notes part is being read
    int m_placeholders = 0; // content controls showing their placeholder around what is being read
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

} // namespace docengine::docx
