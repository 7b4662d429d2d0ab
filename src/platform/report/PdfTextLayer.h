#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class QFont;

namespace report {

// Qt's PDF writer names each glyph of the text layer (the font's ToUnicode map) by the lowest code point that the
// font maps to that glyph. Chinese fonts draw a Kangxi radical (U+2F00..U+2FDF) or a CJK radical (U+2E80..U+2EFF)
// with the glyph of its ideograph, so 目 is written into the text layer as the radical ⽬: the page looks right,
// but searching or copying 项目 finds nothing.
//
// The radicals that `font`'s Chinese face draws with the glyph of one of `drawn`'s characters, each with that
// character.
QHash<char16_t, char16_t> radicalNames(const QFont& font, const QString& drawn);

// pdf (as QPdfWriter wrote it) with its ToUnicode maps rewritten so that every radical of `names` found there
// names its character instead; the cross references follow the moved objects. A file of another shape is
// returned unchanged.
QByteArray withNamedRadicals(const QByteArray& pdf, const QHash<char16_t, char16_t>& names);

} // namespace report
