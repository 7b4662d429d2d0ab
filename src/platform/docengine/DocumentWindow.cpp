/*
 * Main window that shows and edits one engine document (DocumentImpl) through an EngineTextEdit,
 * with menus, a format tool bar, and save, PDF, print and preview commands. setDriven switches
 * between two modes: while the program drives the document, the editor is read-only and the
 * commands are off. When the program hands the window over, handOver lays out the document, in
 * timed steps if it is long, and then places the cursor at the program's selection. User commands
 * first copy the editor's selection into the engine and act through DocumentImpl; showSelection
 * then puts the cursor back on the next event loop pass. Closed windows are parked, up to two, and
 * open reuses them through attach.
 */
#include "platform/docengine/DocumentWindow.h"

#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/PreviewPrinting.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/ScreenFit.h"
#include "platform/docengine/Clipboard.h"
#include "platform/docengine/ClipboardStore.h"
#include "platform/docengine/DocxWriter.h"
#include "platform/docengine/Engine.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>

namespace docengine {

namespace {
// Process-wide hooks shared by all windows: a replacement dialog provider and a predicate naming
// files that may not be used.
Dialogs* g_dialogs = nullptr;
std::function<bool(const QString&)> g_isReserved;
} // namespace

void DocumentWindow::setDialogs(Dialogs* dialogs)
{
    g_dialogs = dialogs;
}

// Falls back to one static QtDialogs when no provider was set, or when it was set back to null.
Dialogs& DocumentWindow::dialogs()
{
    static QtDialogs real;
    return g_dialogs ? *g_dialogs : real;
}

void DocumentWindow::setReservedFiles(std::function<bool(const QString&)> isReserved)
{
    g_isReserved = std::move(isReserved);
}

// Returns true, after an error dialog, when the reserved-file predicate matches path. With no
// predicate set, nothing is refused. Callers return at once on true.
bool DocumentWindow::refusedAsFile(const QString& path, const QString& title)
{
    if (!g_isReserved || !g_isReserved(path))
        return false;
    dialogs().critical(this,
                       QStringLiteral("“%1”是系统数据库文件，不能用作文档、图片或 PDF 文件，请另选文件！")
                           .arg(QDir::toNativeSeparators(path)),
                       title);
    return true;
}

void EngineTextEdit::keyPressEvent(QKeyEvent* e)
{
    // Emitted before any key is handled, so the window can finish a pending hand-over first and
    // the key then acts at the program's selection.
    Q_EMIT keyAboutToBeHandled();
    // Copy, cut and paste become signals, so the window works through the engine's clipboard
    // instead of QTextEdit's.
    if (e == QKeySequence::Copy) {
        Q_EMIT copyRequested();
        return;
    }
    if (e == QKeySequence::Cut) {
        Q_EMIT cutRequested();
        return;
    }
    if (e == QKeySequence::Paste) {
        Q_EMIT pasteRequested();
        return;
    }
    if (e == QKeySequence::InsertParagraphSeparator && !isReadOnly()) {
        // Enter starts a new paragraph in place of the selection, with the paragraph's formats. Qt's own Enter, in an
        // empty paragraph of a format of its own, resets the formats of the whole selection instead: over a selection
        // that holds a table, that strips the table's cells of their spans while the table keeps its grid, and the
        // next change of its cells (an undo among them) lays out cells that are not there.
        QTextCursor c = textCursor();
        c.insertBlock();
        setTextCursor(c);
        ensureCursorVisible();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void EngineTextEdit::mousePressEvent(QMouseEvent* e)
{
    // Emitted before the click is handled. The window drops a pending hand-over, so the click's
    // cursor position wins.
    Q_EMIT mouseAboutToBeHandled();
    QTextEdit::mousePressEvent(e);
}

void EngineTextEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // While the program drives the document the editor is read-only and its commands are off, as the window's are.
    const bool editable = !isReadOnly();
    // Each entry emits the same signal as its key, so the window's own checks apply here too.
    // Paste is offered only when the engine clipboard holds something.
    QMenu menu(this);
    menu.addAction(QStringLiteral("剪切"), this, &EngineTextEdit::cutRequested)
        ->setEnabled(editable && textCursor().hasSelection());
    menu.addAction(QStringLiteral("复制"), this, &EngineTextEdit::copyRequested)
        ->setEnabled(editable && textCursor().hasSelection());
    menu.addAction(QStringLiteral("粘贴"), this, &EngineTextEdit::pasteRequested)
        ->setEnabled(editable && !Clipboard::isEmpty());
    menu.exec(e->globalPos());
}

// Creates an action owned by parent with the given object name; an empty key sequence leaves it
// without a shortcut.
static QAction* makeAction(QObject* parent, const char* name, const QString& text, QKeySequence key = {})
{
    auto* a = new QAction(text, parent);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

namespace {
// The window's tool bar is drawn flat on the window's background. The raised look that a style gives the tool
// bars of a main window (Fusion paints a gradient) cost as much as the whole rest of the window every time the
// window was painted: the first painting of a document shown by a run waited a millisecond and more for it.
class FlatToolBarStyle : public QProxyStyle
{
public:
    // Wraps a fresh instance of the application's current style, looked up by name. The proxy owns
    // that base style, and the application's own style object is not touched.
    FlatToolBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // Only the tool bar background is skipped; every other element is drawn by the base style.
        if (element != CE_ToolBar)
            QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// One shared instance, parented to the application; the QPointer makes it be built again if it was
// destroyed.
QStyle* flatToolBarStyle()
{
    static QPointer<FlatToolBarStyle> style;
    if (!style) {
        style = new FlatToolBarStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

// Windows of closed documents, kept hidden for the next document to be shown: a program that opens and closes
// documents in a run (a sheet filled in a window of its own, then closed) does not build a window each time.
// Never torn down: widgets must not outlive the application.
constexpr int kParkedWindows = 2;
// Entries are QPointers, so windows deleted elsewhere become null entries that open skips and
// prepareKept removes.
QList<QPointer<DocumentWindow>>& parked()
{
    static auto* windows = new QList<QPointer<DocumentWindow>>;
    return *windows;
}
} // namespace

// Reuses the most recently parked window that still exists, discarding null entries on the way;
// only when none is left is a new window built.
DocumentWindow* DocumentWindow::open(DocumentImpl* doc)
{
    while (!parked().isEmpty())
        if (DocumentWindow* w = parked().takeLast()) {
            w->attach(doc);
            return w;
        }
    return new DocumentWindow(doc);
}

// Builds one hidden window with no document ahead of need when fewer than two are parked, and
// returns false when the pool is full. create() makes the native window now, before any show.
bool DocumentWindow::prepareKept()
{
    parked().removeAll(nullptr);
    if (parked().size() >= kParkedWindows)
        return false;
    auto* w = new DocumentWindow(nullptr);
    w->resize(900, 700);
    w->create();
    // The backing store is sized and its memory touched now: the first painting of a shown window paid for both.
    if (QBackingStore* store = w->backingStore()) {
        const QRect all(QPoint(), w->size());
        store->resize(w->size());
        store->beginPaint(all);
        if (QPaintDevice* device = store->paintDevice())
            QPainter(device).fillRect(all, w->palette().window());
        store->endPaint();
    }
    parked().append(w);
    return true;
}

DocumentWindow::DocumentWindow(DocumentImpl* doc)
{
    setObjectName(QStringLiteral("DocumentWindow"));
    // Closing must not delete the window, because closeQuietly parks it for the next document.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // 900×700 where the screen has room for it, else the room there is.
    ScreenFit::fitWhenShown(this);
    textEdit = new EngineTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    // QTextEdit's own insertion of pasted or dropped data takes plain text only; the window's
    // paste goes through the engine instead.
    textEdit->setAcceptRichText(false);
    setCentralWidget(textEdit);

    actionSave = makeAction(this, "actionSave", QStringLiteral("保存(&S)"), QKeySequence::Save);
    actionSaveAs = makeAction(this, "actionSaveAs", QStringLiteral("另存为(&A)..."));
    actionExportPdf = makeAction(this, "actionExportPdf", QStringLiteral("导出为 PDF(&E)..."));
    actionPrint = makeAction(this, "actionPrint", QStringLiteral("打印(&P)..."), QKeySequence::Print);
    actionPrintPreview = makeAction(this, "actionPrintPreview", QStringLiteral("打印预览(&V)..."));
    actionClose = makeAction(this, "actionClose", QStringLiteral("关闭(&C)"), QKeySequence::Close);
    actionUndo = makeAction(this, "actionUndo", QStringLiteral("撤消(&U)"), QKeySequence::Undo);
    actionRedo = makeAction(this, "actionRedo", QStringLiteral("恢复(&R)"), QKeySequence::Redo);
    actionCut = makeAction(this, "actionCut", QStringLiteral("剪切(&T)"));
    actionCopy = makeAction(this, "actionCopy", QStringLiteral("复制(&C)"));
    actionPaste = makeAction(this, "actionPaste", QStringLiteral("粘贴(&P)"));
    actionBold = makeAction(this, "actionBold", QStringLiteral("加粗(&B)"), QKeySequence::Bold);
    actionItalic = makeAction(this, "actionItalic", QStringLiteral("倾斜(&I)"), QKeySequence::Italic);
    actionUnderline = makeAction(this, "actionUnderline", QStringLiteral("下划线(&U)"), QKeySequence::Underline);
    actionAlignLeft = makeAction(this, "actionAlignLeft", QStringLiteral("左对齐(&L)"));
    actionAlignCenter = makeAction(this, "actionAlignCenter", QStringLiteral("居中(&E)"));
    actionAlignRight = makeAction(this, "actionAlignRight", QStringLiteral("右对齐(&R)"));
    actionAlignJustify = makeAction(this, "actionAlignJustify", QStringLiteral("两端对齐(&J)"));
    actionInsertTable = makeAction(this, "actionInsertTable", QStringLiteral("插入表格(&T)..."));
    actionInsertImage = makeAction(this, "actionInsertImage", QStringLiteral("插入图片(&I)..."));
    // These are checkable so that updateFormatControls can show the state at the cursor.
    for (QAction* a : {actionBold, actionItalic, actionUnderline, actionAlignLeft, actionAlignCenter, actionAlignRight,
                       actionAlignJustify})
        a->setCheckable(true);

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({actionSave, actionSaveAs, actionExportPdf});
    file->addSeparator();
    file->addActions({actionPrint, actionPrintPreview});
    file->addSeparator();
    file->addAction(actionClose);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    edit->addActions({actionUndo, actionRedo});
    edit->addSeparator();
    edit->addActions({actionCut, actionCopy, actionPaste});
    QMenu* format = menuBar()->addMenu(QStringLiteral("格式(&O)"));
    format->addActions({actionBold, actionItalic, actionUnderline});
    format->addSeparator();
    format->addActions({actionAlignLeft, actionAlignCenter, actionAlignRight, actionAlignJustify});
    QMenu* insert = menuBar()->addMenu(QStringLiteral("插入(&I)"));
    insert->addActions({actionInsertTable, actionInsertImage});

    QToolBar* bar = addToolBar(QStringLiteral("格式"));
    bar->setObjectName(QStringLiteral("formatToolBar"));
    bar->setStyle(flatToolBarStyle());
    comboFont = new QFontComboBox(bar);
    comboFont->setObjectName(QStringLiteral("comboFont"));
    comboSize = new QComboBox(bar);
    comboSize->setObjectName(QStringLiteral("comboSize"));
    comboSize->setEditable(true);
    // Sizes in points offered in the list. The box is editable, and applySize checks typed values.
    for (double s : {5.0, 5.5, 6.5, 7.5, 9.0, 10.5, 12.0, 14.0, 15.0, 16.0, 18.0, 22.0, 24.0, 26.0, 36.0, 42.0})
        comboSize->addItem(QString::number(s));
    bar->addWidget(comboFont);
    bar->addWidget(comboSize);
    bar->addActions({actionBold, actionItalic, actionUnderline});
    bar->addSeparator();
    bar->addActions({actionAlignLeft, actionAlignCenter, actionAlignRight, actionAlignJustify});
    m_zoomLabel = new QLabel(this);
    statusBar()->addPermanentWidget(m_zoomLabel);

    connect(actionUndo, &QAction::triggered, textEdit, &QTextEdit::undo);
    connect(actionRedo, &QAction::triggered, textEdit, &QTextEdit::redo);
    connect(actionSave, &QAction::triggered, this, &DocumentWindow::save);
    connect(actionSaveAs, &QAction::triggered, this, &DocumentWindow::saveAs);
    connect(actionExportPdf, &QAction::triggered, this, &DocumentWindow::exportPdf);
    connect(actionPrint, &QAction::triggered, this, &DocumentWindow::print);
    connect(actionPrintPreview, &QAction::triggered, this, &DocumentWindow::showPrintPreview);
    connect(actionClose, &QAction::triggered, this, &QWidget::close);
    connect(actionCopy, &QAction::triggered, this, &DocumentWindow::copy);
    connect(actionCut, &QAction::triggered, this, &DocumentWindow::cut);
    connect(actionPaste, &QAction::triggered, this, &DocumentWindow::paste);
    connect(textEdit, &EngineTextEdit::copyRequested, this, &DocumentWindow::copy);
    connect(textEdit, &EngineTextEdit::cutRequested, this, &DocumentWindow::cut);
    connect(textEdit, &EngineTextEdit::pasteRequested, this, &DocumentWindow::paste);
    connect(actionInsertTable, &QAction::triggered, this, &DocumentWindow::insertTable);
    connect(actionInsertImage, &QAction::triggered, this, &DocumentWindow::insertImage);
    // Makes a slot for a character command. The editor's selection is first copied into the
    // engine, then the engine changes the format, then showSelection puts the cursor back at the
    // engine's selection on the next event loop pass.
    auto charChange = [this](auto change) {
        return [this, change](bool on) {
            syncSelectionToEngine();
            m_doc->changeCharFormat([&](QTextCharFormat& f) { change(f, on); });
            showSelection(m_doc->anchor(), m_doc->active());
        };
    };
    connect(actionBold, &QAction::triggered, this,
            charChange([](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); }));
    connect(actionItalic, &QAction::triggered, this,
            charChange([](QTextCharFormat& f, bool on) { f.setFontItalic(on); }));
    connect(actionUnderline, &QAction::triggered, this,
            charChange([](QTextCharFormat& f, bool on) { f.setFontUnderline(on); }));
    // Alignment commands work the same way, but they refresh the check marks directly instead of
    // placing the cursor again.
    auto align = [this](Qt::Alignment a) {
        return [this, a] {
            syncSelectionToEngine();
            m_doc->setAlignment(a);
            updateFormatControls();
        };
    };
    connect(actionAlignLeft, &QAction::triggered, this, align(Qt::AlignLeft));
    connect(actionAlignCenter, &QAction::triggered, this, align(Qt::AlignHCenter));
    connect(actionAlignRight, &QAction::triggered, this, align(Qt::AlignRight));
    connect(actionAlignJustify, &QAction::triggered, this, align(Qt::AlignJustify));
    connect(comboFont, &QFontComboBox::textActivated, this, &DocumentWindow::applyFont);
    connect(comboSize, &QComboBox::textActivated, this, &DocumentWindow::applySize);
    // Drives a long hand-over: every 10 ms, continueHandOver lays out the next stretch of the
    // document.
    m_layoutSteps = new QTimer(this);
    m_layoutSteps->setInterval(10);
    connect(m_layoutSteps, &QTimer::timeout, this, &DocumentWindow::continueHandOver);
    connect(textEdit, &EngineTextEdit::keyAboutToBeHandled, this, &DocumentWindow::finishHandOver);
    connect(textEdit, &EngineTextEdit::mouseAboutToBeHandled, this, [this] {
        m_handOver.reset(); // the click puts the cursor where it lands
        m_layoutSteps->stop();
    });
    // Moves made by the window itself (m_programmatic) are not synced back, so placing the
    // engine's selection does not feed it into the engine again. The check marks and boxes follow
    // the cursor either way.
    connect(textEdit, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!m_programmatic) {
            m_handOver.reset(); // the user has put the cursor elsewhere
            syncSelectionToEngine();
        }
        updateFormatControls();
    });
    connect(textEdit, &QTextEdit::selectionChanged, this, [this] {
        if (!m_programmatic)
            syncSelectionToEngine();
    });
    // prepareKept builds windows with no document, and open attaches one later.
    if (doc)
        attach(doc);
}

// Readies the window for a document, whether the window is new or reused. Per-document state is
// reset, and m_programmatic wraps setDocument so the cursor signals it fires are not synced into
// the engine.
void DocumentWindow::attach(DocumentImpl* doc)
{
    m_doc = doc;
    m_handOver.reset();
    m_quiet = false;
    m_pendingAnchor = m_pendingPosition = 0;
    QTextDocument* d = doc->doc();
    m_programmatic = true;
    textEdit->setDocument(d);
    m_programmatic = false;
    // These connections go to the document, and closeQuietly disconnects them before the window is
    // reused. Undo and redo stay off while the program drives, whatever the document reports.
    connect(d, &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(d, &QTextDocument::undoAvailable, this, [this](bool on) { actionUndo->setEnabled(on && !m_driven); });
    connect(d, &QTextDocument::redoAvailable, this, [this](bool on) { actionRedo->setEnabled(on && !m_driven); });
    setZoom(100);
    // Driven from the start: turning every command on here, only for the program to turn them off again at once,
    // made the menus and the tool bar update twice. They come on when the program hands the window over.
    setDriven(true);
    updateTitle();
    // A reused window may have been maximized or resized for its previous document.
    setWindowState(Qt::WindowNoState);
    resize(900, 700);
}

void DocumentWindow::updateTitle()
{
    // Uses the file name once the document has a path, else the document's title. '[*]' is where
    // Qt shows the modified mark.
    const QString name = m_doc->path.isEmpty() ? m_doc->title : QFileInfo(m_doc->path).fileName();
    setWindowTitle(name + QStringLiteral("[*] - 文字处理"));
    setWindowModified(m_doc->doc()->isModified());
}

void DocumentWindow::updateFormatControls()
{
    // Reflects the format at the cursor. Left is checked when none of center, right or justify is
    // set. The font box shows the East Asian name when there is one, else the Latin name. The
    // boxes' signals are blocked while their text is set.
    const QTextCharFormat f = textEdit->currentCharFormat();
    actionBold->setChecked(f.fontWeight() >= QFont::Bold);
    actionItalic->setChecked(f.fontItalic());
    actionUnderline->setChecked(f.fontUnderline());
    const Qt::Alignment a = textEdit->alignment();
    actionAlignCenter->setChecked(a & Qt::AlignHCenter);
    actionAlignRight->setChecked(a & Qt::AlignRight);
    actionAlignJustify->setChecked(a & Qt::AlignJustify);
    actionAlignLeft->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    const QString east = eastAsiaFontName(f), latin = latinFontName(f);
    const QString family = !east.isEmpty() ? east : latin;
    if (!family.isEmpty()) {
        const QSignalBlocker block(comboFont);
        comboFont->setEditText(family);
    }
    const QSignalBlocker block(comboSize);
    comboSize->setEditText(QString::number(fontSizeOf(f)));
}

// Copies the editor's selection into the engine before a user command. A pending hand-over is
// finished first, so the selection read is the one the program handed over rather than wherever
// the cursor stood before.
void DocumentWindow::syncSelectionToEngine()
{
    if (!m_doc || m_driven)
        return;       // a click during a run does not move the program's insertion point
    finishHandOver(); // a command of the window acts at the engine's selection
    const QTextCursor c = textEdit->textCursor();
    m_doc->syncFromWindow(c.anchor(), c.position());
}

// Coalesces cursor placement: calls made before the next event loop pass only update the target,
// and a single queued call places the last target. A direct placeCursor in the meantime clears
// m_pendingSync, which cancels the queued call.
void DocumentWindow::showSelection(int anchor, int position)
{
    m_pendingAnchor = anchor;
    m_pendingPosition = position;
    if (m_pendingSync)
        return;
    m_pendingSync = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_pendingSync)
            return; // placed meanwhile
        m_pendingSync = false;
        if (m_doc)
            placeCursor(m_pendingAnchor, m_pendingPosition);
    });
}

void DocumentWindow::placeCursor(int anchor, int position)
{
    m_pendingSync = false;
    // characterCount includes the document's final paragraph separator, which the cursor cannot
    // pass, so positions are clamped to one less. A document holding 'abc' allows positions 0 to
    // 3.
    const int end = m_doc->doc()->characterCount() - 1;
    QTextCursor c(m_doc->doc());
    c.setPosition(qBound(0, anchor, end));
    c.setPosition(qBound(0, position, end), QTextCursor::KeepAnchor);
    // m_programmatic keeps the resulting cursor signals from syncing back into the engine.
    m_programmatic = true;
    textEdit->setTextCursor(c);
    m_programmatic = false;
    updateFormatControls();
}

namespace {
// A document of up to this many characters is laid out whole when it is handed over; a longer one in steps of as many.
constexpr int kLayoutStepChars = 4000;
} // namespace

// Called when the program gives the document to the user. The target selection is stored, and the
// cursor is placed only once the last paragraph has been laid out. Up to 4000 characters this
// happens at once; a longer document is laid out 4000 characters per timer tick.
void DocumentWindow::handOver(int anchor, int position)
{
    m_handOver = std::pair{anchor, position};
    m_layoutReach = 0;
    textEdit->verticalScrollBar()->setValue(0); // a window kept from another document may have been scrolled
    textEdit->horizontalScrollBar()->setValue(0);
    if (m_doc->doc()->characterCount() <= kLayoutStepChars)
        continueHandOver(); // short: laid out whole now
    if (m_handOver)
        m_layoutSteps->start(); // the first step after the window's first painting
}

// Each tick moves m_layoutReach on by 4000 and asks for the bounding rect of the block there. For
// example, a 10,000-character document reaches 4000, then 8000, then 9999 (characterCount - 1);
// once the last block has lines, the hand-over finishes. A document already laid out finishes at
// the first call.
void DocumentWindow::continueHandOver()
{
    if (!m_doc || !m_handOver) {
        m_layoutSteps->stop();
        return;
    }
    QTextDocument* d = m_doc->doc();
    const QTextBlock last = d->lastBlock();
    if (last.layout()->lineCount() == 0) {
        m_layoutReach = qMin(m_layoutReach + kLayoutStepChars, d->characterCount() - 1);
        d->documentLayout()->blockBoundingRect(d->findBlock(m_layoutReach)); // lays out up to there
        if (last.layout()->lineCount() == 0)
            return;
    }
    finishHandOver();
}

// Stops the stepping and places the stored selection once. exchange clears m_handOver, so a later
// call from a key or the timer does nothing.
void DocumentWindow::finishHandOver()
{
    m_layoutSteps->stop();
    if (!m_doc || !m_handOver)
        return;
    const auto [anchor, position] = *std::exchange(m_handOver, std::nullopt);
    QScrollBar* bar = textEdit->verticalScrollBar();
    const int shown = bar->value();
    placeCursor(anchor, position);
    bar->setValue(shown); // the view stays where it is
}

void DocumentWindow::setZoom(int percent)
{
    // Only sets the status bar label; nothing is scaled here.
    m_zoomLabel->setText(QStringLiteral("%1%").arg(percent));
}

// An East Asian family sets both font names. Any other family sets the Latin name and keeps each
// character's East Asian name.
void DocumentWindow::applyFont(const QString& family)
{
    syncSelectionToEngine();
    const bool eastAsian = isEastAsianFontName(family);
    m_doc->changeCharFormat(
        [&](QTextCharFormat& f) { setFontNames(f, family, eastAsian ? family : eastAsiaFontName(f)); });
    textEdit->setFocus();
}

// Accepts 1 to 1638 points, the same range the description format allows. Anything else, such as
// '0' or text, is ignored without a message.
void DocumentWindow::applySize(const QString& size)
{
    bool ok = false;
    const double points = size.toDouble(&ok);
    if (!ok || points < 1 || points > 1638)
        return;
    syncSelectionToEngine();
    m_doc->changeCharFormat([&](QTextCharFormat& f) { f.setFontPointSize(points); });
    textEdit->setFocus();
}

// The user's copy, cut and paste, from the menu, the keys or the editor's context menu, do nothing while the program
// drives the document: the engine's selection and clipboard are the program's then.
void DocumentWindow::copy()
{
    if (m_driven)
        return;
    syncSelectionToEngine();
    // Nothing is copied for a collapsed selection, so the clipboard keeps its earlier contents.
    if (!m_doc->collapsed())
        m_doc->copy();
}

void DocumentWindow::cut()
{
    if (m_driven)
        return;
    syncSelectionToEngine();
    if (m_doc->collapsed())
        return;
    // Cut is a copy followed by typing an empty string over the selection, which removes it
    // through the engine.
    m_doc->copy();
    m_doc->typeText(QString());
    showSelection(m_doc->anchor(), m_doc->active());
}

void DocumentWindow::paste()
{
    if (m_driven || ClipboardStore::get().isEmpty())
        return;
    syncSelectionToEngine();
    // A copy of the clipboard tree is inserted at the engine's selection.
    const DocTree tree = ClipboardStore::get();
    m_doc->insertTree(tree);
    showSelection(m_doc->anchor(), m_doc->active());
}

void DocumentWindow::insertTable()
{
    Dialogs& d = dialogs();
    const std::optional<QString> rows =
        d.input(this, QStringLiteral("行数："), QStringLiteral("插入表格"), QStringLiteral("2"));
    if (!rows)
        return;
    const std::optional<QString> cols =
        d.input(this, QStringLiteral("列数："), QStringLiteral("插入表格"), QStringLiteral("2"));
    if (!cols)
        return;
    // Unreadable input becomes 0 and so falls outside 1 to 500 rows or 1 to 63 columns, which
    // gives the warning.
    const int r = rows->trimmed().toInt(), c = cols->trimmed().toInt();
    if (r < 1 || r > 500 || c < 1 || c > 63) {
        d.warn(this, QStringLiteral("行数必须在 1 到 500 之间，列数必须在 1 到 63 之间。"), QStringLiteral("插入表格"));
        return;
    }
    syncSelectionToEngine();
    auto table = std::make_shared<TableTree>();
    table->rows = r;
    table->columns = c;
    // The width of the container holding the selection start is split evenly: 425pt over 3 columns
    // gives about 141.7pt each.
    const double width = m_doc->lines().containerWidth(containerOf(m_doc->doc(), m_doc->selStart()));
    for (int k = 0; k < c; ++k)
        table->columnWidths.append(width / c);
    for (int i = 0; i < r; ++i)
        for (int k = 0; k < c; ++k) {
            CellTree cell;
            cell.row = i;
            cell.column = k;
            // Each cell gets one default-constructed item as its content.
            cell.items.append(Item{});
            table->cells.append(cell);
        }
    DocTree tree;
    Item item;
    item.table = table;
    tree.items.append(item);
    // After the insert, the scan starts at the block of the old selection start and stops at the
    // first block lying in any table.
    const int before = m_doc->selStart();
    m_doc->insertTree(tree);
    // As a word processor does, the insertion point goes into the new table's first cell.
    for (QTextBlock b = m_doc->doc()->findBlock(before); b.isValid(); b = b.next())
        if (QTextTable* t = innermostTable(m_doc->doc(), b.position())) {
            m_doc->collapseTo(t->firstPosition());
            break;
        }
    showSelection(m_doc->anchor(), m_doc->active());
}

void DocumentWindow::insertImage()
{
    Dialogs& d = dialogs();
    const QString path = d.openFile(this, QStringLiteral("插入图片"), QString(),
                                    QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp)"));
    if (path.isEmpty() || refusedAsFile(path, QStringLiteral("插入图片")))
        return;
    QFile f(path);
    QImage image;
    QByteArray bytes;
    // Files over 50 MiB are not read. Too large, unreadable and undecodable files all end in the
    // same error message.
    if (f.size() <= 50 * 1024 * 1024 && f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        d.critical(this, QStringLiteral("无法读取图片“%1”。").arg(path), QStringLiteral("插入图片"));
        return;
    }
    syncSelectionToEngine();
    const double maxWidth = m_doc->lines().containerWidth(containerOf(m_doc->doc(), m_doc->selStart()));
    // The natural size assumes 96 pixels per inch, and a wider image is scaled down to the
    // container width, keeping its ratio. For example, 1200 pixels wide is 900pt; in a 450pt
    // container it becomes 450pt wide and half as tall.
    double w = image.width() * 72.0 / 96.0, h = image.height() * 72.0 / 96.0;
    if (w > maxWidth) {
        h = h * maxWidth / w;
        w = maxWidth;
    }
    DocTree tree;
    const QString name = imageResourceName(bytes);
    tree.images.insert(name, {bytes, QString()});
    QTextImageFormat img;
    img.setName(name);
    img.setWidth(w * 96.0 / 72.0);
    img.setHeight(h * 96.0 / 72.0);
    img.setProperty(PropImageWidthPt, w);
    img.setProperty(PropImageHeightPt, h);
    Paragraph p;
    p.hasMark = false;
    p.runs.append({QString(QChar::ObjectReplacementCharacter), img});
    tree.items.append(Item{p, nullptr});
    m_doc->insertTree(tree);
    showSelection(m_doc->anchor(), m_doc->active());
}

// Writes the engine's content to the document's path, going through saveAs when there is no path
// yet. Returns whether the document was written, which closeEvent relies on.
bool DocumentWindow::save()
{
    if (m_doc->path.isEmpty())
        return saveAs();
    try {
        writeDocx(m_doc->content(), m_doc->page(), m_doc->path);
        m_doc->doc()->setModified(false);
        return true;
    } catch (const WordError& e) {
        dialogs().critical(this, e.description(), QStringLiteral("保存"));
        return false;
    }
}

bool DocumentWindow::saveAs()
{
    const QString path = dialogs().saveFile(this, QStringLiteral("另存为"), QFileInfo(m_doc->path).path(),
                                            QStringLiteral("Word 文档 (*.docx);;PDF 文件 (*.pdf)"));
    if (path.isEmpty() || refusedAsFile(path, QStringLiteral("另存为")))
        return false;
    try {
        // A name ending in .pdf, in any letter case, exports instead of saving. Path, title and
        // modified state stay as they were, and false is returned, as for a cancel.
        if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            writePdf(m_doc->doc(), m_doc->page(), path);
            return false; // the document itself stays unsaved
        }
        writeDocx(m_doc->content(), m_doc->page(), path);
        // Any other name is written as a document and becomes the document's absolute path.
        m_doc->path = QFileInfo(path).absoluteFilePath();
        m_doc->doc()->setModified(false);
        updateTitle();
        return true;
    } catch (const WordError& e) {
        dialogs().critical(this, e.description(), QStringLiteral("另存为"));
        return false;
    }
}

// Writes a PDF without touching the document's path or modified state.
void DocumentWindow::exportPdf()
{
    const QString path = dialogs().saveFile(this, QStringLiteral("导出为 PDF"), QFileInfo(m_doc->path).path(),
                                            QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty() || refusedAsFile(path, QStringLiteral("导出为 PDF")))
        return;
    try {
        writePdf(m_doc->doc(), m_doc->page(), path);
    } catch (const WordError& e) {
        dialogs().critical(this, e.description(), QStringLiteral("导出为 PDF"));
    }
}

void DocumentWindow::print()
{
    // Stops early when dialogs().roomForFiles refuses. After the dialog is accepted, the chosen
    // printer prints the document directly.
    if (!dialogs().roomForFiles(this, Dialogs::PrintDialogDescriptors, QStringLiteral("打印")))
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (CommandGate::exec(dialog, this) == QDialog::Accepted)
        m_doc->doc()->print(&printer);
}

void DocumentWindow::showPrintPreview()
{
    // The printer lives on the heap and is deleted when the preview is destroyed; the preview
    // deletes itself on close.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    auto* preview = new QPrintPreviewDialog(printer, this);
    preview->setObjectName(QStringLiteral("printPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // 打印 and 页面设置 lead the toolbar, so a narrow screen puts the view commands behind "»", never these.
    if (auto* toolbar = preview->findChild<QToolBar*>()) {
        // Tool bar actions are found by the preview dialog's translated labels.
        const auto named = [toolbar](const char* text) {
            return ScreenFit::toolBarAction(toolbar, QCoreApplication::translate("QPrintPreviewDialog", text));
        };
        QAction* print = named("Print");
        PreviewPrinting::printWithRoomForFiles(preview, print, dialogs());
        ScreenFit::leadToolBar(toolbar, {print, named("Page setup")});
    }
    ScreenFit::fitWhenShown(preview);
    connect(preview, &QObject::destroyed, preview, [printer] { delete printer; });
    connect(preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        // Each repaint prints a clone, so the preview's pagination runs on the copy and the
        // document the editor shows keeps its layout.
        std::unique_ptr<QTextDocument> copy(m_doc->doc()->clone());
        copy->print(p);
    });
    // open() shows the preview without blocking this function.
    preview->open();
}

// Switches between the program's use and the user's. Every command, both boxes and editing follow
// !driven, and undo and redo also need the document to have something to undo or redo.
void DocumentWindow::setDriven(bool driven)
{
    m_driven = driven;
    if (driven) {
        m_handOver.reset(); // the program shows its selection when it hands the document over again
        m_layoutSteps->stop();
    }
    for (QAction* a : {actionSave, actionSaveAs, actionExportPdf, actionPrint, actionPrintPreview, actionClose,
                       actionCut, actionCopy, actionPaste, actionBold, actionItalic, actionUnderline, actionAlignLeft,
                       actionAlignCenter, actionAlignRight, actionAlignJustify, actionInsertTable, actionInsertImage})
        a->setEnabled(!driven);
    const QTextDocument* d = m_doc ? m_doc->doc() : nullptr;
    actionUndo->setEnabled(!driven && d && d->isUndoAvailable());
    actionRedo->setEnabled(!driven && d && d->isRedoAvailable());
    comboFont->setEnabled(!driven);
    comboSize->setEnabled(!driven);
    textEdit->setReadOnly(driven);
    if (!driven)
        updateFormatControls();
}

void DocumentWindow::closeQuietly()
{
    // The document goes away with its engine object: let go of it before this window is kept for another
    // document or deleted.
    m_quiet = true;
    m_handOver.reset();
    m_layoutSteps->stop();
    if (m_doc)
        m_doc->doc()->disconnect(this);
    m_doc = nullptr;
    m_programmatic = true;
    textEdit->setDocument(nullptr);
    m_programmatic = false;
    // Dialogs still open on this window, such as a print preview, are closed with it.
    for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        dialog->close();
    close();
    // Up to two windows are parked for reuse. A window already parked is not added twice, and one
    // beyond the pool is deleted on the next event loop pass.
    parked().removeAll(nullptr);
    if (parked().size() < kParkedWindows && !parked().contains(this))
        parked().append(this);
    else if (!parked().contains(this))
        deleteLater();
}

// Asks before closing a modified document: Cancel or a failed save keeps the window open, and No
// discards the changes. A quiet close, or a window with no document, closes without asking; a
// driven window refuses to close.
void DocumentWindow::closeEvent(QCloseEvent* e)
{
    if (m_quiet || !m_doc) {
        e->accept();
        return;
    }
    if (m_driven) {
        e->ignore(); // the program is still writing into it
        return;
    }
    if (m_doc->doc()->isModified()) {
        const QString name = m_doc->path.isEmpty() ? m_doc->title : QFileInfo(m_doc->path).fileName();
        const Dialogs::Button b =
            dialogs().ask(this, QStringLiteral("是否保存对“%1”的更改？").arg(name), QStringLiteral("VELK"),
                          Dialogs::Buttons::YesNoCancel, Dialogs::Button::Yes, Dialogs::Icon::Warning);
        if (b == Dialogs::Button::Cancel || (b == Dialogs::Button::Yes && !save())) {
            e->ignore();
            return;
        }
    }
    e->accept();
    DocumentImpl* doc = m_doc;
    if (!doc)
        return;
    // The application is told of the close on the next event loop pass, after this event is done.
    // The checks skip the notice when the window is gone or the document was closed by then.
    QTimer::singleShot(0, [doc, self = QPointer<DocumentWindow>(this)] {
        if (self && doc->app() && !doc->isClosed())
            doc->app()->windowClosed(doc);
    });
}

} // namespace docengine
