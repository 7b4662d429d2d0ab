#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The entries of a long list (the list of Dialogs::listed), packed: the entries one after the other in texts of
// 16K characters each (a longer entry in one of its own), and where each lies, so that an entry costs its
// characters and 12 bytes however many there are. A run that names hundreds of thousands of values writes them here as
// they arise and hands the whole over (moved), never holding them as a string each.
class ListedEntries
{
public:
    ListedEntries() = default;
    // Packs the entries, letting each go once it is packed: a caller done with its list moves it in. Implicit, so
    // that a list of strings is handed over as it stands.
    ListedEntries(QStringList entries);

    void append(QStringView entry);
    // The other list's entries after these, its packing texts taken over as they are.
    void append(ListedEntries&& more);

    qsizetype size() const { return qsizetype(m_places.size()); }
    bool isEmpty() const { return m_places.empty(); }
    QStringView at(qsizetype i) const;
    QStringList toList() const;

    // Each entry made one line (listedLine), in place: a line is never longer than its entry.
    void makeLines();

private:
    struct Place
    {
        quint32 chunk;
        quint32 start;
        quint32 length;
    };
    std::vector<QString> m_chunks;
    std::vector<Place> m_places;
};
