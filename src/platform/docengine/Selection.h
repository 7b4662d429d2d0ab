#pragma once

#include "platform/docengine/WordTypes.h"

#include <QPointer>
#include <QString>
#include <memory>

class QTextTable;

namespace docengine {

class ApplicationImpl;
class DocumentImpl;

// Character formatting of the selection (Selection.Font). Reading gives the format of the first
// selected character (of the insertion point when nothing is selected). Setting applies to the selected
// text, or, with nothing selected, to the text typed next at the insertion point.
class Font
{
public:
    QString name() const;        // the Latin font name
    QString nameFarEast() const; // the East Asian font name
    // Sets the Latin name; a name of an East Asian font (any non-ASCII name, or a known CJK family) sets
    // the East Asian name as well.
    void setName(const QString& name);
    void setNameFarEast(const QString& name);
    double size() const; // points
    void setSize(double points);
    bool bold() const;
    void setBold(bool on);
    void toggleBold(); // Bold = wdToggle: on when the first selected character is not bold, else off
    bool italic() const;
    void setItalic(bool on);
    void toggleItalic();
    Underline underline() const;
    void setUnderline(Underline underline);

private:
    friend class Selection;
    Font(std::shared_ptr<DocumentImpl> d, std::shared_ptr<ApplicationImpl> owner)
        : d(std::move(d)), m_owner(std::move(owner))
    {
    }
    std::shared_ptr<DocumentImpl> d;
    std::shared_ptr<ApplicationImpl> m_owner;
};

// Paragraph formatting of the selection (Selection.ParagraphFormat): applies to every paragraph that the
// selection touches; reading gives the first one's.
class ParagraphFormat
{
public:
    Alignment alignment() const;
    void setAlignment(Alignment alignment);

private:
    friend class Selection;
    ParagraphFormat(std::shared_ptr<DocumentImpl> d, std::shared_ptr<ApplicationImpl> owner)
        : d(std::move(d)), m_owner(std::move(owner))
    {
    }
    std::shared_ptr<DocumentImpl> d;
    std::shared_ptr<ApplicationImpl> m_owner;
};

// A table of the document reached through the selection (Selection.Tables(1)).
class Table
{
public:
    void select(); // selects the whole table
    void remove(); // deletes the whole table (Delete); the insertion point stands where it was
    int rows() const;
    int columns() const;

private:
    friend class Selection;
    Table(std::shared_ptr<DocumentImpl> d, std::shared_ptr<ApplicationImpl> owner, QTextTable* table);
    QTextTable* checked() const;
    std::shared_ptr<DocumentImpl> d;
    std::shared_ptr<ApplicationImpl> m_owner;
    QPointer<QTextTable> m_table;
};

// The selection of one document: an anchor and an active end. A handle: copies share the document's one
// selection. Every call throws WordError (DocumentClosed once the document is closed, Gone once its
// application has quit). See WordApplication.h for the line model that all moves follow.
class Selection
{
public:
    // Vertical moves by Line, Paragraph or Screen. Return how many units were really moved: at the end of
    // the document a move down stops and leaves the selection where it is.
    int moveDown(Unit unit = Unit::Line, int count = 1, Movement movement = Movement::Move);
    int moveUp(Unit unit = Unit::Line, int count = 1, Movement movement = Movement::Move);
    // Horizontal moves by Character or Cell. A move by cells goes in reading order, wraps rows, and selects
    // the content of the cell reached; outside a table it throws NotAvailable.
    int moveRight(Unit unit = Unit::Character, int count = 1, Movement movement = Movement::Move);
    int moveLeft(Unit unit = Unit::Character, int count = 1, Movement movement = Movement::Move);
    // To the start or end of the line (Unit::Line) or of the document (Unit::Story). Return 1 when the
    // selection moved, else 0.
    int homeKey(Unit unit = Unit::Line, Movement movement = Movement::Move);
    int endKey(Unit unit = Unit::Line, Movement movement = Movement::Move);

    // Typing replaces a selection, else inserts; the insertion point then stands after the text.
    // "\r", "\n" and "\r\n" in the text start new paragraphs, "\v" is a line break, "\t" a tab.
    void typeText(const QString& text);
    void typeParagraph();
    void typeBackspace(); // deletes the selection, else the character before the insertion point
    void insertBreak(BreakType type = BreakType::Page);
    // Inserts the whole content of a document file at the insertion point (replacing a selection); the
    // insertion point then stands after the inserted content.
    void insertFile(const QString& path);

    // Copy puts the selection on the engine's clipboard (NotAvailable when nothing is selected); Paste and
    // PasteAndFormat insert it, replacing a selection, with the insertion point after it.
    void copy();
    void paste();
    void pasteAndFormat(PasteType type = PasteType::Default);

    void wholeStory();
    // Tables(index): index 1 is the (outermost) table holding the selection's start; NoSuchMember when the
    // selection is not in a table.
    Table tables(int index) const;

    // The selected text: paragraph marks as "\r", line breaks as "\v", and the end of a table cell as
    // "\r\a" where the selection spans cells; a picture or drawing is no character of it (the clipboard's text
    // leaves it out too). With nothing selected, the character at the insertion point,
    // as the word processor gives it: "\r" at the end of a paragraph, "\r\a" at the end of a table cell.
    QString text() const;
    Font font() const;
    ParagraphFormat paragraphFormat() const;

    // Positions in the document's text (QTextDocument positions); for tests and the document window.
    int start() const;
    int end() const;
    bool isCollapsed() const;
    bool inTable() const;
    // The row (from 1, as the word processor counts) of the table cell that holds the selection's end, in the
    // innermost table there: the cell a move by cells selected (Cells(1).RowIndex). A merged cell's first row.
    // NotAvailable outside a table.
    int rowIndex() const;

private:
    friend class Document;
    Selection(std::shared_ptr<DocumentImpl> d, std::shared_ptr<ApplicationImpl> owner)
        : d(std::move(d)), m_owner(std::move(owner))
    {
    }
    std::shared_ptr<DocumentImpl> d;
    std::shared_ptr<ApplicationImpl> m_owner; // keeps the application alive while a handle exists
};

} // namespace docengine
