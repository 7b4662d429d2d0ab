#pragma once

#include "query/QueryFieldTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

// The files the query-result save window writes: the chosen fields of the selected projects as an Excel
// workbook (.xlsx, one sheet 申报书), a dBASE table, or comma-separated text in GBK without a header line.
// Every file is written to a temporary file beside the target and renamed into place.
namespace QueryResultFile {

enum class Format { Excel, Dbase, Csv, Sdf };

struct Column
{
    QueryField field;
    int textSize = 0; // the declared size of a text field in GBK bytes (the width of its dBASE field)
};

struct Outcome
{
    bool ok = false;
    QString error;
    int truncated = 0;  // values cut to what the file holds
    QString dateLosses; // what the dBASE date fields could not hold, in sentences (DbfWriter::dateLosses)
};

// The header row of a workbook holds the fields' database names, or their shown names (the preview).
enum class Header { FieldNames, ShownNames };

// Writes one file row by row, so that the rows of a large result are never held together: add() each row in
// order, then finish(). The rows go to a temporary file beside the target (a workbook through the spreadsheet
// library's constant-memory mode), renamed into place by finish(); a writer destroyed unfinished leaves nothing.
class Writer
{
public:
    Writer(Format format, const QString& path, const QList<Column>& columns, Header header = Header::FieldNames);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // False after a failure, this one or an earlier one; finish() then reports it, naming the project (projectNo)
    // whose value the file could not hold.
    bool add(const QVariantList& row, const QString& projectNo = {});
    qint64 rowCount() const { return m_rows; }
    Outcome finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    qint64 m_rows = 0;
};

// One line of the text formats, with its CR LF: values separated by ",". Text holding ",", a quote, CR or LF is
// quoted with its quotes doubled (SDF quotes every text and date value); a number is written in short form with
// a blank before a value that is not negative and one after it (12 as " 12 ", one half as " .5 "); a date as
// 2001/5/3, with its time when it has one, to the fraction of a second it holds (2001/5/3 10:30:00.250); Null as an
// empty field. A date field's value is its stored text, read here by the one date reading (values::readMoment): a
// workbook holds it as a date cell where it can, else as the stored text; a dBASE date field as its day, what it
// cannot hold named (DbfWriter::dateLosses).
QByteArray textLine(Format format, const QList<Column>& columns, const QVariantList& row);

} // namespace QueryResultFile
