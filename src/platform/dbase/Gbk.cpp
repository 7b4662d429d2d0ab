#include "platform/dbase/Gbk.h"

namespace gbk {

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
