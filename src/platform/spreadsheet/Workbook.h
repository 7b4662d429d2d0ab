#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace files {
class AtomicFile;
}

namespace spreadsheet {

// A small .xlsx writer: sheets by name, each a header row and then rows of values written in order.
//
// Values by type: numbers (int, double, ...) become number cells, a QDate a date cell (yyyy-mm-dd), a QDateTime
// a date-and-time cell (its fraction of a second kept and shown), a bool a logical cell, Null an empty cell,
// anything else a text cell. A date the sheet's dates cannot hold (holdsDate: before 1900) is written as the
// program's text of the moment (values::storedMomentText, "1899-12-31 10:30:00"). A text longer
// than a cell holds (32,767 characters) is cut to that length and counted in truncatedCells(), so that the
// caller can tell the user.
//
// Nothing reaches the target until save(): the workbook is written to a temporary file beside it and renamed
// into place, so a failure keeps the old file as it was. A workbook destroyed unsaved leaves nothing behind.
//
//   Workbook book(path);
//   const int sheet = book.addSheet(QStringLiteral("申报书"));
//   book.writeHeader(sheet, names);
//   for (...) book.appendRow(sheet, values);
//   if (!book.save()) show(book.errorString());
class Workbook
{
public:
    static constexpr int MaxCellLength = 32767;
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    explicit Workbook(const QString& path);
    // Whether a date cell holds the day: the years 1900 to 9999.
    static bool holdsDate(QDate date);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // False when the temporary file could not be made, or after any failure; errorString() says why.
    bool isOk() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    // Adds a sheet and gives its number, or -1 on a failure. The name is made one that a workbook accepts: the
    // characters [ ] : * ? / \ become "_", it is cut to 31 characters, an empty name becomes "Sheet" and a name
    // already taken (compared without regard to case) gets a number.
    int addSheet(const QString& name);
    QString sheetName(int sheet) const;

    // The header row (bold text) as the sheet's first row; call it before appendRow().
    bool writeHeader(int sheet, const QStringList& names);
    // The next row of the sheet.
    bool appendRow(int sheet, const QVariantList& values);
    int rowCount(int sheet) const;

    int truncatedCells() const { return m_truncated; }

    // Writes the workbook and renames it into place. The workbook is finished afterwards, whatever the result.
    bool save();

private:
    struct Impl;
    bool fail(const QString& reason);
    bool writeCell(int sheet, int row, int column, const QVariant& value);

    std::unique_ptr<Impl> m;
    QString m_error;
    int m_truncated = 0;
};

} // namespace spreadsheet
