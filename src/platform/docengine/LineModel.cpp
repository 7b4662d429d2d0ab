/*
 * Gives each paragraph a deterministic layout from fixed character widths: a full em for wide
 * characters, half an em for others, an image's stated width, and tab widths found while wrapping.
 * Lines are broken greedily at allowed break points, with blanks and closing punctuation hanging
 * past the edge, and each line gets an offset for indent and alignment. Layouts live in each
 * block's user data, stamped with m_generation; contentsChange drops the data of edited blocks,
 * and both it and setPage bump the generation and clear the per-table geometry cache. Vertical
 * moves walk items, cells and tables, using x to choose the cell they enter.
 */
#include "platform/docengine/LineModel.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

namespace docengine {

bool isFullWidth(uint c)
{
    // Code points below this range return early, so Latin text costs one comparison; only the
    // middle dot among them counts as full width.
    if (c < 0x1100)
        return c == 0x00B7; // middle dot, shown full width in Chinese text
    if (c <= 0x115F)
        return true; // Hangul Jamo
    switch (c) {
    case 0x2014:
    case 0x2015:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x2026:
    case 0x2030:
    case 0x203B:
    case 0x2103:
    case 0x2116:
    case 0x2121:
        return true;
    default:
        break;
    }
    if (c >= 0x2160 && c <= 0x217F)
        return true; // Roman numerals
    if (c >= 0x2460 && c <= 0x24FF)
        return true; // enclosed numbers
    if (c >= 0x2500 && c <= 0x257F)
        return true; // box drawing
    if (c >= 0x25A0 && c <= 0x26FF)
        return true; // shapes and symbols
    if (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F)
        return true; // CJK radicals .. Yi
    if (c >= 0xAC00 && c <= 0xD7A3)
        return true; // Hangul syllables
    if (c >= 0xF900 && c <= 0xFAFF)
        return true;
    if (c >= 0xFE10 && c <= 0xFE19)
        return true;
    if (c >= 0xFE30 && c <= 0xFE6F)
        return true;
    if (c >= 0xFF00 && c <= 0xFF60)
        return true;
    if (c >= 0xFFE0 && c <= 0xFFE6)
        return true;
    if (c == 0xFFFC)
        return true; // an inline object breaks like an ideograph
    if (c >= 0x1F300 && c <= 0x1F64F)
        return true;
    if (c >= 0x20000 && c <= 0x3FFFD)
        return true;
    return false;
}

// A character listed here never starts a line (canBreakBefore refuses a break before it), and at
// the right edge it hangs instead of forcing a wrap.
bool isClosingPunctuation(QChar c)
{
    // ，。、；：？！）》」』】〕〉”’…,.;:?!)]}%·
    switch (c.unicode()) {
    case u'\uFF0C':
    case u'\u3002':
    case u'\u3001':
    case u'\uFF1B':
    case u'\uFF1A':
    case u'\uFF1F':
    case u'\uFF01':
    case u'\uFF09':
    case u'\u300B':
    case u'\u300D':
    case u'\u300F':
    case u'\u3011':
    case u'\u3015':
    case u'\u3009':
    case u'\u201D':
    case u'\u2019':
    case u'\u2026':
    case u',':
    case u'.':
    case u';':
    case u':':
    case u'?':
    case u'!':
    case u')':
    case u']':
    case u'}':
    case u'%':
    case u'\u00B7':
        return true;
    default:
        return false;
    }
}

// A character listed here never ends a line: canBreakBefore refuses a break right after it.
bool isOpeningPunctuation(QChar c)
{
    // （《「『【〔〈“‘([{
    switch (c.unicode()) {
    case u'\uFF08':
    case u'\u300A':
    case u'\u300C':
    case u'\u300E':
    case u'\u3010':
    case u'\u3014':
    case u'\u3008':
    case u'\u201C':
    case u'\u2018':
    case u'(':
    case u'[':
    case u'{':
        return true;
    default:
        return false;
    }
}

// Blanks hang at the line end, are left out of a line's natural width when aligning, and allow a
// break after them.
static bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x3000) || c == QChar::Nbsp;
}

// Lets a BlockLayout be owned by its QTextBlock as user data; the document deletes it when it is
// replaced, including by the null set in the change handler.
class LineModel::LayoutData : public QTextBlockUserData
{
public:
    BlockLayout layout;
};

LineModel::LineModel(QTextDocument* doc) : QObject(doc), m_doc(doc)
{
    // Drops the layouts of every block from the one holding from through the one holding from +
    // added, the end of the new text. For example, typing one character at 10 clears the block at
    // 10. The other blocks keep their layouts but must recheck their width, since an edit may
    // change a table's geometry.
    connect(doc, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        // Set while the view's layout is swapped, when the whole document is reported as changed
        // but its text is the same.
        if (m_ignoringChanges)
            return;
        ++m_generation;
        m_tables.clear();
        QTextBlock b = m_doc->findBlock(from);
        const QTextBlock last = m_doc->findBlock(from + added);
        while (b.isValid()) {
            b.setUserData(nullptr);
            if (b == last)
                break;
            b = b.next();
        }
    });
}

void LineModel::setPage(const PageSetup& page)
{
    // Bumping the generation makes each block recheck its width, and table geometry is rebuilt
    // because column widths may come from the page's text width.
    m_page = page;
    ++m_generation;
    m_tables.clear();
}

// The top level starts at 0. A cell starts at its table's left edge, plus its column's edge, plus
// the left cell margin.
double LineModel::containerLeft(const Container& c)
{
    if (!c.isCell())
        return 0;
    const TableGeometry& g = geometry(c.table());
    return g.left + g.edges.value(c.column) + g.marginLeft;
}

// A cell spanning columns reaches from its own edge to the edge after the span, less both margins,
// and is at least 1. For example, edges {0,100,200,300} with column 1 spanning 2 give 300 - 100 -
// margins. The span is clamped to the last edge so it never reads past the table.
double LineModel::containerWidth(const Container& c)
{
    if (!c.isCell())
        return m_page.textWidthPt();
    QTextTable* t = c.table();
    const TableGeometry& g = geometry(t);
    const int span = qMax(1, cellRefAt(t, c.row, c.column).columnSpan);
    const int last = qMin(c.column + span, int(g.edges.size()) - 1);
    return qMax(1.0, g.edges.value(last) - g.edges.value(c.column) - g.marginLeft - g.marginRight);
}

// On a miss, the outer container's left and width are found first, which for a nested table
// computes the outer table's geometry recursively.
const LineModel::TableGeometry& LineModel::geometry(QTextTable* table)
{
    auto it = m_tables.find(table);
    if (it != m_tables.end())
        return *it;
    TableGeometry g;
    const QTextTableFormat f = table->format();
    const Container outer = containerOfTable(m_doc, table);
    const double outerLeft = containerLeft(outer);
    const double outerWidth = containerWidth(outer);
    g.left = outerLeft + doubleProp(f, PropTableIndent, 0);
    g.marginLeft = doubleProp(f, PropCellMarginLeft, kDefaultCellMargin);
    g.marginRight = doubleProp(f, PropCellMarginRight, kDefaultCellMargin);
    const int columns = table->columns();
    const QVector<QTextLength> widths = f.columnWidthConstraints();
    // Widths are fixed only when every column has a positive fixed-length constraint. Otherwise
    // the outer width is split evenly: 400 points over 4 columns gives edges 0,100,200,300,400.
    bool fixed = widths.size() == columns;
    for (const QTextLength& w : widths)
        fixed = fixed && w.type() == QTextLength::FixedLength && w.rawValue() > 0;
    g.edges.reserve(columns + 1);
    g.edges.append(0);
    for (int c = 0; c < columns; ++c)
        g.edges.append(g.edges.last() + (fixed ? widths[c].rawValue() : outerWidth / qMax(1, columns)));
    return *m_tables.insert(table, g);
}

// Walks the row's cells left to right and returns the first whose right edge lies beyond x. Merged
// cells are skipped past their span, so each is counted once. For example, with left 50 and edges
// 0,100,200, x = 120 gives the first cell, because 120 < 150.
CellRef LineModel::cellAtX(QTextTable* table, int row, double x)
{
    const TableGeometry& g = geometry(table);
    const int columns = table->columns();
    for (int c = 0; c < columns; ++c) {
        const CellRef cell = cellRefAt(table, row, c);
        if (!cell.isValid())
            continue;
        const int right = qMin(cell.column + qMax(1, cell.columnSpan), int(g.edges.size()) - 1);
        if (x < g.left + g.edges.value(right))
            return cell;
        c = cell.column + qMax(1, cell.columnSpan) - 1;
    }
    return cellRefAt(table, row, columns - 1); // right of the table: its last cell
}

// There are three cases. With the current generation, the cached layout is returned. With the same
// container width, it is restamped without recomputing. Otherwise the block is wrapped again.
const LineModel::BlockLayout& LineModel::layout(const QTextBlock& block)
{
    auto* data = static_cast<LayoutData*>(block.userData());
    if (data && data->layout.generation == m_generation)
        return data->layout;
    const double width = containerWidth(containerOf(m_doc, block.position()));
    if (data && data->layout.width == width) {
        data->layout.generation = m_generation;
        return data->layout;
    }
    if (!data) {
        data = new LayoutData;
        // QTextBlock is a handle, so a non-const copy is used to attach data to the same block.
        QTextBlock(block).setUserData(data);
    }
    compute(block, data->layout, width);
    data->layout.generation = m_generation;
    return data->layout;
}

void LineModel::compute(const QTextBlock& block, BlockLayout& l, double width)
{
    // The text is gathered from the fragments, which follow each other from the block's start.
    const int n = block.length() - 1;
    l.text.clear();
    l.text.reserve(n);
    const QString& text = l.text;
    l.width = width;
    l.advance.fill(0, n);
    l.lineStarts = {0};
    l.lineOffset.clear();
    const auto isTab = [&text](int i) { return text.at(i) == QLatin1Char('\t'); };

    int next = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat fmt = frag.charFormat();
        const double em = fontSizeOf(fmt);
        const int base = next;
        l.text += frag.text();
        next = l.text.size();
        const QStringView t = QStringView(text).mid(base, qMax(0, qMin(next, n) - base));
        for (int j = 0; j < t.size(); ++j) {
            const QChar ch = t.at(j);
            float w;
            // A tab's width depends on where it lands, so it stays 0 until the wrap loop places
            // it.
            if (ch == QLatin1Char('\t')) {
                w = 0;
            } else if (ch == QChar::LineSeparator) {
                w = 0;
            } else if (ch == QChar::ObjectReplacementCharacter && fmt.isImageFormat()) {
                w = float(doubleProp(fmt, PropImageWidthPt, em));
            } else if (ch == QChar::ObjectReplacementCharacter && fmt.hasProperty(PropObjectKind)) {
                w = 0; // a drawing the engine shows as nothing
            } else if (ch.isHighSurrogate() && j + 1 < t.size() && t.at(j + 1).isLowSurrogate()) {
                w = float(isFullWidth(QChar::surrogateToUcs4(ch, t.at(j + 1))) ? em : em / 2);
                l.advance[base + j] = w;
                ++j;
                w = 0;
            } else {
                w = float(isFullWidth(ch.unicode()) ? em : em / 2);
            }
            if (base + j < n)
                l.advance[base + j] = w;
        }
    }

    const QTextBlockFormat bf = block.blockFormat();
    const double leftIndent = doubleProp(bf, PropLeftIndent, 0);
    const double rightIndent = doubleProp(bf, PropRightIndent, 0);
    const double firstIndent = doubleProp(bf, PropFirstLineIndent, 0);
    auto lineLeft = [&](int lineIndex) { return leftIndent + (lineIndex == 0 ? firstIndent : 0); };
    auto available = [&](int lineIndex) {
        return qMax(1.0, width - leftIndent - rightIndent - (lineIndex == 0 ? firstIndent : 0));
    };
    // Distance from x, measured from the container's edge including indents, to the next default
    // tab stop. With stop S, a tab at 1.5S gets width 0.5S. A tab exactly on a stop moves a full
    // S, because the 1e-6 keeps rounding error from counting it as short of that stop.
    auto tabWidth = [&](int lineIndex, double x) {
        const double abs = lineLeft(lineIndex) + x;
        const double stop = (std::floor(abs / kDefaultTabStop + 1e-6) + 1) * kDefaultTabStop;
        return float(stop - abs);
    };
    // No break is allowed at the line's start or the text's end, before closing punctuation or a
    // blank, or after opening punctuation. A break is allowed after a blank or tab, never inside a
    // surrogate pair, and otherwise only next to a full-width character, so Latin words stay
    // whole.
    auto canBreakBefore = [&](int i, int lineStart) {
        if (i <= lineStart || i >= n)
            return false;
        const QChar prev = text.at(i - 1), cur = text.at(i);
        if (isClosingPunctuation(cur) || isBlank(cur))
            return false;
        if (isOpeningPunctuation(prev))
            return false;
        if (isBlank(prev) || prev == QLatin1Char('\t'))
            return true;
        if (cur.isLowSurrogate())
            return false;
        const uint pc = prev.isLowSurrogate() && i >= 2 ? QChar::surrogateToUcs4(text.at(i - 2), prev) : prev.unicode();
        const uint cc =
            cur.isHighSurrogate() && i + 1 < n ? QChar::surrogateToUcs4(cur, text.at(i + 1)) : cur.unicode();
        return isFullWidth(pc) || isFullWidth(cc);
    };

    int lineStart = 0;
    // lastBreak is the latest break opportunity on the current line, or -1 when there is none yet.
    int lastBreak = -1;
    double x = 0;
    int i = 0;
    while (i < n) {
        const QChar ch = text.at(i);
        const int lineIndex = l.lineStarts.size() - 1;
        // A line separator forces a new line and takes no width.
        if (ch == QChar::LineSeparator) {
            l.advance[i] = 0;
            ++i;
            l.lineStarts.append(i);
            lineStart = i;
            lastBreak = -1;
            x = 0;
            continue;
        }
        const float w = isTab(i) ? tabWidth(lineIndex, x) : l.advance[i];
        const bool hangs = isBlank(ch) || isClosingPunctuation(ch);
        // A character wraps only when it overflows by more than 0.01 and is not hanging. It must
        // also not be first on its line, so every line holds at least one character and the loop
        // always moves on.
        if (x + w > available(lineIndex) + 0.01 && i > lineStart && !hangs) {
            // The line breaks here when allowed, else at the last opportunity, else here anyway,
            // splitting a word that fills the line. For "hello world" overflowing at 'r',
            // lastBreak is 6 and the new line starts at "world".
            const int cut = canBreakBefore(i, lineStart) ? i : (lastBreak > lineStart ? lastBreak : i);
            l.lineStarts.append(cut);
            lineStart = cut;
            lastBreak = -1;
            x = 0;
            // The characters carried to the new line are measured again, with tabs placed at their
            // new x and break opportunities found again. Then i is examined again without
            // advancing.
            for (int k = cut; k < i; ++k) {
                if (isTab(k))
                    l.advance[k] = tabWidth(lineIndex + 1, x);
                x += l.advance[k];
                if (canBreakBefore(k + 1, lineStart))
                    lastBreak = k + 1;
            }
            continue;
        }
        // A tab keeps its width once placed; tabs carried to a new line are measured again above.
        if (isTab(i))
            l.advance[i] = w;
        x += w;
        ++i;
        if (canBreakBefore(i, lineStart))
            lastBreak = i;
    }

    // Horizontal offset of each line: indent, and the shift of centred and right-aligned lines.
    const Qt::Alignment align = bf.alignment();
    // Trailing blanks and line separators are left out of the natural width, so hanging blanks do
    // not shift centred or right-aligned text. The shift is at least 0, so an overflowing line is
    // not pulled left of its indent.
    for (int li = 0; li < l.lineStarts.size(); ++li) {
        const int s = l.lineStarts[li];
        int e = li + 1 < l.lineStarts.size() ? l.lineStarts[li + 1] : n;
        while (e > s && (isBlank(text.at(e - 1)) || text.at(e - 1) == QChar::LineSeparator))
            --e;
        double natural = 0;
        for (int k = s; k < e; ++k)
            natural += l.advance[k];
        double shift = 0;
        const double avail = available(li);
        if (align & Qt::AlignHCenter)
            shift = qMax(0.0, (avail - natural) / 2);
        else if (align & Qt::AlignRight)
            shift = qMax(0.0, avail - natural);
        l.lineOffset.append(float(lineLeft(li) + shift));
    }
}

int LineModel::lineCount(const QTextBlock& block)
{
    return layout(block).lineStarts.size();
}

LineModel::Line LineModel::lineAt(int position, bool endOfLine)
{
    const QTextBlock block = m_doc->findBlock(position);
    if (!block.isValid())
        return {};
    const BlockLayout& l = layout(block);
    const int rel = position - block.position();
    int index = 0;
    for (int i = 1; i < l.lineStarts.size(); ++i) {
        if (l.lineStarts[i] < rel || (l.lineStarts[i] == rel && !endOfLine))
            index = i;
        else
            break;
    }
    // A position at a soft wrap belongs to the line it ends only when asked; after a line break it never does.
    if (endOfLine && index + 1 < l.lineStarts.size() && l.lineStarts[index + 1] == rel && rel > 0 &&
        l.text.at(rel - 1) == QChar::LineSeparator)
        index += 1;
    return {block, index};
}

int LineModel::lineStart(const Line& line)
{
    return line.block.position() + layout(line.block).lineStarts.value(line.index);
}

// A block's last line ends just before its paragraph separator.
int LineModel::lineEnd(const Line& line)
{
    const BlockLayout& l = layout(line.block);
    if (line.index + 1 < l.lineStarts.size())
        return line.block.position() + l.lineStarts[line.index + 1];
    return line.block.position() + line.block.length() - 1;
}

bool LineModel::isLastLineOfBlock(const Line& line)
{
    return line.index + 1 >= layout(line.block).lineStarts.size();
}

// On a block's last line, End goes to the block end. After a line separator, it goes before the
// separator. At a soft wrap, it goes to the wrap, flagged so the caret stays on this line.
LineModel::Landing LineModel::endKeyPosition(const Line& line)
{
    const int end = lineEnd(line);
    if (isLastLineOfBlock(line))
        return {end, false};
    const QString& text = layout(line.block).text;
    const int rel = end - line.block.position();
    if (rel > 0 && text.at(rel - 1) == QChar::LineSeparator)
        return {end - 1, false};
    return {end, true};
}

QString LineModel::lineText(const Line& line)
{
    const int s = lineStart(line) - line.block.position();
    const int e = lineEnd(line) - line.block.position();
    QString t = layout(line.block).text.mid(s, e - s);
    t.remove(QChar::LineSeparator);
    return t;
}

// Sums the advances from the line's start, starting from the container's left edge plus the line's
// offset. Positions beyond the text stop at the last advance.
double LineModel::xOf(int position, const Line& line)
{
    const BlockLayout& l = layout(line.block);
    const int s = l.lineStarts.value(line.index);
    const int rel = position - line.block.position();
    double x = containerLeft(containerOf(m_doc, line.block.position())) + l.lineOffset.value(line.index);
    for (int k = s; k < rel && k < l.advance.size(); ++k)
        x += l.advance[k];
    return x;
}

// Picks the character boundary nearest to x; ties keep the leftmost, because the comparison is
// strict. High surrogates are skipped, so the caret never lands inside a pair. On a line ended by
// a line separator the boundary after it is excluded, since that belongs to the next line. At a
// soft wrap the boundary is allowed and flagged endOfLine.
LineModel::Landing LineModel::landingAt(const Line& line, double x)
{
    const BlockLayout& l = layout(line.block);
    const int base = line.block.position();
    const int s = l.lineStarts.value(line.index);
    const bool last = line.index + 1 >= l.lineStarts.size();
    const int boundary = last ? line.block.length() - 1 : l.lineStarts[line.index + 1];
    const QString& text = l.text;
    bool softWrap = !last && boundary > 0 && text.at(boundary - 1) != QChar::LineSeparator;
    const int maxRel = last ? boundary : (softWrap ? boundary : boundary - 1);
    double cx = containerLeft(containerOf(m_doc, base)) + l.lineOffset.value(line.index);
    int best = s;
    double bestDist = std::abs(cx - x);
    for (int k = s; k < maxRel; ++k) {
        cx += l.advance[k];
        if (text.at(k).isHighSurrogate())
            continue;
        const double d = std::abs(cx - x);
        if (d < bestDist) {
            bestDist = d;
            best = k + 1;
        }
    }
    return {base + best, softWrap && best == boundary};
}

LineModel::Line LineModel::firstLineOfItem(const ItemRef& item, double x)
{
    if (item.isTable())
        return enterFromTop(item.table, x);
    if (item.block.isValid())
        return {item.block, 0};
    return {};
}

LineModel::Line LineModel::lastLineOfItem(const ItemRef& item, double x)
{
    if (item.isTable())
        return enterFromBottom(item.table, x);
    if (item.block.isValid())
        return {item.block, lineCount(item.block) - 1};
    return {};
}

LineModel::Line LineModel::enterFromTop(QTextTable* table, double x)
{
    return firstLineOfCell(table, cellAtX(table, 0, x), x);
}

LineModel::Line LineModel::enterFromBottom(QTextTable* table, double x)
{
    return lastLineOfCell(table, cellAtX(table, table->rows() - 1, x), x);
}

LineModel::Line LineModel::firstLineOfCell(QTextTable*, const CellRef& cell, double x)
{
    return firstLineOfItem(firstItemOfCell(m_doc, cell), x);
}

LineModel::Line LineModel::lastLineOfCell(QTextTable*, const CellRef& cell, double x)
{
    const QTextBlock last = lastBlockOfCell(m_doc, cell);
    return {last, lineCount(last) - 1};
}

// The line below is the block's next line, else the next item's first line. At the end of a cell,
// it is the cell at x in the first row below the cell's span. After the last row, it is the item
// after the table, or the walk climbs out through the block after the table when the table ends
// its container.
LineModel::Line LineModel::below(const Line& line, double x)
{
    if (!line.isValid())
        return {};
    if (line.index + 1 < lineCount(line.block))
        return {line.block, line.index + 1};
    QTextBlock block = line.block;
    for (;;) {
        const ItemRef next = nextItem(m_doc, block);
        if (next.isValid())
            return firstLineOfItem(next, x);
        const Container c = containerOf(m_doc, block.position());
        if (!c.isCell())
            return {};
        QTextTable* table = c.table();
        const int nextRow = c.row + qMax(1, cellRefAt(table, c.row, c.column).rowSpan);
        if (nextRow < table->rows()) {
            const CellRef target = cellAtX(table, nextRow, x);
            // A target whose row lies above nextRow is merged down from above, so the move enters
            // it at its last line.
            if (target.row < nextRow) // a merged cell reaching down from above: its last line lies lower
                return lastLineOfCell(table, target, x);
            return firstLineOfCell(table, target, x);
        }
        const ItemRef after = itemAfterTable(m_doc, table);
        if (after.isValid())
            return firstLineOfItem(after, x);
        block = blockAfterTable(m_doc, table);
        if (!block.isValid())
            return {};
    }
}

// The same walk as below, upward: the previous line, the previous item's last line, the cell at x
// in the row above, then the item before the table or the container above it.
LineModel::Line LineModel::above(const Line& line, double x)
{
    if (!line.isValid())
        return {};
    if (line.index > 0)
        return {line.block, line.index - 1};
    QTextBlock block = line.block;
    for (;;) {
        const ItemRef prev = previousItem(m_doc, block);
        if (prev.isValid())
            return lastLineOfItem(prev, x);
        const Container c = containerOf(m_doc, block.position());
        if (!c.isCell())
            return {};
        QTextTable* table = c.table();
        const int prevRow = c.row - 1;
        if (prevRow >= 0) {
            const CellRef target = cellAtX(table, prevRow, x);
            return lastLineOfCell(table, target, x);
        }
        const ItemRef before = itemBeforeTable(m_doc, table);
        if (before.isValid())
            return lastLineOfItem(before, x);
        // The table starts its container: continue above the container.
        block = blockBeforeTable(m_doc, table);
        if (!block.isValid())
            return {};
    }
}

// Tables are visited cell by cell in reading order, recursing into each cell, so lines of nested
// tables appear where they are read.
void LineModel::collectLines(const ItemRef& first, QVector<Line>& out)
{
    ItemRef item = first;
    while (item.isValid()) {
        if (item.isTable()) {
            for (const QTextTableCell& cell : cellsInReadingOrder(item.table))
                collectLines(firstItemOfCell(m_doc, cell), out);
            item = itemAfterTable(m_doc, item.table);
            // itemAfterTable leaves the container when the table ends a cell; that never happens in Qt,
            // where a block always follows a table in its container.
        } else {
            const int n = lineCount(item.block);
            for (int i = 0; i < n; ++i)
                out.append({item.block, i});
            item = nextItem(m_doc, item.block);
        }
    }
}

QVector<LineModel::Line> LineModel::allLines()
{
    QVector<Line> out;
    QTextBlock first = m_doc->begin();
    ItemRef item{first, nullptr};
    // When isPhantom holds for the first block, its lines are left out and the walk starts at the
    // direct child table found at the next block's position.
    if (isPhantom(first))
        item = nextItem(m_doc, first),
        item = ItemRef{{}, directChildTable(m_doc, containerOf(m_doc, 0), first.next().position())};
    collectLines(item, out);
    return out;
}

} // namespace docengine
