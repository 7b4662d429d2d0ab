/*
 * Lays a table report out on a paged device, paints it, and turns it into PDF bytes or a PDF file.
 * Geometry works out the fonts, column widths and fixed heights in the device's pixels. layOut
 * uses it to measure every row and split the rows into pages; render paints each page using those
 * same measured heights, so measuring and painting agree. paginate runs only the layout. toPdf
 * renders into an in-memory PDF writer and then renames the radicals in its text layer, and
 * writePdf saves the result through an atomic file.
 */
#include "platform/report/TableReport.h"

#include "platform/files/AtomicFile.h"
#include "platform/report/PdfTextLayer.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QVector>

namespace report {

namespace {

// Everything about a report's geometry on one device, in device pixels.
class Geometry
{
public:
    Geometry(const TableReport& report, QPaintDevice* device) : m_report(report), m_device(device)
    {
        body = QFont(report.fontFamily);
        body.setPointSizeF(report.fontPoints);
        header = body;
        header.setBold(true);
        title = body;
        title.setPointSizeF(report.fontPoints * 1.6);
        title.setBold(true);

        pageWidth = device->width();
        pageHeight = device->height();
        // Cell padding of 60 twips across and 40 down, which at 600 dpi is 25 and about 17 pixels.
        padX = px(60);
        padY = px(40);

        qreal wanted = 0;
        for (const Column& c : report.columns)
            wanted += px(c.widthTwips);
        // Columns that fit keep their widths, and wider ones shrink in proportion. For example,
        // three columns of 4320 twips at 600 dpi want 5400 px; on a page 4252 px wide each becomes
        // about 1417 px.
        const qreal scale = wanted > pageWidth && wanted > 0 ? pageWidth / wanted : 1.0;
        for (const Column& c : report.columns)
            widths.append(px(c.widthTwips) * scale);
        tableWidth = wanted * scale;
        // The table is centred; left is 0 when the table was scaled to the page width.
        left = (pageWidth - tableWidth) / 2;

        const qreal line = QFontMetricsF(body, device).height();
        // The page number sits in a band two body lines high.
        footerHeight = line * 2;
        titleHeight = 0;
        // Each title line takes 1.3 times its font's height, as render paints it, and one body
        // line separates the titles from the table.
        for (int i = 0; i < report.titleLines.size(); ++i)
            titleHeight += QFontMetricsF(i == 0 ? title : body, device).height() * 1.3;
        if (!report.titleLines.isEmpty())
            titleHeight += line;
        headerHeight = rowHeight(headerTexts(), header, true);
    }

    // 1440 twips make an inch, and the vertical logical DPI serves both directions: 1440 twips at
    // 600 dpi is 600 px.
    qreal px(int twips) const { return twips * m_device->logicalDpiY() / 1440.0; }

    QStringList headerTexts() const
    {
        QStringList texts;
        for (const Column& c : m_report.columns)
            texts.append(c.title);
        return texts;
    }

    // A cell's text flags: wrap at words, or anywhere when a word alone is wider than the cell.
    int cellFlags(const QString& text, const QFont& font, int column, bool centred) const
    {
        const Qt::Alignment align = centred ? Qt::AlignHCenter : m_report.columns[column].alignment;
        const int flags = int(align | Qt::AlignVCenter | Qt::TextWordWrap);
        const qreal inner = innerWidth(column);
        // Measured with word wrap in the inner width. A result more than half a pixel wider means
        // some word does not fit, so the text wraps anywhere instead. Measuring and painting both
        // use these flags, so row heights match the painted text.
        const QRectF r = QFontMetricsF(font, m_device).boundingRect(QRectF(0, 0, inner, 1e9), flags, text);
        if (r.width() <= inner + 0.5)
            return flags;
        return int(align | Qt::AlignVCenter | Qt::TextWrapAnywhere);
    }

    // At least one pixel, even when the padding is wider than a narrow column.
    qreal innerWidth(int column) const { return qMax<qreal>(1, widths[column] - 2 * padX); }

    qreal rowHeight(const QStringList& texts, const QFont& font, bool centred = false) const
    {
        const QFontMetricsF fm(font, m_device);
        // A row is never lower than one line plus padding, even when every cell is empty. Texts
        // beyond the last column are ignored, and missing ones count as empty.
        qreal h = fm.height();
        for (int c = 0; c < widths.size(); ++c) {
            const QString text = texts.value(c);
            if (text.isEmpty())
                continue;
            const QRectF r = fm.boundingRect(QRectF(0, 0, innerWidth(c), 1e9), cellFlags(text, font, c, centred), text);
            h = qMax(h, r.height());
        }
        return h + 2 * padY;
    }

    QFont body, header, title;
    qreal pageWidth = 0, pageHeight = 0;
    qreal padX = 0, padY = 0;
    QVector<qreal> widths;
    qreal tableWidth = 0, left = 0;
    qreal footerHeight = 0, titleHeight = 0, headerHeight = 0;

private:
    const TableReport& m_report;
    QPaintDevice* m_device;
};

// Measures the rows and puts them on pages as it goes, so that the pages can be counted while they are laid out.
QList<PageRange> layOut(const TableReport& report, const Geometry& g, QVector<qreal>* heights,
                        const PageProgress& progress = {})
{
    // One height per row, in row order, for render to paint with.
    heights->clear();
    heights->reserve(report.rows.size());
    QList<PageRange> pages;
    PageRange page;
    // The first page is announced before any row is measured.
    if (progress)
        progress(0, 0);
    // Only the first page carries the titles; later pages start below the repeated header.
    qreal y = g.titleHeight + g.headerHeight;
    const qreal bottom = g.pageHeight - g.footerHeight;
    for (int i = 0; i < report.rows.size(); ++i) {
        const qreal height = g.rowHeight(report.rows[i], g.body);
        heights->append(height);
        // A row taller than a whole page stays on a page of its own and is cut at the foot.
        if (page.count > 0 && y + height > bottom) {
            // Example: with bottom at 6000 and y at 5800, a 300-pixel row closes this page and
            // opens a new one that starts at the header's height. The page it opens always gets
            // that row, so no page is left empty.
            pages.append(page);
            page = {i, 0};
            y = g.headerHeight;
            // Reports the new page's 0-based index while its rows are still being measured.
            if (progress)
                progress(int(pages.size()), 0);
        }
        y += height;
        ++page.count;
    }
    // The last page is kept even without rows, so an empty report still has one page.
    pages.append(page);
    return pages;
}

void paintRow(QPainter& p, const Geometry& g, const QStringList& texts, qreal y, qreal height, bool isHeader)
{
    const QFont& font = isHeader ? g.header : g.body;
    p.setFont(font);
    qreal x = g.left;
    // The header band is filled before the cells, so the borders and text are drawn over it.
    if (isHeader)
        p.fillRect(QRectF(g.left, y, g.tableWidth, height), QColor(0xE8, 0xE8, 0xE8));
    for (int c = 0; c < g.widths.size(); ++c) {
        const QRectF cell(x, y, g.widths[c], height);
        const QString text = texts.value(c);
        if (!text.isEmpty()) {
            // The clip keeps overflowing text inside its cell; save and restore drop the clip
            // afterwards.
            p.save();
            p.setClipRect(cell);
            p.drawText(cell.adjusted(g.padX, g.padY, -g.padX, -g.padY), g.cellFlags(text, font, c, isHeader), text);
            p.restore();
        }
        // Borders use the pen that render sets.
        p.drawRect(cell);
        x += g.widths[c];
    }
}

} // namespace

QList<PageRange> paginate(const TableReport& report, QPagedPaintDevice* device)
{
    const Geometry g(report, device);
    QVector<qreal> heights;
    // The same layout that render uses, without progress or painting; the heights are thrown away.
    return layOut(report, g, &heights);
}

QString countedPagesTitle(const QString& title, const QString& painting, int page, int pages)
{
    // page counts from 0: ("报表", "正在生成预览", 2, 5) gives "报表 - 正在生成预览：第 3 / 5 页". While pages is 0,
    // painting is not used.
    if (pages == 0)
        return title + QStringLiteral(" - 正在排版：第 %1 页").arg(page + 1);
    return title + QStringLiteral(" - %1：第 %2 / %3 页").arg(painting).arg(page + 1).arg(pages);
}

int render(const TableReport& report, QPagedPaintDevice* device, const PageProgress& progress)
{
    QPainter p;
    // A device that cannot be painted on yields 0 pages, which toPdf takes as failure.
    if (!p.begin(device))
        return 0;
    const Geometry g(report, device);
    QVector<qreal> heights;
    const QList<PageRange> pages = layOut(report, g, &heights, progress);

    QPen pen(Qt::black);
    // Cell borders are 10 twips wide, about 4 px at 600 dpi.
    pen.setWidthF(g.px(10));
    p.setPen(pen);
    for (int n = 0; n < pages.size(); ++n) {
        if (progress)
            progress(n, int(pages.size()));
        // A failed new page ends the painting and reports 0, just as a device that could not be
        // begun does.
        if (n > 0 && !device->newPage()) {
            p.end();
            return 0;
        }
        qreal y = 0;
        if (n == 0) {
            for (int i = 0; i < report.titleLines.size(); ++i) {
                const QFont& font = i == 0 ? g.title : g.body;
                const qreal h = QFontMetricsF(font, device).height() * 1.3;
                p.setFont(font);
                p.drawText(QRectF(0, y, g.pageWidth, h), Qt::AlignCenter, report.titleLines[i]);
                y += h;
            }
            // Rows start at titleHeight, which adds the gap line after the titles to what was
            // painted above.
            y = g.titleHeight;
        }
        paintRow(p, g, g.headerTexts(), y, g.headerHeight, true);
        y += g.headerHeight;
        for (int i = pages[n].first; i < pages[n].first + pages[n].count; ++i) {
            // Rows are painted with the heights measured during layout, not measured again.
            paintRow(p, g, report.rows[i], y, heights[i], false);
            y += heights[i];
        }
        p.setFont(g.body);
        // %1 is the page counted from 1, %2 the number of pages.
        p.drawText(QRectF(0, g.pageHeight - g.footerHeight, g.pageWidth, g.footerHeight), Qt::AlignCenter,
                   report.pageNumberFormat.arg(n + 1).arg(pages.size()));
    }
    p.end();
    return int(pages.size());
}

QByteArray toPdf(const TableReport& report, const PageProgress& progress)
{
    QBuffer buffer;
    // The PDF is written into memory, so its text layer can be rewritten before anything reaches
    // disk.
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only in this block, so it is destroyed before the buffer's bytes are
        // read.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(600);
        writer.setTitle(report.titleLines.value(0));
        // An empty result tells writePdf that rendering failed.
        if (render(report, &writer, progress) == 0)
            return {};
    }
    // The text layer names the characters painted, not radicals that share their glyphs (PdfTextLayer.h).
    QString drawn = report.titleLines.join(QString()) + report.pageNumberFormat;
    // The drawn text gathers every text the report paints. The page format's placeholders and
    // digits lie below U+2E80, so radicalNames ignores them.
    for (const Column& c : report.columns)
        drawn += c.title;
    for (const QStringList& row : report.rows)
        drawn += row.join(QString());
    // The body font's family and size, the font the rows are painted in.
    QFont font(report.fontFamily);
    font.setPointSizeF(report.fontPoints);
    return withNamedRadicals(buffer.data(), radicalNames(font, drawn));
}

bool writePdf(const TableReport& report, const QString& path, QString* error, const PageProgress& progress)
{
    const QByteArray pdf = toPdf(report, progress);
    // toPdf reports a failed rendering as an empty result.
    if (pdf.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法生成 PDF 文档。");
        return false;
    }
    return files::writeFileAtomically(path, pdf, error);
}

} // namespace report
