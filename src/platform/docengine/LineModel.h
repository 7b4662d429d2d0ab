#pragma once

#include "platform/docengine/Props.h"
#include "platform/docengine/Structure.h"

#include <QHash>
#include <QObject>
#include <QTextBlock>
#include <QVector>

class QTextDocument;

// The deterministic line model (rules in WordApplication.h): how each paragraph wraps into lines at its
// container's width with fixed character metrics, where a position lies horizontally, and which line is
// above or below another. Layouts are cached per block and dropped when the block changes.
namespace docengine {

bool isFullWidth(uint codePoint);
bool isClosingPunctuation(QChar c);
bool isOpeningPunctuation(QChar c);

class LineModel : public QObject
{
    Q_OBJECT
public:
    struct Line
    {
        QTextBlock block;
        int index = -1;
        bool isValid() const { return block.isValid() && index >= 0; }
        bool operator==(const Line& o) const { return block == o.block && index == o.index; }
    };

    struct Landing
    {
        int position = 0;
        bool endOfLine = false; // at a soft wrap, belonging to the line it ends
    };

    explicit LineModel(QTextDocument* doc);

    void setPage(const PageSetup& page);
    // While set, changes reported by the document are not taken as edits: swapping the view's layout
    // reports the whole document as changed, and the text has not changed at all.
    void setIgnoringChanges(bool ignoring) { m_ignoringChanges = ignoring; }

    int lineCount(const QTextBlock& block);
    // The line that holds position; with endOfLine, a position at a soft wrap belongs to the line it ends.
    Line lineAt(int position, bool endOfLine = false);
    int lineStart(const Line& line);
    int lineEnd(const Line& line); // the next line's start, or the block's end for its last line
    // Where EndKey puts the insertion point: before a line break ending the line, else at lineEnd.
    Landing endKeyPosition(const Line& line);
    bool isLastLineOfBlock(const Line& line);
    QString lineText(const Line& line);

    double xOf(int position, const Line& line);
    Landing landingAt(const Line& line, double x);

    // Neighbouring lines; invalid at the start or end of the document.
    Line below(const Line& line, double x);
    Line above(const Line& line, double x);

    // Every line of the document in reading order (cells row by row).
    QVector<Line> allLines();

    double containerLeft(const Container& c);
    double containerWidth(const Container& c);
    // The cell of a row under the horizontal place x (merged cells counted once).
    CellRef cellAtX(QTextTable* table, int row, double x);

private:
    struct BlockLayout
    {
        quint64 generation = 0; // m_generation when the width was last found right
        double width = -1;
        QString text;            // the block's text
        QVector<int> lineStarts; // offsets in the block
        QVector<float> advance;  // per character of the block's text
        QVector<float> lineOffset;
    };
    struct TableGeometry
    {
        double left = 0;
        QVector<double> edges; // column edges relative to left, columns + 1 entries
        double marginLeft = kDefaultCellMargin;
        double marginRight = kDefaultCellMargin;
    };

public:
    // Layout of one block, kept in the block's user data until the block changes.
    class LayoutData;

private:
    const BlockLayout& layout(const QTextBlock& block);
    void compute(const QTextBlock& block, BlockLayout& l, double width);
    const TableGeometry& geometry(QTextTable* table);
    Line firstLineOfItem(const ItemRef& item, double x);
    Line lastLineOfItem(const ItemRef& item, double x);
    Line enterFromTop(QTextTable* table, double x);
    Line enterFromBottom(QTextTable* table, double x);
    Line firstLineOfCell(QTextTable* table, const CellRef& cell, double x);
    Line lastLineOfCell(QTextTable* table, const CellRef& cell, double x);
    void collectLines(const ItemRef& first, QVector<Line>& out);

    QTextDocument* m_doc;
    PageSetup m_page;
    QHash<const QTextTable*, TableGeometry> m_tables;
    bool m_ignoringChanges = false;
    // Counts changes of the document and the page: a layout checked since the last one needs no new look at its
    // container's width.
    quint64 m_generation = 1;
};

} // namespace docengine
