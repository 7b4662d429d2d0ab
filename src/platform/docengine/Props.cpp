#include "platform/docengine/Props.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <utility>

namespace docengine {

QTextCharFormat plainCharFormat(const QTextCharFormat& f)
{
    // Copies, moves and saving ask for the same few formats again and again, a paragraph's mark and its runs in
    // turn: the last few answers are kept.
    static thread_local QTextCharFormat lastIn[4], lastOut[4];
    static thread_local int next = 0;
    for (int i = 0; i < 4; ++i)
        if (f == lastIn[i])
            return lastOut[i];
    QTextCharFormat out;
    for (int p : {int(PropFontLatin), int(PropFontEastAsia)})
        if (f.hasProperty(p))
            out.setProperty(p, f.property(p));
    if (f.hasProperty(QTextFormat::FontFamilies))
        out.setProperty(QTextFormat::FontFamilies, f.property(QTextFormat::FontFamilies));
    if (f.hasProperty(QTextFormat::FontPointSize))
        out.setFontPointSize(f.fontPointSize());
    if (f.hasProperty(QTextFormat::FontWeight))
        out.setFontWeight(f.fontWeight());
    if (f.hasProperty(QTextFormat::FontItalic))
        out.setFontItalic(f.fontItalic());
    if (f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline))
        out.setFontUnderline(f.fontUnderline());
    lastIn[next] = f;
    lastOut[next] = out;
    next = (next + 1) % 4;
    return out;
}

void setFontNames(QTextCharFormat& f, const QString& latin, const QString& eastAsia)
{
    QStringList families;
    if (latin.isEmpty())
        f.clearProperty(PropFontLatin);
    else
        f.setProperty(PropFontLatin, latin), families.append(latin);
    if (eastAsia.isEmpty())
        f.clearProperty(PropFontEastAsia);
    else {
        f.setProperty(PropFontEastAsia, eastAsia);
        if (!families.contains(eastAsia))
            families.append(eastAsia);
    }
    if (families.isEmpty())
        f.clearProperty(QTextFormat::FontFamilies);
    else
        f.setFontFamilies(families);
}

QString latinFontName(const QTextCharFormat& f)
{
    return f.stringProperty(PropFontLatin);
}

QString eastAsiaFontName(const QTextCharFormat& f)
{
    return f.stringProperty(PropFontEastAsia);
}

QTextCharFormat markFormatFor(const QTextCharFormat& current, const QTextCharFormat& format)
{
    // Building a document sets the marks of thousands of paragraphs from a handful of formats: the last
    // result is kept.
    static thread_local QTextCharFormat lastCurrent, lastFormat, lastResult;
    if (current == lastCurrent && format == lastFormat)
        return lastResult;
    QTextCharFormat f = current;
    for (int p : {int(PropFontLatin), int(PropFontEastAsia), int(QTextFormat::FontFamilies),
                  int(QTextFormat::FontFamily), int(QTextFormat::FontPointSize), int(QTextFormat::FontWeight),
                  int(QTextFormat::FontItalic), int(QTextFormat::FontUnderline), int(QTextFormat::TextUnderlineStyle)})
        f.clearProperty(p);
    const QTextCharFormat plain = plainCharFormat(format);
    const QMap<int, QVariant> props = plain.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        f.setProperty(it.key(), it.value());
    lastCurrent = current;
    lastFormat = format;
    lastResult = f;
    return f;
}

namespace {
// The mark of a document's first paragraph is a format Qt keeps beside the text, and Qt's undo knows nothing of its
// changes: this step of the undo history sets it back and again.
class FirstMarkChange : public QAbstractUndoItem
{
public:
    FirstMarkChange(QTextDocument* doc, QTextCharFormat before, QTextCharFormat after)
        : m_doc(doc), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { apply(m_before); }
    void redo() override { apply(m_after); }

private:
    void apply(const QTextCharFormat& format) const { QTextCursor(m_doc).setBlockCharFormat(format); }

    QTextDocument* m_doc; // the document owns its undo history, and with it this step
    QTextCharFormat m_before, m_after;
};
} // namespace

void setMarkFormat(QTextCursor& cursor, const QTextCharFormat& format)
{
    // A mark that already has the format is left alone.
    const QTextBlock block = cursor.block();
    const QTextCharFormat current = block.charFormat();
    const QTextCharFormat f = markFormatFor(current, format);
    if (f == current)
        return;
    cursor.setBlockCharFormat(f);
    QTextDocument* doc = cursor.document();
    if (block.position() == 0 && doc->isUndoRedoEnabled())
        doc->appendUndoItem(new FirstMarkChange(doc, current, block.charFormat()));
}

bool isEastAsianFontName(const QString& name)
{
    for (QChar c : name)
        if (c.unicode() > 0x7F)
            return true;
    static const QStringList known = {
        QStringLiteral("SimSun"),
        QStringLiteral("NSimSun"),
        QStringLiteral("SimHei"),
        QStringLiteral("KaiTi"),
        QStringLiteral("KaiTi_GB2312"),
        QStringLiteral("FangSong"),
        QStringLiteral("FangSong_GB2312"),
        QStringLiteral("Microsoft YaHei"),
        QStringLiteral("MingLiU"),
        QStringLiteral("PMingLiU"),
        QStringLiteral("MS Mincho"),
        QStringLiteral("MS Gothic"),
        QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Noto Serif CJK SC"),
    };
    return known.contains(name, Qt::CaseInsensitive);
}

} // namespace docengine
