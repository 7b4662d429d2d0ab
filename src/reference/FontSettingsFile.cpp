/*
 * Converts between the 40-byte font record and Record, and reads it from or writes it to
 * myfont.fnt. decode and encode handle the layout: GBK name padded with blanks, a float size, and
 * four 16-bit flags. write places a new record in front of whatever the old file held beyond 40
 * bytes and replaces the file through AtomicFile, so the file is either fully rewritten or left
 * untouched.
 */
#include "reference/FontSettingsFile.h"

#include "core/ProgramFolder.h"
#include "platform/files/AtomicFile.h"
#include "values/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace FontSettingsFile {

namespace {

// The first 8 bytes of every record: decode checks them and encode copies them in.
const QByteArray Signature = QByteArrayLiteral("VELKFONT");

void putFlag(char* at, bool on)
{
    // On is stored as -1, which sets both bytes.
    qToLittleEndian<qint16>(on ? qint16(-1) : qint16(0), at);
}

bool flag(const char* at)
{
    // Any nonzero value reads as on, not only -1.
    return qFromLittleEndian<qint16>(at) != 0;
}

} // namespace

QByteArray encodeName(const QString& name, int maxBytes)
{
    QByteArray out;
    qsizetype i = 0;
    while (i < name.size()) {
        // One code point at a time, so that a cut never falls inside a character.
        const qsizetype n =
            (name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QByteArray b = values::toGbk(QStringView(name).mid(i, n));
        // Stops at the first character that does not fit, even if a later one would; with 19 bytes
        // used and a 2-byte character next, the result is 19 bytes long and encode pads it with
        // one blank.
        if (out.size() + b.size() > maxBytes)
            break;
        out += b;
        i += n;
    }
    return out;
}

std::optional<Record> decode(const QByteArray& bytes)
{
    if (bytes.size() < RecordSize || !bytes.startsWith(Signature))
        return std::nullopt;
    const char* p = bytes.constData();
    Record r;
    // The name occupies bytes 8 to 27.
    QByteArray name(p + 8, NameSize);
    // Only blanks pad the field; the name itself is trimmed of blanks at both ends.
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && name.at(first) == ' ')
        ++first;
    // An all-blank name leaves first equal to last and decodes as an empty string.
    while (last > first && name.at(last - 1) == ' ')
        --last;
    r.name = values::fromGbk(QByteArrayView(name).sliced(first, last - first));
    r.size = qFromLittleEndian<float>(p + 28);
    r.underline = flag(p + 32);
    r.bold = flag(p + 34);
    r.italic = flag(p + 36);
    r.strikeOut = flag(p + 38);
    return r;
}

QByteArray encode(const Record& record)
{
    // The buffer starts zeroed; every byte is then overwritten by the signature, the name, the
    // size and the flags.
    QByteArray out(RecordSize, '\0');
    char* p = out.data();
    std::memcpy(p, Signature.constData(), 8);
    QByteArray name = encodeName(record.name, NameSize);
    // The name is padded with blanks up to its 20 bytes.
    name.append(QByteArray(NameSize - name.size(), ' '));
    std::memcpy(p + 8, name.constData(), NameSize);
    qToLittleEndian<float>(record.size, p + 28);
    putFlag(p + 32, record.underline);
    putFlag(p + 34, record.bold);
    putFlag(p + 36, record.italic);
    putFlag(p + 38, record.strikeOut);
    return out;
}

QString pathIn(const QString& programFolder)
{
    return ProgramFolder::resolve(programFolder, QStringLiteral("config/myfont.fnt"));
}

std::optional<Record> read(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 40 bytes are read; decode rejects a shorter read.
    return decode(f.read(RecordSize));
}

bool write(const QString& path, const Record& record, QString* error)
{
    const QFileInfo info(path);
    // A missing folder returns false without setting error, as the header promises.
    if (!info.dir().exists())
        return false;
    // The new file is the record followed by whatever the old one held after it, written whole beside the old
    // one and put in its place only when every byte has reached the disk.
    QFile old(path);
    const bool hasOld = info.exists();
    if (hasOld && !old.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), old.errorString());
        return false;
    }
    files::AtomicFile out(path);
    bool ok = out.open() && out.write(encode(record));
    // Old bytes are copied only past offset 40, in 1 MiB chunks; a file of 40 bytes or fewer
    // contributes nothing, and an empty read ends the copy.
    if (ok && hasOld && old.size() > RecordSize && old.seek(RecordSize)) {
        while (ok && !old.atEnd()) {
            const QByteArray chunk = old.read(1 << 20);
            if (chunk.isEmpty())
                break;
            ok = out.write(chunk);
        }
    }
    // Commit happens only when every write succeeded; otherwise the old file stays as it was.
    ok = ok && out.commit();
    if (!ok && error)
        *error = out.errorString();
    return ok;
}

} // namespace FontSettingsFile
