/*
 * Reads and builds zip archives in memory through libzip, whose functions are reached only through
 * LibZip::functions(); each constructor first copies a non-empty LibZip::failure() into m_error
 * and stays unopened. ZipReader finds entries by name, ignoring case and leading slashes, and
 * checks the declared size against the caller's limit before opening. It then either inflates the
 * whole entry in 64 KiB chunks or returns an EntryDevice that enforces the same limit as it is
 * read. ZipWriter keeps every added entry's bytes alive until finish() closes the archive into its
 * buffer source and reads that source back out.
 */
#include "platform/docengine/ZipArchive.h"

#include "platform/lazylib/LazyLibrary.h"

#include <QIODevice>
#include <zip.h>

namespace docengine {

namespace {

// The libzip functions that the archives use. The library is loaded when the first archive is opened or made, not
// when the program starts.
#define VELK_LIBZIP_FUNCTIONS(X)                                                                                       \
    X(zip_close)                                                                                                       \
    X(zip_discard)                                                                                                     \
    X(zip_error_fini)                                                                                                  \
    X(zip_error_init)                                                                                                  \
    X(zip_error_strerror)                                                                                              \
    X(zip_fclose)                                                                                                      \
    X(zip_file_add)                                                                                                    \
    X(zip_file_strerror)                                                                                               \
    X(zip_fopen_index)                                                                                                 \
    X(zip_fread)                                                                                                       \
    X(zip_name_locate)                                                                                                 \
    X(zip_open_from_source)                                                                                            \
    X(zip_set_file_compression)                                                                                        \
    X(zip_source_buffer)                                                                                               \
    X(zip_source_buffer_create)                                                                                        \
    X(zip_source_close)                                                                                                \
    X(zip_source_free)                                                                                                 \
    X(zip_source_keep)                                                                                                 \
    X(zip_source_open)                                                                                                 \
    X(zip_source_read)                                                                                                 \
    X(zip_stat_index)                                                                                                  \
    X(zip_stat_init)                                                                                                   \
    X(zip_strerror)

// LibZip::failure() is non-empty when the library could not be loaded; the constructors below
// check it before making any libzip call.
VELK_LAZY_LIBRARY(LibZip, VELK_LIBZIP_FILE, VELK_LIBZIP_FUNCTIONS)

// One entry of an open archive, inflated as it is read.
class EntryDevice : public QIODevice
{
public:
    // Takes over the open entry, which the destructor or readData() closes.
    EntryDevice(zip_file_t* file, const QString& name, qint64 maxBytes)
        : m_file(file), m_name(name), m_maxBytes(maxBytes)
    {
        // Opened here, so the device stream() returns can be read at once.
        open(QIODevice::ReadOnly);
    }
    ~EntryDevice() override
    {
        // readData() may already have closed the entry and cleared m_file; the null check keeps it
        // from being closed twice.
        if (m_file)
            LibZip::functions().zip_fclose(m_file);
    }
    // Inflated data can only be read forward, never sought.
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }

protected:
    // The running total catches an entry whose declared size was absent or too small: with
    // maxBytes 100000 and chunks of 65536, the second read brings m_total to 131072 and fails
    // instead of returning data.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!m_file)
            return -1;
        const zip_int64_t n = LibZip::functions().zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0) {
            setErrorString(QString::fromLocal8Bit(LibZip::functions().zip_file_strerror(m_file)));
            m_failed = true;
            return -1;
        }
        m_total += n;
        if (m_total > m_maxBytes) {
            setErrorString(QStringLiteral("压缩包中的“%1”太大。").arg(m_name));
            m_failed = true;
            // Closing here makes every later read return -1 at the null check, so the stream stays
            // ended.
            LibZip::functions().zip_fclose(m_file);
            m_file = nullptr;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    QString m_name;
    qint64 m_maxBytes;
    qint64 m_total = 0;
    bool m_failed = false;
};

} // namespace

// Any device other than an EntryDevice gives false.
bool streamFailed(const QIODevice& stream)
{
    const auto* entry = dynamic_cast<const EntryDevice*>(&stream);
    return entry && entry->failed();
}

static QString zipErrorText(zip_error_t* e)
{
    return QString::fromLocal8Bit(LibZip::functions().zip_error_strerror(e));
}

ZipReader::ZipReader(const QByteArray& data)
{
    if (!LibZip::failure().isEmpty()) {
        m_error = LibZip::failure();
        return;
    }
    zip_error_t err;
    LibZip::functions().zip_error_init(&err);
    // A zero third argument means libzip neither copies nor frees the bytes, which is why data
    // must outlive the reader.
    zip_source_t* src =
        LibZip::functions().zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &err);
    if (!src) {
        m_error = zipErrorText(&err);
        LibZip::functions().zip_error_fini(&err);
        return;
    }
    // ZIP_CHECKCONS asks libzip to check the archive's consistency on opening. On success the
    // archive owns src; on failure it is still ours, so it is freed here.
    m_zip = LibZip::functions().zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!m_zip) {
        m_error = zipErrorText(&err);
        LibZip::functions().zip_source_free(src);
    }
    // Reached on every path after zip_error_init, so the error is always finished.
    LibZip::functions().zip_error_fini(&err);
}

ZipReader::~ZipReader()
{
    // zip_discard closes without writing anything back, as suits a read-only archive.
    if (m_zip)
        LibZip::functions().zip_discard(m_zip);
}

// Leading slashes are stripped, so "/word/document.xml" and "word/document.xml" name the same
// entry.
static QByteArray entryName(const QString& name)
{
    QString n = name;
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    return n.toUtf8();
}

bool ZipReader::contains(const QString& name) const
{
    // ZIP_FL_NOCASE makes the match ignore case.
    return m_zip && LibZip::functions().zip_name_locate(m_zip, entryName(name).constData(), ZIP_FL_NOCASE) >= 0;
}

std::optional<QByteArray> ZipReader::read(const QString& name, qint64 maxBytes)
{
    // The failure is set before each step that can return early: Missing until the entry is found,
    // Damaged from then on, TooLarge at either size check, None only on success.
    m_lastFailure = Failure::Missing;
    if (!m_zip)
        return std::nullopt;
    const zip_int64_t index = LibZip::functions().zip_name_locate(m_zip, entryName(name).constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    zip_stat_t st;
    LibZip::functions().zip_stat_init(&st);
    m_lastFailure = Failure::Damaged;
    if (LibZip::functions().zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0)
        return std::nullopt;
    // The declared size is trusted only when libzip marks it valid; the loop below counts the
    // bytes in any case.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
        m_error = QStringLiteral("压缩包中的“%1”太大。").arg(name);
        m_lastFailure = Failure::TooLarge;
        return std::nullopt;
    }
    zip_file_t* f = LibZip::functions().zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) {
        m_error = QString::fromLocal8Bit(LibZip::functions().zip_strerror(m_zip));
        return std::nullopt;
    }
    QByteArray out;
    char buf[65536];
    for (;;) {
        const zip_int64_t n = LibZip::functions().zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            m_error = QString::fromLocal8Bit(LibZip::functions().zip_file_strerror(f));
            LibZip::functions().zip_fclose(f);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Checked before appending, so out never grows past maxBytes: 65536 held plus 65536 read
        // against a limit of 100000 fails here.
        if (out.size() + n > maxBytes) {
            m_error = QStringLiteral("压缩包中的“%1”太大。").arg(name);
            m_lastFailure = Failure::TooLarge;
            LibZip::functions().zip_fclose(f);
            return std::nullopt;
        }
        // n is at most sizeof buf, so the int conversion cannot overflow.
        out.append(buf, int(n));
    }
    LibZip::functions().zip_fclose(f);
    m_lastFailure = Failure::None;
    return out;
}

std::unique_ptr<QIODevice> ZipReader::stream(const QString& name, qint64 maxBytes)
{
    // Same order of checks as read(), but the inflating is left to the EntryDevice, which takes
    // over f.
    m_lastFailure = Failure::Missing;
    if (!m_zip)
        return nullptr;
    const zip_int64_t index = LibZip::functions().zip_name_locate(m_zip, entryName(name).constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return nullptr;
    zip_stat_t st;
    LibZip::functions().zip_stat_init(&st);
    m_lastFailure = Failure::Damaged;
    if (LibZip::functions().zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0)
        return nullptr;
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
        m_error = QStringLiteral("压缩包中的“%1”太大。").arg(name);
        m_lastFailure = Failure::TooLarge;
        return nullptr;
    }
    zip_file_t* f = LibZip::functions().zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) {
        m_error = QString::fromLocal8Bit(LibZip::functions().zip_strerror(m_zip));
        return nullptr;
    }
    m_lastFailure = Failure::None;
    // The device gets maxBytes too, so the limit also holds when the stat gave no size.
    return std::make_unique<EntryDevice>(f, name, maxBytes);
}

ZipWriter::ZipWriter()
{
    if (!LibZip::failure().isEmpty()) {
        m_error = LibZip::failure();
        return;
    }
    zip_error_t err;
    LibZip::functions().zip_error_init(&err);
    // An empty buffer source that zip_close will fill; ZIP_TRUNCATE starts the archive empty.
    m_source = LibZip::functions().zip_source_buffer_create(nullptr, 0, 0, &err);
    if (m_source) {
        m_zip = LibZip::functions().zip_open_from_source(m_source, ZIP_TRUNCATE, &err);
        if (!m_zip) {
            m_error = zipErrorText(&err);
            LibZip::functions().zip_source_free(m_source);
            m_source = nullptr;
        } else {
            // The extra reference keeps m_source alive through zip_close, so finish() can read the
            // written archive back from it.
            LibZip::functions().zip_source_keep(m_source);
        }
    } else {
        m_error = zipErrorText(&err);
    }
    LibZip::functions().zip_error_fini(&err);
}

ZipWriter::~ZipWriter()
{
    // An archive never finished is discarded; the source is then freed, dropping the reference
    // taken in the constructor.
    if (m_zip)
        LibZip::functions().zip_discard(m_zip);
    if (m_source)
        LibZip::functions().zip_source_free(m_source);
}

bool ZipWriter::add(const QString& name, const QByteArray& data)
{
    if (!m_zip)
        return false;
    // zip_source_buffer with a zero last argument neither copies the bytes nor frees them, and
    // they are read only at zip_close, so a copy is kept in m_keep until then.
    m_keep.append(data);
    const QByteArray& kept = m_keep.last();
    zip_source_t* s = LibZip::functions().zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!s) {
        m_error = QString::fromLocal8Bit(LibZip::functions().zip_strerror(m_zip));
        return false;
    }
    const zip_int64_t index =
        LibZip::functions().zip_file_add(m_zip, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A failed zip_file_add leaves the source with the caller, so it is freed here.
        LibZip::functions().zip_source_free(s);
        m_error = QString::fromLocal8Bit(LibZip::functions().zip_strerror(m_zip));
        return false;
    }
    // zlib's default level: libzip would otherwise take the best, which costs half again the time for a few
    // bytes less.
    if (LibZip::functions().zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0) {
        m_error = QString::fromLocal8Bit(LibZip::functions().zip_strerror(m_zip));
        return false;
    }
    return true;
}

std::optional<QByteArray> ZipWriter::finish()
{
    if (!m_zip)
        return std::nullopt;
    // zip_close compresses the entries and writes the whole archive into m_source. On failure the
    // archive is discarded and m_zip cleared, so the destructor does not discard it again.
    if (LibZip::functions().zip_close(m_zip) != 0) {
        m_error = QString::fromLocal8Bit(LibZip::functions().zip_strerror(m_zip));
        LibZip::functions().zip_discard(m_zip);
        m_zip = nullptr;
        return std::nullopt;
    }
    // A closed archive must not be discarded again in the destructor.
    m_zip = nullptr;
    QByteArray out;
    // Only the reference kept in the constructor lets the source be opened after zip_close.
    if (LibZip::functions().zip_source_open(m_source) != 0) {
        m_error = QStringLiteral("无法读取生成的压缩包。");
        return std::nullopt;
    }
    char buf[65536];
    for (;;) {
        const zip_int64_t n = LibZip::functions().zip_source_read(m_source, buf, sizeof buf);
        if (n < 0) {
            m_error = QStringLiteral("无法读取生成的压缩包。");
            LibZip::functions().zip_source_close(m_source);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // n is at most 65536, so the int conversion is exact.
        out.append(buf, int(n));
    }
    LibZip::functions().zip_source_close(m_source);
    return out;
}

void loadArchiveLibrary()
{
    (void)LibZip::failure(); // a library that is missing is reported when an archive is opened
}

} // namespace docengine
