// libFuzzer target of the dBASE reader. An input is the table's length as four bytes (little-endian), the
// table's bytes, then the memo file's bytes; when the length does not fit, the whole input is the table and
// there is no memo file. Every record that opens is read through, by walking and by position.
#include "platform/dbase/DbfReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray table;
    QByteArray memo;
    const char* bytes = reinterpret_cast<const char*>(data);
    const quint32 length =
        size >= 4 ? quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24 : 0;
    if (size >= 4 && length <= size - 4) {
        table = QByteArray(bytes + 4, qsizetype(length));
        memo = QByteArray(bytes + 4 + length, qsizetype(size - 4 - length));
    } else {
        table = QByteArray(bytes, qsizetype(size));
    }
    dbase::DbfReader r;
    if (!r.openData(table, memo))
        return 0;
    qint64 walked = 0;
    while (r.next() && walked < 100000) {
        for (int i = 0; i < r.fieldCount(); ++i)
            r.value(i);
        ++walked;
    }
    for (qint64 i = 0; i < r.recordCount() && i < 1000; ++i)
        r.seek(i);
    return 0;
}
