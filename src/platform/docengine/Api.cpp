// The public handles of the engine: each call checks that its object is still there and forwards to the
// document or application inside.
#include "platform/docengine/ClipboardStore.h"
#include "platform/docengine/DocumentWindow.h"
#include "platform/docengine/DocxWriter.h"
#include "platform/docengine/Engine.h"
#include "platform/docengine/WordApplication.h"

#include <QFileInfo>
#include <QTextTable>

namespace docengine {

// The description is kept twice, as the std::runtime_error message converted to std::string and as
// a QString, next to the error number.
WordError::WordError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

// ---------------------------------------------------------------------------------------------------------
// Font and paragraph format

QString Font::name() const
{
    // The Latin and east Asian names are read separately, both from the format that
    // currentCharFormat() gives at the time of the call.
    d->check();
    return latinFontName(d->currentCharFormat());
}

QString Font::nameFarEast() const
{
    d->check();
    return eastAsiaFontName(d->currentCharFormat());
}

void Font::setName(const QString& name)
{
    d->drive();
    // A name that isEastAsianFontName() accepts sets both the Latin and the east Asian name. Any
    // other name sets only the Latin one and keeps the east Asian name the format already has, so
    // a Latin-only name leaves an earlier east Asian font in place.
    const bool eastAsian = isEastAsianFontName(name);
    d->changeCharFormat([&](QTextCharFormat& f) { setFontNames(f, name, eastAsian ? name : eastAsiaFontName(f)); });
}

void Font::setNameFarEast(const QString& name)
{
    d->drive();
    // Only the east Asian name changes; the Latin name is read back from the same format and
    // written again unchanged.
    d->changeCharFormat([&](QTextCharFormat& f) { setFontNames(f, latinFontName(f), name); });
}

double Font::size() const
{
    d->check();
    return fontSizeOf(d->currentCharFormat());
}

void Font::setSize(double points)
{
    d->drive();
    // The bounds are inclusive, so 1 and 1638 are accepted, while 0.5 or 1639 throw BadParameter
    // before any format changes.
    if (points < 1 || points > 1638)
        throw WordError(WordError::BadParameter, QStringLiteral("参数值错误：字号必须在 1 到 1638 磅之间。"));
    d->changeCharFormat([&](QTextCharFormat& f) { f.setFontPointSize(points); });
}

bool Font::bold() const
{
    d->check();
    // Any weight at or above QFont::Bold counts as bold, so QFont::Black reads as true.
    // setBold(false) writes QFont::Normal rather than the weight the text had before.
    return d->currentCharFormat().fontWeight() >= QFont::Bold;
}

void Font::setBold(bool on)
{
    d->drive();
    d->changeCharFormat([&](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
}

void Font::toggleBold()
{
    // The toggle goes through bold() and setBold(), so it follows the same Bold threshold and
    // always ends at either Bold or Normal weight.
    setBold(!bold());
}

bool Font::italic() const
{
    d->check();
    return d->currentCharFormat().fontItalic();
}

void Font::setItalic(bool on)
{
    d->drive();
    d->changeCharFormat([&](QTextCharFormat& f) { f.setFontItalic(on); });
}

void Font::toggleItalic()
{
    setItalic(!italic());
}

Underline Font::underline() const
{
    d->check();
    // Underline is only on or off here: any underline in the format reads as Single, and
    // setUnderline() turns every value other than None into a plain underline.
    return d->currentCharFormat().fontUnderline() ? Underline::Single : Underline::None;
}

void Font::setUnderline(Underline underline)
{
    d->drive();
    d->changeCharFormat([&](QTextCharFormat& f) { f.setFontUnderline(underline != Underline::None); });
}

Alignment ParagraphFormat::alignment() const
{
    d->check();
    // The tests run in the order Center, Right, Justify, so Center wins if several flags are set.
    // An alignment with none of them, Qt::AlignLeft included, reads as Left.
    const Qt::Alignment a = d->currentAlignment();
    if (a & Qt::AlignHCenter)
        return Alignment::Center;
    if (a & Qt::AlignRight)
        return Alignment::Right;
    if (a & Qt::AlignJustify)
        return Alignment::Justify;
    return Alignment::Left;
}

void ParagraphFormat::setAlignment(Alignment alignment)
{
    d->drive();
    // Starting from AlignLeft means a value outside the four cases still sets left alignment.
    Qt::Alignment a = Qt::AlignLeft;
    switch (alignment) {
    case Alignment::Left:
        a = Qt::AlignLeft;
        break;
    case Alignment::Center:
        a = Qt::AlignHCenter;
        break;
    case Alignment::Right:
        a = Qt::AlignRight;
        break;
    case Alignment::Justify:
        a = Qt::AlignJustify;
        break;
    }
    d->setAlignment(a);
}

// ---------------------------------------------------------------------------------------------------------
// Tables

Table::Table(std::shared_ptr<DocumentImpl> d, std::shared_ptr<ApplicationImpl> owner, QTextTable* table)
    : d(std::move(d)), m_owner(std::move(owner)), m_table(table)
{
}

QTextTable* Table::checked() const
{
    d->check();
    // The document is checked first, so a closed document reports its own error before the table's
    // DocumentClosed error.
    if (!m_table)
        throw WordError(WordError::DocumentClosed, QStringLiteral("对象已被删除：表格已经不存在。"));
    return m_table.data();
}

void Table::select()
{
    // checked() runs before drive(), so a missing table throws before the document is driven.
    QTextTable* table = checked();
    d->drive();
    d->selectTable(table);
}

void Table::remove()
{
    QTextTable* table = checked();
    d->drive();
    d->deleteTable(table);
}

int Table::rows() const
{
    // Counts come from the live QTextTable, not from the stored content tree.
    return checked()->rows();
}

int Table::columns() const
{
    return checked()->columns();
}

// ---------------------------------------------------------------------------------------------------------
// Selection

int Selection::moveDown(Unit unit, int count, Movement movement)
{
    d->drive();
    // moveVertical takes true for down and false for up. moveHorizontal uses the same flag for
    // right and left, and homeEnd uses it for End and Home.
    return d->moveVertical(unit, count, movement, true);
}

int Selection::moveUp(Unit unit, int count, Movement movement)
{
    d->drive();
    return d->moveVertical(unit, count, movement, false);
}

int Selection::moveRight(Unit unit, int count, Movement movement)
{
    d->drive();
    return d->moveHorizontal(unit, count, movement, true);
}

int Selection::moveLeft(Unit unit, int count, Movement movement)
{
    d->drive();
    return d->moveHorizontal(unit, count, movement, false);
}

int Selection::homeKey(Unit unit, Movement movement)
{
    d->drive();
    return d->homeEnd(unit, movement, false);
}

int Selection::endKey(Unit unit, Movement movement)
{
    d->drive();
    return d->homeEnd(unit, movement, true);
}

void Selection::typeText(const QString& text)
{
    d->drive();
    d->typeText(text);
}

void Selection::typeParagraph()
{
    d->drive();
    d->typeParagraph();
}

void Selection::typeBackspace()
{
    d->drive();
    d->typeBackspace();
}

void Selection::insertBreak(BreakType type)
{
    d->drive();
    d->insertBreak(type);
}

void Selection::insertFile(const QString& path)
{
    d->drive();
    // loadDocumentFile() runs before insertTree(), so if it throws, nothing is inserted.
    LoadedFile file = loadDocumentFile(path);
    // A whole document keeps its final paragraph mark: what follows the insertion point starts a paragraph.
    if (!file.tree.items.isEmpty() && !file.tree.items.last().isTable())
        file.tree.items.last().paragraph.hasMark = true;
    // A tree that is empty or ends in a table is inserted unchanged, because only a final
    // paragraph can take the mark.
    d->insertTree(file.tree);
}

void Selection::copy()
{
    d->drive();
    d->copy();
}

void Selection::paste()
{
    d->drive();
    // get() turns a pending range copy into its tree, so the emptiness test sees the actual
    // fragment. The tree is then held in a local, so insertTree() works on its own value rather
    // than on a reference into the shared store.
    if (ClipboardStore::get().isEmpty())
        throw WordError(WordError::NotAvailable, QStringLiteral("此方法或属性无效，因为剪贴板是空的。"));
    const DocTree tree = ClipboardStore::get();
    d->insertTree(tree);
}

// The paste type is ignored: every variant inserts the fragment with its formats, exactly as
// paste() does.
void Selection::pasteAndFormat(PasteType)
{
    paste();
}

void Selection::wholeStory()
{
    d->drive();
    d->wholeStory();
}

Table Selection::tables(int index) const
{
    d->check();
    QTextTable* t = d->tableAtSelection();
    // Only index 1 is accepted, meaning the table that holds the selection. Any other index, or a
    // selection outside a table, throws NoSuchMember.
    if (!t || index != 1)
        throw WordError(WordError::NoSuchMember, QStringLiteral("集合所要求的成员不存在：选定内容不在表格中。"));
    return Table(d, m_owner, t);
}

QString Selection::text() const
{
    d->check();
    return d->selectionText();
}

Font Selection::font() const
{
    d->check();
    // Font and ParagraphFormat share this document's pointer, so they act on the selection as it
    // stands when each of their calls runs, not when the handle was made.
    return Font(d, m_owner);
}

ParagraphFormat Selection::paragraphFormat() const
{
    d->check();
    return ParagraphFormat(d, m_owner);
}

int Selection::start() const
{
    d->check();
    return d->selStart();
}

int Selection::end() const
{
    d->check();
    return d->selEnd();
}

bool Selection::isCollapsed() const
{
    d->check();
    return d->collapsed();
}

bool Selection::inTable() const
{
    d->check();
    return d->tableAtSelection() != nullptr;
}

int Selection::rowIndex() const
{
    d->check();
    const int row = d->rowAtSelection();
    // A row of 0 throws NotAvailable, so callers only ever receive a row number of 1 or more.
    if (row == 0)
        throw WordError(WordError::NotAvailable, QStringLiteral("选定内容不在表格中。"));
    return row;
}

// ---------------------------------------------------------------------------------------------------------
// Documents

QString Document::fullName() const
{
    d->check();
    return d->path;
}

QString Document::name() const
{
    d->check();
    // A document without a path is named by the title it got when it was added. A saved one is
    // named by its file name without folders, so /work/report.docx gives report.docx.
    return d->path.isEmpty() ? d->title : QFileInfo(d->path).fileName();
}

bool Document::isSaved() const
{
    d->check();
    // Saved means the text document's modified flag is clear; a non-PDF saveAs() clears it.
    return !d->doc()->isModified();
}

void Document::saveAs(const QString& path, SaveFormat format)
{
    d->check();
    // A PDF export returns before the path, the modified flag and the window title change, so the
    // document keeps its name and its unsaved state.
    if (format == SaveFormat::Pdf) {
        writePdf(d->doc(), d->page(), path);
        return;
    }
    writeDocx(d->content(), d->page(), path);
    // The path is stored as an absolute path, so fullName() is absolute even when saveAs() was
    // given a relative one.
    d->path = QFileInfo(path).absoluteFilePath();
    d->doc()->setModified(false);
    if (DocumentWindow* window = d->window())
        window->updateTitle();
}

void Document::save()
{
    d->check();
    // A document without a path throws here instead of choosing a name; otherwise it is written
    // again to its stored path.
    if (d->path.isEmpty())
        throw WordError(WordError::NotAvailable, QStringLiteral("此方法或属性无效，因为文档还没有文件名。"));
    saveAs(d->path);
}

void Document::close()
{
    d->check();
    // The application drops the document from its list and marks it closed. If it was active, the
    // last remaining document becomes active.
    d->app()->closeDocument(d.get());
}

void Document::activate()
{
    d->check();
    d->app()->activate(d.get());
}

Selection Document::selection() const
{
    d->check();
    return Selection(d, m_owner);
}

QTextDocument* Document::textDocument() const
{
    d->check();
    return d->exposedDoc();
}

QString Document::text() const
{
    d->check();
    // The text is built from the content tree by wordText(), not read from the QTextDocument.
    return wordText(d->content());
}

QStringList Document::paragraphs() const
{
    d->check();
    return d->paragraphTexts();
}

QList<ParagraphPlace> Document::paragraphPlaces() const
{
    d->check();
    return d->paragraphPlaces();
}

QStringList Document::lines() const
{
    d->check();
    QStringList out;
    // Each line of the line model becomes one string, in the order that allLines() gives.
    for (const LineModel::Line& line : d->lines().allLines())
        out.append(d->lines().lineText(line));
    return out;
}

int Document::tableCount() const
{
    d->check();
    // Only top-level items are counted, so tables nested inside cells are not.
    int n = 0;
    for (const Item& item : d->content().items)
        n += item.isTable() ? 1 : 0;
    return n;
}

QString Document::cellText(int table, int row, int column) const
{
    d->check();
    // Table, row and column numbers are 1-based. table counts top-level tables only, and cells
    // store 0-based indices. For example, cellText(2, 1, 3) finds the second table's cell at row
    // 0, column 2.
    int n = 0;
    for (const Item& item : d->content().items) {
        if (!item.isTable() || ++n != table)
            continue;
        for (const CellTree& cell : item.table->cells)
            if (cell.row == row - 1 && cell.column == column - 1) {
                // Each paragraph of the cell becomes one part, with line separators written as
                // '\v'. The parts are joined by '\r', and nested tables add no text, so paragraphs
                // "a" and "b" give "a\rb".
                QStringList parts;
                for (const Item& inner : cell.items)
                    if (!inner.isTable())
                        parts.append(inner.paragraph.text().replace(QChar::LineSeparator, QLatin1Char('\v')));
                return parts.join(QLatin1Char('\r'));
            }
    }
    // This is reached when the table number is out of range or that table has no cell at the given
    // row and column.
    throw WordError(WordError::NoSuchMember, QStringLiteral("集合所要求的成员不存在。"));
}

// A program opens the same templates again and again (the review sheets' in every run). The last few templates
// read are kept with their bytes; a template whose file holds the same bytes is not read again.
namespace {
// At most four templates are kept, each of at most 4 MiB of file bytes. Larger files are parsed
// afresh on every use.
constexpr int kKeptTemplates = 4;
constexpr qint64 kMaxKeptBytes = 4 * 1024 * 1024;

QList<std::pair<QByteArray, LoadedFile>>& keptTemplates()
{
    // The most recently used first; never torn down, as formats must not outlive the application.
    static auto& kept = *new QList<std::pair<QByteArray, LoadedFile>>;
    return kept;
}
} // namespace

void keepTemplate(const QByteArray& bytes, const LoadedFile& file)
{
    // Files over 4 MiB (4194304 bytes) are not kept, but a file of exactly that size still is.
    if (bytes.size() > kMaxKeptBytes)
        return;
    auto& kept = keptTemplates();
    // An entry is matched by its whole byte content, not its path. Two paths with identical bytes
    // share one entry, and a file changed on disk misses. A hit only moves the entry to the front.
    for (int i = 0; i < kept.size(); ++i)
        if (kept[i].first == bytes) {
            kept.move(i, 0);
            return;
        }
    // A new entry goes in front. Once there are more than four, the last entry, which is the least
    // recently used, is dropped.
    kept.prepend({bytes, file});
    if (kept.size() > kKeptTemplates)
        kept.removeLast();
}

static LoadedFile loadTemplate(const QString& path)
{
    // The file's bytes are read on every call; a hit only saves the parsing.
    const QByteArray bytes = documentFileBytes(path);
    auto& kept = keptTemplates();
    for (int i = 0; i < kept.size(); ++i)
        if (kept[i].first == bytes) {
            kept.move(i, 0);
            // Moving the hit to the front keeps the list ordered by last use, so the eviction in
            // keepTemplate() drops the entry unused longest.
            return kept.first().second;
        }
    LoadedFile file = readDocumentBytes(path, bytes);
    // keepTemplate() searches again, finds no match and prepends. A file over the size limit is
    // parsed but not kept.
    keepTemplate(bytes, file);
    return file;
}

Document Documents::add(const QString& templatePath)
{
    d->check();
    // An empty template path gives a blank document with a default page setup and no path, so
    // addDocument() gives it a numbered title.
    if (templatePath.isEmpty())
        return Document(d->addDocument(DocTree(), PageSetup(), QString()), d);
    const LoadedFile file = loadTemplate(templatePath);
    return Document(d->addDocument(file.tree, file.page, QString()), d);
}

Document Documents::open(const QString& path)
{
    d->check();
    // open() reads the bytes itself and builds them into the new DocumentImpl's text document
    // through the callback, without the template cache, and stores an absolute path.
    const QByteArray bytes = documentFileBytes(path);
    auto doc = std::make_shared<DocumentImpl>(
        d.get(), [&](QTextDocument* text) { return buildDocumentBytes(path, bytes, text); });
    return Document(d->addDocument(std::move(doc), QFileInfo(path).absoluteFilePath()), d);
}

int Documents::count() const
{
    d->check();
    return d->documents().size();
}

Document Documents::item(int index) const
{
    d->check();
    // The index is 1-based in the order documents were added: 1 is the first and count() the last.
    // Zero or anything past count() throws NoSuchMember.
    if (index < 1 || index > d->documents().size())
        throw WordError(WordError::NoSuchMember, QStringLiteral("集合所要求的成员不存在。"));
    return Document(d->documents().at(index - 1), d);
}

} // namespace docengine
