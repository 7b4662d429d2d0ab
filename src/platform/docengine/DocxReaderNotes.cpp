#include "platform/docengine/DocxReaderImpl.h"

// The reader's footnotes and endnotes: read from their parts first, each kept with the paragraph that refers to it.
namespace docengine::docx {

namespace {

void noteLines(const QVector<Item>& items, QStringList& lines)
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

} // namespace

// The notes of a notes part (footnotes or endnotes) by their ids: each note's paragraphs as lines of text, the
// cells of a table in it one a line. The separators a word processor keeps among them are no notes.
void Reader::readNotes(const QString& part, QLatin1String element, QHash<QString, QString>& notes)
{
    readPart(part, [&](XmlReader& x) {
        if (!isW(x) || x.name() != element) {
            skip(x);
            return;
        }
        const QString type = attr(x, QLatin1String("type"));
        const QString id = attr(x, QLatin1String("id"));
        QVector<Item> items;
        blockContent(x, items, 0, nullptr);
        if (!type.isEmpty() && type != QLatin1String("normal"))
            return;
        QStringList lines;
        noteLines(items, lines);
        const QString text = lines.join(QLatin1Char('\n')).trimmed();
        if (!text.isEmpty())
            notes.insert(id, notes.size() < kMaxNotes ? text : NotesNotRead);
    });
}

// A reference to a note: the note goes with the paragraph that holds the reference (PropNotes).
void Reader::noteReference(XmlReader& x, ParagraphState& st, bool endnote)
{
    const QString id = attr(x, QLatin1String("id"));
    const auto& notes = endnote ? m_endnotes : m_footnotes;
    const auto it = notes.constFind(id);
    if (it == notes.constEnd())
        return;
    QStringList list = st.current.format.property(PropNotes).toStringList();
    if (list.size() > kMaxNotesPerParagraph)
        return;
    list.append((endnote ? QLatin1Char('E') : QLatin1Char('F')) +
                (list.size() == kMaxNotesPerParagraph ? NotesNotRead : *it));
    st.current.format.setProperty(PropNotes, list);
}

} // namespace docengine::docx
