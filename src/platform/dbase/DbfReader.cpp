/*
 * Reads a dBASE table and its .dbt memo file record by record, decoding each field into a
 * QVariant, with GBK for text. open either loads both files into memory or, with Memos::Places,
 * keeps them open through HeldFile and reads windows of records and memo bytes on demand; in that
 * mode a memo is returned as a MemoPlace (offset and length of its text) rather than as text.
 * parseHeader must succeed before any record is read. next, seek and readRecord then fill
 * m_values, which value reads by index or by case-insensitive field name. Every failure goes
 * through fail, which stores the reason and empties m_values; after that next and seek return
 * false.
 */
#include "platform/dbase/DbfReader.h"

#include "values/Gbk.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dbase {

namespace {

// Little-endian: the bytes 01 02 00 00 give 0x0201 = 513.
quint32 u32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

quint16 u16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] | b[1] << 8);
}

// True when every byte is a space or NUL, and also for an empty view.
bool isBlank(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (c != ' ' && c != '\0')
            return false;
    return true;
}

// Strips spaces and NULs from both ends; an all-blank view comes back empty.
QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && (bytes[first] == ' ' || bytes[first] == '\0'))
        ++first;
    while (last > first && (bytes[last - 1] == ' ' || bytes[last - 1] == '\0'))
        --last;
    return bytes.sliced(first, last - first);
}

bool knownType(char t)
{
    return t == 'C' || t == 'N' || t == 'F' || t == 'D' || t == 'L' || t == 'M';
}

// Turns the trimmed text into a qlonglong when there are no decimals and no '.', 'e' or 'E', and
// into a double otherwise. A comma counts as the decimal point, so "3,5" gives 3.5. Empty text, or
// text containing '*', gives no value. An integer too large for toLongLong falls through to the
// double parse.
QVariant number(QByteArrayView text, int decimals)
{
    QByteArray digits = trimmed(text).toByteArray();
    digits.replace(',', '.');
    if (digits.isEmpty() || digits.contains('*'))
        return {};
    bool ok = false;
    if (decimals == 0 && !digits.contains('.') && !digits.contains('e') && !digits.contains('E')) {
        const qlonglong v = digits.toLongLong(&ok);
        if (ok)
            return v;
    }
    const double d = digits.toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}

// Needs exactly eight digits after trimming, read as year (4), month (2) and day (2); any other
// character, or a day QDate rejects such as month 13, gives no value.
QVariant date(QByteArrayView text)
{
    const QByteArrayView t = trimmed(text);
    if (t.size() != 8)
        return {};
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    int at = 0;
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < widths[p]; ++i, ++at) {
            if (t[at] < '0' || t[at] > '9')
                return {};
            parts[p] = parts[p] * 10 + (t[at] - '0');
        }
    }
    const QDate d(parts[0], parts[1], parts[2]);
    return d.isValid() ? QVariant(d) : QVariant();
}

// Only the first byte matters: T/t/Y/y are true and F/f/N/n are false; anything else, '?'
// included, gives no value.
QVariant logical(char c)
{
    switch (c) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return false;
    default:
        return {};
    }
}

// The file beside path with the same base name and the given extension, the case of the name ignored.
QString findBeside(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    const QString wanted = info.completeBaseName() + QLatin1Char('.') + extension;
    const QString exact = info.dir().filePath(wanted);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return info.dir().filePath(name);
    return {};
}

// Reads the whole file into out; on an open or read failure it puts the reason, with the native
// path, into error.
bool readWhole(const QString& path, QByteArray* out, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件“%1”：%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    *out = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

} // namespace

DbfReader::DbfReader() = default;

// Returns false, so callers can end with return fail(...); values are dropped so value() answers
// nothing after an error.
bool DbfReader::fail(const QString& reason)
{
    m_error = reason;
    m_values.clear();
    return false;
}

// A reused reader is reset first. In Places mode only the header is read now, and records come
// later through recordData.
bool DbfReader::open(const QString& path, Memos memos)
{
    *this = DbfReader();
    QByteArray table;
    std::shared_ptr<const HeldFile> tableFile;
    if (memos == Memos::Places) {
        // The header: its length is in its first 32 bytes (checked by parseHeader()).
        tableFile = HeldFile::open(path, &m_error);
        if (!tableFile)
            return false;
        const qint64 size = tableFile->size();
        // A file shorter than 32 bytes leaves table empty, and parseHeader then reports it as too
        // short.
        if (size >= 32 && tableFile->read(0, 32, &table)) {
            const qint64 headerLength = u16(table.constData() + 8);
            // Reads up to the header length stored at offset 8, at least 32 bytes and never past
            // the file's end.
            if (!tableFile->read(0, std::min(std::max<qint64>(headerLength, 32), size), &table))
                return fail(QStringLiteral("无法读取文件“%1”。").arg(QDir::toNativeSeparators(path)));
        }
    } else if (!readWhole(path, &table, &m_error)) {
        return false;
    }
    QByteArray memo;
    std::shared_ptr<const HeldFile> memoFile;
    // A table without a memo file is not an error here; parseHeader fails only if a field of type
    // Memo needs one.
    const QString memoPath = findBeside(path, QStringLiteral("dbt"));
    if (!memoPath.isEmpty()) {
        if (memos == Memos::Places) {
            memoFile = HeldFile::open(memoPath, &m_error);
            if (!memoFile)
                return false;
        } else if (!readWhole(memoPath, &memo, &m_error)) {
            return false;
        }
        if (memo.isNull())
            memo = QByteArray("", 0); // an empty memo file is still a memo file
    }
    *this = DbfReader();
    m_table = table;
    m_tableFile = tableFile;
    m_memo = memo;
    m_memoFile = memoFile;
    // In both modes a non-null memo means a memo file was found, even when its bytes are not held
    // in memory.
    m_hasMemoFile = !memo.isNull();
    if (!parseHeader())
        return false;
    m_memoPath = memoPath;
    return true;
}

// The same parse over bytes already in memory: a null memo means there is no memo file, an empty
// non-null one means an empty memo file.
bool DbfReader::openData(const QByteArray& table, const QByteArray& memo)
{
    *this = DbfReader();
    m_table = table;
    m_memo = memo;
    m_hasMemoFile = !memo.isNull();
    return parseHeader();
}

bool DbfReader::parseHeader()
{
    const QString broken = QStringLiteral("不是有效的dBASE文件：");
    if (tableSize() < 32 || m_table.size() < 32)
        return fail(broken + QStringLiteral("文件太短。"));
    const char* d = m_table.constData();
    m_version = static_cast<unsigned char>(d[0]);
    m_recordCount = u32(d + 4);
    m_headerLength = u16(d + 8);
    m_recordLength = u16(d + 10);
    // At least 65 bytes are needed: the 32-byte header, one 32-byte field descriptor and the
    // terminating byte. The header must also lie within the bytes loaded.
    if (m_headerLength < 32 + 32 + 1 || m_headerLength > m_table.size())
        return fail(broken + QStringLiteral("文件头的长度不对。"));
    if (m_recordLength < 2)
        return fail(broken + QStringLiteral("记录长度不对。"));

    int offset = 1; // the deletion mark comes first
    bool terminated = false;
    // Field descriptors are 32 bytes each from offset 32 and end at a 0x0D byte. A descriptor that
    // would run past the header length ends the loop without that mark, which fails below.
    for (int at = 32; at + 1 <= m_headerLength; at += 32) {
        if (d[at] == '\x0d') {
            terminated = true;
            break;
        }
        if (at + 32 > m_headerLength)
            break;
        const char* fd = d + at;
        int nameLength = 0;
        // The name takes up to 11 bytes and stops at the first NUL.
        while (nameLength < 11 && fd[nameLength] != '\0')
            ++nameLength;
        DbfField field;
        field.name = values::fromGbk(QByteArrayView(fd, nameLength)).trimmed();
        const char type = fd[11];
        if (!knownType(type))
            return fail(broken +
                        QStringLiteral("字段“%1”的类型“%2”无法读取。").arg(field.name, QString::fromLatin1(&type, 1)));
        field.type = FieldType(type);
        field.length = static_cast<unsigned char>(fd[16]);
        field.decimals = static_cast<unsigned char>(fd[17]);
        if (field.length == 0)
            return fail(broken + QStringLiteral("字段“%1”的宽度为0。").arg(field.name));
        // Fields follow the one-byte deletion mark in order; e.g. widths 10 and 8 get offsets 1
        // and 11 and need a record length of at least 19.
        if (offset + field.length > m_recordLength)
            return fail(broken + QStringLiteral("字段“%1”超出了记录的长度。").arg(field.name));
        m_fields.append(field);
        m_offsets.append(offset);
        offset += field.length;
    }
    if (!terminated)
        return fail(broken + QStringLiteral("字段说明没有结束标记。"));
    if (m_fields.isEmpty())
        return fail(broken + QStringLiteral("表中没有字段。"));

    // For example, a 97-byte header with 3 records of 20 bytes needs 157 bytes; a 137-byte file is
    // reported as holding (137 - 97) / 20 = 2.
    const qint64 needed = qint64(m_headerLength) + m_recordCount * qint64(m_recordLength);
    if (needed > tableSize()) {
        const qint64 present = (tableSize() - m_headerLength) / m_recordLength;
        return fail(
            QStringLiteral("dBASE文件不完整：文件头写有%1条记录，文件中只有%2条。").arg(m_recordCount).arg(present));
    }

    bool hasMemoFields = false;
    for (const DbfField& f : std::as_const(m_fields))
        hasMemoFields = hasMemoFields || f.type == FieldType::Memo;
    if (hasMemoFields) {
        if (!m_hasMemoFile)
            return fail(QStringLiteral("找不到dBASE文件的备注文件（.dbt）。"));
        // dBASE III memo files use blocks of 512 bytes; dBASE IV states its block size at offset 20.
        m_memoBlockSize = 512;
        QByteArray head;
        // Version byte 0x83 keeps 512. Any other version reads the two bytes at memo offset 20,
        // and a value of at least 32 replaces the block size. A smaller value, or an unreadable
        // one, leaves 512.
        if (m_version != 0x83 && memoBytes(20, 2, &head)) {
            const int size = u16(head.constData());
            if (size >= 32)
                m_memoBlockSize = size;
        }
    }
    return true;
}

// The first field whose name matches without regard to case, or -1, for which value() gives no
// value.
int DbfReader::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Moves on from the current position and skips records marked deleted. After the last record the
// position is set to the record count and the values are emptied, so another call still returns
// false. rewind puts the position before the first record.
bool DbfReader::next()
{
    if (hasError())
        return false;
    while (m_position + 1 < m_recordCount) {
        if (!readRecord(m_position + 1))
            return false;
        if (!m_deleted)
            return true;
    }
    m_position = m_recordCount;
    m_values.clear();
    return false;
}

void DbfReader::rewind()
{
    m_position = -1;
    m_values.clear();
}

// Unlike next, reads the record even if it is marked deleted, and leaves the position there so
// next continues after it.
bool DbfReader::seek(qint64 index)
{
    if (hasError() || index < 0 || index >= m_recordCount)
        return false;
    return readRecord(index);
}

qint64 DbfReader::tableSize() const
{
    return m_tableFile ? m_tableFile->size() : m_table.size();
}

// The bytes of record index: in the table in memory, or in the window of records read from the file held open,
// which moves on when the record lies outside it.
const char* DbfReader::recordData(qint64 index)
{
    if (!m_tableFile)
        return m_table.constData() + m_headerLength + index * m_recordLength;
    if (index < m_windowFirst || index >= m_windowFirst + m_windowCount) {
        constexpr qint64 WindowBytes = 256 * 1024;
        // Each window holds 256 KiB worth of records, at least one and no more than remain; e.g.
        // 100-byte records give 2621 per window.
        const qint64 count = std::min(std::max<qint64>(1, WindowBytes / m_recordLength), m_recordCount - index);
        // Zeroed before the read, so a failed read cannot leave a window that claims records it
        // does not hold.
        m_windowCount = 0;
        if (!m_tableFile->read(m_headerLength + index * m_recordLength, count * m_recordLength, &m_window))
            return nullptr;
        m_windowFirst = index;
        m_windowCount = count;
    }
    return m_window.constData() + (index - m_windowFirst) * m_recordLength;
}

bool DbfReader::readRecord(qint64 index)
{
    const char* rec = recordData(index);
    if (!rec)
        return fail(QStringLiteral("无法读取文件“%1”。").arg(QDir::toNativeSeparators(m_tableFile->path())));
    m_position = index;
    m_deleted = rec[0] == '*';
    m_values.clear();
    m_values.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        const DbfField& f = m_fields[i];
        const QByteArrayView raw(rec + m_offsets[i], f.length);
        // Blank bytes give no value for every type, so an all-space text field is null rather than
        // an empty string.
        if (isBlank(raw)) {
            m_values.append(QVariant());
            continue;
        }
        switch (f.type) {
        case FieldType::Character: {
            // Only trailing spaces and NULs are cut; leading blanks stay part of the text.
            qsizetype end = raw.size();
            while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0'))
                --end;
            m_values.append(values::fromGbk(raw.first(end)));
            break;
        }
        case FieldType::Numeric:
        case FieldType::Float:
            m_values.append(number(raw, f.decimals));
            break;
        case FieldType::Date:
            m_values.append(date(raw));
            break;
        case FieldType::Logical:
            m_values.append(logical(raw[0]));
            break;
        case FieldType::Memo: {
            QVariant v;
            if (!readMemo(raw, &v))
                return false;
            m_values.append(v);
            break;
        }
        }
    }
    return true;
}

// Reads the decimal block number stored in the field, at most 10 digits; 0 means no memo. The
// entry starts at block times block size, e.g. block 3 with 512-byte blocks starts at 1536.
bool DbfReader::readMemo(QByteArrayView pointer, QVariant* out)
{
    const QByteArrayView digits = trimmed(pointer);
    qint64 block = 0;
    if (digits.size() > 10)
        return fail(QStringLiteral("dBASE文件损坏：备注指针不对。"));
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return fail(QStringLiteral("dBASE文件损坏：备注指针“%1”不是数字。")
                            .arg(QString::fromLatin1(pointer.toByteArray()).trimmed()));
        block = block * 10 + (c - '0');
    }
    if (block == 0) {
        *out = QVariant();
        return true;
    }
    const auto pastEnd = [this] {
        return QStringLiteral("备注文件损坏：第%1条记录的备注超出了备注文件的末尾。").arg(m_position + 1);
    };
    const qint64 start = block * m_memoBlockSize;
    const qint64 size = memoSize();
    if (start >= size)
        return fail(pastEnd());
    const qint64 available = size - start;
    // The entry is read a piece at a time from a memo file held open (most entries fit the first piece), in one
    // go from one in memory.
    const qint64 piece = m_memoFile ? 2048 : available;
    QByteArray bytes;
    MemoPlace place;
    if (!memoBytes(start, std::min(piece, available), &bytes))
        return fail(pastEnd());
    const char* m = bytes.constData();
    // The four bytes FF FF 08 00 at the block start mark a dBASE IV entry; anything else is read
    // as dBASE III.
    if (available >= 8 && quint8(m[0]) == 0xFF && quint8(m[1]) == 0xFF && m[2] == 0x08 && m[3] == 0x00) {
        // dBASE IV: a header of 8 bytes, the last four the entry's length with the header.
        const quint32 length = u32(m + 4);
        // The length includes the 8-byte header, so 8 means empty text and anything past the
        // file's end fails.
        if (length < 8 || qint64(length) > available)
            return fail(pastEnd());
        // An entry that fits the piece already read is cut from it; a longer one is read again in
        // full from just after the header.
        if (length <= bytes.size())
            bytes = bytes.sliced(8, length - 8);
        else if (!memoBytes(start + 8, length - 8, &bytes))
            return fail(pastEnd());
        // Some writers count their end marks into the length.
        while (!bytes.isEmpty() && (bytes.back() == '\x1a' || bytes.back() == '\x1f'))
            bytes.chop(1);
        place = {start + 8, bytes.size()};
    } else {
        // dBASE III: the text runs to 1A 1A (a single 1A is taken as the end as well).
        qint64 end = -1;
        // at is the file offset of the first byte in bytes. Pieces are read one after another
        // until a 0x1A turns up, and reaching the end of the file without one fails.
        for (qint64 at = start; end < 0;) {
            if (const qsizetype i = bytes.indexOf('\x1a'); i >= 0) {
                end = at + i;
                break;
            }
            at += bytes.size();
            if (at >= size || !memoBytes(at, std::min(piece, size - at), &bytes))
                return fail(pastEnd());
        }
        place = {start, end - start};
        // In memory, the text itself is needed, so exactly its bytes are fetched; with the file
        // held open only its place is kept.
        if (!m_memoFile && !memoBytes(place.offset, place.length, &bytes))
            return fail(pastEnd());
    }
    // An empty entry gives no value. A file held open yields a MemoPlace pointing at the text, and
    // a file in memory yields the text decoded from GBK.
    if (place.length == 0)
        *out = QVariant();
    else if (m_memoFile)
        *out = QVariant::fromValue(place);
    else
        *out = values::fromGbk(bytes.first(place.length));
    return true;
}

qint64 DbfReader::memoSize() const
{
    return m_memoFile ? m_memoFile->size() : m_memo.size();
}

// The bytes of the memo file at offset: a view of them when the file is in memory, or of a window of the file
// held open, read a few hundred kilobytes at a time (the entries of records read in order mostly follow each
// other); the view lasts until the next call.
bool DbfReader::memoBytes(qint64 offset, qint64 length, QByteArray* out)
{
    // A range outside the memo file is refused without reading anything.
    if (offset < 0 || length < 0 || offset + length > memoSize())
        return false;
    if (m_memoFile) {
        constexpr qint64 WindowBytes = 256 * 1024;
        // Anything over 128 KiB is read on its own and bypasses the window, so one large entry
        // does not evict the window.
        if (length > WindowBytes / 2)
            return m_memoFile->read(offset, length, out);
        if (offset < m_memoWindowStart || offset + length > m_memoWindowStart + m_memoWindow.size()) {
            m_memoWindow.clear();
            // The window is refilled starting at offset, up to 256 KiB or up to the end of the
            // file.
            if (!m_memoFile->read(offset, std::min(WindowBytes, m_memoFile->size() - offset), &m_memoWindow))
                return false;
            m_memoWindowStart = offset;
        }
        *out = QByteArray::fromRawData(m_memoWindow.constData() + (offset - m_memoWindowStart), length);
        return true;
    }
    *out = QByteArray::fromRawData(m_memo.constData() + offset, length);
    return true;
}

// Gives no value for an index out of range, and for any index before the first record, after the
// last or after an error.
QVariant DbfReader::value(int index) const
{
    if (index < 0 || index >= m_values.size())
        return {};
    return m_values[index];
}

QVariant DbfReader::value(const QString& name) const
{
    return value(fieldIndex(name));
}

} // namespace dbase
