#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace report {

// A column of a table report: its header, its width in twips and how its cells align. When the columns together
// are wider than the page they are narrowed in proportion.
struct Column
{
    QString title;
    int widthTwips = 1440;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A report of one table: title lines on the first page, then the column headers and the rows, the headers again
// at the top of every further page, and the page number at the foot of every page. Cells wrap within their
// column; a row never breaks across pages. Plain data: fill it and hand it to the functions below.
struct TableReport
{
    QStringList titleLines; // the first one large and bold, the others in the body font; all centred
    QList<Column> columns;
    QList<QStringList> rows; // one text per column; missing cells are empty
    // "%1" is the page, "%2" the number of pages.
    QString pageNumberFormat = QStringLiteral("第 %1 页  共 %2 页");
    QString fontFamily = QStringLiteral("宋体");
    qreal fontPoints = 10.5;
};

// The rows that each page holds, for a device of that page size: the first row and the number of rows of each
// page. An empty report still has one page (titles and headers).
struct PageRange
{
    int first = 0;
    int count = 0;
};
QList<PageRange> paginate(const TableReport& report, QPagedPaintDevice* device);

// Called as the report is laid out, before each page's rows are measured, with the page's index and 0 (the number
// of pages is not known yet); then before each page is painted with the page's index and the number of pages.
using PageProgress = std::function<void(int page, int pages)>;

// A window's title while it counts a report's pages (page and pages as PageProgress has them): title and
// " - 正在排版：第 n 页" while they are laid out, then " - <painting>：第 n / N 页" while they are painted.
QString countedPagesTitle(const QString& title, const QString& painting, int page, int pages);

// Paints the whole report onto a printer or PDF writer, starting a new page for each page after the first.
// Returns the number of pages painted, 0 when the device could not be painted on.
int render(const TableReport& report, QPagedPaintDevice* device, const PageProgress& progress = {});

// The report as a PDF document on A4 paper.
QByteArray toPdf(const TableReport& report, const PageProgress& progress = {});

// Writes the report as a PDF file, replacing the file only when the whole of it was written. On a failure the
// old file stays and *error (when given) holds a Chinese reason.
bool writePdf(const TableReport& report, const QString& path, QString* error = nullptr,
              const PageProgress& progress = {});

} // namespace report
