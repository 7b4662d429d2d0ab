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

// A run's symbol fonts, each for the characters a word processor shows in it: the font of its ASCII characters
// (w:ascii), of its other Latin characters (w:hAnsi), and the one its private-use codes are read in. An empty name
// where that font is no symbol font: a run whose ASCII font is Symbol and whose other Latin font is a text font keeps
// its "é", "×" and "µ".
struct RunSymbolFonts
{
    QString ascii, otherLatin, codes;
    bool isEmpty() const { return ascii.isEmpty() && otherLatin.isEmpty() && codes.isEmpty(); }
};

// The text as a run of those fonts shows it: each private-use character 0xF020-0xF0FF as the character it stands for
// in the codes' font; a character 0x20-0x7E in a symbol font for ASCII, and a character 0xA0-0xFF in one for the other
// Latin characters, is a code of that font too, shown as the font shows that code ("a" in Symbol is α). A code
// without a character becomes (or stays) its private-use character: the reader of the text names what it cannot
// read, and never takes it for the letter the code happens to be.
QString symbolFontText(const RunSymbolFonts& fonts, const QString& text);

} // namespace docengine
