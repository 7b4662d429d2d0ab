#include "query/QueryResultFile.h"

#include "platform/dbase/DbfWriter.h"
#include "platform/files/AtomicFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "values/DateText.h"
#include "values/Gbk.h"
#include "values/SingleText.h"

#include <QDate>
#include <QDateTime>

#include <optional>

namespace QueryResultFile {

namespace {

void appendLine(QString& line, Format format, const QList<Column>& columns, const QVariantList& row);

const QString SheetName = QStringLiteral("申报书");

// A number as the short form of the text files: a Single as the windows show its stored decimal (an amount with
// its two decimals), no zero before the decimal point, a blank in front of a value that is not negative and one
// after it.
QString numberText(const QVariant& v, const QueryField& field)
{
    QString s;
    if (field.type == QueryField::Type::Integer) {
        s = QString::number(v.toLongLong());
    } else {
        s = values::storedSingleText(field.field, v.toDouble()).toUpper();
        if (s.startsWith(QLatin1String("0.")))
            s.remove(0, 1);
        else if (s.startsWith(QLatin1String("-0.")))
            s.remove(1, 1);
    }
    if (!s.startsWith(QLatin1Char('-')))
        s.prepend(QLatin1Char(' '));
    return s + QLatin1Char(' ');
}

// A date field's stored text in the short date form, its time of day to the fraction of a second it holds
// ("2001/5/3", "2001/5/3 10:30:00", "2001/5/3 10:30:00.250"); a text that is no date as it stands.
QString dateText(const QVariant& v)
{
    const QString text = v.toString();
    const auto moment = values::readMoment(text);
    if (!moment)
        return text;
    QString s = moment->date.toString(QStringLiteral("yyyy/M/d"));
    if (moment->hasTimeOfDay())
        s += moment->time.toString(moment->time.msec() != 0 ? QStringLiteral(" H:mm:ss.zzz")
                                                            : QStringLiteral(" H:mm:ss"));
    return s;
}

// A date field's stored text as a workbook's cell: a date cell (with its time of day) where the workbook holds the
// moment, else the stored text as it stands (a moment before 1900, a text that is no date).
QVariant workbookDate(const QVariant& v)
{
    const auto moment = values::readMoment(v.toString());
    if (!moment || !spreadsheet::Workbook::holdsDate(moment->date))
        return v;
    return moment->hasTimeOfDay() ? QVariant(QDateTime(moment->date, moment->time)) : QVariant(moment->date);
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

// The decimals of a dBASE numeric field for a Single: an amount's two; a score's seven, so that every score of
// seven significant digits from 0.1 on is written as stored.
constexpr int ScoreDecimals = values::SingleDigits;

int dbaseDecimals(const QueryField& field)
{
    return values::isAmountField(field.field) ? values::AmountDecimals : ScoreDecimals;
}

// The numeric fields are 20 characters wide: any 64-bit integer with its sign, and any amount below 10^17.
constexpr int NumberWidth = 20;

QList<dbase::DbfField> dbaseFields(const QList<Column>& columns)
{
    QList<dbase::DbfField> fields;
    for (const Column& c : columns) {
        switch (c.field.type) {
        case QueryField::Type::Text:
            fields.append(dbase::DbfField::character(c.field.field, c.textSize > 0 ? qMin(c.textSize, 254) : 254));
            break;
        case QueryField::Type::Integer:
            fields.append(dbase::DbfField::numeric(c.field.field, NumberWidth));
            break;
        case QueryField::Type::Single:
            fields.append(dbase::DbfField::numeric(c.field.field, NumberWidth, dbaseDecimals(c.field)));
            break;
        case QueryField::Type::Date:
            fields.append(dbase::DbfField::date(c.field.field));
            break;
        }
    }
    return fields;
}

// What a writer gathers before it hands bytes to the file: large enough that the system is called rarely.
constexpr qsizetype FlushBytes = 256 * 1024;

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
            line += numberText(v, columns[i].field);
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
    return values::toGbk(line);
}

struct Writer::Impl
{
    Impl(Format format, const QString& path, const QList<Column>& columns)
        : format(format), columns(columns), file(path)
    {
    }

    bool flush(bool always)
    {
        if (format == Format::Dbase) {
            if (always || pendingRecords * recordLength >= FlushBytes) {
                pendingRecords = 0;
                const bool ok = file.write(dbf->records());
                dbf->clearRecords();
                return ok;
            }
            return true;
        }
        if (always || text.size() >= FlushBytes / 2) {
            const bool ok = file.write(values::toGbk(text));
            text.resize(0); // keeps its room for the next lines
            return ok;
        }
        return true;
    }
    bool fail(const QString& reason)
    {
        if (error.isEmpty())
            error = reason;
        return false;
    }

    Format format;
    QList<Column> columns;
    files::AtomicFile file;                      // dBASE and the text formats
    std::unique_ptr<spreadsheet::Workbook> book; // Excel
    int sheet = -1;
    std::optional<dbase::DbfWriter> dbf; // dBASE: the records' form
    qsizetype recordLength = 1;
    qsizetype pendingRecords = 0;
    int roundedValues = 0; // dBASE: values written with fewer decimals than stored
    QString text;          // the text formats: lines not yet written
    QString error;
};

Writer::Writer(Format format, const QString& path, const QList<Column>& columns, Header header)
    : m(std::make_unique<Impl>(format, path, columns))
{
    if (format == Format::Excel) {
        m->book = std::make_unique<spreadsheet::Workbook>(path);
        m->sheet = m->book->addSheet(SheetName);
        QStringList names;
        for (const Column& c : columns)
            names.append(header == Header::ShownNames ? c.field.shownName : c.field.field);
        if (m->sheet < 0 || !m->book->writeHeader(m->sheet, names))
            m->fail(m->book->errorString());
        return;
    }
    if (format == Format::Dbase) {
        m->dbf.emplace(dbaseFields(columns));
        if (!m->dbf->isValid()) {
            m->fail(m->dbf->errorString());
            return;
        }
        for (const dbase::DbfField& f : m->dbf->fields())
            m->recordLength += f.length;
    }
    if (!m->file.open()) {
        m->fail(m->file.errorString());
        return;
    }
    // The header goes first with no records counted; finish() writes it again with the count.
    if (format == Format::Dbase && !m->file.write(m->dbf->headerBytes()))
        m->fail(m->file.errorString());
}

Writer::~Writer() = default;

bool Writer::add(const QVariantList& row, const QString& projectNo)
{
    if (!m->error.isEmpty())
        return false;
    ++m_rows;
    switch (m->format) {
    case Format::Excel: {
        QVariantList cells = row;
        for (int i = 0; i < m->columns.size() && i < cells.size(); ++i)
            if (m->columns[i].field.type == QueryField::Type::Date && !cells[i].isNull())
                cells[i] = workbookDate(cells[i]);
        return m->book->appendRow(m->sheet, cells) || m->fail(m->book->errorString());
    }
    case Format::Dbase:
        if (!m->dbf->addRecord(row))
            return m->fail(dbase::DbfWriter::inRecord(projectNo, m->dbf->errorString()));
        // A stored value with more decimals than its field holds is counted with the values cut.
        for (int i = 0; i < m->columns.size() && i < row.size(); ++i) {
            const QueryField& field = m->columns[i].field;
            if (field.type == QueryField::Type::Single && !row[i].isNull()) {
                const double d = row[i].toDouble();
                if (values::decimalWithin(d, dbaseDecimals(field)) != d)
                    ++m->roundedValues;
            }
        }
        ++m->pendingRecords;
        break;
    case Format::Csv:
    case Format::Sdf:
        appendLine(m->text, m->format, m->columns, row);
        break;
    }
    return m->flush(false) || m->fail(m->file.errorString());
}

Outcome Writer::finish()
{
    Outcome out;
    if (m->error.isEmpty()) {
        switch (m->format) {
        case Format::Excel:
            out.ok = m->book->save();
            out.truncated = m->book->truncatedCells();
            if (!out.ok)
                m->fail(m->book->errorString());
            break;
        case Format::Dbase: {
            if (m->dbf->recordCount() > 0xFFFFFFFFLL) {
                m->fail(QStringLiteral("记录太多，dBASE文件无法容纳。"));
                break;
            }
            const QByteArray header = m->dbf->headerBytes();
            out.ok = m->flush(true) && m->file.write("\x1a", 1) &&
                     m->file.writeAt(0, header.constData(), header.size()) && m->file.commit();
            out.truncated = m->dbf->truncatedValues() + m->roundedValues;
            out.dateLosses = m->dbf->dateLosses();
            if (!out.ok)
                m->fail(m->file.errorString());
            break;
        }
        case Format::Csv:
        case Format::Sdf:
            out.ok = m->flush(true) && m->file.commit();
            if (!out.ok)
                m->fail(m->file.errorString());
            break;
        }
    }
    out.error = m->error;
    return out;
}

} // namespace QueryResultFile
