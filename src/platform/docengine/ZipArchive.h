#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QIODevice;

struct zip;
typedef struct zip zip_t;
struct zip_source;
typedef struct zip_source zip_source_t;

// A zip archive held in memory, read with libzip. Entries are only ever read into memory by name, never
// extracted to disk, and every read is bounded.
namespace docengine {

class ZipReader
{
public:
    // Opens the archive in data (which must outlive the reader). errorString() tells why it failed.
    explicit ZipReader(const QByteArray& data);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    QString errorString() const { return m_error; }
    bool contains(const QString& name) const;
    // The entry's bytes, or nothing when it is missing, damaged or larger than maxBytes (lastFailure() tells which).
    std::optional<QByteArray> read(const QString& name, qint64 maxBytes);
    // The entry as a stream that inflates as it is read, for a part that need not be held whole; null when the
    // entry is missing. A read that fails, or that would pass maxBytes, ends the stream with an error: the
    // device's errorString() then tells why. The stream must not outlive the reader.
    std::unique_ptr<QIODevice> stream(const QString& name, qint64 maxBytes);

    enum class Failure { None, Missing, TooLarge, Damaged };
    // Why the last read() gave nothing.
    Failure lastFailure() const { return m_lastFailure; }

private:
    zip_t* m_zip = nullptr;
    QString m_error;
    Failure m_lastFailure = Failure::None;
};

// Whether a stream of ZipReader::stream() ended with an error rather than at the end of its entry.
bool streamFailed(const QIODevice& stream);

// Loads the archive library now, if it is there, rather than when the first archive is opened or made.
void loadArchiveLibrary();

// Builds an archive in memory.
class ZipWriter
{
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool add(const QString& name, const QByteArray& data);
    // The finished archive, or nothing on failure (errorString()).
    std::optional<QByteArray> finish();
    QString errorString() const { return m_error; }

private:
    zip_source_t* m_source = nullptr;
    zip_t* m_zip = nullptr;
    QList<QByteArray> m_keep; // entry data must live until the archive is closed
    QString m_error;
};

} // namespace docengine
