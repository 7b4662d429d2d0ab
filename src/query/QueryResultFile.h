#pragma once

#include "query/QueryFieldTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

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
    int truncated = 0; // values cut to what the file holds
};

// The header row of a workbook holds the fields' database names, or their shown names (the preview).
enum class Header { FieldNames, ShownNames };

Outcome write(Format format, const QString& path, const QList<Column>& columns, const QList<QVariantList>& rows,
              Header header = Header::FieldNames);

// One line of the text formats, with its CR LF: values separated by ",". Text holding ",", a quote, CR or LF is
// quoted with its quotes doubled (SDF quotes every text and date value); a number is written in short form with
// a blank before a value that is not negative and one after it (12 as " 12 ", one half as " .5 "); a date as
// 2001/5/3, with its time when it has one; Null as an empty field.
QByteArray textLine(Format format, const QList<Column>& columns, const QVariantList& row);

} // namespace QueryResultFile
