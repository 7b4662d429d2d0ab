#include "query/QueryResultFile.h"

#include "platform/dbase/DbfWriter.h"
#include "platform/dbase/Gbk.h"
#include "platform/files/AtomicFile.h"
#include "platform/spreadsheet/Workbook.h"

#include <QDate>
#include <QDateTime>

namespace QueryResultFile {

namespace {

void appendLine(QString& line, Format format, const QList<Column>& columns, const QVariantList& row);

const QString SheetName = QStringLiteral("申报书");

// A number as the short form of the text files: at most seven significant digits for Single, no zero before
// the decimal point, a blank in front of a value that is not negative and one after it.
QString numberText(const QVariant& v, QueryField::Type type)
{
    QString s;
    if (type == QueryField::Type::Integer) {
        s = QString::number(v.toLongLong());
    } else {
        s = QString::number(float(v.toDouble()), 'g', 7).toUpper();
        if (s.startsWith(QLatin1String("0.")))
            s.remove(0, 1);
        else if (s.startsWith(QLatin1String("-0.")))
            s.remove(1, 1);
    }
    if (!s.startsWith(QLatin1Char('-')))
        s.prepend(QLatin1Char(' '));
    return s + QLatin1Char(' ');
}

QString dateText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        QString s = dt.date().toString(QStringLiteral("yyyy/M/d"));
        if (dt.time() != QTime(0, 0))
            s += dt.time().toString(QStringLiteral(" H:mm:ss"));
        return s;
    }
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy/M/d"));
    return v.toString();
}

QString quoted(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool needsQuotes(const QString& s)
{
    for (const QChar c : s)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    return false;
}

Outcome writeText(Format format, const QString& path, const QList<Column>& columns, const QList<QVariantList>& rows)
{
    QString text;
    text.reserve(rows.size() * columns.size() * 12);
    for (const QVariantList& row : rows)
        appendLine(text, format, columns, row);
    Outcome out;
    out.ok = files::writeFileAtomically(path, gbk::encode(text), &out.error);
    return out;
}

Outcome writeExcel(const QString& path, const QList<Column>& columns, const QList<QVariantList>& rows, Header header)
{
    spreadsheet::Workbook book(path);
    Outcome out;
    const int sheet = book.addSheet(SheetName);
    QStringList names;
    for (const Column& c : columns)
        names.append(header == Header::ShownNames ? c.field.shownName : c.field.field);
    bool ok = sheet >= 0 && book.writeHeader(sheet, names);
    for (qsizetype i = 0; ok && i < rows.size(); ++i)
        ok = book.appendRow(sheet, rows[i]);
    ok = ok && book.save();
    out.ok = ok;
    out.truncated = book.truncatedCells();
    if (!ok)
        out.error = book.errorString();
    return out;
}

Outcome writeDbase(const QString& path, const QList<Column>& columns, const QList<QVariantList>& rows)
{
    QList<dbase::DbfField> fields;
    for (const Column& c : columns) {
        switch (c.field.type) {
        case QueryField::Type::Text:
            fields.append(dbase::DbfField::character(c.field.field, c.textSize > 0 ? qMin(c.textSize, 254) : 254));
            break;
        case QueryField::Type::Integer:
            fields.append(dbase::DbfField::numeric(c.field.field, 11));
            break;
        case QueryField::Type::Single:
            fields.append(dbase::DbfField::numeric(c.field.field, 20, 5));
            break;
        case QueryField::Type::Date:
            fields.append(dbase::DbfField::date(c.field.field));
            break;
        }
    }
    dbase::DbfWriter writer(fields);
    Outcome out;
    if (!writer.isValid()) {
        out.error = writer.errorString();
        return out;
    }
    for (const QVariantList& row : rows) {
        if (!writer.addRecord(row)) {
            out.error = writer.errorString();
            return out;
        }
    }
    out.ok = writer.save(path);
    out.truncated = writer.truncatedValues();
    if (!out.ok)
        out.error = writer.errorString();
    return out;
}

} // namespace

namespace {

void appendLine(QString& line, Format format, const QList<Column>& columns, const QVariantList& row)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        const QVariant v = i < row.size() ? row[i] : QVariant();
        if (v.isNull())
            continue;
        const QueryField::Type type = columns[i].field.type;
        if (columns[i].field.isNumber()) {
            line += numberText(v, type);
            continue;
        }
        const QString s = type == QueryField::Type::Date ? dateText(v) : v.toString();
        line += format == Format::Sdf || needsQuotes(s) ? quoted(s) : s;
    }
    line += QLatin1String("\r\n");
}

} // namespace

QByteArray textLine(Format format, const QList<Column>& columns, const QVariantList& row)
{
    QString line;
    appendLine(line, format, columns, row);
    return gbk::encode(line);
}

Outcome write(Format format, const QString& path, const QList<Column>& columns, const QList<QVariantList>& rows,
              Header header)
{
    switch (format) {
    case Format::Excel:
        return writeExcel(path, columns, rows, header);
    case Format::Dbase:
        return writeDbase(path, columns, rows);
    case Format::Csv:
    case Format::Sdf:
        return writeText(format, path, columns, rows);
    }
    return {};
}

} // namespace QueryResultFile
