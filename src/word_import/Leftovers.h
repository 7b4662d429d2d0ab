#pragma once

#include "platform/docengine/Document.h"

#include <QBitArray>
#include <QList>
#include <QStringList>

// What a person typed that the import did not store: the one rule behind the closing message's list, decided by
// place. Every paragraph of the document (cells row by row) that holds text is either, whole, the form's own text
// (a heading, title, label, hint, seal or date line, alone or behind its numbering), or the readers marked the
// places they read in it (ImportContext::account and the marks beside it), or it is named. A paragraph that holds
// labels and values side by side ("起始：2017.3", a signature line with a date written on it) is taken apart at the
// form's labels, and every character of each piece between them must be marked read.
namespace Leftovers {

// The closing message's entries for the text the paragraphs hold beyond the form's texts and the marked places:
// the label or heading last met before it, and the unmarked text. marks[i] holds the marked characters of
// paragraphs[i] (empty: none). Paragraphs before the form's title and the attachment after "十一、附件" are no
// field's and are not looked at: the attachment runs to a review sheet's title, or to the paragraph holding one of
// partStarts (the document positions where a reader found a certificate with its table).
// A few of the form's texts are made of what a person could type as a value ("中文", "1", "至", the characters of
// "主要贡献"): they are the form's own only where the template puts them, next to the form text beside them.
// The pictures, charts and shapes of the same paragraphs (ParagraphPlace::objects), which the database cannot hold,
// follow: one entry for each place, its section (and the label last met in it) with their count
// ("项目简介中的1幅图片未能导入"), whoever read the text around them; those of the detailed-content table, which goes
// into its side file, are left to it.
QStringList named(const QList<docengine::ParagraphPlace>& paragraphs, const QList<QBitArray>& marks,
                  const QList<int>& partStarts = {});

} // namespace Leftovers
