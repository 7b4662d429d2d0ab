#include "values/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace values {

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QByteArray iconvConvert(const char* to, const char* from, QByteArrayView in, bool* ok)
{
    *ok = false;
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen with four bytes per input byte
        // An unconvertible or broken sequence: skip one input byte and mark it.
        if (dstLeft < 4)
            break;
        const bool toGbk = qstrcmp(to, "GBK") == 0;
        if (toGbk) {
            // One UTF-8 character: skip its lead byte and its continuation bytes.
            ++src;
            --srcLeft;
            while (srcLeft > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
                ++src;
                --srcLeft;
            }
            *dst++ = '?';
            --dstLeft;
        } else {
            ++src;
            --srcLeft;
            const char replacement[] = "\xEF\xBF\xBD";
            memcpy(dst, replacement, 3);
            dst += 3;
            dstLeft -= 3;
        }
    }
    iconv_close(cd);
    out.truncate(out.size() - int(dstLeft));
    *ok = true;
    return out;
}

} // namespace

namespace {

// The codec's own encoding: Qt's when it has GBK, glibc's iconv otherwise.
QByteArray codecEncode(QStringView text)
{
    // Opening a codec costs far more than converting a field: one per thread, reset before each use.
    thread_local QStringEncoder encoder("GBK");
    if (encoder.isValid()) {
        encoder.resetState();
        return encoder.encode(text);
    }
    bool ok = false;
    return iconvConvert("GBK", "UTF-8", text.toUtf8(), &ok);
}

// The number of bytes the codec writes for each character of the Basic Multilingual Plane, read from it once: 1 or
// 2, and 0 for a character it writes nothing for (the invisible ones, U+200B or U+FEFF, which some codecs skip
// instead of marking them). Such a character is stored as one "?", as any other character GBK lacks; the size of a
// text is then one pass over its characters, whatever its length.
struct SizeTable
{
    std::vector<unsigned char> bytes;

    SizeTable() : bytes(0x10000, 0)
    {
        for (int c = 0; c < 0x80; ++c)
            bytes[size_t(c)] = 1;
        // One call for all: each character followed by a line feed, which no GBK character contains; should the
        // pieces not come back one per character, each is asked on its own.
        QString all;
        all.reserve(2 * 0x10000);
        std::vector<char16_t> chars;
        for (int c = 0x80; c < 0x10000; ++c) {
            if (QChar::isSurrogate(char32_t(c)))
                continue;
            chars.push_back(char16_t(c));
            all.append(QChar(c)).append(QLatin1Char('\n'));
        }
        const QList<QByteArray> pieces = codecEncode(all).split('\n');
        const bool whole = size_t(pieces.size()) == chars.size() + 1;
        for (size_t i = 0; i < chars.size(); ++i) {
            const char16_t c = chars[i];
            const qsizetype n = whole ? pieces[qsizetype(i)].size() : codecEncode(QStringView(&c, 1)).size();
            bytes[c] = static_cast<unsigned char>(std::min<qsizetype>(n, 255));
        }
    }
};

const SizeTable& sizeTable()
{
    static const SizeTable table;
    return table;
}

// The GBK size of the character that starts at text[i], and its length in UTF-16 units (2 for a surrogate pair).
// A character the codec does not write as itself counts as the one "?" it is stored as.
inline int characterBytes(const std::vector<unsigned char>& table, QStringView text, qsizetype i, qsizetype* length)
{
    const char16_t c = text[i].unicode();
    *length = 1;
    if (c < 0x80)
        return 1;
    if (QChar::isSurrogate(c)) {
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            *length = 2;
        return 1;
    }
    const int n = table[c];
    return n == 0 ? 1 : n;
}

// Whether the codec would write the character otherwise than the table counts it: nothing, or a surrogate.
inline bool replaced(const std::vector<unsigned char>& table, char16_t c)
{
    return c >= 0x80 && (QChar::isSurrogate(c) || table[c] == 0);
}

} // namespace

QByteArray toGbk(QStringView text)
{
    if (isAscii(text))
        return text.toLatin1();
    const std::vector<unsigned char>& table = sizeTable().bytes;
    // Every character GBK lacks becomes one "?" before the codec sees it: a surrogate pair, a lone surrogate and a
    // character the codec would write nothing for alike.
    QString marked;
    bool anyMarked = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (replaced(table, text[i].unicode())) {
            anyMarked = true;
            break;
        }
    }
    if (anyMarked) {
        marked.reserve(text.size());
        for (qsizetype i = 0; i < text.size();) {
            qsizetype length = 1;
            characterBytes(table, text, i, &length);
            if (replaced(table, text[i].unicode()))
                marked.append(QLatin1Char('?'));
            else
                marked.append(text[i]);
            i += length;
        }
    }
    QByteArray out = codecEncode(anyMarked ? QStringView(marked) : text);
    // A substitute byte 0x1A would read as the end of a memo text; GBK never uses it inside a character.
    out.replace('\x1a', '?');
    return out;
}

bool gbkHolds(QStringView text)
{
    return isAscii(text) || fromGbk(toGbk(text)) == text;
}

namespace {

// The decoding by the codec itself: Qt's when it has GBK, glibc's iconv otherwise.
QString codecDecode(QByteArrayView bytes)
{
    thread_local QStringDecoder decoder("GBK");
    if (decoder.isValid()) {
        decoder.resetState();
        return decoder.decode(bytes);
    }
    bool ok = false;
    const QByteArray utf8 = iconvConvert("UTF-8", "GBK", bytes, &ok);
    return QString::fromUtf8(utf8);
}

// The characters of the two-byte sequences as the codec decodes them, read from it once: lead bytes 0x81 to 0xFE,
// trail bytes 0x40 to 0xFE. 0 marks a pair that is not one character of its own (unassigned, or a trail byte that
// cannot be one), which is left to the codec. Decoding a text pair by pair is then a look-up per character
// instead of a call into the codec per field: tens of megabytes of old memo texts are read at once.
constexpr int FirstLead = 0x81;
constexpr int LastLead = 0xFE;
constexpr int FirstTrail = 0x40;
constexpr int LastTrail = 0xFE;
constexpr int Trails = LastTrail - FirstTrail + 1;

struct PairTable
{
    std::vector<char16_t> chars;

    PairTable() : chars(size_t((LastLead - FirstLead + 1) * Trails), 0)
    {
        // One call per lead byte: each pair followed by a line feed, which no pair can absorb; a row that does not
        // come back as one piece per pair is asked pair by pair.
        for (int lead = FirstLead; lead <= LastLead; ++lead) {
            QByteArray row;
            for (int trail = FirstTrail; trail <= LastTrail; ++trail)
                row.append(char(lead)).append(char(trail)).append('\n');
            const QStringList pieces = codecDecode(row).split(QLatin1Char('\n'));
            for (int trail = FirstTrail; trail <= LastTrail; ++trail) {
                QString piece;
                if (pieces.size() == Trails + 1) {
                    piece = pieces[trail - FirstTrail];
                } else {
                    const char pair[2] = {char(lead), char(trail)};
                    piece = codecDecode(QByteArrayView(pair, 2));
                }
                const char16_t c = piece.size() == 1 ? piece[0].unicode() : 0;
                if (c >= 0x80 && c != 0xFFFD && !QChar::isSurrogate(c))
                    chars[size_t((lead - FirstLead) * Trails + trail - FirstTrail)] = c;
            }
        }
    }
};

} // namespace

QString fromGbk(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    static const PairTable table;
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = in + bytes.size();
    while (in < end) {
        const unsigned char b = *in;
        if (b < 0x80) {
            *out++ = b;
            ++in;
            continue;
        }
        if (b < FirstLead || b > LastLead || end - in < 2 || in[1] < FirstTrail || in[1] > LastTrail)
            return codecDecode(bytes);
        const char16_t c = table.chars[size_t((b - FirstLead) * Trails + in[1] - FirstTrail)];
        if (c == 0)
            return codecDecode(bytes);
        *out++ = c;
        in += 2;
    }
    text.truncate(out - reinterpret_cast<char16_t*>(text.data()));
    return text;
}

int gbkSize(QStringView text)
{
    if (isAscii(text))
        return int(text.size());
    const std::vector<unsigned char>& table = sizeTable().bytes;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 1;
        bytes += characterBytes(table, text, i, &length);
        i += length;
    }
    return bytes;
}

bool fitsGbk(QStringView text, int maxBytes)
{
    // A text of no more UTF-16 units than half the bytes fits whatever it holds: no character takes more than two
    // bytes, and a surrogate pair takes one.
    if (text.size() * 2 <= maxBytes)
        return true;
    return gbkSize(text) <= maxBytes;
}

QString gbkLeft(QStringView text, int maxBytes)
{
    if (fitsGbk(text, maxBytes))
        return text.toString();
    // One pass, whatever the length of the text (a long paste into a limited box included).
    const std::vector<unsigned char>& table = sizeTable().bytes;
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype length = 1;
        const int size = characterBytes(table, text, i, &length);
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += length;
    }
    return text.left(i).toString();
}

} // namespace values
