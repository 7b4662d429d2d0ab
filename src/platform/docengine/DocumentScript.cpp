/*
 * Parses the line-based document description into a DocTree and a PageSetup. Parser::read splits
 * each line into a Statement made of a keyword, attributes in written order and optional text
 * after '|'. It drops statements filtered out by only= or except= for the current variant, then
 * either reads an included file recursively or hands the statement to statement(). Formatting
 * builds up in m_default, and each p, +, cell and image starts from a copy of it. Open tables sit
 * on a stack of TableBuild records whose occupancy map tracks spanned grid slots until end
 * completes and sorts the cells. Any mistake throws WordError with the line number, so the first
 * error ends the parse.
 */
#include "platform/docengine/DocumentScript.h"

#include "platform/docengine/WordTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QTextImageFormat>

namespace docengine {

namespace {

// One parsed line: the keyword first, then key=value attributes, then optional text after an
// unquoted '|'.
struct Statement
{
    QString keyword;
    QHash<QString, QString> attrs; // flags have an empty value
    // Keys in the order written, repeated if a key is written twice while attrs keeps only its
    // last value. formatWith walks this list, so an em measure uses a size= written before it.
    QStringList order;
    // True whenever an unquoted '|' was seen, even with nothing after it. This is how "cell |"
    // gets an empty first paragraph while a bare "cell" gets none from its own line.
    bool hasText = false;
    QString text;
};

// Formatting state copied into each paragraph and run. m_default holds the running state, and
// statements work on a copy of it, so their own attributes never change it.
struct Format
{
    QString latin = QStringLiteral("Times New Roman");
    QString eastAsia = QString::fromUtf8(kDefaultFontName);
    double size = kDefaultFontSize;
    bool bold = false, italic = false, underline = false;
    Qt::Alignment align = Qt::AlignLeft;
    // Indents in points, as returned by measure; zero leaves the property unset.
    double indent = 0, right = 0, first = 0;
    bool pageBreak = false;
    bool keepWithNext = false;

    QTextCharFormat charFormat() const
    {
        QTextCharFormat f;
        setFontNames(f, latin, eastAsia);
        f.setFontPointSize(size);
        if (bold)
            f.setFontWeight(QFont::Bold);
        if (italic)
            f.setFontItalic(true);
        if (underline)
            f.setFontUnderline(true);
        return f;
    }
    // Each non-zero indent is written twice, as the engine's Prop property and as Qt's matching
    // margin or text indent; zero indents leave both absent.
    QTextBlockFormat blockFormat() const
    {
        QTextBlockFormat f;
        f.setAlignment(align);
        if (pageBreak)
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (keepWithNext)
            f.setProperty(PropKeepWithNext, true);
        if (indent != 0)
            f.setProperty(PropLeftIndent, indent), f.setLeftMargin(indent);
        if (right != 0)
            f.setProperty(PropRightIndent, right), f.setRightMargin(right);
        if (first != 0)
            f.setProperty(PropFirstLineIndent, first), f.setTextIndent(first);
        return f;
    }
};

// An open table while its rows and cells are read. Parser keeps these on a stack, so a table
// opened inside a cell nests in it.
struct TableBuild
{
    std::shared_ptr<TableTree> table;
    // Every grid slot covered by a cell, spans included, keyed as row*1000+column. For example,
    // row 2, column 3 is key 2003.
    QHash<qint64, int> occupied; // row * 1000 + column -> cell index
    // Stays -1 until the first row statement. cell is -1 until a cell of the current row is read,
    // and currentItems refuses paragraphs before that.
    int row = -1;
    int column = 0;
    int cell = -1;
    // The item list that receives the finished table at end: either the document's items or those
    // of the cell that was current when table was read.
    QVector<Item>* parent = nullptr;
};

class Parser
{
public:
    explicit Parser(const QString& baseDir) : m_baseDir(baseDir) {}

    // Reads everything and rejects a table still open at the end. It then makes sure the items end
    // with a paragraph, adding an empty one in the default format when the last item is a table or
    // there are no items.
    ScriptResult parse(const QString& text)
    {
        read(text);
        if (!m_tables.isEmpty())
            error(QStringLiteral("表格没有以 end 结束。"));
        if (m_result.tree.items.isEmpty() || m_result.tree.items.last().isTable())
            m_result.tree.items.append(paragraphItem(m_default, QString()));
        return m_result;
    }

private:
    // include calls this again for each included file, so m_line and the variant filters apply to
    // whichever file is being read.
    void read(const QString& text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // Line numbers count from 1 and include blank and comment lines, so errors name the
            // line as an editor shows it.
            m_line = i + 1;
            QString line = lines[i];
            // Strips the carriage return of CRLF files, which splitting on '\n' alone leaves
            // behind.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
                continue;
            int lead = 0;
            while (lead < line.size() && line.at(lead).isSpace())
                ++lead;
            const Statement st = split(line.mid(lead)); // blanks at the end of a text are part of it
            // only= keeps a statement just when its value equals the current variant, and except=
            // drops it just then. Both are checked before dispatch, so a dropped statement's
            // keyword and attributes are never checked.
            if (st.attrs.contains(QStringLiteral("only")) && st.attrs.value(QStringLiteral("only")) != m_variant)
                continue;
            if (st.attrs.contains(QStringLiteral("except")) && st.attrs.value(QStringLiteral("except")) == m_variant)
                continue;
            if (st.keyword == QLatin1String("include"))
                include(st);
            else
                statement(st);
        }
    }

    // The statements of another description, read here as if they stood in its place.
    void include(const Statement& st)
    {
        // The file is resolved against the folder of the file being read. error throws, so nothing
        // below runs after it.
        const QString file = st.attrs.value(QStringLiteral("file"));
        if (file.isEmpty())
            error(QStringLiteral("include 没有给出 file。"));
        // At most eight descriptions may be open in the include chain, which also ends a file that
        // includes itself.
        if (m_includes.size() >= 8)
            error(QStringLiteral("include 嵌套太深。"));
        const QString path = QDir(m_baseDir).filePath(file);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            error(QStringLiteral("找不到文档描述“%1”。").arg(file));
        // break only arms m_breakNext. The next p read outside a table gets a page break, whether
        // it comes from the included file or after it.
        if (st.attrs.contains(QStringLiteral("break")))
            m_breakNext = true;
        // Folder, variant and line are restored after the included file, so paths, filters and
        // error lines of the including file are right again. m_default is not restored, so default
        // statements in the included file carry on after it.
        const QString savedBase = m_baseDir, savedVariant = m_variant;
        const int savedLine = m_line;
        m_includes.append(file);
        m_baseDir = QFileInfo(path).absolutePath();
        if (st.attrs.contains(QStringLiteral("variant")))
            m_variant = st.attrs.value(QStringLiteral("variant"));
        // Decoded as UTF-8. The nested read shares m_result, m_tables and m_default with the
        // caller.
        read(QString::fromUtf8(f.readAll()));
        m_includes.removeLast();
        m_baseDir = savedBase;
        m_variant = savedVariant;
        m_line = savedLine;
    }

    // The message names the innermost included file (none for the top text) and the line within
    // it. The thrown WordError ends the whole parse.
    [[noreturn]] void error(const QString& why) const
    {
        const QString where = m_includes.isEmpty() ? QString() : QStringLiteral("“%1”").arg(m_includes.last());
        throw WordError(WordError::BadFile, QStringLiteral("文档描述%1第 %2 行：%3").arg(where).arg(m_line).arg(why));
    }

    // Words are split on blanks, tabs and unquoted '|'. Double quotes may open and close anywhere
    // in a word and are dropped, so latin="Times New Roman" gives the value Times New Roman. For
    // example, 'p align=center |  Hi ' gives keyword p, attrs {align: center} and text ' Hi ',
    // since only one blank after '|' is skipped.
    Statement split(const QString& line) const
    {
        Statement st;
        int i = 0;
        auto word = [&] {
            QString w;
            bool quoted = false;
            while (i < line.size()) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('"')) {
                    quoted = !quoted;
                    ++i;
                    continue;
                }
                if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('|')))
                    break;
                w += c;
                ++i;
            }
            // A quote left open at the end of the line is an error.
            if (quoted)
                error(QStringLiteral("引号没有配对。"));
            return w;
        };
        auto blanks = [&] {
            while (i < line.size() && (line.at(i) == QLatin1Char(' ') || line.at(i) == QLatin1Char('\t')))
                ++i;
        };
        st.keyword = word();
        for (;;) {
            blanks();
            if (i >= line.size())
                break;
            // Everything after the first unquoted '|' is text, so the text may itself hold '|',
            // '=' and quotes.
            if (line.at(i) == QLatin1Char('|')) {
                st.hasText = true;
                ++i;
                if (i < line.size() && line.at(i) == QLatin1Char(' '))
                    ++i;
                st.text = unescape(line.mid(i));
                break;
            }
            const QString w = word();
            const int eq = w.indexOf(QLatin1Char('='));
            const QString key = eq < 0 ? w : w.left(eq);
            // A word without '=' is a flag with an empty value. Only the first '=' splits, so a
            // value may contain further '='.
            st.attrs.insert(key, eq < 0 ? QString() : w.mid(eq + 1));
            st.order.append(key);
        }
        return st;
    }

    // Backslash escapes: backslash-t gives a tab and backslash-n a Unicode line separator, which
    // breaks the line inside the paragraph. Any other escaped character stands for itself, and a
    // lone backslash at the end is kept.
    QString unescape(const QString& s) const
    {
        QString out;
        for (int i = 0; i < s.size(); ++i) {
            if (s.at(i) == QLatin1Char('\\') && i + 1 < s.size()) {
                const QChar n = s.at(++i);
                if (n == QLatin1Char('t'))
                    out += QLatin1Char('\t');
                else if (n == QLatin1Char('n'))
                    out += QChar::LineSeparator;
                else
                    out += n;
            } else {
                out += s.at(i);
            }
        }
        return out;
    }

    // Returns points. A two-letter unit suffix sets the factor (cm 72/2.54, mm 72/25.4, in 72, pt
    // 1), em uses the given font size, and no suffix means points. For example, '2.54cm' gives 72
    // and '2em' with em 10.5 gives 21. Non-numbers and results beyond 2000 points either way are
    // errors.
    double measure(const QString& value, double em) const
    {
        QString v = value.trimmed();
        double factor = 1;
        for (auto [unit, f] : {std::pair{"cm", 72 / 2.54}, {"mm", 72 / 25.4}, {"in", 72.0}, {"pt", 1.0}}) {
            if (v.endsWith(QLatin1String(unit))) {
                v.chop(2);
                factor = f;
                break;
            }
        }
        if (v.endsWith(QLatin1String("em"))) {
            v.chop(2);
            factor = em;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d) || qAbs(d * factor) > 2000)
            error(QStringLiteral("“%1”不是长度。").arg(value));
        return d * factor;
    }

    // Applies attributes in written order to the copy f. Flags turn on unless their value is 'no'.
    // em measures use the size reached so far: 'size=20 indent=2em' indents 40pt, while
    // 'indent=2em size=20' uses the earlier size. font= sets the Latin name, and also the East
    // Asian name when the name is an East Asian one.
    Format formatWith(Format f, const Statement& st) const
    {
        for (const QString& key : st.order) {
            const QString v = st.attrs.value(key);
            if (key == QLatin1String("font")) {
                f.latin = v;
                if (isEastAsianFontName(v))
                    f.eastAsia = v;
            } else if (key == QLatin1String("latin")) {
                f.latin = v;
            } else if (key == QLatin1String("eastasia")) {
                f.eastAsia = v;
            } else if (key == QLatin1String("size")) {
                bool ok = false;
                f.size = v.toDouble(&ok);
                if (!ok || f.size < 1 || f.size > 1638)
                    error(QStringLiteral("“%1”不是字号。").arg(v));
            } else if (key == QLatin1String("bold")) {
                f.bold = v != QLatin1String("no");
            } else if (key == QLatin1String("italic")) {
                f.italic = v != QLatin1String("no");
            } else if (key == QLatin1String("underline")) {
                f.underline = v != QLatin1String("no");
            } else if (key == QLatin1String("align")) {
                if (v == QLatin1String("left"))
                    f.align = Qt::AlignLeft;
                else if (v == QLatin1String("center"))
                    f.align = Qt::AlignHCenter;
                else if (v == QLatin1String("right"))
                    f.align = Qt::AlignRight;
                else if (v == QLatin1String("justify"))
                    f.align = Qt::AlignJustify;
                else
                    error(QStringLiteral("对齐方式“%1”无效。").arg(v));
            } else if (key == QLatin1String("indent")) {
                f.indent = measure(v, f.size);
            } else if (key == QLatin1String("right")) {
                f.right = measure(v, f.size);
            } else if (key == QLatin1String("first")) {
                f.first = measure(v, f.size);
            } else if (key == QLatin1String("break")) {
                f.pageBreak = v != QLatin1String("no");
            } else if (key == QLatin1String("keep")) {
                f.keepWithNext = v != QLatin1String("no");
            } else if (key != QLatin1String("span") && key != QLatin1String("rowspan") &&
                       key != QLatin1String("vmerge") && key != QLatin1String("only") &&
                       key != QLatin1String("except")) {
                // span, rowspan, vmerge, only and except belong to cells and to filtering and pass
                // silently; any other key is an error here.
                error(QStringLiteral("不认识的属性“%1”。").arg(key));
            }
        }
        return f;
    }

    // The paragraph mark gets the character format too, so an empty paragraph still carries the
    // font and size. No run is added for empty text.
    Item paragraphItem(const Format& f, const QString& text) const
    {
        Paragraph p;
        p.format = f.blockFormat();
        p.markFormat = f.charFormat();
        if (!text.isEmpty())
            p.runs.append({text, f.charFormat()});
        return Item{p, nullptr};
    }

    // Inside a table, paragraphs go to the current cell of the innermost table; a table with no
    // cell yet is an error.
    QVector<Item>& currentItems()
    {
        if (m_tables.isEmpty())
            return m_result.tree.items;
        TableBuild& t = m_tables.last();
        if (t.cell < 0)
            error(QStringLiteral("段落必须在 cell 之后。"));
        return t.table->cells[t.cell].items;
    }

    void statement(const Statement& st)
    {
        const QString& k = st.keyword;
        if (k == QLatin1String("page")) {
            // Page sizes are kept in twentieths of a point: measure with em 12 gives points, which
            // are multiplied by 20 and rounded. For example, width=21cm is 595.28pt and is stored
            // as 11906. Attributes that are not given keep the PageSetup's existing values.
            PageSetup& p = m_result.page;
            auto tw = [&](const char* key, int& v) {
                if (st.attrs.contains(QLatin1String(key)))
                    v = qRound(measure(st.attrs.value(QLatin1String(key)), 12) * 20);
            };
            tw("width", p.width);
            tw("height", p.height);
            tw("top", p.marginTop);
            tw("bottom", p.marginBottom);
            tw("left", p.marginLeft);
            tw("right", p.marginRight);
        } else if (k == QLatin1String("default")) {
            // Changes the format that every later statement starts from, including those in
            // included files and those after them.
            m_default = formatWith(m_default, st);
        } else if (k == QLatin1String("p")) {
            Format f = formatWith(m_default, st);
            // A pending include break goes only to the next paragraph outside a table; paragraphs
            // inside tables leave it pending.
            if (m_breakNext && m_tables.isEmpty()) {
                f.pageBreak = true;
                m_breakNext = false;
            }
            currentItems().append(paragraphItem(f, st.text));
        } else if (k == QLatin1String("+")) {
            QVector<Item>& items = currentItems();
            if (items.isEmpty() || items.last().isTable())
                error(QStringLiteral("“+”前面没有段落。"));
            const Format f = formatWith(m_default, st);
            if (!st.text.isEmpty())
                items.last().paragraph.runs.append({st.text, f.charFormat()});
        } else if (k == QLatin1String("image")) {
            image(st);
        } else if (k == QLatin1String("table")) {
            table(st);
        } else if (k == QLatin1String("row")) {
            if (m_tables.isEmpty())
                error(QStringLiteral("row 必须在 table 之内。"));
            TableBuild& t = m_tables.last();
            // rows grows with each row statement, so an empty row still counts; cell may raise it
            // further for row spans.
            t.row += 1;
            t.column = 0;
            t.cell = -1;
            t.table->rows = t.row + 1;
        } else if (k == QLatin1String("cell")) {
            cell(st);
        } else if (k == QLatin1String("end")) {
            endTable();
        } else {
            error(QStringLiteral("不认识的语句“%1”。").arg(k));
        }
    }

    // parent is taken before the push, so a table opened inside a cell nests in that cell. Widths
    // are measured against the default size, and borders are on unless borders=no.
    void table(const Statement& st)
    {
        TableBuild t;
        t.parent = &currentItems();
        t.table = std::make_shared<TableTree>();
        for (const QString& w : st.attrs.value(QStringLiteral("widths")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            t.table->columnWidths.append(measure(w, m_default.size));
        t.table->format.setProperty(PropTableBorders, st.attrs.value(QStringLiteral("borders")) != QLatin1String("no"));
        if (st.attrs.contains(QStringLiteral("indent")))
            t.table->format.setProperty(PropTableIndent,
                                        measure(st.attrs.value(QStringLiteral("indent")), m_default.size));
        m_tables.append(t);
    }

    void cell(const Statement& st)
    {
        // The column first skips slots taken by row spans or merges from earlier rows, so cell
        // statements fill only free slots.
        if (m_tables.isEmpty() || m_tables.last().row < 0)
            error(QStringLiteral("cell 必须在 row 之后。"));
        TableBuild& t = m_tables.last();
        const int r = t.row;
        while (t.occupied.contains(qint64(r) * 1000 + t.column))
            ++t.column;
        const Format f = formatWith(m_default, st);
        // vmerge extends the cell directly above, which must end exactly at this row. For example,
        // take a cell at row 0 with span=2, then 'cell vmerge' in row 1 at column 0. Since 0 + 1
        // == 1, its rowSpan becomes 2, slots (1,0) and (1,1) are taken and the column moves to 2.
        // Later p statements go into that merged cell.
        if (st.attrs.contains(QStringLiteral("vmerge"))) {
            const int above = t.occupied.value(qint64(r - 1) * 1000 + t.column, -1);
            if (above < 0 || t.table->cells[above].row + t.table->cells[above].rowSpan != r)
                error(QStringLiteral("vmerge 的上方没有可以合并的单元格。"));
            CellTree& c = t.table->cells[above];
            c.rowSpan += 1;
            for (int k = 0; k < c.columnSpan; ++k)
                t.occupied.insert(qint64(r) * 1000 + c.column + k, above);
            t.column = c.column + c.columnSpan;
            t.cell = above;
            // The merged cell gets a paragraph only for non-empty text, unlike a new cell, which
            // gets one for any '|'.
            if (st.hasText && !st.text.isEmpty())
                c.items.append(paragraphItem(f, st.text));
            return;
        }
        CellTree c;
        c.row = r;
        c.column = t.column;
        // Missing or unreadable spans count as 1, because toInt gives 0 and qMax raises it to 1.
        c.columnSpan = qMax(1, st.attrs.value(QStringLiteral("span"), QStringLiteral("1")).toInt());
        c.rowSpan = qMax(1, st.attrs.value(QStringLiteral("rowspan"), QStringLiteral("1")).toInt());
        if (st.hasText)
            c.items.append(paragraphItem(f, st.text));
        const int index = t.table->cells.size();
        t.table->cells.append(c);
        for (int dr = 0; dr < c.rowSpan; ++dr)
            for (int k = 0; k < c.columnSpan; ++k)
                t.occupied.insert(qint64(r + dr) * 1000 + c.column + k, index);
        t.column += c.columnSpan;
        t.cell = index;
        // A row span reaching past the last row statement extends the table's row count.
        t.table->rows = qMax(t.table->rows, r + c.rowSpan);
    }

    // Completes the innermost table. The column count is the larger of the widths count and the
    // cells' extent, gaps in the grid get empty cells, and the cells are sorted row by row. For
    // example, widths=4cm,6cm with a cell at column 2 fails, because widths gives 2 columns and
    // the table has 3.
    void endTable()
    {
        if (m_tables.isEmpty())
            error(QStringLiteral("end 前面没有 table。"));
        TableBuild t = m_tables.takeLast();
        TableTree& table = *t.table;
        int columns = table.columnWidths.size();
        for (const CellTree& c : table.cells)
            columns = qMax(columns, c.column + c.columnSpan);
        if (columns == 0 || table.rows == 0)
            error(QStringLiteral("表格是空的。"));
        table.columns = columns;
        if (!table.columnWidths.isEmpty() && table.columnWidths.size() != columns)
            error(QStringLiteral("widths 给出 %1 列，表格却有 %2 列。").arg(table.columnWidths.size()).arg(columns));
        for (int r = 0; r < table.rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (!t.occupied.contains(qint64(r) * 1000 + c)) {
                    CellTree cell;
                    cell.row = r;
                    cell.column = c;
                    table.cells.append(cell);
                }
        // A cell must end with a paragraph, so one that is empty or ends with a nested table gets
        // an empty default paragraph.
        for (CellTree& c : table.cells)
            if (c.items.isEmpty() || c.items.last().isTable())
                c.items.append(paragraphItem(m_default, QString()));
        std::sort(table.cells.begin(), table.cells.end(), [](const CellTree& a, const CellTree& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        Item item;
        item.table = t.table;
        t.parent->append(item);
    }

    // Reads the image relative to the current file's folder and checks that QImage can decode it.
    // Width and height default to the pixel size at 96 per inch, each taken on its own: 192 pixels
    // give 144pt, and giving only width leaves the height at its natural size.
    void image(const Statement& st)
    {
        const QString file = st.attrs.value(QStringLiteral("file"));
        QFile f(QDir(m_baseDir).filePath(file));
        if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
            error(QStringLiteral("找不到图片文件“%1”。").arg(file));
        const QByteArray bytes = f.readAll();
        QImage img;
        if (!img.loadFromData(bytes))
            error(QStringLiteral("“%1”不是图片。").arg(file));
        const double w = st.attrs.contains(QStringLiteral("width"))
                             ? measure(st.attrs.value(QStringLiteral("width")), m_default.size)
                             : img.width() * 72.0 / 96.0;
        const double h = st.attrs.contains(QStringLiteral("height"))
                             ? measure(st.attrs.value(QStringLiteral("height")), m_default.size)
                             : img.height() * 72.0 / 96.0;
        // Images are stored under the name imageResourceName derives from their bytes; inserting
        // under the same name again replaces the entry.
        const QString name = imageResourceName(bytes);
        m_result.tree.images.insert(name, {bytes, QString()});
        QTextImageFormat fmt;
        fmt.setName(name);
        // The Qt format holds pixels (points times 96/72) for display, while the Prop properties
        // keep the points.
        fmt.setWidth(w * 96 / 72);
        fmt.setHeight(h * 96 / 72);
        fmt.setProperty(PropImageWidthPt, w);
        fmt.setProperty(PropImageHeightPt, h);
        QVector<Item>& items = currentItems();
        // An image needs a paragraph to sit in, so at the start or after a table a new empty
        // default paragraph is made.
        if (items.isEmpty() || items.last().isTable())
            items.append(paragraphItem(m_default, QString()));
        items.last().paragraph.runs.append({QString(QChar::ObjectReplacementCharacter), fmt});
    }

    // Folder of the file being read; include swaps in the included file's folder while that file
    // is read.
    QString m_baseDir;
    ScriptResult m_result;
    Format m_default;
    QList<TableBuild> m_tables;
    int m_line = 0;
    QString m_variant;      // the variant being read: its "only=" statements are kept, its "except=" ones left out
    QStringList m_includes; // the descriptions being included, innermost last
    // Set by include with break and cleared by the next paragraph outside a table.
    bool m_breakNext = false;
};

} // namespace

// A fresh Parser is made for each call, and the first error ends the parse by exception.
ScriptResult parseDocumentScript(const QString& text, const QString& baseDir)
{
    Parser p(baseDir);
    return p.parse(text);
}

} // namespace docengine
