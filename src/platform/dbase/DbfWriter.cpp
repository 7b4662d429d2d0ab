/*
 * Builds a dBASE table and its memo file in memory and writes them to disk. The constructor checks
 * the field list, fixes the widths of date, logical and memo fields, makes each name unique within
 * 10 GBK bytes and sums the record length. When any field is a memo, it also starts the memo image
 * with its header block. addRecord() formats each value into a fixed-width record added to
 * m_records, and appends any memo texts to m_memo. header() describes the fields and the current
 * record count, tableBytes() joins header, records and end mark, and save() replaces the table and
 * the memo file together.
 */
#include "platform/dbase/DbfWriter.h"

#include "platform/dbase/Gbk.h"
#include "platform/files/AtomicFile.h"
#include "values/Blanks.h"
#include "values/DateText.h"
#include "values/Gbk.h"
#include "values/QuotedText.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <optional>

namespace dbase {

namespace {

// Little-endian, low byte first: 0x1234 gives the bytes 34 12.
void putU16(char* p, quint32 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

// Low half first, so 0x00010203 gives 03 02 01 00.
void putU32(char* p, quint32 v)
{
    putU16(p, v & 0xFFFF);
    putU16(p + 2, v >> 16);
}

// The memo file's block size: it is written into the memo header, and memo pointers count blocks
// of this size.
constexpr int MemoBlock = 512;

// XMBH and xmbh count as the same name.
bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The moment a value of a date field gives: a date, a date with its time, or a text the program's one date
// reading reads (values::readMoment: "2001-05-03", "2001年5月3日", full-width digits, a time of day after it).
std::optional<values::Moment> toMoment(const QVariant& v)
{
    // A QDate or QDateTime is used directly, and an invalid one gives no moment. Any other type is
    // read through its text.
    switch (v.typeId()) {
    case QMetaType::QDate:
        if (v.toDate().isValid())
            return values::Moment{v.toDate()};
        return std::nullopt;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid())
            return values::Moment{dt.date(), dt.time()};
        return std::nullopt;
    }
    default:
        break;
    }
    return values::readMoment(v.toString());
}

} // namespace

DbfWriter::DbfWriter(const QList<DbfField>& fields)
{
    // Each check that fails sets the error, clears m_valid and returns, so addRecord() and save()
    // then do nothing.
    if (fields.isEmpty()) {
        fail(QStringLiteral("dBASE表至少要有一个字段。"));
        m_valid = false;
        return;
    }
    if (fields.size() > 255) {
        fail(QStringLiteral("dBASE表最多只能有255个字段，这里有%1个。").arg(fields.size()));
        m_valid = false;
        return;
    }
    QList<QByteArray> written;
    // f is a copy, so the widths and names changed below do not touch the caller's list.
    for (DbfField f : fields) {
        switch (f.type) {
        case FieldType::Character:
            if (f.length < 1 || f.length > 254) {
                fail(QStringLiteral("字段“%1”的宽度%2不在1到254之间。").arg(f.name).arg(f.length));
                m_valid = false;
                return;
            }
            f.decimals = 0;
            break;
        case FieldType::Numeric:
        case FieldType::Float:
            // With decimals the width must leave room for a digit and the point: width 5 allows 3
            // decimals (0.123), width 4 does not.
            if (f.length < 1 || f.length > 20 || f.decimals < 0 || f.decimals > 15 ||
                (f.decimals > 0 && f.decimals > f.length - 2)) {
                fail(
                    QStringLiteral("数值字段“%1”的宽度%2或小数位数%3不对。").arg(f.name).arg(f.length).arg(f.decimals));
                m_valid = false;
                return;
            }
            break;
        case FieldType::Date:
            f.length = 8;
            f.decimals = 0;
            break;
        case FieldType::Logical:
            f.length = 1;
            f.decimals = 0;
            break;
        case FieldType::Memo:
            f.length = 10;
            f.decimals = 0;
            m_hasMemo = true;
            break;
        }
        // The name: 10 bytes at most, cut between characters; a name already taken is cut further to make room
        // for a number.
        const QByteArray full = values::toGbk(f.name.trimmed());
        QByteArray name = gbk::cutAtCharacter(full, 10);
        const auto taken = [&](const QByteArray& n) {
            for (const QByteArray& w : std::as_const(written))
                if (sameName(w, n))
                    return true;
            return false;
        };
        // Example: 主要完成单位1 and 主要完成单位2 both cut to 主要完成单 (10 bytes). The second is taken, so with
        // suffix 1 it is cut to 9 bytes, which stops at 8 between characters, giving 主要完成1. A
        // blank name becomes 1.
        for (int n = 1; taken(name) || name.isEmpty(); ++n) {
            const QByteArray suffix = QByteArray::number(n);
            name = gbk::cutAtCharacter(full, 10 - int(suffix.size())) + suffix;
        }
        written.append(name);
        f.name = values::fromGbk(name);
        m_fields.append(f);
        // m_recordLength starts at 1 for the first byte of each record, the deletion mark, which
        // addRecord() leaves blank.
        m_recordLength += f.length;
    }
    // The header stores the record length in 16 bits.
    if (m_recordLength > 65535) {
        fail(QStringLiteral("dBASE记录的长度%1超过了65535字节。").arg(m_recordLength));
        m_valid = false;
        return;
    }
    if (m_hasMemo) {
        // Block 0 is the memo file's header: the next free block and, at offset 20, the block size.
        m_memo = QByteArray(MemoBlock, '\0');
        // Block 1 is the first free one, since block 0 is this header.
        putU32(m_memo.data(), 1);
        putU16(m_memo.data() + 20, MemoBlock);
    }
}

bool DbfWriter::fail(const QString& reason)
{
    m_error = reason;
    return false;
}

bool DbfWriter::appendMemo(const QString& text, QByteArray* pointer)
{
    const QByteArray bytes = values::toGbk(text);
    // The image is always whole blocks, so its size divided by 512 is the number of the block
    // where this entry starts: 512 bytes gives block 1.
    const qint64 block = m_memo.size() / MemoBlock;
    // The pointer field in the record is 10 characters wide.
    if (block > 9999999999LL)
        return fail(QStringLiteral("备注文件太大。"));
    // dBASE IV entry: FF FF 08 00, the length with these 8 bytes, the text; 1F 1F after it for readers that look
    // for an end mark; padded to whole blocks.
    char head[8] = {'\xff', '\xff', '\x08', '\x00', 0, 0, 0, 0};
    putU32(head + 4, quint32(bytes.size() + 8));
    m_memo.append(head, 8);
    m_memo.append(bytes);
    m_memo.append("\x1f\x1f", 2);
    // Example: 512 bytes plus an 8-byte head, 100 bytes of text and 2 end bytes make 622. That
    // leaves 110 past a block, so 402 zeros are added to reach 1024.
    const qsizetype rest = m_memo.size() % MemoBlock;
    if (rest)
        m_memo.append(MemoBlock - rest, '\0');
    // The next free block becomes 1024 / 512 = 2, and the record's pointer is the start block 1,
    // right-aligned in 10 characters.
    putU32(m_memo.data(), quint32(m_memo.size() / MemoBlock));
    *pointer = QByteArray::number(block).rightJustified(10, ' ');
    return true;
}

void DbfWriter::noteDateLoss(DateLoss* loss, const QString& field, const QVariant& value)
{
    constexpr int Named = 3;
    // Every loss is counted, but only the first three are named. dateLosses() adds 等 when the
    // count is larger than the names shown.
    if (++loss->count <= Named) {
        const QString text = value.typeId() == QMetaType::QDateTime
                                 ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                 : value.toString();
        // m_count is the number of records already added, so m_count + 1 is the number of this
        // one.
        loss->named.append(QStringLiteral("第%1条记录的%2“%3”").arg(m_count + 1).arg(field, quotedValue(text)));
    }
}

QString DbfWriter::dateLosses() const
{
    QStringList sentences;
    const auto named = [](const DateLoss& loss) {
        return loss.named.join(QStringLiteral("、")) +
               (loss.count > loss.named.size() ? QStringLiteral("等") : QString());
    };
    if (m_notDates.count > 0)
        sentences.append(QStringLiteral("有%1个日期字段的值不是日期，在文件中为空：%2。")
                             .arg(m_notDates.count)
                             .arg(named(m_notDates)));
    if (m_timesLeftOut.count > 0)
        sentences.append(QStringLiteral("有%1个日期带有时刻，dBASE的日期字段只能存入其日期，时刻未存入：%2。")
                             .arg(m_timesLeftOut.count)
                             .arg(named(m_timesLeftOut)));
    return sentences.join(QStringLiteral("\n"));
}

QString DbfWriter::inRecord(const QString& projectNo, const QString& error)
{
    if (projectNo.isEmpty())
        return error;
    return QStringLiteral("项目“%1”：%2").arg(quotedValue(projectNo), error);
}

bool DbfWriter::addRecord(const QVariantList& values)
{
    if (!m_valid)
        return false;
    // The record starts as all blanks, so a field that gets no bytes stays blank, which a reader
    // takes as no value.
    QByteArray rec(m_recordLength, ' ');
    int at = 1;
    // The memo size before this record is kept, so that a failure can drop the memo entries this
    // record added. The record itself reaches m_records only at the end.
    const qsizetype memoSize = m_memo.size();
    for (int i = 0; i < m_fields.size(); ++i) {
        const DbfField& f = m_fields[i];
        const QVariant v = i < values.size() ? values[i] : QVariant();
        QByteArray out;
        if (!v.isNull()) {
            switch (f.type) {
            case FieldType::Character: {
                const QByteArray bytes = values::toGbk(v.toString());
                // m_truncated counts values that were cut, not bytes lost.
                out = gbk::cutAtCharacter(bytes, f.length);
                if (out.size() < bytes.size())
                    ++m_truncated;
                break;
            }
            case FieldType::Numeric:
            case FieldType::Float: {
                if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                    break;
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok || !std::isfinite(d))
                    break;
                out = QByteArray::number(d, 'f', f.decimals);
                // Example: -0.001 with 2 decimals formats as -0.00. It has 3 zeros and 1 point,
                // that is size 5 minus 1, so the minus is dropped.
                if (out.startsWith('-') && out.count('0') + out.count('.') == out.size() - 1)
                    out.remove(0, 1); // -0.00 after rounding is 0.00
                // The width is checked after formatting: 12345.6 with 2 decimals is 12345.60, 8
                // characters, too wide for a field of width 6.
                if (out.size() > f.length) {
                    m_memo.truncate(memoSize);
                    return fail(QStringLiteral("数值%1超出了字段“%2”的宽度（%3位）。")
                                    .arg(QString::fromLatin1(out), f.name)
                                    .arg(f.length));
                }
                out = out.rightJustified(f.length, ' ');
                break;
            }
            case FieldType::Date: {
                const auto moment = toMoment(v);
                // yyyyMMdd needs a year of four digits, so only years 1 to 9999 are written.
                if (moment && moment->date.year() >= 1 && moment->date.year() <= 9999) {
                    out = moment->date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
                    if (moment->hasTimeOfDay())
                        noteDateLoss(&m_timesLeftOut, f.name, v);
                } else if (!values::trimBlanks(v.toString()).isEmpty()) {
                    noteDateLoss(&m_notDates, f.name, v);
                }
                break;
            }
            case FieldType::Logical:
                out = v.toBool() ? "T" : "F";
                break;
            case FieldType::Memo: {
                const QString text = v.toString();
                if (!text.isEmpty() && !appendMemo(text, &out)) {
                    m_memo.truncate(memoSize);
                    return false;
                }
                break;
            }
            }
        }
        // Logical is the only type written as ? when there is no value. Every other type stays
        // blank.
        if (f.type == FieldType::Logical && out.isEmpty())
            out = "?";
        // out never exceeds the field's width: text is cut, numbers are checked, and dates,
        // logicals and memo pointers have fixed sizes.
        memcpy(rec.data() + at, out.constData(), size_t(out.size()));
        at += f.length;
    }
    m_records.append(rec);
    ++m_count;
    return true;
}

QByteArray DbfWriter::header() const
{
    // A 32-byte file header, 32 bytes per field and one end byte: two fields give 97.
    const int headerLength = 32 + 32 * int(m_fields.size()) + 1;
    QByteArray h(headerLength, '\0');
    char* d = h.data();
    d[0] = char(m_hasMemo ? 0x8B : 0x03);
    const QDate today = QDate::currentDate();
    // The year is stored as its distance from 1900, in one byte.
    d[1] = char(today.year() - 1900);
    d[2] = char(today.month());
    d[3] = char(today.day());
    // The count is the one at call time, which is why a table streamed by pieces needs its header
    // written again at the end.
    putU32(d + 4, quint32(m_count));
    putU16(d + 8, quint32(headerLength));
    putU16(d + 10, quint32(m_recordLength));
    d[29] = char(0x4D); // language driver: Chinese GBK
    int at = 32;
    for (const DbfField& f : m_fields) {
        const QByteArray name = values::toGbk(f.name);
        // Names are at most 10 bytes, and the zeros after them fill the rest of the 32-byte field
        // entry.
        memcpy(d + at, name.constData(), size_t(qMin<qsizetype>(name.size(), 10)));
        d[at + 11] = char(f.type);
        d[at + 16] = char(f.length);
        d[at + 17] = char(f.decimals);
        at += 32;
    }
    d[at] = '\x0d';
    return h;
}

QByteArray DbfWriter::tableBytes() const
{
    QByteArray out = header();
    out.reserve(out.size() + m_records.size() + 1);
    out.append(m_records);
    out.append('\x1a');
    return out;
}

QByteArray DbfWriter::memoBytes() const
{
    return m_memo;
}

QString DbfWriter::memoPathFor(const QString& tablePath)
{
    const QFileInfo info(tablePath);
    const QString suffix = info.suffix();
    // Upper case only when the suffix has letters and all of them are capitals: DBF gives DBT, Dbf
    // gives dbt.
    const bool upper = !suffix.isEmpty() && suffix == suffix.toUpper() && suffix != suffix.toLower();
    const QString ext = upper ? QStringLiteral("DBT") : QStringLiteral("dbt");
    // A path without a suffix gets .dbt appended to the whole path.
    const QString base = suffix.isEmpty() ? tablePath : tablePath.left(tablePath.size() - suffix.size() - 1);
    return base + QLatin1Char('.') + ext;
}

bool DbfWriter::save(const QString& path)
{
    if (!m_valid)
        return false;
    // The header stores the record count in 32 bits.
    if (m_count > 0xFFFFFFFFLL)
        return fail(QStringLiteral("记录太多，dBASE文件无法容纳。"));
    // The table points into its memo file by block numbers: the two are replaced together or not at all.
    files::AtomicFile table(path);
    if (!table.open() || !table.write(tableBytes()))
        return fail(table.errorString());
    if (!m_hasMemo) {
        if (!table.commit())
            return fail(table.errorString());
        return true;
    }
    files::AtomicFile memo(memoPathFor(path));
    if (!memo.open() || !memo.write(m_memo))
        return fail(memo.errorString());
    QString error;
    // Both files are committed by one call, so the table is never replaced with block numbers that
    // point into an old memo file.
    if (!files::commitTogether({&memo, &table}, &error))
        return fail(error);
    return true;
}

} // namespace dbase
