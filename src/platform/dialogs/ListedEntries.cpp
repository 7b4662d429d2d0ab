/*
 * Packs list entries end to end into a few large strings (chunks) and keeps, for each entry, its
 * chunk index, start offset and length. append(QStringView) fills the last chunk, and
 * append(ListedEntries&&) splices in another packed list by moving its chunks. at and toList read
 * entries back through the places, and makeLines rewrites each entry in place.
 */
#include "platform/dialogs/ListedEntries.h"
#include "values/QuotedText.h"

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype ChunkChars = 16 * 1024;

} // namespace

ListedEntries::ListedEntries(QStringList entries)
{
    m_places.reserve(size_t(entries.size()));
    // Each string is emptied as soon as it is copied into a chunk, so a moved-in list gives up its
    // memory entry by entry.
    for (QString& e : entries)
        append(std::exchange(e, QString()));
}

void ListedEntries::append(QStringView entry)
{
    // A new chunk starts when the entry would overflow max(ChunkChars, entry size). For example,
    // with 10K characters already packed, a 20K entry gets its own chunk reserved at 20K, and the
    // next 10-character entry starts another chunk.
    if (m_chunks.empty() || m_chunks.back().size() + entry.size() > std::max(ChunkChars, entry.size())) {
        m_chunks.emplace_back();
        m_chunks.back().reserve(std::max(ChunkChars, entry.size()));
    }
    QString& chunk = m_chunks.back();
    // The start is the chunk's size before the entry is added.
    m_places.push_back({quint32(m_chunks.size() - 1), quint32(chunk.size()), quint32(entry.size())});
    chunk += entry;
}

void ListedEntries::append(ListedEntries&& more)
{
    if (more.isEmpty())
        return;
    if (isEmpty()) {
        *this = std::move(more);
        return;
    }
    // The last text here takes no more entries: its room beyond them goes.
    m_chunks.back().squeeze();
    // Moved-in places have their chunk indices shifted past the chunks already here.
    const auto offset = quint32(m_chunks.size());
    m_chunks.reserve(m_chunks.size() + more.m_chunks.size());
    for (QString& chunk : more.m_chunks)
        m_chunks.push_back(std::move(chunk));
    m_places.reserve(m_places.size() + more.m_places.size());
    for (const Place& p : more.m_places)
        m_places.push_back({p.chunk + offset, p.start, p.length});
    more = {};
}

QStringView ListedEntries::at(qsizetype i) const
{
    const Place& p = m_places[size_t(i)];
    return QStringView(m_chunks[p.chunk]).mid(p.start, p.length);
}

QStringList ListedEntries::toList() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(at(i).toString());
    return list;
}

void ListedEntries::makeLines()
{
    size_t p = 0;
    for (size_t c = 0; c < m_chunks.size(); ++c) {
        QString& chunk = m_chunks[c];
        QChar* to = chunk.data();
        quint32 end = 0;
        for (; p < m_places.size() && m_places[p].chunk == c; ++p) {
            Place& place = m_places[p];
            // The line is a copy, and every earlier line was no longer than its entry, so writing
            // it at end (never past place.start) only overwrites text already read.
            const QString line = listedLine(QStringView(chunk).mid(place.start, place.length));
            // listedLine only drops the first of a CR LF and turns the other breaks and controls into blanks.
            Q_ASSERT(line.size() <= qsizetype(place.length));
            std::copy(line.cbegin(), line.cend(), to + end);
            place.start = end;
            place.length = quint32(line.size());
            end += place.length;
        }
        // Drops the slack left where lines came out shorter than their entries.
        chunk.truncate(end);
    }
}
