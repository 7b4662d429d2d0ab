#pragma once

#include <QMainWindow>
#include <QTextEdit>
#include <functional>
#include <optional>
#include <utility>

class Dialogs;
class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QTimer;

namespace docengine {

class DocumentImpl;

// The editor inside a document window: copy, cut and paste go through the engine's clipboard.
class EngineTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit EngineTextEdit(QWidget* parent = nullptr) : QTextEdit(parent) {}

Q_SIGNALS:
    void keyAboutToBeHandled();
    void mouseAboutToBeHandled();
    void copyRequested();
    void cutRequested();
    void pasteRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool canInsertFromMimeData(const QMimeData*) const override { return false; }
};

// The visible word processor of the program: one window per document, with text, table, font and image
// editing, saving (.docx, or PDF), printing, print preview, and a question when it is closed with unsaved
// changes. Shown when its application is visible; never in headless mode.
class DocumentWindow : public QMainWindow
{
    Q_OBJECT
public:
    // A window for the document: one kept from a closed document when there is one, else a new one. It comes
    // driven (see setDriven): the program that shows a document goes on to fill it.
    static DocumentWindow* open(DocumentImpl* doc);

    static void setDialogs(Dialogs* dialogs);
    static Dialogs& dialogs();
    // Files that the window's commands never write over nor read (the program's database): see
    // WordApplication::setReservedFiles.
    static void setReservedFiles(std::function<bool(const QString&)> isReserved);
    // Makes one more window to keep for the next document shown, with its platform window and its backing store,
    // while fewer are kept than can be; false when none was wanted.
    static bool prepareKept();

    // Shows the engine's selection (coalesced: applied when the event loop next runs).
    void showSelection(int anchor, int position);
    // The end of a run hands the window its document before any of it is laid out (call it with the text cursor at
    // the document's start, put there while nothing was laid out, and Qt's layout in place). The view shows the
    // document from its start: Qt lays out the first screen when the window paints, the window lays out the rest in
    // steps while the event loop runs (a short document at once), and the text cursor goes to the engine's selection,
    // without scrolling there, once the layout has reached the document's end. A view that showed a selection deep in
    // the document waited for everything above it to be laid out: even the window's taking the focus asks for the
    // caret's place. A key pressed meanwhile first finishes the hand-over; a click puts the cursor where it lands.
    void handOver(int anchor, int position);
    // Puts the text cursor at the given selection and shows it (a pending showSelection is dropped).
    void placeCursor(int anchor, int position);
    void setZoom(int percent);
    void showPrintPreview();
    // Closes without asking (the document was closed by the program).
    void closeQuietly();
    // The title names the document's file, or its "文档N" name while it has none.
    void updateTitle();
    // While the program drives the document, the window's commands (save, save as, PDF, print, close and
    // every edit) are disabled and the user cannot type into it or close it.
    void setDriven(bool driven);
    bool isDriven() const { return m_driven; }

    EngineTextEdit* textEdit;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit DocumentWindow(DocumentImpl* doc); // null: a window kept for a document to come
    // Shows the document as a new window would: its title, the default size, driven.
    void attach(DocumentImpl* doc);
    bool save();
    bool saveAs();
    // True, after telling the user, when path is a reserved file (see setReservedFiles).
    bool refusedAsFile(const QString& path, const QString& title);
    void print();
    void exportPdf();
    void insertTable();
    void insertImage();
    void copy();
    void cut();
    void paste();
    void syncSelectionToEngine();
    void continueHandOver();
    void finishHandOver();
    void updateFormatControls();
    void applyFont(const QString& family);
    void applySize(const QString& size);

    DocumentImpl* m_doc = nullptr;
    QAction* actionSave;
    QAction* actionSaveAs;
    QAction* actionExportPdf;
    QAction* actionPrint;
    QAction* actionPrintPreview;
    QAction* actionClose;
    QAction* actionUndo;
    QAction* actionRedo;
    QAction* actionCut;
    QAction* actionCopy;
    QAction* actionPaste;
    QAction* actionBold;
    QAction* actionItalic;
    QAction* actionUnderline;
    QAction* actionAlignLeft;
    QAction* actionAlignCenter;
    QAction* actionAlignRight;
    QAction* actionAlignJustify;
    QAction* actionInsertTable;
    QAction* actionInsertImage;
    QFontComboBox* comboFont;
    QComboBox* comboSize;
    QLabel* m_zoomLabel;
    bool m_quiet = false;
    bool m_driven = false;
    bool m_programmatic = false;
    bool m_pendingSync = false;
    int m_pendingAnchor = 0;
    int m_pendingPosition = 0;
    std::optional<std::pair<int, int>> m_handOver; // the selection to show once the layout reaches the end
    int m_layoutReach = 0;                         // the layout of a hand-over is made to reach this position
    QTimer* m_layoutSteps;
};

} // namespace docengine
