#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <memory>

namespace dbase {

// Where a memo text lies in its memo file: the offset of its first byte and its length in bytes (GBK).
struct MemoPlace
{
    qint64 offset = 0;
    qint64 length = 0;
};

// A table or memo file held open for reading, so that its records and texts are read where they lie when they are
// wanted instead of the whole file being held in memory. Reading is safe from several threads at once; the file
// stays open as long as the object, whatever happens to its name meanwhile.
class HeldFile
{
public:
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Nothing, and a Chinese reason in *error, when the file cannot be opened.
    static std::shared_ptr<HeldFile> open(const QString& path, QString* error);

    QString path() const { return m_path; }
    // The size when it was opened.
    qint64 size() const { return m_size; }

    // length bytes from offset; false when the file ends before them or cannot be read.
    bool read(qint64 offset, qint64 length, QByteArray* out) const;
    // The GBK text at place; false, with a Chinese reason, when the file no longer holds it.
    bool text(const MemoPlace& place, QString* text, QString* error) const;

    // True while the open file has the size and the time of change it had when it was opened: what was found
    // in it is then where it was found.
    bool unchanged() const;

private:
    HeldFile() = default;

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_changedNs = 0;
};

} // namespace dbase

Q_DECLARE_METATYPE(dbase::MemoPlace)
