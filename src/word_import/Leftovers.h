#pragma once

#include <QString>
#include <QStringList>

// What a person typed that the import did not store: the one rule behind the closing message's list. Every
// paragraph of the document (cells row by row) that holds text is either the form's own (a heading, title,
// label, hint, seal or date line, alone or behind its numbering), or accounted for by the readers (a value they
// stored, or a text they marked consumed or named), or it is named. A paragraph that holds form texts and values
// side by side ("起始：2017.3", a seal line with the opinion's last words) is taken apart at the form's texts, and
// each piece must be accounted for.
namespace Leftovers {

// The closing message's entries for what paragraphs hold beyond the form's texts and accounted: the label or
// heading last met before it, and the first characters of the text. Paragraphs before the form's title and the
// attachment after "十一、附件" (up to the supplementary sheets) are no field's and are not looked at.
QStringList named(const QStringList& paragraphs, const QStringList& accounted);

} // namespace Leftovers
