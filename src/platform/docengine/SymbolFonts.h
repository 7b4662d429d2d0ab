#pragma once

#include <QChar>
#include <QString>

// The symbol fonts' characters. A word processor inserts a symbol as a code of the font ("Symbol" F061 is α): the
// symbol element names the font and the code, and a text saved by another word processor carries the code as a
// private-use character (U+F061), or as the plain character of the code ("a", "°"), in a run of that font. The
// characters such a font shows are read as the Unicode characters they stand for.
namespace docengine {

// Whether the font is one whose codes this table knows (Symbol, Wingdings), however its name is written.
bool isSymbolFont(const QString& font);

// The Unicode character the font shows for code (0x20-0xFF, or its private-use form 0xF020-0xF0FF); a null
// character when the font is not known or the code has no Unicode character.
QChar symbolCharacter(const QString& font, uint code);

// The text as a run of the font shows it: each private-use character 0xF020-0xF0FF of a symbol font as the character
// it stands for. With codesAsText (the font is the run's font for Latin text, not only for East Asian text), a
// character 0x20-0x7E or 0xA0-0xFF is a code of the font too, shown as the font shows that code ("a" in Symbol is α).
// A code without a character becomes (or stays) its private-use character: the reader of the text names what it
// cannot read, and never takes it for the letter the code happens to be.
QString symbolFontText(const QString& font, const QString& text, bool codesAsText);

} // namespace docengine
