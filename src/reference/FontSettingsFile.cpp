#include "reference/FontSettingsFile.h"

#include "core/ProgramFolder.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <cstring>
#include <iconv.h>

namespace FontSettingsFile {

namespace {

const QByteArray Signature = QByteArrayLiteral("VELKFONT");

// GBK bytes of one character through glibc's iconv, for a Qt built without a GBK codec. A character that
// GBK lacks becomes "?", as the system code page would store it.
QByteArray iconvGbk(const QString& character)
{
    const QByteArray utf8 = character.toUtf8();
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        return QByteArray(character.size() > 0 && character.at(0).unicode() < 0x80 ? character.toLatin1() : "?");
    QByteArray out(8, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1))
        return QByteArrayLiteral("?");
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QString iconvFromGbk(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray out(bytes.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1))
            break;
        // Skip a byte that does not decode and mark it, as a decoder would.
        ++in;
        --inLeft;
        if (outLeft >= 3) {
            std::memcpy(o, "\xEF\xBF\xBD", 3);
            o += 3;
            outLeft -= 3;
        }
    }
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

QByteArray gbkOfCharacter(const QString& character)
{
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        return iconvGbk(character);
    QByteArray b = encoder.encode(character);
    if (encoder.hasError() || b.isEmpty())
        return QByteArrayLiteral("?");
    return b;
}

QString fromGbk(const QByteArray& bytes)
{
    QStringDecoder decoder("GBK");
    if (!decoder.isValid())
        return iconvFromGbk(bytes);
    return decoder.decode(bytes);
}

void putFlag(char* at, bool on)
{
    qToLittleEndian<qint16>(on ? qint16(-1) : qint16(0), at);
}

bool flag(const char* at)
{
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
        const QByteArray b = gbkOfCharacter(name.mid(i, n));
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
    QByteArray name(p + 8, NameSize);
    // Only blanks pad the field; the name itself is trimmed of blanks at both ends.
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && name.at(first) == ' ')
        ++first;
    while (last > first && name.at(last - 1) == ' ')
        --last;
    r.name = fromGbk(name.mid(first, last - first));
    r.size = qFromLittleEndian<float>(p + 28);
    r.underline = flag(p + 32);
    r.bold = flag(p + 34);
    r.italic = flag(p + 36);
    r.strikeOut = flag(p + 38);
    return r;
}

QByteArray encode(const Record& record)
{
    QByteArray out(RecordSize, '\0');
    char* p = out.data();
    std::memcpy(p, Signature.constData(), 8);
    QByteArray name = encodeName(record.name, NameSize);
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
    return decode(f.read(RecordSize));
}

bool write(const QString& path, const Record& record, QString* error)
{
    const QFileInfo info(path);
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
    if (ok && hasOld && old.size() > RecordSize && old.seek(RecordSize)) {
        while (ok && !old.atEnd()) {
            const QByteArray chunk = old.read(1 << 20);
            if (chunk.isEmpty())
                break;
            ok = out.write(chunk);
        }
    }
    ok = ok && out.commit();
    if (!ok && error)
        *error = out.errorString();
    return ok;
}

} // namespace FontSettingsFile
