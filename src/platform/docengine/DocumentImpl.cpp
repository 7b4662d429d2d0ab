/*
 * Keeps one open document: its QTextDocument, a selection held as two plain positions or as two
 * cursors that follow edits, a line model that moves by lines, and an optional window. Moves work
 * out a target from blocks, cells or the line model and end in setSelection; edits open an Editing
 * scope, change the text through a QTextCursor, then call afterEdit and collapseTo. A call from
 * the program suspends the window's live layout until the outermost RunScope closes, or until the
 * program has left its documents alone for QuietMs. While no edit is open, no live view shows it
 * and it is neither closed nor exposed, the document counts as frozen: its structure is cached and
 * the clipboard may keep a range instead of a copy.
 */
#include "platform/docengine/Clipboard.h"
#include "platform/docengine/ClipboardStore.h"
#include "platform/docengine/DocumentWindow.h"
#include "platform/docengine/Engine.h"
#include "platform/docengine/Structure.h"
#include "platform/docengine/WordApplication.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextTable>
#include <QTimer>
#include <utility>

namespace docengine {

namespace {

// Qt reports a document's changes (contentsChange, which keeps the line model current) only once the
// document has a layout. A document without a window gets this one, which lays nothing out; a window
// puts Qt's real layout in its place, except while the program drives the document: the line model never
// needs Qt's layout, and keeping a live one through every edit of a run costs far more than the run.
class SilentLayout : public QAbstractTextDocumentLayout
{
public:
    // The layout never positions anything, so every geometry query returns an empty or invalid
    // answer.
    explicit SilentLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc) {}
    void draw(QPainter*, const PaintContext&) override {}
    // -1 tells callers that no position lies under the point.
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    // The width is always 0; only the height set through announceHeight is reported.
    QSizeF documentSize() const override { return {0, m_height}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

    // Tells the view how tall the document is about to be, before Qt's layout takes over.
    void announceHeight(qreal height)
    {
        m_height = height;
        // The view sizes its scroll area from documentSizeChanged, so the new height must be sent
        // at once, before Qt's own layout replaces this one.
        Q_EMIT documentSizeChanged(documentSize());
    }

protected:
    // Nothing is laid out, so a change needs no work here; doing nothing on each edit is what
    // keeps a driven run cheap.
    void documentChanged(int, int, int) override {}

private:
    qreal m_height = 0;
};

// An estimate of the height Qt's layout will give the document, usually low: a line of the default font for each
// paragraph of the body and for each row of its tables.
qreal estimatedHeight(const QTextDocument* doc)
{
    // Only the root frame's own children are visited, so the rows of a table nested in a cell add
    // nothing, and a child frame that is not a table adds nothing either. Example: three
    // paragraphs and a 4-row table give 7 lines times the default font's line spacing.
    int lines = 0;
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        // A frame iterator reports a child frame through currentFrame() and a block with a null
        // currentFrame(), which the else branch counts.
        if (const auto* table = qobject_cast<const QTextTable*>(it.currentFrame()))
            lines += table->rows();
        else if (!it.currentFrame())
            ++lines;
    }
    return lines * QFontMetricsF(doc->defaultFont()).lineSpacing();
}

// The documents whose windows wait for the run that drives them to end, and the open run scopes.
struct Driving
{
    // Depth of the open RunScopes; nested scopes count up, and only the outermost one resumes the
    // windows.
    int scopes = 0;
    // Weak pointers let a document be destroyed while its window is still waiting.
    QList<std::weak_ptr<DocumentImpl>> suspended;
    QElapsedTimer lastCall; // the program's last call that moved or edited
    // QPointer, so the handle becomes null if the timer is destroyed along with the application.
    QPointer<QTimer> quiet;
};

// Without a run scope, a window is the user's again once the program has left its documents alone this long
// while the event loop runs: a run that lets events through between two calls keeps its windows still.
constexpr int QuietMs = 50;

// A function-local static: one Driving shared by every document of the process, created on first
// use.
Driving& driving()
{
    static Driving d;
    return d;
}

void resumeAll()
{
    // The list is emptied before any view resumes, so a resume that suspends a document again adds
    // it to a new list rather than the one being walked.
    const QList<std::weak_ptr<DocumentImpl>> docs = std::exchange(driving().suspended, {});
    for (const auto& w : docs)
        if (auto doc = w.lock())
            doc->resumeView();
}

void queueResume()
{
    Driving& d = driving();
    // Each call restarts the quiet period, whether or not a scope is open.
    d.lastCall.start();
    if (d.scopes > 0)
        return; // the end of the scope resumes
    // The timer is created once and parented to the application object, which owns it from then
    // on.
    if (!d.quiet) {
        d.quiet = new QTimer(QCoreApplication::instance());
        d.quiet->setSingleShot(true);
        // On timeout the handler checks the time since the last call instead of trusting the
        // timer. Example: the timer fires 50 ms after it started while the last call was 20 ms
        // ago, so it starts again for the remaining 30 ms.
        QObject::connect(d.quiet, &QTimer::timeout, [] {
            Driving& d = driving();
            if (d.scopes > 0)
                return;
            const qint64 since = d.lastCall.elapsed();
            if (since < QuietMs)
                d.quiet->start(int(QuietMs - since));
            else
                resumeAll();
        });
    }
    // A running timer is left as it is: a stream of calls moves only lastCall, and the timeout
    // handler accounts for them.
    if (!d.quiet->isActive())
        d.quiet->start(QuietMs);
}

} // namespace

RunScope::RunScope()
{
    ++driving().scopes;
}

RunScope::~RunScope()
{
    // Only the outermost scope's end resumes the windows; inner scopes just count down.
    if (--driving().scopes == 0)
        resumeAll();
}

bool RunScope::isOpen()
{
    return driving().scopes > 0;
}

static WordError notAvailable(const QString& why)
{
    return WordError(WordError::NotAvailable, QStringLiteral("此方法或属性无效，因为") + why);
}

// The format a new paragraph split from a block takes: a page break belongs only to the paragraph
// it starts, and a phantom mark must not spread to a block that holds text.
static QTextBlockFormat continuationFormat(QTextBlockFormat f)
{
    f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    f.clearProperty(PropPhantom);
    return f;
}

DocumentImpl::DocumentImpl(ApplicationImpl* app, const DocTree& content, const PageSetup& page)
    : DocumentImpl(app, [&](QTextDocument* doc) {
          // An empty tree still leaves Qt's one block; its mark is given the default fonts and
          // size so that typing into the blank document takes them.
          if (content.items.isEmpty()) {
              QTextCharFormat mark;
              setFontNames(mark, QStringLiteral("Times New Roman"), QString::fromUtf8(kDefaultFontName));
              mark.setFontPointSize(kDefaultFontSize);
              QTextCursor c(doc);
              setMarkFormat(c, mark);
          } else {
              buildDocument(doc, content);
          }
          // The builder's return value becomes m_page in the delegated constructor.
          return page;
      })
{
}

DocumentImpl::DocumentImpl(ApplicationImpl* app, const std::function<PageSetup(QTextDocument*)>& build)
    : m_app(app), m_doc(std::make_unique<QTextDocument>())
{
    // Undo stays off while the program builds and drives the document; showWindow turns it on once
    // a window exists.
    m_doc->setUndoRedoEnabled(false);
    // Set before the line model is created, so that Qt reports every change of the built content
    // to it.
    m_doc->setDocumentLayout(new SilentLayout(m_doc.get()));
    QFont font(QStringLiteral("Times New Roman"));
    font.setFamilies({QStringLiteral("Times New Roman"), QString::fromUtf8(kDefaultFontName)});
    font.setPointSizeF(kDefaultFontSize);
    m_doc->setDefaultFont(font);
    m_lines = new LineModel(m_doc.get());
    // Built after the line model exists, so the model sees the content as it is inserted; the page
    // setup it returns is then handed to the model.
    m_page = build(m_doc.get());
    m_lines->setPage(m_page);
    // The built content is the document's starting state and not an unsaved change.
    m_doc->setModified(false);
    m_anchor = QTextCursor(m_doc.get());
    m_active = QTextCursor(m_doc.get());
    // storyStart skips a phantom block that may come first, so the caret starts at a real
    // position.
    collapseTo(storyStart());
}

DocumentImpl::~DocumentImpl()
{
    // Clipboard ranges that still point into this document are released before the document goes.
    ClipboardStore::release(this);
    // Turns off the structure cache that updateFrozen may have turned on for this document.
    cacheStructure(m_doc.get(), false);
    if (m_window)
        m_window->closeQuietly();
}

void DocumentImpl::check() const
{
    // The checks run in order of scope: the application has gone, then the application's own
    // state, then this document being closed.
    if (!m_app)
        throw WordError(WordError::Gone, QStringLiteral("远程服务器机器不存在或不可用：文字处理程序已经退出。"));
    m_app->check();
    if (m_closed)
        throw WordError(WordError::DocumentClosed, QStringLiteral("对象已被删除：文档已经关闭。"));
}

void DocumentImpl::drive()
{
    check();
    // The program is about to move or edit: a live window stops laying out and waits for the run
    // to end.
    if (m_window)
        suspendView();
    updateFrozen();
}

bool DocumentImpl::frozen() const
{
    // Any open edit, live view, close or exposure thaws the document; only then may the text
    // change.
    return m_edits == 0 && !(m_window && !m_viewSuspended) && !m_closed && !m_exposed;
}

QTextDocument* DocumentImpl::exposedDoc()
{
    // A caller holding the raw document may change it unseen, so m_exposed is set and nothing
    // shown here clears it again.
    m_exposed = true;
    updateFrozen();
    return m_doc.get();
}

void DocumentImpl::updateFrozen()
{
    const bool on = frozen();
    // A clipboard range kept while frozen would read text that can now change, so it is dropped
    // here.
    if (!on)
        ClipboardStore::release(this); // the text may change from here on
    // The structure cache is switched only when the frozen state actually changes, so repeated
    // calls cost nothing.
    if (on != m_structureCached) {
        m_structureCached = on;
        cacheStructure(m_doc.get(), on);
    }
}

void DocumentImpl::markClosed()
{
    m_closed = true;
    updateFrozen();
    if (m_window) {
        m_window->closeQuietly();
        m_window = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Selection state

void DocumentImpl::setSelection(int anchor, int active)
{
    // While an edit is open or a live window shows the document, the ends are kept as cursors, so
    // that Qt moves them along with the text being changed.
    if (m_edits > 0 || (m_window && !m_viewSuspended)) {
        m_anchor.setPosition(anchor);
        m_active.setPosition(active);
        m_tracking = true;
        syncToWindow();
        return;
    }
    // A position outside the document leaves that end where it was, as a Qt cursor does.
    const int length = m_doc->characterCount();
    const int oldAnchor = this->anchor(), oldActive = this->active();
    m_anchorPos = anchor >= 0 && anchor < length ? anchor : oldAnchor;
    m_activePos = active >= 0 && active < length ? active : oldActive;
    // Plain positions cost nothing when the text cannot change, which holds because no edit is
    // open and no live view shows it.
    m_tracking = false;
    syncToWindow();
}

void DocumentImpl::trackSelection()
{
    // Already tracking: the cursors hold the current ends and must not be overwritten with stale
    // positions.
    if (m_tracking)
        return;
    m_anchor.setPosition(m_anchorPos);
    m_active.setPosition(m_activePos);
    m_tracking = true;
}

DocumentImpl::Editing::Editing(DocumentImpl* d) : m_d(d)
{
    // Only the outermost Editing scope thaws the document and switches to cursors; nested edits
    // share it.
    if (m_d->m_edits++ == 0) {
        m_d->updateFrozen();
        m_d->trackSelection();
    }
}

DocumentImpl::Editing::~Editing()
{
    // Leaving the last scope may freeze the document again; the cursors keep tracking until
    // setSelection returns to positions.
    if (--m_d->m_edits == 0)
        m_d->updateFrozen();
}

void DocumentImpl::collapseTo(int position)
{
    setSelection(position, position);
}

void DocumentImpl::resetTransient()
{
    // Drops the state a single move or edit leaves behind: cell selection, end-of-line caret,
    // final mark, goal column and typing format.
    m_cellSelection = false;
    m_endOfLine = false;
    m_finalMark = false;
    m_goalX.reset();
    m_typing.reset();
}

int DocumentImpl::storyStart() const
{
    // The document's first position may belong to the phantom block before a leading table, which
    // firstRealPosition steps over.
    return firstRealPosition(m_doc.get(), 0);
}

int DocumentImpl::storyEnd() const
{
    // The position of the final paragraph mark: the last position a selection can end at.
    return m_doc->characterCount() - 1;
}

int DocumentImpl::cellStartOfSelection() const
{
    return selStart();
}

int DocumentImpl::nextCharPosition(int position) const
{
    const QTextBlock b = m_doc->findBlock(position);
    const int end = b.position() + b.length() - 1;
    // Inside the block's text a surrogate pair is one step. Example: in "a😀b", from relative
    // position 1 the next position is 3.
    if (position < end) {
        const QString text = b.text();
        const int rel = position - b.position();
        return position + ((text.at(rel).isHighSurrogate() && rel + 1 < text.size()) ? 2 : 1);
    }
    const QTextBlock next = b.next();
    if (!next.isValid())
        return -1;
    // At a block's end the next position is the start of the next real block, so a phantom block
    // is never entered; -1 at the end of the document.
    return firstRealPosition(m_doc.get(), next.position());
}

int DocumentImpl::previousCharPosition(int position) const
{
    const QTextBlock b = m_doc->findBlock(position);
    if (position > b.position()) {
        const QString text = b.text();
        const int rel = position - b.position();
        // Two steps back when the character before is the low half of a pair, so the caret never
        // splits it.
        return position - ((rel >= 2 && text.at(rel - 1).isLowSurrogate()) ? 2 : 1);
    }
    QTextBlock prev = b.previous();
    // Phantom blocks are skipped backward, so the caret lands on the mark of the previous real
    // paragraph.
    while (prev.isValid() && isPhantom(prev))
        prev = prev.previous();
    if (!prev.isValid())
        return -1;
    return prev.position() + prev.length() - 1;
}

// ---------------------------------------------------------------------------------------------------------
// Moves

int DocumentImpl::moveVertical(Unit unit, int count, Movement movement, bool down)
{
    // The unit is checked before count, so a wrong unit throws even when count is 0.
    if (unit != Unit::Line && unit != Unit::Screen && unit != Unit::Paragraph)
        throw WordError(WordError::BadParameter, QStringLiteral("参数值错误：该单位不能用于上下移动。"));
    if (count <= 0)
        return 0;
    const bool extend = movement == Movement::Extend;
    int anchor = this->anchor();
    int pos = active();
    bool endOfLine = m_endOfLine;
    // Collapsing a selection starts from the end in the direction of the move; the end-of-line
    // flag applies only if that end is the active one.
    if (!extend) {
        if (!collapsed()) {
            const int to = down ? selEnd() : selStart();
            endOfLine = to == active() && m_endOfLine;
            pos = to;
        }
    } else if (m_cellSelection) {
        // Extending from a cell selection restarts from the cell's start, as both anchor and
        // active end.
        anchor = pos = cellStartOfSelection();
        endOfLine = false;
    }

    int moved = 0;
    if (unit == Unit::Paragraph) {
        for (; moved < count; ++moved) {
            const QTextBlock b = m_doc->findBlock(pos);
            const int bEnd = b.position() + b.length() - 1;
            int next = -1;
            if (down) {
                const ItemRef nextInContainer = nextItem(m_doc.get(), b);
                const bool lastInCell = containerOf(m_doc.get(), b.position()).isCell() && !nextInContainer.isValid();
                // Down from inside the last paragraph of a cell or of the document first goes to
                // its mark. Example: a caret in the middle of the final paragraph moved down once
                // lands on its mark and reports 1.
                if ((lastInCell || !b.next().isValid()) && pos < bEnd)
                    next = bEnd;
                else if (lastInCell && extend)
                    next = -1; // an extending move by paragraphs stays in its cell: an empty cell selects nothing
                else if (b.next().isValid())
                    next = firstRealPosition(m_doc.get(), b.next().position());
            } else {
                const bool firstInCell =
                    containerOf(m_doc.get(), b.position()).isCell() && !previousItem(m_doc.get(), b).isValid();
                // Up goes to the start of the current paragraph first, and only from its start to
                // the start of the paragraph before.
                if (pos > b.position())
                    next = b.position();
                else if (firstInCell && extend)
                    next = -1;
                else {
                    const int p = previousCharPosition(pos);
                    if (p >= 0)
                        next = m_doc->findBlock(p).position();
                }
            }
            if (next < 0)
                break;
            pos = next;
        }
        // A move that cannot go anywhere changes nothing, not even the transient state.
        if (moved == 0)
            return 0;
        m_cellSelection = m_finalMark = m_endOfLine = false;
        m_goalX.reset();
        m_typing.reset();
        setSelection(extend ? anchor : pos, pos);
        return moved;
    }

    // A screen is a fixed number of lines of the line model, not a measured height.
    const int lines = unit == Unit::Screen ? count * kLinesPerScreen : count;
    LineModel::Line line = m_lines->lineAt(pos, endOfLine);
    // The goal column survives successive vertical moves, because only other moves and edits reset
    // m_goalX; lines of different lengths therefore do not drift the caret.
    if (!m_goalX)
        m_goalX = m_lines->xOf(pos, line);
    for (; moved < lines; ++moved) {
        const LineModel::Line next = down ? m_lines->below(line, *m_goalX) : m_lines->above(line, *m_goalX);
        if (!next.isValid())
            break;
        line = next;
    }
    if (moved == 0)
        return 0;
    const LineModel::Landing landing = m_lines->landingAt(line, *m_goalX);
    m_cellSelection = m_finalMark = false;
    m_typing.reset();
    m_endOfLine = landing.endOfLine;
    setSelection(extend ? anchor : landing.position, landing.position);
    // Screens are counted rounded up: a move stopped after one line more than a screen reports two
    // screens.
    return unit == Unit::Screen ? (moved + kLinesPerScreen - 1) / kLinesPerScreen : moved;
}

int DocumentImpl::moveHorizontal(Unit unit, int count, Movement movement, bool right)
{
    const bool extend = movement == Movement::Extend;
    if (unit == Unit::Cell) {
        const int from = right ? selEnd() : selStart();
        QTextTable* table = innermostTable(m_doc.get(), from);
        if (!table)
            throw notAvailable(QStringLiteral("选定内容不在表格中。"));
        // Step from cell to cell in reading order (merged cells once), stopping at the first and last cell.
        const int rows = table->rows(), columns = table->columns();
        // Walks in reading order, wrapping from the end of a row to the start of the next; a slot
        // covered by a merged cell whose origin lies elsewhere is skipped, so a merged cell is
        // visited once.
        const auto step = [table, rows, columns](const CellRef& at, bool forward) {
            int r = at.row, c = at.column;
            for (;;) {
                c += forward ? 1 : -1;
                if (c >= columns) {
                    ++r;
                    c = 0;
                } else if (c < 0) {
                    --r;
                    c = columns - 1;
                }
                if (r < 0 || r >= rows)
                    return CellRef();
                const CellRef x = cellRefAt(table, r, c);
                if (x.isValid() && x.row == r && x.column == c)
                    return x;
            }
        };
        CellRef cell = cellRefAt(table, from);
        int steps = 0;
        for (int i = 0; i < qMax(0, count); ++i) {
            const CellRef next = step(cell, right);
            if (!next.isValid())
                break;
            cell = next;
            ++steps;
        }
        // A cell's first position may be a phantom block before a nested table, which
        // firstRealPosition steps over.
        const int cellStart = firstRealPosition(m_doc.get(), cell.firstPosition);
        const int cellEnd = cell.lastPosition;
        if (extend) {
            // An extended cell move keeps the anchor, or the cell's start when a whole cell was
            // selected, and ends at the far end of the target cell in the move's direction.
            const int anchor = m_cellSelection ? cellStartOfSelection() : this->anchor();
            resetTransient();
            setSelection(anchor, right ? cellEnd : cellStart);
            return steps;
        }
        resetTransient();
        // A plain cell move selects the target cell's whole content and marks the selection as a
        // cell, which later moves start from.
        m_cellSelection = true;
        setSelection(cellStart, cellEnd);
        return steps;
    }
    if (unit != Unit::Character)
        throw WordError(WordError::BadParameter, QStringLiteral("参数值错误：该单位不能用于左右移动。"));
    if (count <= 0)
        return 0;
    int anchor = this->anchor();
    int pos = active();
    int moved = 0;
    if (!extend) {
        if (!collapsed()) {
            pos = right ? selEnd() : selStart();
            // Collapsing a selection counts as the first step. Example: with a selection and count
            // 1 to the right, the caret goes to the selection's end and the loop does not run.
            moved = 1;
        }
    } else if (m_cellSelection) {
        anchor = pos = cellStartOfSelection();
    }
    for (; moved < count; ++moved) {
        const int next = right ? nextCharPosition(pos) : previousCharPosition(pos);
        if (next < 0)
            break;
        pos = next;
    }
    resetTransient();
    setSelection(extend ? anchor : pos, pos);
    return moved;
}

int DocumentImpl::homeEnd(Unit unit, Movement movement, bool end)
{
    const bool extend = movement == Movement::Extend;
    const int oldAnchor = anchor(), oldActive = active();
    if (unit == Unit::Story) {
        const int target = end ? storyEnd() : storyStart();
        // Extending keeps the current anchor, or the start of a selected cell; otherwise both ends
        // go to the target.
        const int a = extend ? (m_cellSelection ? cellStartOfSelection() : anchor()) : target;
        resetTransient();
        setSelection(a, target);
        // Returns 1 only when an end actually moved, so Home on the document's start returns 0.
        return (a != oldAnchor || target != oldActive) ? 1 : 0;
    }
    if (unit != Unit::Line)
        throw WordError(WordError::BadParameter, QStringLiteral("参数值错误：该单位不能用于 HomeKey 或 EndKey。"));
    int anchor = this->anchor();
    int pos = active();
    bool endOfLine = m_endOfLine;
    if (m_cellSelection) {
        // From a cell selection, Home and End work on the line at the cell's start.
        anchor = pos = cellStartOfSelection();
        endOfLine = false;
    } else if (!extend && !collapsed()) {
        const int to = end ? selEnd() : selStart();
        endOfLine = to == active() && m_endOfLine;
        pos = to;
    }
    const LineModel::Line line = m_lines->lineAt(pos, endOfLine);
    LineModel::Landing target{m_lines->lineStart(line), false};
    // End uses the line model's end key position, which may be an end-of-line caret on a wrapped
    // line rather than a position of the next line.
    if (end)
        target = m_lines->endKeyPosition(line);
    resetTransient();
    m_endOfLine = target.endOfLine;
    setSelection(extend ? anchor : target.position, target.position);
    return (this->anchor() != oldAnchor || this->active() != oldActive) ? 1 : 0;
}

void DocumentImpl::wholeStory()
{
    resetTransient();
    setSelection(storyStart(), storyEnd());
    // Set after resetTransient, which would clear it; the final mark makes copy, delete and format
    // include the last paragraph's mark.
    m_finalMark = true;
}

// ---------------------------------------------------------------------------------------------------------
// Editing

QTextCharFormat DocumentImpl::formatAt(int position)
{
    const QTextBlock b = m_doc->findBlock(position);
    const int rel = position - b.position();
    // Inside the text the format is that of the fragment holding the position; at a paragraph's
    // mark it is the mark's format.
    if (rel < b.length() - 1) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (position >= f.position() && position < f.position() + f.length())
                return plainCharFormat(f.charFormat());
        }
    }
    return plainCharFormat(b.charFormat());
}

QTextCharFormat DocumentImpl::typingFormat()
{
    // An explicit typing format, set by a format change on a collapsed selection, wins until
    // something resets it.
    if (m_typing)
        return *m_typing;
    if (!collapsed())
        return formatAt(selStart());
    const int pos = active();
    const QTextBlock b = m_doc->findBlock(pos);
    // A caret takes the format of the character before it, or, at a paragraph's start, that of the
    // character after it or of the mark.
    if (pos > b.position())
        return formatAt(pos - 1);
    return formatAt(pos);
}

QTextCharFormat DocumentImpl::currentCharFormat()
{
    return typingFormat();
}

void DocumentImpl::insertPlain(QTextCursor& c, const QString& text, const QTextCharFormat& fmt)
{
    QString piece;
    // Text landing in a phantom block turns it into a real paragraph by clearing the phantom mark
    // first.
    auto flush = [&] {
        if (!piece.isEmpty()) {
            if (c.block().blockFormat().hasProperty(PropPhantom)) {
                QTextBlockFormat bf = c.blockFormat();
                bf.clearProperty(PropPhantom);
                c.setBlockFormat(bf);
            }
            c.insertText(piece, fmt);
            piece.clear();
        }
    };
    // A new paragraph continues the current block's format without its page break; a form feed
    // gives the new paragraph a page break before it.
    auto paragraph = [&](bool pageBreak) {
        flush();
        QTextBlockFormat bf = continuationFormat(c.blockFormat());
        if (pageBreak)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(bf, fmt);
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r')) {
            // "\r\n" counts as one paragraph break, not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            paragraph(false);
        } else if (ch == QLatin1Char('\n') || ch == QChar::ParagraphSeparator) {
            paragraph(false);
        } else if (ch == QLatin1Char('\v') || ch == QChar::LineSeparator) {
            piece += QChar::LineSeparator;
        } else if (ch == QLatin1Char('\f')) {
            // A page break cannot stand in a table, so inside one a form feed becomes a line
            // break.
            if (innermostTable(m_doc.get(), c.position()))
                piece += QChar::LineSeparator;
            else
                paragraph(true);
        } else if (ch == QLatin1Char('\t') || ch.unicode() >= 0x20) {
            // Other control characters are dropped; so are U+FFFC, which stands for an object, and
            // U+FDD0 and U+FDD1, which Qt uses as frame markers in a document's text.
            if (ch != QChar::ObjectReplacementCharacter && ch.unicode() != 0xFDD0 && ch.unicode() != 0xFDD1)
                piece += ch;
        }
    }
    flush();
}

bool DocumentImpl::deleteSelection()
{
    // Held for the whole method, so the selection's cursors follow the removals below.
    const Editing editing(this);
    if (collapsed())
        return false;
    QTextDocument* doc = m_doc.get();
    const int s = selStart(), e = selEnd();
    QTextCursor c(doc);
    c.beginEditBlock();
    // With the final mark the whole document is cleared; the first block's format, without page
    // break or phantom mark, and its mark survive in the one block left.
    if (m_finalMark) {
        const QTextCharFormat mark = plainCharFormat(m_doc->begin().charFormat());
        QTextBlockFormat bf = continuationFormat(m_doc->begin().blockFormat());
        c.select(QTextCursor::Document);
        c.removeSelectedText();
        c.setBlockFormat(bf);
        setMarkFormat(c, mark);
        c.endEditBlock();
        m_finalMark = false;
        collapseTo(storyStart());
        return true;
    }
    const Container cs = containerOf(doc, s), ce = containerOf(doc, e);
    int caret = s;
    // Both ends in one container: a plain removal, which Qt joins across paragraphs.
    if (cs == ce) {
        c.setPosition(s);
        c.setPosition(e, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    } else {
        QTextTable* ts = innermostTable(doc, s);
        QTextTable* te = innermostTable(doc, e);
        QTextTable* shared = nullptr;
        // Looks for the innermost table that encloses both ends, climbing from the start's table
        // outward and testing it against every table around the end.
        for (QTextTable* t = ts; t && !shared; t = qobject_cast<QTextTable*>(t->parentFrame())) {
            for (QTextTable* u = te; u; u = qobject_cast<QTextTable*>(u->parentFrame()))
                if (u == t) {
                    shared = t;
                    break;
                }
        }
        if (shared && shared->cellAt(s) != shared->cellAt(e)) {
            // Two cells of one table: clear the rectangle of cells between them.
            const QTextTableCell a = shared->cellAt(s), b = shared->cellAt(e);
            for (int r = qMin(a.row(), b.row()); r <= qMax(a.row(), b.row()); ++r)
                for (int col = qMin(a.column(), b.column()); col <= qMax(a.column(), b.column()); ++col) {
                    const QTextTableCell cell = shared->cellAt(r, col);
                    // A slot covered by a merged cell whose origin lies elsewhere is skipped, so
                    // each cell is cleared once; cells keep their place and only their content
                    // goes.
                    if (cell.row() != r || cell.column() != col)
                        continue;
                    QTextCursor cc(doc);
                    cc.setPosition(cell.firstCursorPosition().position());
                    cc.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    cc.removeSelectedText();
                }
            caret = firstRealPosition(
                doc,
                shared->cellAt(qMin(a.row(), b.row()), qMin(a.column(), b.column())).firstCursorPosition().position());
        } else {
            // One end outside a table that holds the other: whole rows of that table go.
            QTextTable* partial = nullptr;
            // The outermost table holding the end that starts after the selection's start is the
            // one the selection enters from outside.
            for (QTextTable* t = te; t; t = qobject_cast<QTextTable*>(t->parentFrame()))
                if (s < t->firstPosition())
                    partial = t;
            if (partial) {
                // Rows are removed through the bottom of the end's cell, its span included.
                // Example: an end in a cell at row 2 spanning 2 rows removes rows 0 to 3.
                const int row = partial->cellAt(e).row() + partial->cellAt(e).rowSpan() - 1;
                // Measured before the rows go; the rows lie after this position, so removing them
                // does not move it.
                const int beforeEnd =
                    blockBeforeTable(doc, partial).position() + blockBeforeTable(doc, partial).length() - 1;
                if (row + 1 >= partial->rows()) {
                    deleteTable(partial);
                } else {
                    removeRows(partial, 0, row + 1);
                }
                // Text from the start up to the mark before the table goes, so the paragraph
                // before the table keeps its mark.
                if (s < beforeEnd) {
                    c.setPosition(s);
                    c.setPosition(beforeEnd, QTextCursor::KeepAnchor);
                    c.removeSelectedText();
                }
                caret = s;
            } else {
                // Otherwise the start lies in a table that the end leaves: the outermost such
                // table is the one cut from its row to the bottom.
                for (QTextTable* t = ts; t; t = qobject_cast<QTextTable*>(t->parentFrame()))
                    if (e > t->lastPosition())
                        partial = t;
                if (!partial) {
                    c.endEditBlock();
                    // The edit block is closed before the throw, so the document is not left
                    // inside an open edit block.
                    throw notAvailable(QStringLiteral("选定内容无法删除。"));
                }
                const int row = partial->cellAt(s).row();
                const QTextBlock after = blockAfterTable(doc, partial);
                // The text after the table goes first, while the positions measured after the
                // table still hold.
                if (e > after.position()) {
                    c.setPosition(after.position());
                    c.setPosition(e, QTextCursor::KeepAnchor);
                    c.removeSelectedText();
                }
                // Starting at row 0 means every row goes, so the whole table is deleted.
                if (row == 0) {
                    deleteTable(partial);
                    caret = active();
                } else {
                    caret = removeRows(partial, row, partial->rows() - row);
                }
            }
        }
    }
    c.endEditBlock();
    m_cellSelection = false;
    collapseTo(caret);
    return true;
}

void DocumentImpl::afterEdit()
{
    m_cellSelection = false;
    m_endOfLine = false;
    m_finalMark = false;
    m_goalX.reset();
}

void DocumentImpl::typeText(const QString& text)
{
    const Editing editing(this);
    // Taken before the selection is deleted, so typing over a selection takes the format of its
    // first character.
    const QTextCharFormat fmt = typingFormat();
    deleteSelection();
    QTextCursor c(m_doc.get());
    c.setPosition(active());
    c.beginEditBlock();
    insertPlain(c, text, fmt);
    c.endEditBlock();
    afterEdit();
    collapseTo(c.position());
}

void DocumentImpl::typeParagraph()
{
    typeText(QStringLiteral("\r"));
}

void DocumentImpl::typeBackspace()
{
    const Editing editing(this);
    const std::optional<QTextCharFormat> typing = m_typing;
    if (deleteSelection()) {
        afterEdit();
        return;
    }
    const int pos = active();
    const QTextBlock b = m_doc->findBlock(pos);
    QTextCursor c(m_doc.get());
    c.setPosition(pos);
    if (pos > b.position()) {
        c.deletePreviousChar();
    } else {
        const ItemRef prev = previousItem(m_doc.get(), b);
        // Deleting the character before the block would join it with a table or leave its cell, so
        // nothing happens.
        if (!prev.isValid() || prev.isTable())
            return; // at the start of a cell, of the document, or after a table: nothing to join
        c.deletePreviousChar();
    }
    afterEdit();
    m_typing = typing;
    collapseTo(c.position());
}

void DocumentImpl::insertBreak(BreakType type)
{
    if (type == BreakType::Line) {
        typeText(QStringLiteral("\v"));
        return;
    }
    // Checked here so that the call throws instead of insertPlain quietly turning the break into a
    // line break.
    if (innermostTable(m_doc.get(), selStart()))
        throw notAvailable(QStringLiteral("不能在表格中插入分页符。"));
    typeText(QStringLiteral("\f"));
}

void DocumentImpl::insertTree(const DocTree& tree)
{
    const Editing editing(this);
    // Pasting replaces the selection, as typing does.
    deleteSelection();
    QTextCursor c(m_doc.get());
    c.setPosition(active());
    docengine::insertTree(c, tree);
    afterEdit();
    // The inserted content brings its own formats, so a typing format set before does not outlive
    // it.
    m_typing.reset();
    collapseTo(c.position());
}

void DocumentImpl::copy()
{
    if (collapsed())
        throw notAvailable(QStringLiteral("未选定任何内容。"));
    const int from = selStart(), to = selEnd();
    // While frozen the text cannot change, so the clipboard keeps just the range; updateFrozen
    // releases it as soon as the document thaws.
    if (frozen())
        ClipboardStore::setRange(this, m_doc.get(), from, to, m_finalMark);
    else
        ClipboardStore::set(extractTree(m_doc.get(), from, to, m_finalMark));
}

QString DocumentImpl::selectionText()
{
    // A selection gives the text the word processor's Selection.Text gives; only text is needed,
    // so formats and images are left out.
    if (!collapsed())
        return wordText(extractTree(m_doc.get(), selStart(), selEnd(), m_finalMark, Extract::TextOnly));
    const int pos = active();
    const QTextBlock b = m_doc->findBlock(pos);
    const QString text = b.text();
    const int rel = pos - b.position();
    // A collapsed selection gives the character after the caret: a line break as "\v", a surrogate
    // pair whole.
    if (rel < text.size()) {
        const QChar ch = text.at(rel);
        if (ch == QChar::LineSeparator)
            return QStringLiteral("\v");
        if (ch.isHighSurrogate() && rel + 1 < text.size())
            return text.mid(rel, 2);
        return QString(ch);
    }
    // At a paragraph's mark the text is "\r", or "\r\a" for the last paragraph of a cell.
    const bool cellEnd = containerOf(m_doc.get(), b.position()).isCell() && !nextItem(m_doc.get(), b).isValid();
    return cellEnd ? QStringLiteral("\r\a") : QStringLiteral("\r");
}

QTextTable* DocumentImpl::tableAtSelection() const
{
    return outermostTable(m_doc.get(), selStart());
}

int DocumentImpl::rowAtSelection() const
{
    // The innermost table at the selection's end, with its 1-based row; 0 when that end is in no
    // table.
    const QTextTable* table = innermostTable(m_doc.get(), selEnd());
    if (!table)
        return 0;
    const CellRef cell = cellRefAt(table, selEnd());
    return cell.isValid() ? cell.row + 1 : 0;
}

void DocumentImpl::selectTable(QTextTable* table)
{
    resetTransient();
    // The selection starts at the table's first real position, stepping over a phantom block of a
    // nested table in the first cell.
    setSelection(firstRealPosition(m_doc.get(), table->firstPosition()), table->lastPosition());
}

void DocumentImpl::deleteTable(QTextTable* table)
{
    const Editing editing(this);
    QTextDocument* doc = m_doc.get();
    const QTextBlock before = blockBeforeTable(doc, table);
    const QTextBlock after = blockAfterTable(doc, table);
    // Read before the rows go: once the table is removed, these blocks and the positions measured
    // from them are what is left.
    const bool beforePhantom = isPhantom(before);
    const QTextBlockFormat afterFormat = after.blockFormat();
    const QTextCharFormat afterMark = plainCharFormat(after.charFormat());
    const int beforePos = before.position();
    const int beforeLen = before.length() - 1;
    QTextCursor c(doc);
    c.beginEditBlock();
    // Removing every row takes the table with it.
    table->removeRows(0, table->rows());
    // A phantom block before the table is reused as the paragraph that continues after it, taking
    // the following block's format and mark; a real block keeps its text, and a new block with
    // that format and mark starts at its end.
    if (beforePhantom) {
        c.setPosition(beforePos);
        c.setBlockFormat(afterFormat);
        setMarkFormat(c, afterMark);
    } else {
        c.setPosition(beforePos + beforeLen);
        c.insertBlock(afterFormat, afterMark);
    }
    c.endEditBlock();
    resetTransient();
    collapseTo(c.position());
}

int DocumentImpl::removeRows(QTextTable* table, int first, int count)
{
    const Editing editing(this);
    // Qt's own row removal leaves holes where merged cells cross the removed rows; the table is built
    // again without those rows instead, merged cells shortened.
    QTextDocument* doc = m_doc.get();
    // Removing all rows, or a table of one cell, is the same as deleting the table.
    if (count >= table->rows() || cellsInReadingOrder(table).size() < 2) {
        deleteTable(table);
        return active();
    }
    // The table is copied out as a tree, with images, and built again from that copy.
    const DocTree whole = extractTree(doc, table->firstPosition(), table->lastPosition());
    const TableTree& old = *whole.items.first().table;
    auto rebuilt = std::make_shared<TableTree>();
    rebuilt->rows = old.rows - count;
    rebuilt->columns = old.columns;
    rebuilt->columnWidths = old.columnWidths;
    rebuilt->format = old.format;
    auto removed = [&](int r) { return r >= first && r < first + count; };
    for (const CellTree& cell : old.cells) {
        int kept = 0, firstKept = -1;
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
            if (!removed(r)) {
                kept += 1;
                if (firstKept < 0)
                    firstKept = r;
            }
        if (kept == 0)
            continue;
        CellTree c = cell;
        // A cell keeps only its rows that survive, moved up by the removed count when they lie
        // below the gap. Example: removing rows 2 and 3 turns a cell at row 1 spanning 3 into row
        // 1 spanning 1, and a cell at row 4 into row 2.
        c.row = firstKept - (firstKept >= first + count ? count : 0);
        c.rowSpan = kept;
        rebuilt->cells.append(c);
    }
    // deleteTable leaves the caret where the table stood, so the rebuilt table is inserted there.
    deleteTable(table);
    DocTree tree;
    tree.images = whole.images;
    Item item;
    item.table = rebuilt;
    tree.items.append(item);
    QTextCursor c(doc);
    c.setPosition(active());
    docengine::insertTree(c, tree);
    // Returns the position after the rebuilt table, where deleteSelection puts the caret.
    return c.position();
}

void DocumentImpl::changeCharFormat(const std::function<void(QTextCharFormat&)>& change)
{
    const Editing editing(this);
    // A collapsed selection changes only the format the next typed text takes.
    if (collapsed()) {
        QTextCharFormat f = typingFormat();
        change(f);
        m_typing = f;
        return;
    }
    const int s = selStart(), e = selEnd();
    QTextCursor c(m_doc.get());
    c.beginEditBlock();
    // Collect the pieces first: changing a format merges and splits the fragments being walked.
    struct Piece
    {
        int from, to;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    QList<int> marks;
    for (QTextBlock b = m_doc->findBlock(s); b.isValid() && b.position() <= e; b = b.next()) {
        if (isPhantom(b))
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int fs = qMax(s, f.position()), fe = qMin(e, f.position() + f.length());
            // Images keep their format, since a text format change would replace the image's own
            // properties.
            if (fs < fe && !f.charFormat().isImageFormat())
                pieces.append({fs, fe, f.charFormat()});
        }
        const int markPos = b.position() + b.length() - 1;
        // A block's mark changes when the selection covers it, when the final mark is selected, or
        // when the block is empty, so formatting an empty paragraph affects what is typed in it.
        if (markPos >= s && (markPos < e || m_finalMark || b.length() == 1))
            marks.append(b.position());
    }
    // Applied in a second pass, after the walk, so the changes cannot split or merge the fragments
    // that are being read.
    for (Piece& p : pieces) {
        change(p.format);
        c.setPosition(p.from);
        c.setPosition(p.to, QTextCursor::KeepAnchor);
        c.setCharFormat(p.format);
    }
    for (int pos : std::as_const(marks)) {
        c.setPosition(pos);
        QTextCharFormat mark = c.block().charFormat();
        change(mark);
        setMarkFormat(c, mark);
    }
    c.endEditBlock();
}

Qt::Alignment DocumentImpl::currentAlignment()
{
    return m_doc->findBlock(selStart()).blockFormat().alignment();
}

void DocumentImpl::setAlignment(Qt::Alignment alignment)
{
    const Editing editing(this);
    const int s = selStart(), e = selEnd();
    QTextCursor c(m_doc.get());
    c.beginEditBlock();
    // Phantom blocks are skipped, and merging sets only the alignment, leaving the rest of each
    // block's format as it is.
    for (QTextBlock b = m_doc->findBlock(s); b.isValid() && b.position() <= e; b = b.next()) {
        if (isPhantom(b))
            continue;
        QTextBlockFormat f;
        f.setAlignment(alignment);
        c.setPosition(b.position());
        c.mergeBlockFormat(f);
    }
    c.endEditBlock();
}

DocTree DocumentImpl::content()
{
    // The whole document with its final mark, as WholeStory would copy it.
    return extractTree(m_doc.get(), storyStart(), storyEnd(), true);
}

QStringList DocumentImpl::paragraphTexts()
{
    QStringList out;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        // Phantom blocks are structure, not paragraphs, so they appear in none of these lists.
        if (isPhantom(b))
            continue;
        QString t = b.text();
        t.replace(QChar::LineSeparator, QLatin1Char('\v'));
        out.append(t);
    }
    return out;
}

QList<ParagraphPlace> DocumentImpl::paragraphPlaces()
{
    QList<ParagraphPlace> out;
    out.reserve(m_doc->blockCount());
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        if (isPhantom(b))
            continue;
        QString t = b.text();
        t.replace(QChar::LineSeparator, QLatin1Char('\v'));
        QList<Note> notes;
        for (const QString& note : b.blockFormat().property(PropNotes).toStringList())
            if (!note.isEmpty())
                notes.append({note.front() == QLatin1Char('E') ? Note::Endnote : Note::Footnote, note.mid(1)});
        QList<PlacedObject> objects;
        if (t.contains(QChar::ObjectReplacementCharacter)) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextCharFormat fmt = f.charFormat();
                // A fragment without an object kind counts as a picture; a fragment holding
                // several U+FFFC characters gives one entry each.
                const auto kind = fmt.hasProperty(PropObjectKind) ? PlacedObject::Kind(fmt.intProperty(PropObjectKind))
                                                                  : PlacedObject::Picture;
                const QString text = f.text();
                for (int i = 0; i < text.size(); ++i)
                    if (text.at(i) == QChar::ObjectReplacementCharacter)
                        objects.append({f.position() - b.position() + i, kind});
            }
        }
        out.append({b.position(), std::move(t), std::move(notes), std::move(objects)});
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Window

DocumentWindow* DocumentImpl::window() const
{
    return m_window.data();
}

void DocumentImpl::showWindow(bool show)
{
    // No window is ever shown when the application runs headless.
    if (headless())
        return;
    if (show && !m_window) {
        // Shown by the program, which goes on to fill it: the window lays the document out once the
        // program is done with it.
        m_doc->setUndoRedoEnabled(true);
        m_window = DocumentWindow::open(this);
        // A window opened by the program starts suspended, so the program can go on filling it
        // without live layout.
        suspendView();
    }
    if (m_window) {
        m_window->setVisible(show);
        syncToWindow();
    }
    updateFrozen();
}

void DocumentImpl::swapLayout(bool live)
{
    // The line model ignores the swap: replacing the layout makes Qt report the whole document
    // again, which changes nothing in its text.
    m_lines->setIgnoringChanges(true);
    if (live) {
        {
            // Nobody is told of the moment without a layout, or the view would ask for Qt's layout then and
            // Qt would report the whole document to it twice.
            const QSignalBlocker quiet(m_doc.get());
            m_doc->setDocumentLayout(nullptr);
        }
        m_doc->documentLayout(); // Qt's own layout
    } else {
        m_doc->setDocumentLayout(new SilentLayout(m_doc.get()));
    }
    m_lines->setIgnoringChanges(false);
}

void DocumentImpl::suspendView()
{
    // Already suspended: the call only pushes the resume back.
    if (m_viewSuspended) {
        queueResume();
        return;
    }
    m_viewSuspended = true;
    if (m_window) {
        swapLayout(false);
        m_window->setDriven(true);
    }
    // Queued even without a window, so that the quiet period or the end of the scope thaws the
    // document again.
    driving().suspended.append(weak_from_this());
    queueResume();
}

void DocumentImpl::resumeView()
{
    if (!m_viewSuspended)
        return;
    m_viewSuspended = false;
    // The view is live again, so the document is no longer frozen and its selection must track
    // edits.
    updateFrozen();
    if (!m_window || m_closed)
        return;
    trackSelection(); // the user may type again
    // Qt's layout reports the height as it goes; a document taller than the view then gets its scroll bar, the
    // view becomes narrower and Qt starts laying out again. Told an estimate of the height first, the view makes
    // room for the bar before the layout starts, and the document is laid out once, at its final width (when the
    // estimate was wrong, Qt puts the bar right as before).
    if (auto* silent = dynamic_cast<SilentLayout*>(m_doc->documentLayout()))
        silent->announceHeight(estimatedHeight(m_doc.get()));
    // Placed while the silent layout is still in place.
    m_window->placeCursor(0, 0); // nothing is laid out: the view goes to the start at no cost
    swapLayout(true);
    m_window->setDriven(false);
    // The window takes the selection as its own once Qt's layout is live.
    m_window->handOver(anchor(), active());
}

void DocumentImpl::syncToWindow()
{
    // m_syncing stops the window's report of the new selection from coming back through
    // syncFromWindow.
    if (m_window && !m_syncing && !m_viewSuspended) {
        m_syncing = true;
        m_window->showSelection(anchor(), active());
        m_syncing = false;
    }
}

void DocumentImpl::syncFromWindow(int anchor, int position)
{
    if (m_syncing)
        return;
    m_syncing = true;
    // The user moved the selection in the window, so the program's transient state no longer
    // applies; the ends are kept as cursors, since the view is live.
    resetTransient();
    m_anchor.setPosition(anchor);
    m_active.setPosition(position);
    m_tracking = true;
    m_syncing = false;
}

} // namespace docengine
