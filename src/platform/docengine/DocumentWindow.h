#pragma once

#include <QMainWindow>
#include <QTextEdit>

class Dialogs;
class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;

namespace docengine {

class DocumentImpl;

// The editor inside a document window: copy, cut and paste go through the engine's clipboard.
class EngineTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit EngineTextEdit(QWidget* parent = nullptr) : QTextEdit(parent) {}

Q_SIGNALS:
    void copyRequested();
    void cutRequested();
    void pasteRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;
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

    // Shows the engine's selection (coalesced: applied when the event loop next runs).
    void showSelection(int anchor, int position);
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
    explicit DocumentWindow(DocumentImpl* doc);
    // Shows the document as a new window would: its title, the default size, driven.
    void attach(DocumentImpl* doc);
    bool save();
    bool saveAs();
    void print();
    void exportPdf();
    void insertTable();
    void insertImage();
    void copy();
    void cut();
    void paste();
    void syncSelectionToEngine();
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
};

} // namespace docengine
