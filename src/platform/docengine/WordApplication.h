#pragma once

// The document engine: the program's own word processor, driven the way the program's windows drive a
// word processor through automation. Include this header; it brings the whole public interface.
//
//     using namespace docengine;
//     WordApplication word;                          // a new instance (WordError 429 when it cannot be made)
//     word.setVisible(true);                         // shows its document windows (never in tests)
//     Document doc = word.documents().add(templatePath);   // or add() for a blank document, open(path)
//     Selection sel = word.selection();              // the active document's selection
//     sel.moveDown(Unit::Line, 4);                   // returns the number of lines really moved
//     sel.moveRight(Unit::Cell, 2);                  // selects the content of the cell reached
//     sel.typeText(value);                           // replaces that content
//     sel.homeKey(Unit::Line); sel.endKey(Unit::Line, Movement::Extend);
//     sel.copy(); QString line = Clipboard::text();  // WordError 4605 when nothing is selected
//     word.activeDocument().saveAs(path);            // OOXML content whatever the extension
//     word.quit();                                   // closes every document without saving
//
// Every call may throw WordError; callers tell the cases apart by number() (4605 not available, 429
// cannot create, 462 gone ...) and show description(). The engine never shows a message box.
//
// Runs: a program that fills documents opens a RunScope for the whole run:
//
//     docengine::RunScope run;                       // before the first call of the run
//     ... documents().add(...), moves, typing, pasting ...
//                                                    // the scope's end: the windows show the documents
//
// A visible document's window does not lay its text out while the program moves or edits in it (the line
// model never needs the window's layout): from the first such call on (a window the program opens starts
// so), its view is suspended and its
// commands (save, save as, PDF, print, close, editing) are disabled, and the user can neither type into it
// nor close it. While a scope is open this lasts through the whole run, also when the run lets events through
// (a click on 保存 then finds the command disabled instead of writing a half-filled document); when the last scope
// ends the windows show their documents from the start and lay them out once, the first screen at once and the
// rest in steps while the event loop runs (DocumentWindow::handOver). Without a scope a window is given back (laid out,
// its commands enabled) once the event loop runs and the program has made no such call for 50 ms: a run that lets
// events through between its calls keeps its windows still all the same, but a run that waits longer than that
// (a message box, a slow query) gives them back meanwhile; a scope is the sure way.
//
// Lifetime: WordApplication, Document and Selection are handles. Dropping the last handle of an invisible
// application quits it; a visible one stays open with its documents until the user closes its windows
// (or quit() / quitAll() is called), as a word processor that was left open for the user does.
//
// THE LINE MODEL. Moves count lines the same way on every machine, whatever fonts are installed:
//  1. Widths. A paragraph wraps at the width of its container: the page's text width (page width less
//     left and right margins; a new document has A4 with 3.17 cm margins, 415.3 pt) for a paragraph of the
//     body, the cell's width (its grid columns less the left and right cell margins, 5.4 pt each unless
//     the file sets others) for a paragraph in a table cell; less the paragraph's left and right indents,
//     and the first line less its first-line indent.
//  2. Metrics. A full-width character (CJK ideographs, kana, hangul, full-width forms, CJK punctuation and
//     the Chinese punctuation “ ” ‘ ’ — … ·) is one em wide, any other character half an em; the em is the
//     character's own font size in points (a new document writes 10.5 pt). A tab reaches the next tab stop
//     (every 21 pt from the paragraph's start); an inline image is as wide as it is shown.
//  3. Wrapping. A line ends before the first character that would pass the right edge, at the last break
//     opportunity: after a blank, or before or after a full-width character. A run of half-width
//     characters without blanks (a Latin word, a number) stays together unless it alone is wider than the
//     line. Blanks and closing punctuation (，。、；：？！）》」』】”’…) that do not fit hang in the margin
//     instead of starting a line. A line break ("\v") ends a line. Every paragraph has at least one line,
//     an empty one included. A page break starts a paragraph on a new page and is no line of its own.
//  4. Order. The body is a sequence of paragraphs and tables; a table is a sequence of rows; a cell holds
//     paragraphs (and tables) of its own. A position's horizontal place is measured from the left edge of
//     the body text, with centred and right-aligned lines shifted as they are shown.
//  5. Moving down (up) by lines goes to the next (previous) line of the same container; from the last
//     (first) line of a cell it goes to the cell of the next (previous) row that lies under (over) the
//     horizontal place, merged cells counted once; from the body into a table it enters the first (last)
//     row at the horizontal place; out of the last (first) row it reaches the line after (before) the
//     table. Vertical moves keep a horizontal place: the place where the first of a series of vertical
//     moves started; any other call ends the series. On the target line the insertion point goes to the
//     character boundary nearest that place (at the end of a line that wraps it stays on that line). At
//     the end (start) of the document a move stops and the count returned is the number of lines really
//     moved; a move that cannot move at all leaves the selection as it is.
//     A screen is 30 lines. Moving by paragraphs goes to the start of the next (this or the previous)
//     paragraph; in a table cell a move down from its last paragraph stops at the end of the cell first,
//     and an extending move by paragraphs never leaves its cell (in an empty cell it selects nothing).
//  6. Moving right (left) by characters crosses paragraph marks and cell ends as one character each, in
//     reading order (cells row by row). By cells: to the next (previous) cell in reading order, wrapping
//     rows, selecting the content of the cell reached; at the last (first) cell of the table it stays.
//  7. Collapsing. A move without extend collapses a selection first: MoveUp, MoveLeft and HomeKey to its
//     start, MoveDown, MoveRight and EndKey to its end. Collapsing counts as one unit for moves by
//     characters (as the word processor counts it) and as none for the other moves. After a move by cells
//     the cell's content is selected as a whole: HomeKey, EndKey and every extending move that follows
//     start from the start of that cell (EndKey with extend then takes the cell's first line, MoveDown by
//     paragraph with extend its first paragraph), typing replaces the content.
//  8. Extending. An extending move carries the active end; the anchor stays. A selection from outside a
//     table into it covers whole rows of it; one whose ends lie in two cells of one table covers the
//     rectangle of cells between them. WholeStory selects the whole document with its final paragraph
//     mark.
//  9. Lines and positions. HomeKey/EndKey by line go to the start/end of the line that holds the point
//     rule 7 names (with extend: the active end); EndKey stops before a line break that ends the line, and
//     at a soft wrap the insertion point belongs to the line it ends. A whole document pasted or inserted
//     (WholeStory copy, InsertFile) keeps its final paragraph mark, so the text after the insertion point
//     starts a paragraph of its own; any other copy ends where the selection ends. Pasted paragraphs keep
//     their formats; the text after the insertion point keeps its paragraph's.

#include "platform/docengine/Clipboard.h"
#include "platform/docengine/Document.h"
#include "platform/docengine/Selection.h"
#include "platform/docengine/WordTypes.h"

#include <QList>
#include <functional>
#include <memory>

class Dialogs;

namespace docengine {

class ApplicationImpl;

// A run of the program through this interface (see "Runs" above). Scopes nest; they belong to the GUI thread.
class RunScope
{
public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    static bool isOpen(); // a scope is open somewhere
};

class WordApplication
{
public:
    // A new instance. Throws WordError(CannotCreate) when no application object can be made.
    WordApplication();
    WordApplication(const WordApplication& other);
    WordApplication& operator=(const WordApplication& other);
    ~WordApplication();

    bool isRunning() const; // false once it has quit
    bool isVisible() const;
    void setVisible(bool visible);

    Documents documents() const;
    Document activeDocument() const; // NoDocument when no document is open
    Selection selection() const;     // the active document's selection

    // Print preview of the active document (PrintPreview = True); shown once the application is visible.
    bool printPreview() const;
    void setPrintPreview(bool on);
    // Zoom of the active window's view, in percent.
    int zoom() const;
    void setZoom(int percent);

    // Closes every document without saving; every later call on this application throws Gone.
    void quit();

    // Instances that have not quit, including visible ones that callers have let go (tests use it to find
    // the document a run left open for the user).
    static QList<WordApplication> instances();
    static void quitAll();
    // Headless mode: setVisible() records the state but shows no window. Tests switch it on; it is also on
    // when the program has no widget application object.
    static void setHeadless(bool headless);
    static bool isHeadless();
    // Test hook: while set, creating an application throws CannotCreate.
    static void setCreationBlocked(bool blocked);
    // The dialogs the document windows ask their questions with (null: the real ones).
    static void setDialogs(Dialogs* dialogs);
    // Names the files that the document windows' commands (save as, export as PDF, insert image) neither write
    // over nor read: the program's database, which nothing but its engine may open while a connection is open.
    // The window refuses such a name with a box. Unset: every name is the user's to choose.
    static void setReservedFiles(std::function<bool(const QString&)> isReserved);

    // Makes ready, before a session's first run, what such a run does once: on a worker thread the archive library
    // is loaded and the templates are read (kept as Documents::add keeps a template it has read: a file whose bytes
    // have changed since is read again at use); on this thread, one small step at a time while the event loop runs,
    // the document windows a run shows are made and kept, and the fonts of the first template's first page are
    // loaded by drawing it off the screen (not in headless mode). Returns at once; a later call adds what it names
    // that no earlier one did. Call it from the GUI thread once the program's main window has painted.
    static void prepare(const QStringList& templatePaths = {});
    // Nothing that prepare() was asked for is left to do.
    static bool isPrepared();

private:
    explicit WordApplication(std::shared_ptr<ApplicationImpl> d);
    std::shared_ptr<ApplicationImpl> d;
};

} // namespace docengine
