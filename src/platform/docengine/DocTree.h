#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextTableCellFormat>
#include <QTextTableFormat>
#include <QVector>
#include <memory>
#include <optional>

class QTextDocument;

// A document, or a piece of one, as a tree: paragraphs with runs, and tables whose cells hold items of
// their own. The clipboard holds one, the file reader builds one and the writer reads one; insert() puts
// one into a QTextDocument and extract() takes one out.
namespace docengine {

struct Run
{
    QString text; // U+2028 for a line break, '\t', U+FFFC for an inline image (format is then an image format)
    QTextCharFormat format;
};

struct Paragraph
{
    QVector<Run> runs;
    QTextBlockFormat format;
    QTextCharFormat markFormat; // format of the paragraph mark (what an empty paragraph's typing takes)
    bool hasMark = true;        // false for the last, open paragraph of a piece
    QString text() const;
};

struct TableTree;

struct Item
{
    Paragraph paragraph;              // when table is null
    std::shared_ptr<TableTree> table; // shared: pieces are copied cheaply and never changed after building
    bool isTable() const { return table != nullptr; }
};

struct CellTree
{
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    QVector<Item> items; // at least one paragraph
};

struct TableTree
{
    int rows = 0;
    int columns = 0;
    QVector<double> columnWidths; // points; empty when the table has no grid
    QVector<CellTree> cells;      // one per cell origin, in reading order
    QTextTableFormat format;
};

struct ImageData
{
    QByteArray bytes;    // the file as stored (PNG, JPEG, GIF ...)
    QString contentType; // e.g. "image/png"
};

using Images = QHash<QString, ImageData>; // by the image name the formats use

struct DocTree
{
    QVector<Item> items;
    Images images;

    bool isEmpty() const;
    // Plain text for the clipboard (see Clipboard.h).
    QString plainText() const;
};

// Image resources of a QTextDocument live under this URL scheme.
QString imageResourceName(const QByteArray& bytes);

// Inserts the tree at the cursor (which must not have a selection), as a paste does: the first paragraph
// continues the text before the cursor, the last one (without mark) the text after it. Tables that land at
// the start of a block get the phantom block Qt needs before them. The cursor ends after the inserted
// content. Returns false when the cursor cannot take the content.
void insertTree(QTextCursor& cursor, const DocTree& tree);

// Builds a whole document from a tree into an empty QTextDocument.
void buildDocument(QTextDocument* doc, const DocTree& tree);

// buildDocument for a tree whose items come in steps, in order (a file read while its document is built): add()
// takes the next items with the images they use, finish() ends the document. The document is the one
// buildDocument makes of all the items at once. Each item is built when the one after it is known.
class DocumentBuilder
{
public:
    explicit DocumentBuilder(QTextDocument* doc);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    void add(const QVector<Item>& items, const Images& images);
    void finish();

private:
    QTextCursor m_cursor;
    Images m_images;
    std::optional<Item> m_pending; // the last item given, built when the next one comes
    bool m_afterTable = true;      // no paragraph comes right before the pending item
    bool m_made = false;           // the cursor's block was made with the pending paragraph's format and mark
    bool m_finished = false;
};

// Text of a tree as the word processor's Selection.Text gives it: paragraph marks as "\r", line breaks as
// "\v", every cell followed by "\r\a" and every row ended by "\r\a"; pictures and drawings give nothing.
QString wordText(const DocTree& tree);

// The content of [from, to) of a document as a tree, with the engine's selection rules: a table that the
// range covers only in part contributes the rows it touches (or, when both ends lie in two cells of it, the
// rectangle between them); finalMark adds the mark of the range's last paragraph (WholeStory).
// TextOnly leaves every format and image out: the tree then serves only for its text (plainText, wordText), which
// is the same as the whole tree's.
enum class Extract { Whole, TextOnly };
DocTree extractTree(QTextDocument* doc, int from, int to, bool finalMark = false, Extract what = Extract::Whole);
// extractTree(doc, from, to, finalMark, Extract::TextOnly).plainText(), for a piece of one paragraph without
// building a tree.
QString extractPlainText(QTextDocument* doc, int from, int to, bool finalMark = false);

} // namespace docengine
