#pragma once

#include "platform/docengine/WordApplication.h"
#include "values/PeriodText.h"

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

class Dialogs;
class QProgressBar;
class QWidget;
namespace db {
class Database;
}

// One row that the import will write: a table name and its fields in the order they were set. The project
// number is not set by the readers: the import fills 项目编号 of every row when it writes them, with the number
// the run has settled on by then.
class ImportRow
{
public:
    ImportRow() = default;
    explicit ImportRow(QString table) : m_table(std::move(table)) {}

    const QString& table() const { return m_table; }
    // Sets (or replaces) a field's value; a null QVariant writes Null.
    void set(const QString& field, const QVariant& value);
    bool has(const QString& field) const;
    // A text section met a second time (its heading pasted again with new text): the new text is added to what
    // the field holds, as a paragraph of its own; nothing read before is replaced.
    void append(const QString& field, const QString& text);
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    const QList<QPair<QString, QVariant>>& fields() const { return m_fields; }

private:
    QString m_table;
    QList<QPair<QString, QVariant>> m_fields;
};

// A step of the import that cannot continue: the user cancelled the number prompt, or the document's
// application is gone. The walk stops and nothing is written.
class ImportAbandoned : public std::exception
{
public:
    const char* what() const noexcept override { return "import abandoned"; }
};

// Everything one import run shares with the section walk and the readers: the document (through the engine's
// application and its selection), the window's connection and dialogs, the pending project row (NewProjectRow)
// and the pending child rows, the run's project number, and the readers' failure rule.
//
// Nothing reaches the database while the document is read: the readers fill NewProjectRow and add child rows
// here, ask for the project's rows of a table to be replaced, and commit() writes all of it in one transaction
// after the walk, under the project number settled by then. A failure that a reader reports, a failed commit or
// an abandoned run (cancelled number prompt) leaves every table as it was.
//
// Reading conventions (every reader uses these and nothing else to read text):
//  - copyTrim(): copy the selection through the engine's private clipboard and remove blanks (trimBlanks()) at
//    both ends; nothing selected (error 4605) gives the empty text, never an earlier copy's text.
//  - copyRaw(): the same without trimming (the award table's end test, the patent numbers).
//  - selectionText(): the selection's own text, blanks removed at both ends; paragraph marks ("\r") and
//    end-of-cell marks ("\r\a") stay.
//  - selectLine(): HomeKey line, EndKey line extend.  lineText(): selectLine() then copyTrim().
//  - ReadLineText(): MoveDown one line, then lineText(); at the end of the document the last line is read again.
//  - lineRead(): EndKey line extend from where the selection is, then copyTrim().
//  - paragraphRead(): MoveDown paragraph extend, copyTrim(), the paragraph mark it brings along dropped; right
//    after a move into a cell this is the cell's first paragraph whole.
//  - cellRead(n): MoveRight n cells, then paragraphRead(): a cell's value is its first paragraph whole, never
//    only the first line of a wrapped paragraph.
//  - cellText(n): MoveRight n cells, the cell's every paragraph: the value cells, whose lines are all the value.
//  - setText(): a value stored as typed, or refused (the import stores nothing) when its field cannot hold it.
//  - importDate(): a date as typed to "yyyy-MM-dd" (empty stays empty, a text that is no date too).
//
// Failure rule: each reader runs its steps through step(); a WordError 4605 inside a step is silent (the value
// stays empty), any other failure is shown at once with the critical icon under "Word—>数据库：PageN" (N the
// reader's page, set by the walk before it calls the reader), counted, and the reader goes on with its next
// step. A reader whose loop meets its bound calls reportBound() once and keeps what it has gathered.
class ImportContext
{
public:
    ImportContext(docengine::WordApplication& word, db::Database& db, Dialogs& dialogs, QWidget* parent = nullptr);

    // --- What the readers work on --------------------------------------------------------------------------
    docengine::WordApplication& word() { return m_word; }
    docengine::Selection selection() const { return m_word.selection(); }
    db::Database& db() { return m_db; }
    Dialogs& dialogs() { return m_dialogs; }
    QWidget* parent() const { return m_parent; }

    QString programFolder; // the program folder; the work folder lies under it
    QString sourcePath;    // the imported document's path as txtFile holds it, trimmed
    QString year;          // CurrentItemYear as the run set it
    bool idCheckPending = true;
    QProgressBar* progressBar = nullptr; // ProgressBar1 of the window; the walk shows and moves it
    // Set by the run: the detailed-content table is taken out of the document into a file staged under a
    // hidden name beside its place in the work folder; the run puts it in place only after commit().
    bool takesDetailFile = false;
    // The staged detailed-content file, or "" when none was made.
    QString extractedDetailFile;
    // Set by the run before commit(): the side files staged for the project under their staged names
    // (SideFileJournal::stagedPath), as bits of their kinds (SideFileJournal::fileBit): moved in after the commit,
    // or moved in only on the user's answer because their places were taken.
    int stagedMoved = 0;
    int stagedAsked = 0;
    // Set by commit() when it records the staged files in the side-file journal: the entry, carried out by the run
    // after the commit or by the next start.
    qint64 journalEntry = 0;

    // --- The run's project number --------------------------------------------------------------------------
    // Empty until section 一 (or the prompt) gives it. setProjectNo() also sets MyGlobal::CurrentItemId.
    const QString& projectNo() const { return m_projectNo; }
    void setProjectNo(const QString& number);
    // Why the number cannot be a project number (empty, too long, or unusable as a side-file name), or "".
    static QString numberRefusal(const QString& number);
    // numberRefusal(), then the catalogue's rule for the number's size (ProjectNumberRule).
    QString numberRefused(const QString& number);

    // --- Pending rows ---------------------------------------------------------------------------------------
    // NewProjectRow: the new 申报书 row.
    ImportRow& projectRow() { return m_projectRow; }
    // Adds a child row (its table named in the row); it is written by commit() under the project number.
    void addChildRow(const ImportRow& row);
    // The project's rows of table are replaced by the rows added after this call: commit() deletes the
    // project's stored rows of that table, and rows of that table added before this call are dropped.
    void replaceProjectRows(const QString& table);
    // Pending child rows of one table, in the order added.
    QList<ImportRow> childRows(const QString& table) const;
    const QList<ImportRow>& allChildRows() const { return m_childRows; }
    bool replaces(const QString& table) const { return m_replaced.contains(table); }

    // Sets a text field of row as typed, after checking it against the field's declared size (GBK bytes). A text
    // that does not fit is never cut: it throws db::DbError naming the field (where, as the message names it;
    // "table的“field”" when empty), its length and the size; step() reports it, the field stays unset and the
    // import stores nothing.
    // The text is marked read where the reader read it (account()).
    void setText(ImportRow& row, const QString& field, const QString& value, const QString& where = QString());
    // setText() for a value the reader did not read from the document (the run's year, a code it looked up).
    void setOwnText(ImportRow& row, const QString& field, const QString& value, const QString& where = QString());

    // --- Reading operations ---------------------------------------------------------------------------------
    QString ReadLineText();
    void selectLine();
    QString lineText();
    QString copyTrim();
    QString copyRaw();
    QString selectionText();
    // The selection's own text as it stands, untrimmed (a cell a move by cells selected, with its marks).
    QString selectionRaw();
    QString lineRead();
    QString paragraphRead();
    QString cellRead(int cells = 1);
    // MoveRight n cells, then the cell whole: every paragraph and line of it joined by CR LF (the form in which
    // the program stores texts of several lines), blanks at both ends and the empty paragraphs around it removed.
    QString cellText(int cells = 1);

    // MoveRight one cell, then the cell whole as a long text is stored (a contribution): every paragraph of it,
    // tables nested in it included, not cut and not trimmed but for the empty paragraphs around the text; the cell
    // is marked read whole. The footnotes and endnotes of its paragraphs go with it.
    QString wholeCell();

    int declaredSize(const QString& table, const QString& field);

    // A date as typed, in the program's one stored form "yyyy-MM-dd": the date that values::readFreeDate reads (blanks
    // around it and between its parts and their words, "2001年 5月", an optional 自/从 before it, a time of day
    // after it); a month alone is the month's first day, as the form's date cells are filled in by month. A year
    // alone, a text with blanks inside its digits and any other text that is no date give the empty text, never
    // another date.
    static QString importDate(const QString& text);
    // A year written alone ("2003", "2003年", digits of either width, blanks around, an optional 自/从): its four
    // digits; the empty text for anything else.
    static QString importYear(const QString& text);
    // importDate() of a value read from the document for a date field; a text that is not empty and gives no date is
    // noted under where (the field as the closing message names it) and leaves the field empty: a year alone too,
    // since the field cannot hold a year without inventing its month and day. A time of day after the date, which
    // the stored day leaves out, is noted too.
    QString readDate(const QString& text, const QString& where);
    // What a period's text holds beyond its two dates (values::Period::leftover, a note such as "（在岗）"), which no
    // field holds: noted under where (the period as the closing message names it) with the period's text; nothing
    // when there is none.
    void notePeriodLeftover(const values::Period& period, const QString& text, const QString& where);
    // readDate() for a text field that keeps a date's stored form: a year alone is kept as its year ("2003").
    QString readDateText(const QString& text, const QString& where);

    // ReadingRules::trimBlanks: the blanks at both ends removed; tabs, line breaks and ideographic spaces stay beside
    // a value, and blanks alone give the empty text.
    static QString trimBlanks(const QString& text);
    // The trailing paragraph marks (CR, LF) removed.
    static QString dropParagraphMark(const QString& text);

    // --- Failure rule ---------------------------------------------------------------------------------------
    // The reader now running: its number in the walk's heading table (1 ... 13); titles its failures. Page 0
    // is the walk itself (title "文件转换：Word-->数据库").
    int page() const { return m_page; }
    void setPage(int page)
    {
        m_page = page;
        m_reads.clear(); // a reader marks only what it read itself
        m_confined = -1;
    }
    QString failureTitle() const;
    // Runs one step. False when it failed (4605 included); other failures are reported. ImportAbandoned and
    // a gone application (error 462 or 3420) end the walk: step() rethrows ImportAbandoned for them.
    bool step(const std::function<void()>& body);
    // Reports a failure under the reader's title (4605 is silent and not counted).
    void report(const std::exception& e);
    void reportText(const QString& description);
    // A reader loop that ran to the end of the document without its end mark: shown once per reader call as a
    // warning, not counted as a failure (everything up to the end was read).
    void reportBound(const QString& what);
    // A part that could not be read to its end (a loop that went round more often than the document has
    // characters): reported and counted as a failure, so that nothing of the document is stored.
    void reportCut(const QString& what);

    // The number of rounds no reading loop can need: every round moves on by a line or a cell, and the document
    // has fewer of either than characters. Bounds the work by the document's size, never by a count of lines.
    int documentBound();

    // What the closing message tells beside a successful import: values that were read but could not be stored
    // as they stand (a date cell without a date, a cut value, a form label the document no longer holds), one
    // entry each. With raw, the text the entry names is marked read where the reader read it (account()).
    void note(const QString& what, const QString& raw = QString());
    const QStringList& notes() const { return m_notes; }
    // What the closing message says beside the list of notes: a value the import stored in place of an empty cell.
    void remark(const QString& what);
    const QStringList& remarks() const { return m_remarks; }
    // A long text read from positions start to end, with the footnotes and endnotes its paragraphs refer to: each
    // added as a paragraph of its own after the text ("脚注：…", "尾注：…"), and taken, so that no other text takes
    // it again and the closing message does not name it.
    QString withNotes(const QString& text, int start, int end);
    // After the walk: the closing message's entries for the notes that no text took (notesNotTaken), and for the
    // symbols of a symbol font that the document engine could not read (a code U+F000-U+F0FF in a value), which
    // are taken out of the values they stand in (dropUnreadSymbols).
    QStringList notesNotTaken();
    QStringList dropUnreadSymbols();

    // A text read from the document that a reader stored in a form of its own (a date, an amount, a code, a
    // rank, an address split from its post code, a text that belongs to a side file): marked read (account()).
    void consumed(const QString& raw);

    // --- What the readers read, by place ----------------------------------------------------------------------
    // Every paragraph and cell of the document has its place; what a reader stored, or passed over on purpose,
    // it marks read at the places it read it from. What holds text beyond the marked places and the form's own
    // texts is what the closing message names (Leftovers).
    //
    // account(): the text's lines are looked for in what this reader read last (the places of its reading
    // operations, the latest first, a few dozen back), and marked where all of them stand inside one read; never
    // anywhere else in the document. False, and nothing marked, when no read holds them all.
    bool account(const QString& text);
    // The reads so far of this reader (the index of the next read to come); with confineMarks(read), account()
    // looks in that one read only, until confineMarks(-1): a reader that stores what it read some reads before (a
    // list's cells, stored row by row after the table was read) marks each value in its own cell.
    int readCount() const { return int(m_reads.size()); }
    void confineMarks(int read) { m_confined = read; }
    // The selection's whole range marked read (a cell or block a reader stored whole through the selection).
    void markSelection();
    // Positions from start to end marked read (a text section gathered line by line and stored whole).
    void markRange(int start, int end);
    // The document's paragraphs with their places, and for each the characters marked read (bit i: text[i]).
    const QList<docengine::ParagraphPlace>& places();
    const QList<QBitArray>& marks() const { return m_marks; }
    // Where a reader found a part of the form that the attachment before it cannot hold (a certificate with its
    // table): the selection's start, recorded; the closing message's list reads the attachment up to there.
    void partBegins(int position) { m_partStarts.append(position); }
    const QList<int>& partStarts() const { return m_partStarts; }
    // Failures reported so far in this run; any of them keeps commit() from writing.
    int failureCount() const { return m_failures; }
    QStringList failureTexts() const { return m_failureTexts; }

    // The user cancelled, or the document is gone: the walk stops and nothing is written.
    void abandon(const QString& why);
    bool abandoned() const { return m_abandoned; }
    QString abandonReason() const { return m_abandonReason; }

    // Lets pending window messages through (the walk's and the long readers' loops).
    void pumpEvents();

    // --- The end of the walk --------------------------------------------------------------------------------
    // Writes NewProjectRow, the replacements, every child row and the journal entry of the staged side files in
    // one transaction. Refuses (and writes nothing) after a failure, when abandoned, without a usable project
    // number, or when the number is taken. On refusal *why holds the reason.
    bool commit(QString* why);

private:
    docengine::WordApplication& m_word;
    db::Database& m_db;
    Dialogs& m_dialogs;
    QWidget* m_parent;
    QString m_projectNo;
    ImportRow m_projectRow;
    QList<ImportRow> m_childRows;
    QSet<QString> m_replaced;
    QHash<QString, QHash<QString, int>> m_sizes; // table -> field -> declared size, as asked
    QString m_sizesTable;                        // the table last asked of, and its sizes
    QHash<QString, int>* m_tableSizes = nullptr;
    int m_page = 0;
    int m_failures = 0;
    QStringList m_failureTexts;
    QSet<int> m_boundReported;
    QSet<int> m_cutReported;
    QStringList m_notes;
    QStringList m_remarks;
    struct Read
    {
        int start;
        int end;
    };
    QList<Read> m_reads; // the current reader's reads, in order
    int m_confined = -1;
    bool m_placesLoaded = false;
    QList<docengine::ParagraphPlace> m_places;
    QSet<int> m_notesTaken; // the paragraphs whose notes a text took
    QList<QBitArray> m_marks;
    QList<int> m_partStarts;
    void recordRead();
    // Marks text[from, from + length) of paragraph i.
    void markChars(int i, int from, int length);
    int m_documentBound = 0;
    bool m_abandoned = false;
    QString m_abandonReason;
};

// A reader's loop guard: next() is false once the selection stopped moving (two rounds at the same place), and
// the loop keeps what it gathered (reportBound(what), a warning); or after cap rounds. A cap of 0 is the
// document's size (documentBound()), for the loops that read a part to its end however long it is: meeting it
// cuts the part short, which is a failure (reportCut(what): nothing is stored). A search for a cell within a few
// rows gives its own cap and AtCap::Stop: not finding the cell there is a warning, as at the document's end.
class LoopGuard
{
public:
    enum class AtCap { Cut, Stop };
    LoopGuard(ImportContext& ctx, QString what, int cap = 0, AtCap atCap = AtCap::Cut)
        : m_ctx(ctx), m_what(std::move(what)), m_cap(cap), m_atCap(atCap)
    {
    }
    bool next();

private:
    ImportContext& m_ctx;
    QString m_what;
    static constexpr int QuickRounds = 4096;
    int m_cap;
    AtCap m_atCap;
    int m_rounds = 0;
    int m_lastStart = -1;
    int m_lastEnd = -1;
};
