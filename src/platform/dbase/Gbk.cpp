#include "platform/dbase/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <iconv.h>

namespace gbk {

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

QByteArray encode(QStringView text)
{
    if (isAscii(text))
        return text.toLatin1();
    QStringEncoder encoder("GBK");
    QByteArray out;
    if (encoder.isValid()) {
        out = encoder.encode(text);
    } else {
        bool ok = false;
        out = iconvConvert("GBK", "UTF-8", text.toUtf8(), &ok);
    }
    // A substitute byte 0x1A would read as the end of a memo text; GBK never uses it inside a character.
    out.replace('\x1a', '?');
    return out;
}

QString decode(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder("GBK");
    if (decoder.isValid())
        return decoder.decode(bytes);
    bool ok = false;
    const QByteArray utf8 = iconvConvert("UTF-8", "GBK", bytes, &ok);
    return QString::fromUtf8(utf8);
}

QByteArray cutAtCharacter(const QByteArray& bytes, int maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    // Walk the characters from the start: a byte from 0x81 on opens a two-byte character.
    int end = 0;
    while (end < bytes.size()) {
        const int width = static_cast<unsigned char>(bytes[end]) >= 0x81 ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return bytes.left(end);
}

} // namespace gbk
