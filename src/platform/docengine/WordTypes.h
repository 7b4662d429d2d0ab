#pragma once

#include <QString>
#include <stdexcept>

// Constants and the error type of the document engine. The enum values are the numbers of the word
// processor's automation constants, so code written against those numbers reads the same here.
namespace docengine {

// Units of the selection's moves (wdCharacter = 1 ... wdCell = 12).
enum class Unit {
    Character = 1,
    Paragraph = 4,
    Line = 5,
    Story = 6,
    Screen = 7,
    Cell = 12,
};

// Whether a move carries the selection's active end along (Extend) or collapses it first (Move).
enum class Movement { Move = 0, Extend = 1 };

enum class BreakType { Line = 6, Page = 7 };

enum class Alignment { Left = 0, Center = 1, Right = 2, Justify = 3 };

enum class Underline { None = 0, Single = 1 };

// Save formats: Document writes the engine's document format (OOXML content, whatever the file's
// extension); Pdf prints the document into a PDF file.
enum class SaveFormat { Document = 0, Pdf = 17 };

// Paste types of PasteAndFormat; only the default is used by the program.
enum class PasteType { Default = 0 };

// A failure of the engine. Callers tell failures apart by number; description() is the text shown in
// the " n:description" messages of the callers.
class WordError : public std::runtime_error
{
public:
    enum Number {
        CannotCreate = 429,    // the application object cannot be created
        Gone = 462,            // the application has quit (or its window was closed by the user)
        BadParameter = 4120,   // a unit or argument the call does not take
        NoDocument = 4248,     // no document is open
        NotAvailable = 4605,   // the operation is not available here (Copy with nothing selected, a cell
                               // move outside a table, a page break inside a table ...)
        FileNotFound = 5174,   // the file or template does not exist
        BadFile = 5792,        // the file cannot be read: damaged, not a document, or the old binary format
        DocumentClosed = 5825, // the document behind a Document or Selection handle has been closed
        NoSuchMember = 5941,   // the requested member of a collection does not exist (Tables(1) outside a table)
        CannotSave = 5096,     // the file could not be written; the old file is left as it was
    };

    WordError(int number, const QString& description);

    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

} // namespace docengine
