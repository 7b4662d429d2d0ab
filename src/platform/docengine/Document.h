#pragma once

#include "platform/docengine/Selection.h"
#include "platform/docengine/WordTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QTextDocument;

namespace docengine {

class ApplicationImpl;
class DocumentImpl;

// A footnote or an endnote: its text, paragraphs as lines ("\n").
struct Note
{
    enum Kind { Footnote, Endnote };
    Kind kind = Footnote;
    QString text;
};

// What a paragraph shows that is no text: a picture, a chart, or a shape or other drawing without text of its own
// (a text box's text is the paragraph's text where the box stands). The paragraph's text holds U+FFFC at its place.
struct PlacedObject
{
    enum Kind { Picture, Chart, Shape };
    int at = 0; // its index in the paragraph's text
    Kind kind = Picture;
};

// A paragraph with its place in the document: the position of its first character (as Selection::start() counts
// positions) and its text, line breaks as "\v"; text[i] stands at position start + i. The notes are those the
// paragraph refers to, in order; the document's text holds neither them nor their reference marks. The objects are
// those its text holds, in order.
struct ParagraphPlace
{
    int start = 0;
    QString text;
    QList<Note> notes;
    QList<PlacedObject> objects;
};

// One open document of an application (a handle; copies refer to the same document).
class Document
{
public:
    Document() = default; // a null handle
    bool isNull() const { return !d; }

    // The file the document was opened from or last saved as; empty for a new document.
    QString fullName() const;
    QString name() const; // file name, or the caption of a new document ("文档1" ...)
    bool isSaved() const; // no unsaved change

    // Writes the document to path (write to a temporary file, then rename: a failed save leaves the old
    // file untouched). SaveFormat::Document writes OOXML content whatever the extension (.docx, .wrd,
    // .dot ...). Throws CannotSave.
    void saveAs(const QString& path, SaveFormat format = SaveFormat::Document);
    void save(); // to fullName(); NotAvailable for a new document
    // Closes the document without asking and without saving; the most recent other document becomes the
    // active one. Later calls on handles of this document throw DocumentClosed.
    void close();
    void activate();

    Selection selection() const;

    // Inspection, for tests and the document window.
    QTextDocument* textDocument() const;
    QString text() const;                          // whole text as Selection::text() gives it after WholeStory
    QStringList paragraphs() const;                // text of every paragraph in reading order (cells row by row)
    QList<ParagraphPlace> paragraphPlaces() const; // the same paragraphs with their places
    QStringList lines() const;                     // text of every line of the line model, in reading order
    int tableCount() const;                        // tables at the top level
    QString cellText(int table, int row, int column) const; // 1-based, as the word processor counts

    bool operator==(const Document& other) const { return d == other.d; }

private:
    friend class Documents;
    friend class WordApplication;
    friend class ApplicationImpl;
    Document(std::shared_ptr<DocumentImpl> d, std::shared_ptr<ApplicationImpl> owner)
        : d(std::move(d)), m_owner(std::move(owner))
    {
    }
    std::shared_ptr<DocumentImpl> d;
    std::shared_ptr<ApplicationImpl> m_owner; // keeps the application alive while a handle exists
};

// The documents of one application (Documents).
class Documents
{
public:
    // A new document: a copy of the template file's content (a document file of any of the engine's
    // names: .dot, .doc, .docx, .wrd), or a blank document when templatePath is empty. The new document
    // is active with the selection at its start. Throws FileNotFound or BadFile.
    Document add(const QString& templatePath = QString());
    // Opens a document file; it becomes the active document with the selection at its start. Throws
    // FileNotFound or BadFile (a damaged file, or a file of the old binary format, which is refused and
    // never overwritten).
    Document open(const QString& path);
    int count() const;
    Document item(int index) const; // 1-based, in the order opened

private:
    friend class WordApplication;
    explicit Documents(std::shared_ptr<ApplicationImpl> d) : d(std::move(d)) {}
    std::shared_ptr<ApplicationImpl> d;
};

} // namespace docengine
