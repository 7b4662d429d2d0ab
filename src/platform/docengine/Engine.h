#pragma once

#include "platform/docengine/DocTree.h"
#include "platform/docengine/Document.h"
#include "platform/docengine/LineModel.h"
#include "platform/docengine/Props.h"
#include "platform/docengine/WordTypes.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <optional>

// The engine's inside: one DocumentImpl per open document (its text, line model and selection) and one
// ApplicationImpl per application object. The public handles forward to these.
namespace docengine {

class ApplicationImpl;
class DocumentWindow;

class DocumentImpl : public std::enable_shared_from_this<DocumentImpl>
{
public:
    DocumentImpl(ApplicationImpl* app, const DocTree& content, const PageSetup& page);
    // A document whose content build() puts into the empty text document it is given (a file being read), returning
    // its page setup; what build() throws, the constructor throws.
    DocumentImpl(ApplicationImpl* app, const std::function<PageSetup(QTextDocument*)>& build);
    ~DocumentImpl();

    // Throws Gone or DocumentClosed when the document cannot be used any more.
    void check() const;
    // check(), for a call of the interface that moves or edits: the document's window stops laying out
    // until the run ends (see RunScope in WordApplication.h).
    void drive();
    bool isClosed() const { return m_closed; }
    void markClosed();

    QTextDocument* doc() const { return m_doc.get(); }
    LineModel& lines() { return *m_lines; }
    const PageSetup& page() const { return m_page; }
    ApplicationImpl* app() const { return m_app; }
    void detachApp() { m_app = nullptr; }
    // The QTextDocument handed out of the engine, which may edit it unseen: the document is never frozen again.
    QTextDocument* exposedDoc();

    QString path;  // fullName
    QString title; // caption of a new document

    // Selection state.
    int anchor() const { return m_tracking ? m_anchor.position() : m_anchorPos; }
    int active() const { return m_tracking ? m_active.position() : m_activePos; }
    int selStart() const { return qMin(anchor(), active()); }
    int selEnd() const { return qMax(anchor(), active()); }
    bool collapsed() const { return anchor() == active() && !m_finalMark; }
    void setSelection(int anchor, int active);
    void collapseTo(int position);
    // The selection from here on kept by Qt's cursors, which move with the text as it is edited.
    void trackSelection();

    int moveVertical(Unit unit, int count, Movement movement, bool down);
    int moveHorizontal(Unit unit, int count, Movement movement, bool right);
    int homeEnd(Unit unit, Movement movement, bool end);
    void typeText(const QString& text);
    void typeParagraph();
    void typeBackspace();
    void insertBreak(BreakType type);
    void insertTree(const DocTree& tree); // replaces the selection
    void copy();
    void wholeStory();
    QString selectionText();
    QTextTable* tableAtSelection() const;
    int rowAtSelection() const; // 0 outside a table
    void selectTable(QTextTable* table);
    void deleteTable(QTextTable* table);
    // Removes rows of a table; returns the position of the block after it.
    int removeRows(QTextTable* table, int first, int count);

    QTextCharFormat currentCharFormat();
    void changeCharFormat(const std::function<void(QTextCharFormat&)>& change);
    Qt::Alignment currentAlignment();
    void setAlignment(Qt::Alignment alignment);

    // The whole document as a tree (for the writer).
    DocTree content();
    QStringList paragraphTexts();
    QList<ParagraphPlace> paragraphPlaces();

    // Window.
    void showWindow(bool show);
    DocumentWindow* window() const;
    void syncFromWindow(int anchor, int position);
    // The window's view while the program drives the document: its layout swapped for one that lays out
    // nothing, its commands disabled; resumed, it lays the whole document out once, from the start in steps.
    bool viewSuspended() const { return m_viewSuspended; }
    void suspendView();
    void resumeView();

private:
    void resetTransient();
    void afterEdit();
    bool deleteSelection(); // true when something was selected
    void insertPlain(QTextCursor& c, const QString& text, const QTextCharFormat& fmt);
    QTextCharFormat typingFormat();
    QTextCharFormat formatAt(int position);
    int cellStartOfSelection() const;
    int nextCharPosition(int position) const;
    int previousCharPosition(int position) const;
    int storyStart() const;
    int storyEnd() const;
    void syncToWindow();
    // Nothing can edit the text: no edit running, no window the user types in, nobody given the QTextDocument.
    bool frozen() const;
    // While frozen, the document's structure is kept (cacheStructure) and a copy from it keeps only its range
    // (ClipboardStore); called whenever that may end or begin.
    void updateFrozen();

    // Held by every edit: while it lasts, the selection is kept by Qt's cursors.
    class Editing
    {
    public:
        explicit Editing(DocumentImpl* d);
        ~Editing();
        Editing(const Editing&) = delete;
        Editing& operator=(const Editing&) = delete;

    private:
        DocumentImpl* m_d;
    };

    ApplicationImpl* m_app;
    std::unique_ptr<QTextDocument> m_doc;
    LineModel* m_lines;
    PageSetup m_page;
    // The selection. Setting a Qt cursor lays out the block it lands in, which the walk through a document
    // would pay on every line; while nothing can edit the text (no edit running, no window the user types in)
    // the selection is two positions, and the cursors are set only when an edit begins.
    QTextCursor m_anchor;
    QTextCursor m_active;
    int m_anchorPos = 0;
    int m_activePos = 0;
    bool m_tracking = false; // the cursors hold the selection
    int m_edits = 0;
    bool m_cellSelection = false;
    bool m_endOfLine = false;
    bool m_finalMark = false;
    std::optional<double> m_goalX;
    std::optional<QTextCharFormat> m_typing;
    bool m_closed = false;
    void swapLayout(bool live);

    QPointer<DocumentWindow> m_window;
    bool m_syncing = false;
    bool m_viewSuspended = false;
    bool m_structureCached = false;
    bool m_exposed = false;
};

class ApplicationImpl : public std::enable_shared_from_this<ApplicationImpl>
{
public:
    ApplicationImpl();
    ~ApplicationImpl();

    void check() const;
    bool running() const { return m_running; }
    void quit();

    std::shared_ptr<DocumentImpl> addDocument(const DocTree& content, const PageSetup& page, const QString& path);
    std::shared_ptr<DocumentImpl> addDocument(std::shared_ptr<DocumentImpl> doc, const QString& path);
    void closeDocument(DocumentImpl* doc);
    void activate(DocumentImpl* doc);
    std::shared_ptr<DocumentImpl> active() const;
    const QList<std::shared_ptr<DocumentImpl>>& documents() const { return m_docs; }

    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    bool printPreview = false;
    int zoom = 100;
    void showPrintPreview();

    // A window of a document was closed by the user.
    void windowClosed(DocumentImpl* doc);

private:
    QList<std::shared_ptr<DocumentImpl>> m_docs;
    std::weak_ptr<DocumentImpl> m_active;
    bool m_visible = false;
    bool m_running = true;
    int m_newCount = 0;
};

// Reads a document file (any of the engine's names) into a tree; throws FileNotFound or BadFile.
struct LoadedFile
{
    DocTree tree;
    PageSetup page;
};
LoadedFile loadDocumentFile(const QString& path);
// loadDocumentFile in its two steps: the file's bytes (errors for a file that is missing, too big or unreadable),
// and the document they hold (errors naming the file).
QByteArray documentFileBytes(const QString& path);
LoadedFile readDocumentBytes(const QString& path, const QByteArray& bytes);
// readDocumentBytes building the document as the file is read: a worker thread reads it while the calling thread
// builds into doc (empty) the items already read. Returns the page setup; throws what readDocumentBytes throws, and
// doc is then to be thrown away. The worker has ended when this returns or throws.
PageSetup buildDocumentBytes(const QString& path, const QByteArray& bytes, QTextDocument* doc);

// Keeps a template read from these bytes for Documents::add (the last few templates read are kept).
void keepTemplate(const QByteArray& bytes, const LoadedFile& file);

bool headless();

} // namespace docengine
