#include "platform/docengine/DocxReaderImpl.h"

// The reader's footnotes and endnotes: read from their parts first, each kept with the paragraph that refers to it,
// followed by the notes it refers to itself.
namespace docengine::docx {

namespace {

// The lines of a note's items, and the notes they refer to (as noteReference() marks them in a notes part).
void noteLines(const QVector<Item>& items, QStringList& lines, QStringList& inner)
{
    for (const Item& item : items) {
        if (item.isTable()) {
            for (const CellTree& cell : item.table->cells)
                noteLines(cell.items, lines, inner);
            continue;
        }
        if (item.paragraph.format.hasProperty(PropNotes))
            inner += item.paragraph.format.property(PropNotes).toStringList();
        QString t = item.paragraph.text();
        t.remove(QChar::ObjectReplacementCharacter);
        t.replace(QChar::LineSeparator, QLatin1Char('\n'));
        if (!t.trimmed().isEmpty())
            lines.append(t.trimmed());
    }
}

} // namespace

// The notes of a notes part (footnotes or endnotes) by their ids: each note's paragraphs as lines of text, the
// cells of a table in it one a line, and the notes it refers to. The separators a word processor keeps among them
// are no notes.
void Reader::readNotes(const QString& part, QLatin1String element, QHash<QString, NoteText>& notes)
{
    m_inNotes = true;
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
        QStringList inner;
        noteLines(items, lines, inner);
        NoteText note{lines.join(QLatin1Char('\n')).trimmed(), inner};
        if (note.text.isEmpty() && note.inner.isEmpty())
            return;
        notes.insert(id, notes.size() < kMaxNotes ? std::move(note) : NoteText{NotesNotRead, {}});
    });
    m_inNotes = false;
}

// A reference to a note: the note goes with the paragraph that holds the reference (PropNotes). Inside a notes part
// the reference is only marked on its paragraph: the note it names may stand in a part not read yet.
void Reader::noteReference(XmlReader& x, ParagraphState& st, bool endnote)
{
    const QString id = attr(x, QLatin1String("id"));
    QStringList list = st.current.format.property(PropNotes).toStringList();
    if (m_inNotes) {
        if (list.size() >= kMaxNotesPerParagraph)
            return;
        list.append((endnote ? QLatin1Char('E') : QLatin1Char('F')) + id);
    } else {
        const qsizetype before = list.size();
        QSet<QString> followed;
        addNote(list, endnote, id, followed, 0);
        if (list.size() == before)
            return;
    }
    st.current.format.setProperty(PropNotes, list);
}

// Adds the note to a paragraph's notes, then the notes it refers to itself, each right after the note that refers
// to it; a note already followed from the same reference is not added again (a note that refers to itself), and
// beyond the limits one entry says that the rest were not read.
void Reader::addNote(QStringList& list, bool endnote, const QString& id, QSet<QString>& followed, int depth)
{
    const auto& notes = endnote ? m_endnotes : m_footnotes;
    const auto it = notes.constFind(id);
    if (it == notes.constEnd() || list.size() > kMaxNotesPerParagraph)
        return;
    const QChar kind = endnote ? QLatin1Char('E') : QLatin1Char('F');
    if (depth > kMaxNoteDepth) {
        list.append(kind + NotesNotRead);
        return;
    }
    if (!it->text.isEmpty())
        list.append(kind + (list.size() == kMaxNotesPerParagraph ? NotesNotRead : it->text));
    if (it->inner.isEmpty())
        return;
    followed.insert(kind + id);
    for (const QString& ref : it->inner) {
        if (list.size() > kMaxNotesPerParagraph)
            return;
        if (!followed.contains(ref))
            addNote(list, ref.startsWith(QLatin1Char('E')), ref.mid(1), followed, depth + 1);
    }
}

} // namespace docengine::docx
