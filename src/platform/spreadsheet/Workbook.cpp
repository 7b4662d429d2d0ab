/*
 * Writes an Excel workbook through libxlsxwriter, which is loaded when the first workbook is made.
 * The workbook goes to the temporary path of an atomic file, and only a successful save commits it
 * to its target; the destructor frees and discards a workbook that was never saved. Sheets come
 * from addSheet and are filled with writeHeader and appendRow strictly row after row, since the
 * library runs in constant-memory mode; Impl counts each sheet's next row. fail keeps the first
 * error, every later write then refuses, and save discards the file instead of committing it.
 */
#include "platform/spreadsheet/Workbook.h"

#include "platform/files/AtomicFile.h"
#include "platform/lazylib/LazyLibrary.h"
#include "values/DateText.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTime>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <xlsxwriter.h>

namespace spreadsheet {

// The workbook's state. book is set from a successful construction until save or the destructor
// releases it. sheets, names and rows run in parallel, indexed by the number addSheet returns, and
// rows holds each sheet's next row. The four formats belong to book and are made once by the
// constructor.
struct Workbook::Impl
{
    explicit Impl(const QString& path) : file(path) {}

    files::AtomicFile file;
    lxw_workbook* book = nullptr;
    QList<lxw_worksheet*> sheets;
    QStringList names;
    QList<int> rows;
    lxw_format* header = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
    lxw_format* fraction = nullptr; // a moment with a fraction of a second
};

namespace {

// The libxlsxwriter functions that the workbooks use. The library is loaded when the first workbook is made, not
// when the program starts.
#define VELK_XLSXWRITER_FUNCTIONS(X)                                                                                   \
    X(format_set_bold)                                                                                                 \
    X(format_set_num_format)                                                                                           \
    X(lxw_strerror)                                                                                                    \
    X(lxw_workbook_free)                                                                                               \
    X(workbook_add_format)                                                                                             \
    X(workbook_add_worksheet)                                                                                          \
    X(workbook_close)                                                                                                  \
    X(workbook_new_opt)                                                                                                \
    X(worksheet_write_boolean)                                                                                         \
    X(worksheet_write_datetime)                                                                                        \
    X(worksheet_write_number)                                                                                          \
    X(worksheet_write_string)

// Each workbook checks failure() first, so the library is loaded, once, before any of these
// functions is called.
VELK_LAZY_LIBRARY(LibXlsx, VELK_XLSXWRITER_FILE, VELK_XLSXWRITER_FUNCTIONS)

// Why a file could not be written, from errno taken right after the call (0: not known).
QString fileReason(int err)
{
    // With errno at 0 there is no system reason, and the message points to a full disk.
    return err != 0 ? files::systemReason(err) : QStringLiteral("写入文件时出错（磁盘可能已满）。");
}

// What a user reads for an error of the library, whose own texts are English. A file the library could not write
// (the workbook, its temporary files, the archive inside it) is told by the system's reason that it left in errno,
// as the program's other saves tell it (a full disk: 磁盘空间不足); err is errno taken right after the call.
QString libraryReason(lxw_error e, int err)
{
    switch (e) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        // These errors concern files, so the system's reason in errno says more.
        return fileReason(err);
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足。");
    default:
        // Anything else keeps the library's own text, wrapped in a Chinese sentence.
        return QStringLiteral("Excel写入出错（%1）。").arg(QString::fromUtf8(LibXlsx::functions().lxw_strerror(e)));
    }
}

// A text cut to at most n UTF-16 units, never between the two halves of a surrogate pair.
QString cutText(const QString& text, int n)
{
    if (text.size() <= n)
        return text;
    // Example: for a 5-unit text whose third unit is a high surrogate, n = 3 becomes 2, so the
    // pair is dropped whole rather than split.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace

Workbook::Workbook(const QString& path) : m(std::make_unique<Impl>(path))
{
    // A library that did not load leaves book null, so addSheet refuses, and save keeps this
    // reason as the first.
    if (!LibXlsx::failure().isEmpty()) {
        m_error = LibXlsx::failure();
        return;
    }
    // The library writes to the atomic file's temporary path; the target is replaced only when
    // save commits.
    if (!m->file.open()) {
        m_error = m->file.errorString();
        return;
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows are written in order and go straight to disk
    // ZIP64 lets the archive grow past the 4 GiB limit of the plain zip format.
    options.use_zip64 = LXW_TRUE;
    // encodeName gives the path in the file system's own encoding.
    m->book = LibXlsx::functions().workbook_new_opt(QFile::encodeName(m->file.tempPath()).constData(), &options);
    if (!m->book) {
        fail(QStringLiteral("无法建立Excel工作簿“%1”。").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // A bold header format and three date formats; writeCell picks a date format by the time of
    // day.
    m->header = LibXlsx::functions().workbook_add_format(m->book);
    LibXlsx::functions().format_set_bold(m->header);
    m->date = LibXlsx::functions().workbook_add_format(m->book);
    LibXlsx::functions().format_set_num_format(m->date, "yyyy-mm-dd");
    m->dateTime = LibXlsx::functions().workbook_add_format(m->book);
    LibXlsx::functions().format_set_num_format(m->dateTime, "yyyy-mm-dd hh:mm:ss");
    m->fraction = LibXlsx::functions().workbook_add_format(m->book);
    LibXlsx::functions().format_set_num_format(m->fraction, "yyyy-mm-dd hh:mm:ss.000");
}

bool Workbook::holdsDate(QDate date)
{
    // Years 1900 through 9999, the range of Excel's dates; writeCell writes other dates as text.
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

Workbook::~Workbook()
{
    // book is still set only when save never ran, because save clears it on every path past its
    // first check; the library's memory is freed once.
    if (m->book) {
        // An unsaved workbook: free it without writing, then throw its file away.
        LibXlsx::functions().lxw_workbook_free(m->book);
        m->book = nullptr;
    }
    m->file.discard();
}

bool Workbook::fail(const QString& reason)
{
    // Only the first reason is kept, so the user reads the error that started the failure;
    // returning false lets callers write return fail(...).
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

int Workbook::addSheet(const QString& wanted)
{
    // No sheet is added after an error, after save, or when the workbook was never made.
    if (!isOk() || !m->book)
        return -1;
    QString name = wanted;
    // Characters a sheet name may not hold become underscores, e.g. "a/b" becomes "a_b".
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, QLatin1Char('_'));
    // Excel allows at most 31 characters and no apostrophe at either end of a name; a name left
    // empty becomes "Sheet".
    name = cutText(name.trimmed(), 31);
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    const QString base = name;
    // Names must differ regardless of case. A repeat gets a number, with the base shortened so the
    // name stays within 31: a second "Data" becomes "Data1", and a second 31-character name keeps
    // its first 30 characters plus "1".
    for (int n = 1; m->names.contains(name, Qt::CaseInsensitive); ++n) {
        const QString suffix = QString::number(n);
        name = cutText(base, 31 - int(suffix.size())) + suffix;
    }
    lxw_worksheet* sheet = LibXlsx::functions().workbook_add_worksheet(m->book, name.toUtf8().constData());
    if (!sheet) {
        fail(QStringLiteral("无法在Excel工作簿中加入工作表“%1”。").arg(name));
        return -1;
    }
    m->sheets.append(sheet);
    m->names.append(name);
    // A new sheet starts at row 0, and its number is its position in sheets.
    m->rows.append(0);
    return int(m->sheets.size()) - 1;
}

QString Workbook::sheetName(int sheet) const
{
    return sheet >= 0 && sheet < m->names.size() ? m->names[sheet] : QString();
}

int Workbook::rowCount(int sheet) const
{
    return sheet >= 0 && sheet < m->rows.size() ? m->rows[sheet] : 0;
}

bool Workbook::writeHeader(int sheet, const QStringList& names)
{
    if (!isOk() || sheet < 0 || sheet >= m->sheets.size())
        return false;
    // Too many columns fail before any cell is written.
    if (names.size() > MaxColumns)
        return fail(QStringLiteral("列数超过了Excel工作表的%1列。").arg(MaxColumns));
    // The header goes into the sheet's next row, which is row 0 only when nothing was written
    // before it.
    const int row = m->rows[sheet];
    for (int c = 0; c < names.size(); ++c) {
        const QString text = cutText(names[c], MaxCellLength);
        // Each cut cell counts once in m_truncated.
        if (text.size() < names[c].size())
            ++m_truncated;
        // errno is cleared before each call, so a reason found there belongs to this write.
        errno = 0;
        const lxw_error e = LibXlsx::functions().worksheet_write_string(m->sheets[sheet], lxw_row_t(row), lxw_col_t(c),
                                                                        text.toUtf8().constData(), m->header);
        if (e != LXW_NO_ERROR)
            return fail(libraryReason(e, errno));
    }
    // The row is counted only once every cell of it has been written.
    m->rows[sheet] = row + 1;
    return true;
}

bool Workbook::appendRow(int sheet, const QVariantList& values)
{
    if (!isOk() || sheet < 0 || sheet >= m->sheets.size())
        return false;
    const int row = m->rows[sheet];
    // A full sheet fails the row without touching the sheet.
    if (row >= MaxRows)
        return fail(QStringLiteral("行数超过了Excel工作表的%1行。").arg(MaxRows));
    if (values.size() > MaxColumns)
        return fail(QStringLiteral("列数超过了Excel工作表的%1列。").arg(MaxColumns));
    // Cells are written left to right. The first failing cell stops the row and leaves the row
    // count where it was.
    for (int c = 0; c < values.size(); ++c)
        if (!writeCell(sheet, row, c, values[c]))
            return false;
    m->rows[sheet] = row + 1;
    return true;
}

bool Workbook::writeCell(int sheet, int row, int column, const QVariant& value)
{
    // A null value leaves the cell blank.
    if (value.isNull())
        return true;
    lxw_worksheet* ws = m->sheets[sheet];
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    lxw_error e = LXW_NO_ERROR;
    errno = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // NaN and infinities leave the cell blank, with e still LXW_NO_ERROR.
        if (std::isfinite(d))
            e = LibXlsx::functions().worksheet_write_number(ws, r, c, d, nullptr);
        break;
    }
    case QMetaType::Bool:
        e = LibXlsx::functions().worksheet_write_boolean(ws, r, c, value.toBool() ? 1 : 0, nullptr);
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // A date alone is taken as the start of its day, so it gets the date-only format.
        const QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (!dt.isValid() || !holdsDate(dt.date())) {
            // A moment the sheet's dates cannot hold, as the program writes a moment's text.
            const QString text = dt.isValid() ? values::storedMomentText({dt.date(), dt.time()}) : value.toString();
            // An invalid moment is written as the variant's own text.
            e = LibXlsx::functions().worksheet_write_string(ws, r, c, text.toUtf8().constData(), nullptr);
            break;
        }
        lxw_datetime when{};
        when.year = dt.date().year();
        when.month = dt.date().month();
        when.day = dt.date().day();
        when.hour = dt.time().hour();
        when.min = dt.time().minute();
        // Milliseconds become fractional seconds: 12:30:05.250 gives sec 5.25.
        when.sec = dt.time().second() + dt.time().msec() / 1000.0;
        const bool midnight = dt.time() == QTime(0, 0);
        // Exactly midnight shows the date alone, a moment with milliseconds shows them, and any
        // other moment shows the time to the second. A QDateTime at 00:00:00.000 therefore shows
        // as a date.
        lxw_format* form = midnight ? m->date : dt.time().msec() != 0 ? m->fraction : m->dateTime;
        e = LibXlsx::functions().worksheet_write_datetime(ws, r, c, &when, form);
        break;
    }
    default: {
        const QString full = value.toString();
        // An empty text leaves the cell blank rather than writing an empty string.
        if (full.isEmpty())
            return true;
        const QString text = cutText(full, MaxCellLength);
        if (text.size() < full.size())
            ++m_truncated;
        e = LibXlsx::functions().worksheet_write_string(ws, r, c, text.toUtf8().constData(), nullptr);
        break;
    }
    }
    // errno is taken at once, before building the message can change it.
    const int err = errno;
    // The row and column are counted from 1, as the user sees them in the sheet.
    if (e != LXW_NO_ERROR)
        return fail(QStringLiteral("无法写入Excel单元格（第%1行第%2列）：%3")
                        .arg(row + 1)
                        .arg(column + 1)
                        .arg(libraryReason(e, err)));
    return true;
}

bool Workbook::save()
{
    // book is null after a save or a failed construction. The file is discarded, and fail keeps
    // any earlier reason.
    if (!m->book) {
        m->file.discard();
        return fail(QStringLiteral("Excel工作簿已经写完或没有建立。"));
    }
    // A workbook saved without sheets gets one empty sheet named Sheet1.
    if (m->sheets.isEmpty())
        addSheet(QStringLiteral("Sheet1"));
    // The library writes each finished row to a temporary file of the sheet's and does not look at what the writes
    // returned: a disk (the temporary folder's) that fills up would cut the sheet short, and the workbook put
    // together from it would still be saved. The file's error flag tells.
    for (lxw_worksheet* ws : std::as_const(m->sheets)) {
        errno = 0;
        // optimize_tmpfile is the sheet's temporary file in constant-memory mode; when it is null
        // there is nothing to check.
        if (ws->optimize_tmpfile && (std::fflush(ws->optimize_tmpfile) != 0 || std::ferror(ws->optimize_tmpfile))) {
            const int err = errno;
            // Freed without closing, so no workbook is put together from the cut-short sheets.
            LibXlsx::functions().lxw_workbook_free(m->book);
            m->book = nullptr;
            m->file.discard();
            return fail(QStringLiteral("无法保存Excel工作簿“%1”：%2")
                            .arg(QDir::toNativeSeparators(m->file.targetPath()), fileReason(err)));
        }
    }
    errno = 0;
    const lxw_error e = LibXlsx::functions().workbook_close(m->book);
    const int err = errno;
    // After workbook_close the book is neither used nor freed again, whatever the close returned.
    m->book = nullptr;
    // An earlier header or cell error keeps the old file even when the close succeeded; m_error
    // already holds the reason.
    if (!isOk()) {
        m->file.discard();
        return false;
    }
    if (e != LXW_NO_ERROR) {
        m->file.discard();
        return fail(QStringLiteral("无法保存Excel工作簿“%1”：%2")
                        .arg(QDir::toNativeSeparators(m->file.targetPath()), libraryReason(e, err)));
    }
    // Only here is the target replaced by the written workbook.
    if (!m->file.commit())
        return fail(m->file.errorString());
    return true;
}

} // namespace spreadsheet
