#pragma once

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFormat>

// Format properties the engine keeps in Qt's text formats, and the defaults of a new document.
namespace docengine {

enum Prop : int {
    PropFontLatin = QTextFormat::UserProperty + 1, // QString: the Latin font name
    PropFontEastAsia,                              // QString: the East Asian font name
    PropPhantom,         // bool, block: an empty block that Qt needs before a table; not part of the document
    PropImageWidthPt,    // double, image: shown width in points
    PropImageHeightPt,   // double, image: shown height in points
    PropCellMarginLeft,  // double, table: left cell margin in points
    PropCellMarginRight, // double, table: right cell margin in points
    PropTableIndent,     // double, table: indent from the container's left edge in points
    PropTableBorders,    // bool, table: single borders around every cell
    PropLeftIndent,      // double, block: left indent in points
    PropRightIndent,     // double, block: right indent in points
    PropFirstLineIndent, // double, block: first-line indent in points (negative: hanging)
    PropKeepWithNext,    // bool, block: printed on the same page as the paragraph after it
    PropNotes,      // QStringList, block: the footnotes ('F' and the text) and endnotes ('E') the paragraph refers to
    PropObjectKind, // int, char: a U+FFFC that stands for a drawing shown as nothing (PlacedObject::Kind)
};

inline constexpr double kDefaultFontSize = 10.5;  // points
inline constexpr double kDefaultCellMargin = 5.4; // points (108 twips)
inline constexpr double kDefaultTabStop = 21.0;   // points (420 twips)
inline constexpr int kLinesPerScreen = 30;
inline const char* const kDefaultFontName = "宋体";

// Page of a document in twips (1/20 pt), as the file's section properties give it.
struct PageSetup
{
    int width = 11906; // A4
    int height = 16838;
    int marginTop = 1440;
    int marginBottom = 1440;
    int marginLeft = 1797; // 3.17 cm
    int marginRight = 1797;
    double textWidthPt() const { return (width - marginLeft - marginRight) / 20.0; }
};

inline double fontSizeOf(const QTextCharFormat& f)
{
    const double s = f.fontPointSize();
    return s > 0 ? s : kDefaultFontSize;
}

inline double doubleProp(const QTextFormat& f, int prop, double fallback)
{
    return f.hasProperty(prop) ? f.doubleProperty(prop) : fallback;
}

// Character formatting the engine carries (fonts, size, bold, italic, underline), without anything an
// image or an anchor added: what typed text takes from its neighbour.
QTextCharFormat plainCharFormat(const QTextCharFormat& f);
// Sets both font names on a format (and the families Qt shows it with).
void setFontNames(QTextCharFormat& f, const QString& latin, const QString& eastAsia);
QString latinFontName(const QTextCharFormat& f);
QString eastAsiaFontName(const QTextCharFormat& f);
// Sets the character format of the cursor's block (its paragraph mark) without touching what Qt keeps in
// the same format for table cells and frames: only the engine's character properties are replaced. A change of the
// document's first mark, which Qt's undo history leaves out, is put into it as a step of its own (part of the edit
// block around it).
void setMarkFormat(QTextCursor& cursor, const QTextCharFormat& format);
// The paragraph mark setMarkFormat() would give a block whose mark now has the format current.
QTextCharFormat markFormatFor(const QTextCharFormat& current, const QTextCharFormat& format);
// Whether a font name is an East Asian family (any non-ASCII name, or a known CJK family name).
bool isEastAsianFontName(const QString& name);

} // namespace docengine
